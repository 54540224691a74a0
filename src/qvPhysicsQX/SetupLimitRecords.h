#pragma once
// Records the game car derives from a car's setup limits: the limit records of its
// electronics and pit-stop values, its fuel capacity and the stages of its animated wings.

#include "CarDataCache.pb.h"

#include <cstdint>
#include <optional>
#include <string>

class CarSetupData;
class CarSetupDataLimits;
class SetupSettingLimits;

namespace qv {

struct ElectronicsLimitRecords {
    CarElectronicsValues min;
    CarElectronicsValues max;
    CarElectronicsValues modifiable;
    // False when the limits hold no front_bias record: the brake bias then has no limits.
    bool hasBrakeBiasLimits = false;
};

// Whether the car's definition lets the driver step the differential (has_cockpit_controls
// of its drivetrain) and the slow dampers (has_dampers_cockpit_setting of its suspensions).
struct CockpitControls {
    bool differential = false;
    bool dampers = false;
};

// Levels take min and max truncated; brake bias (only when mechanical_balance, brakes and
// front_bias are all present), turbo and recharge level take min and max divided by 100;
// heat charging is on where min or max is not 0. The cockpit differential and damper levels
// run from 0 to the last step index of their record, and only when the definition allows them.
ElectronicsLimitRecords electronicsLimitRecords(const CarSetupDataLimits& limits, CockpitControls controls);

// Limits each present value to its records: above the maximum gives the maximum, below the
// minimum the minimum.
void limitElectronicsToRecords(CarElectronicsValues& values, const ElectronicsLimitRecords& records);

// The electronics values a setup gives: levels truncated, the percentages divided by 100,
// heat charging on when not 0. The cockpit differential levels are the step indices of the
// setup's power and coast, the damper levels those of the slow bump and rebound of dampers
// 0 (front) and 2 (rear), each only where the definition allows it.
CarElectronicsValues electronicsFromSetup(const CarSetupData& setup, const CarSetupDataLimits& limits,
                                          CockpitControls controls);

struct PitStopLimitRecords {
    CarPitStopValues min;
    CarPitStopValues max;
    CarPitStopValues modifiable;
};

// Per wheel the pressure range of alignments entry i (a missing entry counts as a default
// record), fuel_to_add from 0 to the maximum of the fuel record, and the modifiable marks
// of the plan; repair_engine is not modifiable.
PitStopLimitRecords pitStopLimitRecords(const CarSetupDataLimits& limits, int wheelCount = 4);

// The most fuel the car can carry: the fuel record's maximum when the limits hold that
// record, otherwise the definition's maxFuel (given when the definition has a general
// record); none without either.
std::optional<float> maxFuelCapacity(const CarSetupDataLimits* limits, std::optional<float> definitionMaxFuel);

// The animation stage of a wing angle within its record: with curve points the truncated t
// of the point whose value equals the angle exactly, otherwise the first step index whose
// value equals it exactly; 0 when none does.
int32_t wingAnimationStage(const SetupSettingLimits& record, float angle);

}  // namespace qv
