#pragma once
// Brings a setup preset that the setup page did not save into a car's limits.

class CarSetupData;
class CarSetupDataLimits;

namespace qv {

// The version the setup page writes into a setup before saving it.
inline constexpr int kSavedSetupVersion = 1;

// Walks mechanical_balance, aero, fuel_strategy, electronics and entries 0 to 3 of
// alignments, suspensions and dampers of the preset, pairing each field by declaration
// position (not by name) with the limits and with the default setup. A float, or an entry
// of a list of floats, whose record is modifiable is limited to the record's range; one
// whose record is not modifiable takes the default setup's value at the same place.
// Curves are not consulted. A record missing from the limits (a shorter list included)
// counts as a default record, so the value takes the default setup's; a place the default
// setup does not hold reads as 0.
void validateSetupPreset(CarSetupData& preset, const CarSetupDataLimits& limits, const CarSetupData& defaultSetup);

// Validates a preset whose version is not the saved version; one saved by the setup page is
// taken as it is. Returns whether it validated.
bool normalizeLoadedSetupPreset(CarSetupData& preset, const CarSetupDataLimits& limits,
                                const CarSetupData& defaultSetup);

// Marks a setup as saved by the setup page, before it is written.
void prepareSetupForSaving(CarSetupData& setup);

}  // namespace qv
