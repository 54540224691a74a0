#pragma once
// How the physics car reads the numbers of a setup: whole numbers, list indices, damper
// clicks, percentages, angles and the wings that take the setup's angles.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace qv {

// Degrees to radians as the physics converts setup angles.
inline constexpr float kSetupDegreesToRadians = 0.017453f;

// A whole-number value, truncated toward zero (0 for a value no int32 holds sensibly).
int32_t setupWholeNumber(float value);

// The index a level selects in a list of listSize entries: truncated toward zero; none when
// negative or not less than listSize, and the current choice then stays.
std::optional<int32_t> setupListIndex(float level, int32_t listSize);

// The zero-based curve indices of a damper's slow bump and slow rebound clicks: rounded,
// halves away from zero, then lowered by 1. None when either falls outside the curve list;
// the damper then keeps its curves and fast values.
std::optional<std::pair<int32_t, int32_t>> damperCurveIndices(float slowBumpClick, float slowReboundClick,
                                                              int32_t curveCount);

// The engine map a setup selects: truncated and limited to the last map (a negative value,
// taken as unsigned, too). mapCount must be at least 1.
int32_t setupEngineMap(float value, int32_t mapCount);

// Front brake bias as a fraction: the percentage divided by 100, clamped to the car's range.
float setupBrakeBias(float percent, float carMin, float carMax);

// The static camber the physics keeps, in radians: 0 when its magnitude exceeds 15 degrees,
// its sign turned on the left-hand wheels (0 and 2).
float setupStaticCamber(float degrees, int wheel);
// The linear toe the physics keeps: 0 when its magnitude exceeds 0.01745299994945526.
float setupToeOutLinear(float value);

// The wing angle a setup gives a wing of this name: the front angle for exactly "FRONT", the
// rear angle for exactly "REAR", none for any other name.
std::optional<float> setupWingAngle(const std::string& wingName, float frontWingAngle, float rearWingAngle);

enum class SetupChoice { Spawn, Ai, Wet, Stock, None };
// Which setup a new physics car takes: the spawn record's for a player-controlled car that
// carries one, else the AI setup when the driver has AI data and the path is set, else the
// stock setup; None when that path is empty too (the car cannot be created).
SetupChoice choosePhysicsCarSetup(bool playerControlled, bool spawnHasSetup, bool driverHasAiData,
                                  const std::string& aiSetupPath, const std::string& stockSetupPath);
// Which setup the game car takes: the wet setup when its path is set and the car's
// condition value is at least 0.2; otherwise as the physics car, without the AI setup.
SetupChoice chooseGameCarSetup(bool playerControlled, bool spawnHasSetup, const std::string& wetSetupPath,
                               float wetCondition, const std::string& stockSetupPath);

}  // namespace qv
