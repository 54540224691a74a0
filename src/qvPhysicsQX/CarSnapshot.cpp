#include "qvPhysicsQX/CarSnapshot.h"

#include "qvCommon/MathTypes.h"
#include "qvCommonMinimal/Log.h"

#include <google/protobuf/util/json_util.h>

#include <algorithm>
#include <fmt/format.h>

namespace qv {
namespace {

auto& physicsLog() {
    return getCategoryLogger(LogCategory::physics);
}

// MatrixData holds m00 .. m33 as fields 1 .. 16.
void saveBody(const RigidBodySnapshot& body, ZVKRigidBodySnap& snap) {
    auto* matrix = snap.mutable_matrix();
    const auto* descriptor = matrix->GetDescriptor();
    const auto* reflection = matrix->GetReflection();
    for (int i = 0; i < 16; ++i) {
        reflection->SetFloat(matrix, descriptor->FindFieldByNumber(i + 1), body.matrix[static_cast<size_t>(i)]);
    }
    *snap.mutable_velocity() = toVector3Data(body.velocity);
    *snap.mutable_angular_velocity() = toVector3Data(body.angularVelocity);
}

void restoreBody(const ZVKRigidBodySnap& snap, RigidBodySnapshot& body) {
    const auto& matrix = snap.matrix();
    const auto* descriptor = matrix.GetDescriptor();
    const auto* reflection = matrix.GetReflection();
    for (int i = 0; i < 16; ++i) {
        body.matrix[static_cast<size_t>(i)] = reflection->GetFloat(matrix, descriptor->FindFieldByNumber(i + 1));
    }
    body.velocity = toVector3(snap.velocity());
    body.angularVelocity = toVector3(snap.angular_velocity());
}

int countOf(const CarSnapshotState& car, SuspensionSnapshotKind kind, size_t limit) {
    int count = 0;
    for (size_t i = 0; i < car.suspensions.size() && i < limit; ++i) count += car.suspensions[i].kind == kind ? 1 : 0;
    return count;
}

// Restore touches suspensions 0 to 3.
constexpr size_t kRestoredSuspensions = 4;

void restoreTyres(const ZVKCarSnap& snapshot, CarSnapshotState& car) {
    if (snapshot.tyres_status_size() != 4 || car.tyres.size() != 4) return;
    for (size_t i = 0; i < 4; ++i) {
        const auto& status = snapshot.tyres_status(static_cast<int>(i));
        auto& tyre = car.tyres[i];
        tyre.grain = status.grain();
        tyre.blister = status.blister();
        tyre.marbles = status.marbleslevel();
        tyre.flatSpot = status.flatspot();
        tyre.pressureStatic = status.pressure_static();
        tyre.pressureDynamic = status.pressure_dynamic();
        tyre.dirt = status.dirty_level();
        tyre.coreTemperature = status.core_temp();
        tyre.inflation = status.inflation();
        const size_t patches = static_cast<size_t>(status.patches_temp_size());
        if (patches != 0 && patches == tyre.patchTemperatures.size()) {
            std::copy(status.patches_temp().begin(), status.patches_temp().end(), tyre.patchTemperatures.begin());
        }
        if (status.tread_size() == 3) std::copy(status.tread().begin(), status.tread().end(), tyre.tread.begin());
    }
}

void restoreBrakes(const ZVKCarSnap& snapshot, CarSnapshotState& car) {
    car.brakeBias = std::clamp(snapshot.brake_bias(), car.brakeBiasMin, car.brakeBiasMax);
    if (snapshot.brake_pad_wear_size() == 4 && snapshot.brake_disc_wear_size() == 4) {
        for (int i = 0; i < 4; ++i) {
            car.brakes[static_cast<size_t>(i)].padWear = snapshot.brake_pad_wear(i);
            car.brakes[static_cast<size_t>(i)].discWear = snapshot.brake_disc_wear(i);
        }
    }
    if (snapshot.brake_temps_size() == 4 && snapshot.brake_core_temps_size() == 4) {
        for (int i = 0; i < 4; ++i) {
            car.brakes[static_cast<size_t>(i)].temperature = snapshot.brake_temps(i);
            car.brakes[static_cast<size_t>(i)].coreTemperature = snapshot.brake_core_temps(i);
        }
    }
}

}  // namespace

ZVKCarSnap saveCarSnapshot(const CarSnapshotState& car) {
    ZVKCarSnap snap;
    saveBody(car.body, *snap.mutable_body());
    for (const auto& suspension : car.suspensions) {
        saveBody(suspension.body, *snap.add_susp_bodies());
        switch (suspension.kind) {
            case SuspensionSnapshotKind::strut:
                saveBody(suspension.extraBody, *snap.add_susp_strut_bodies());
                break;
            case SuspensionSnapshotKind::trailingArm:
                saveBody(suspension.extraBody, *snap.add_susp_arm_bodies());
                break;
            case SuspensionSnapshotKind::axle:
                saveBody(car.axleBody.value_or(RigidBodySnapshot{}), *snap.add_susp_axle_bodies());
                break;
            case SuspensionSnapshotKind::other:
                break;
        }
    }
    saveBody(car.fuelTankBody, *snap.mutable_fuel_tank_body());

    auto* drivetrain = snap.mutable_drivetrain();
    drivetrain->set_current_gear_index(car.drivetrain.gear);
    drivetrain->set_engine_vel(car.drivetrain.engineVelocity);
    drivetrain->set_drive_vel(car.drivetrain.driveVelocity);
    drivetrain->set_drive_vel_2(car.drivetrain.driveVelocity2);
    drivetrain->set_root_vel(car.drivetrain.rootVelocity);
    drivetrain->set_out_shaft_l_vel(car.drivetrain.leftShaftVelocity);
    drivetrain->set_out_shaft_r_vel(car.drivetrain.rightShaftVelocity);
    drivetrain->set_engine_life_left(car.drivetrain.engineLifeLeft);

    snap.set_fuel(car.fuel);
    snap.set_is_engine_ignition_on(car.ignition);
    if (car.ai) {
        auto* ai = snap.mutable_ai();
        ai->set_brake_target_speed(car.ai->targetSpeed);
        ai->set_brake_target_normalized(car.ai->targetNormalized);
        ai->set_brake_lateral_offset(car.ai->lateralOffset);
        ai->set_brake_speed_diff(car.ai->speedDifference);
        ai->set_brake_was_obstacle(car.ai->targetWasObstacle);
    }
    for (const auto& tyre : car.tyres) {
        auto* status = snap.add_tyres_status();
        status->set_grain(tyre.grain);
        status->set_blister(tyre.blister);
        status->set_marbleslevel(tyre.marbles);
        status->set_flatspot(tyre.flatSpot);
        status->set_pressure_static(tyre.pressureStatic);
        status->set_pressure_dynamic(tyre.pressureDynamic);
        status->set_dirty_level(tyre.dirt);
        status->set_core_temp(tyre.coreTemperature);
        status->set_inflation(tyre.inflation);
        for (float temperature : tyre.patchTemperatures) status->add_patches_temp(temperature);
        for (float tread : tyre.tread) status->add_tread(tread);
    }
    for (const auto& brake : car.brakes) {
        snap.add_brake_temps(brake.temperature);
        snap.add_brake_core_temps(brake.coreTemperature);
        snap.add_brake_duct(brake.duct);
        snap.add_brake_pad_wear(brake.padWear);
        snap.add_brake_disc_wear(brake.discWear);
    }
    snap.set_brake_bias(car.brakeBiasOverride != -1.0f ? car.brakeBiasOverride : car.brakeBias);
    auto* damage = snap.mutable_damage();
    for (float level : car.damageZones) damage->add_zone_level(level);
    for (size_t i = 0; i < car.suspensions.size(); ++i) damage->add_susp_level(0.0f);
    return snap;
}

std::string carSnapshotMismatch(const ZVKCarSnap& snapshot, const CarSnapshotState& car) {
    const size_t suspensions = std::min(car.suspensions.size(), kRestoredSuspensions);
    if (static_cast<size_t>(snapshot.susp_bodies_size()) < suspensions) {
        return fmt::format("{} suspension bodies for {} suspensions", snapshot.susp_bodies_size(), suspensions);
    }
    const int struts = countOf(car, SuspensionSnapshotKind::strut, kRestoredSuspensions);
    if (snapshot.susp_strut_bodies_size() < struts) {
        return fmt::format("{} strut bodies for {} struts", snapshot.susp_strut_bodies_size(), struts);
    }
    const int arms = countOf(car, SuspensionSnapshotKind::trailingArm, kRestoredSuspensions);
    if (snapshot.susp_arm_bodies_size() < arms) {
        return fmt::format("{} arm bodies for {} trailing arms", snapshot.susp_arm_bodies_size(), arms);
    }
    const int axles = car.axleBody ? countOf(car, SuspensionSnapshotKind::axle, kRestoredSuspensions) : 0;
    if (snapshot.susp_axle_bodies_size() < axles) {
        return fmt::format("{} axle bodies for {} axle suspensions", snapshot.susp_axle_bodies_size(), axles);
    }
    return {};
}

bool restoreCarSnapshot(CarSnapshotState& car, const ZVKCarSnap& snapshot) {
    const std::string mismatch = carSnapshotMismatch(snapshot, car);
    if (!mismatch.empty()) {
        physicsLog()->error("Car snapshot refused: {}", mismatch);
        return false;
    }
    restoreBody(snapshot.body(), car.body);
    if (car.rearBody) restoreBody(snapshot.body(), *car.rearBody);

    int strut = 0;
    int arm = 0;
    int axle = 0;
    for (size_t i = 0; i < car.suspensions.size() && i < kRestoredSuspensions; ++i) {
        auto& suspension = car.suspensions[i];
        restoreBody(snapshot.susp_bodies(static_cast<int>(i)), suspension.body);
        switch (suspension.kind) {
            case SuspensionSnapshotKind::strut:
                restoreBody(snapshot.susp_strut_bodies(strut++), suspension.extraBody);
                break;
            case SuspensionSnapshotKind::trailingArm:
                restoreBody(snapshot.susp_arm_bodies(arm++), suspension.extraBody);
                break;
            case SuspensionSnapshotKind::axle:
                if (car.axleBody) restoreBody(snapshot.susp_axle_bodies(axle++), *car.axleBody);
                break;
            case SuspensionSnapshotKind::other:
                break;
        }
    }
    restoreBody(snapshot.fuel_tank_body(), car.fuelTankBody);

    const auto& drivetrain = snapshot.drivetrain();
    car.drivetrain.gear = drivetrain.current_gear_index();
    car.drivetrain.engineVelocity = drivetrain.engine_vel();
    car.drivetrain.driveVelocity = drivetrain.drive_vel();
    car.drivetrain.driveVelocity2 = drivetrain.drive_vel_2();
    car.drivetrain.rootVelocity = drivetrain.root_vel();
    car.drivetrain.leftShaftVelocity = drivetrain.out_shaft_l_vel();
    car.drivetrain.rightShaftVelocity = drivetrain.out_shaft_r_vel();
    car.drivetrain.engineLifeLeft = drivetrain.engine_life_left();

    if (car.electric) {
        car.requestedCharge = snapshot.fuel();
    } else {
        car.requestedFuel = snapshot.fuel();
    }
    car.ignition = snapshot.is_engine_ignition_on();

    if (car.ai && snapshot.has_ai()) {
        car.ai->targetSpeed = snapshot.ai().brake_target_speed();
        car.ai->targetNormalized = snapshot.ai().brake_target_normalized();
        car.ai->lateralOffset = snapshot.ai().brake_lateral_offset();
        car.ai->speedDifference = snapshot.ai().brake_speed_diff();
        car.ai->targetWasObstacle = false;
    }
    restoreTyres(snapshot, car);
    if (snapshot.has_damage() && snapshot.damage().zone_level_size() == 5) {
        std::copy(snapshot.damage().zone_level().begin(), snapshot.damage().zone_level().end(), car.damageZones.begin());
    }
    restoreBrakes(snapshot, car);
    return true;
}

std::string saveCarSnapshotBytes(const CarSnapshotState& car) {
    return saveCarSnapshot(car).SerializeAsString();
}

bool restoreCarSnapshotBytes(CarSnapshotState& car, const std::string& bytes) {
    ZVKCarSnap snapshot;
    if (!snapshot.ParseFromString(bytes)) {
        physicsLog()->error("Car snapshot refused: {} bytes that do not parse", bytes.size());
        return false;
    }
    return restoreCarSnapshot(car, snapshot);
}

ZVKPhysicsSnap saveWorldSnapshot(const std::vector<const CarSnapshotState*>& cars) {
    ZVKPhysicsSnap world;
    world.set_version(1);
    for (const auto* car : cars) *world.add_cars() = saveCarSnapshot(*car);
    return world;
}

bool restoreWorldSnapshot(const std::string& json, const std::vector<CarSnapshotState*>& cars) {
    ZVKPhysicsSnap world;
    const auto status = google::protobuf::util::JsonStringToMessage(json, &world);
    if (!status.ok()) {
        physicsLog()->error("World snapshot refused: {}", status.ToString());
        return false;
    }
    if (static_cast<size_t>(world.cars_size()) != cars.size()) {
        physicsLog()->error("World snapshot refused: {} cars for {} in the world", world.cars_size(), cars.size());
        return false;
    }
    for (size_t i = 0; i < cars.size(); ++i) {
        const std::string mismatch = carSnapshotMismatch(world.cars(static_cast<int>(i)), *cars[i]);
        if (!mismatch.empty()) {
            physicsLog()->error("World snapshot refused: car {}: {}", i, mismatch);
            return false;
        }
    }
    for (size_t i = 0; i < cars.size(); ++i) restoreCarSnapshot(*cars[i], world.cars(static_cast<int>(i)));
    return true;
}

}  // namespace qv
