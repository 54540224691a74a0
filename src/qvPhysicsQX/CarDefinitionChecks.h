#pragma once
// The checks that stop a car from being built when its definition cannot be used, and the
// range checks of the indices the definition holds. Each refusal is a PhysicsException.

#include "CarData.pb.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace qv {

// An index read from content or from the driver, when it selects an entry of a list of
// count entries; nullopt below 0 or at or past the end.
std::optional<size_t> checkedIndex(int64_t index, size_t count);

// ABS channels, then the two EDL gains (overrun first); each test only when the aid exists.
void checkElectronics(const ElectronicsData& electronics);

// Rear power controllers present; with front motors at least as many front ones.
void checkErs(const ERSData& ers);

// The three maps when there are downforce elements, controllers only on elements 0 to 3,
// and the mode of every DRS connection that is used.
void checkAero(const AeroData& aero, const DRSData* drs);

// With active dampers: all twelve characteristics hold a member.
void checkDampersController(const SuspensionsData& suspensions);

// The suspension kinds, with SuspensionTypeEnum's codes; the trailing arm has no code.
enum class SuspensionKind : int32_t {
    doubleWishbone = SuspensionType_DoubleWishbone,
    strut = SuspensionType_Strut,
    axle = SuspensionType_Axle,
    multilink = SuspensionType_Multilink,
    multilinkNew = SuspensionType_MultilinkNew,
    doubleWishboneCoilover = SuspensionType_DoubleWishboneCoilover,
    strutMultilink = SuspensionType_StrutMultilink,
    trailingArm = 7,
};

// The kind the physics builds for a wheel (0, 1 front; 2, 3 rear): of several kind members
// the one checked last wins (strut, strut_ml, dW_data, multi_link_data,
// multi_link_new_data, dw_coil_data, axle on the rear only, trailing_arm_data). Throws
// PhysicsException "ERROR: Cannot create suspension type: {}  for wheel:{}" when there
// is none (code -1; 2 for an axle on the front) or the wheel number is not 0 to 3.
SuspensionKind suspensionKindForWheel(const SuspensionsData& suspensions, int wheel);

// The links of a rigid axle: pairs of body-side and axle-side joints. Throws
// PhysicsException when linkCount is negative or larger than either joint list.
std::vector<std::pair<Vector3Data, Vector3Data>> axleLinks(const AxleSuspensionData& axle);

// The links of a multi-link given as lists; throws PhysicsException when the two lists
// differ in length.
std::vector<std::pair<Vector3Data, Vector3Data>> multiLinkJoints(const MultiLinkSuspensionData& multiLink);

// All the checks above that a composed car passes before the physics builds it: a
// suspension kind for each wheel, the electronics, the energy recovery when the car has
// one, the aerodynamics with its DRS, and the active dampers.
void checkCarDefinition(const CarData& car);

// The torque-vectoring clutches by wheel; of two with the same position the later one
// wins. A position outside 0 to 3 is left out with a warning.
std::array<std::optional<AWDVectoringClutch>, 4> placeAwdClutches(
    const google::protobuf::RepeatedPtrField<AWDVectoringClutch>& clutches);

}  // namespace qv
