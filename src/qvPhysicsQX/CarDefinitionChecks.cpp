#include "qvPhysicsQX/CarDefinitionChecks.h"

#include "qvCommonMinimal/Log.h"
#include "qvPhysicsQX/PhysicsException.h"

#include <fmt/format.h>

namespace qv {

std::optional<size_t> checkedIndex(int64_t index, size_t count) {
    if (index < 0 || static_cast<uint64_t>(index) >= count) return std::nullopt;
    return static_cast<size_t>(index);
}

void checkElectronics(const ElectronicsData& electronics) {
    const auto& logger = getCategoryLogger(LogCategory::physics);
    if (electronics.has_abs()) {
        const int32_t channels = electronics.abs().channels();
        if (channels > 0 && channels != 1 && channels != 2 && channels != 4) {
            throw PhysicsException(
                fmt::format("ERROR: [ABS_V2] CHANNELS value {} is not valid, only 1, 2 and 4 supported", channels));
        }
    }
    if (electronics.has_edl()) {
        const EDLData& edl = electronics.edl();
        if (edl.maxspincoast() == edl.deadzonecoast()) {
            logger->error("wheelSpeedGainCoast is Nan, set to 0");
            throw PhysicsException("MAX_SPIN_COAST has same value as DEAD_ZONE_COAST, it should be bigger");
        }
        if (edl.maxspinpower() == edl.deadzonepower()) {
            logger->error("wheelSpeedGainPower is Nan, set to 0");
            throw PhysicsException("MAX_SPIN_POWER has same value as DEAD_ZONE_POWER, it should be bigger");
        }
    }
}

void checkErs(const ERSData& ers) {
    if (ers.powercontrollersrear_size() == 0) {
        throw PhysicsException("Error, no ctrl_ers_*.ini controllers found\n");
    }
    if (ers.hasfrontmotors() && ers.powercontrollersfront_size() < ers.powercontrollersrear_size()) {
        throw PhysicsException(
            "ERROR: For ERS with front motors, there needs to be the same amount of controllers present for front "
            "and rear");
    }
}

void checkAero(const AeroData& aero, const DRSData* drs) {
    const auto& logger = getCategoryLogger(LogCategory::physics);
    if (aero.downforces_size() > 0) {
        const std::pair<const std::string*, const char*> maps[] = {
            {&aero.drag(), "Missing Drag map"},
            {&aero.front_lift(), "Missing front lift map"},
            {&aero.rear_lift(), "Missing rear lift map"},
        };
        for (const auto& [path, text] : maps) {
            if (path->empty()) {
                logger->error(text);
                throw PhysicsException(text);
            }
        }
    }
    for (int i = 4; i < aero.downforces_size(); ++i) {
        if (aero.downforces(i).downforce_controllers_size() > 0) {
            logger->error("DYNAMIC CONTROLLER  DOWNFORCE OUT OF RANGE {}", i);
            throw PhysicsException("DYNAMIC CONTROLLER  DOWNFORCE OUT OF RANGE");
        }
    }
    if (!drs) return;
    const int64_t wingCount = aero.wings_size() + aero.fins_size();
    for (int i = 0; i < drs->wing_connections_size(); ++i) {
        const DRSWingConnectionData& connection = drs->wing_connections(i);
        if (connection.connected_wing() < 1 || connection.connected_wing() > wingCount) continue;
        if (connection.mode() != UseEffect && connection.mode() != UseAngle) {
            throw PhysicsException(fmt::format("ERROR: Unknown DRS mode  for wing connection WING_CONNECTION{}", i));
        }
    }
}

void checkDampersController(const SuspensionsData& suspensions) {
    if (!suspensions.has_dampers_controller()) return;
    const DampersController& controller = suspensions.dampers_controller();
    for (const bool present : {controller.has_front(), controller.has_rear()}) {
        if (!present) throw PhysicsException("Damper variant not defined");
    }
    for (const DamperControllerData* axle : {&controller.front(), &controller.rear()}) {
        const bool has[] = {axle->has_base(),  axle->has_heave(), axle->has_roll(),
                            axle->has_pitch(), axle->has_max(),   axle->has_min()};
        const DamperVariantProto* variants[] = {&axle->base(),  &axle->heave(), &axle->roll(),
                                                &axle->pitch(), &axle->max(),   &axle->min()};
        for (int i = 0; i < 6; ++i) {
            if (!has[i] || variants[i]->type_case() == DamperVariantProto::TYPE_NOT_SET) {
                throw PhysicsException("Damper variant not defined");
            }
        }
    }
}

SuspensionKind suspensionKindForWheel(const SuspensionsData& suspensions, int wheel) {
    constexpr int32_t kNoKind = -1;
    if (wheel < 0 || wheel > 3) {
        throw PhysicsException(fmt::format("ERROR: Cannot create suspension type: {}  for wheel:{}", kNoKind, wheel));
    }
    const bool rear = wheel >= 2;
    const SuspensionGeometryData& geometry =
        rear ? suspensions.suspension_geometry_rear() : suspensions.suspension_geometry_front();
    std::optional<SuspensionKind> kind;
    if (geometry.has_strut()) kind = SuspensionKind::strut;
    if (geometry.has_strut_ml()) kind = SuspensionKind::strutMultilink;
    if (geometry.has_dw_data()) kind = SuspensionKind::doubleWishbone;
    if (geometry.has_multi_link_data()) kind = SuspensionKind::multilink;
    if (geometry.has_multi_link_new_data()) kind = SuspensionKind::multilinkNew;
    if (geometry.has_dw_coil_data()) kind = SuspensionKind::doubleWishboneCoilover;
    if (rear && geometry.has_axle()) kind = SuspensionKind::axle;
    if (geometry.has_trailing_arm_data()) kind = SuspensionKind::trailingArm;
    if (!kind) {
        const int32_t code = geometry.has_axle() ? static_cast<int32_t>(SuspensionKind::axle) : kNoKind;
        throw PhysicsException(fmt::format("ERROR: Cannot create suspension type: {}  for wheel:{}", code, wheel));
    }
    return *kind;
}

std::vector<std::pair<Vector3Data, Vector3Data>> axleLinks(const AxleSuspensionData& axle) {
    const int32_t count = axle.linkcount();
    if (count < 0 || count > axle.carside_size() || count > axle.axleside_size()) {
        throw PhysicsException(fmt::format("Rigid axle has {} links but {} body-side and {} axle-side joints", count,
                                           axle.carside_size(), axle.axleside_size()));
    }
    std::vector<std::pair<Vector3Data, Vector3Data>> links;
    for (int32_t i = 0; i < count; ++i) links.emplace_back(axle.carside(i), axle.axleside(i));
    return links;
}

std::vector<std::pair<Vector3Data, Vector3Data>> multiLinkJoints(const MultiLinkSuspensionData& multiLink) {
    if (multiLink.jointcar_size() != multiLink.jointtyre_size()) {
        throw PhysicsException(fmt::format("Multi-link suspension has {} body-side but {} hub-side joints",
                                           multiLink.jointcar_size(), multiLink.jointtyre_size()));
    }
    std::vector<std::pair<Vector3Data, Vector3Data>> links;
    for (int i = 0; i < multiLink.jointcar_size(); ++i)
        links.emplace_back(multiLink.jointcar(i), multiLink.jointtyre(i));
    return links;
}

void checkCarDefinition(const CarData& car) {
    for (int wheel = 0; wheel < 4; ++wheel) (void)suspensionKindForWheel(car.suspensions(), wheel);
    checkElectronics(car.electronics());
    if (car.has_ers()) checkErs(car.ers());
    checkAero(car.aero(), car.has_drs() ? &car.drs() : nullptr);
    checkDampersController(car.suspensions());
}

std::array<std::optional<AWDVectoringClutch>, 4> placeAwdClutches(
    const google::protobuf::RepeatedPtrField<AWDVectoringClutch>& clutches) {
    std::array<std::optional<AWDVectoringClutch>, 4> placed;
    for (const AWDVectoringClutch& clutch : clutches) {
        const std::optional<size_t> wheel = checkedIndex(clutch.position(), placed.size());
        if (!wheel) {
            getCategoryLogger(LogCategory::physics)
                ->warn("Ignoring AWD clutch at position {}: positions are 0 to 3", clutch.position());
            continue;
        }
        placed[*wheel] = clutch;
    }
    return placed;
}

}  // namespace qv
