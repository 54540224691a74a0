#include "qvPhysicsQX/TuningParts.h"

#include "CarData.pb.h"
#include "CarTuning.pb.h"
#include "Customization.pb.h"
#include "qvCommon/ResourceManager.h"
#include "qvCommonMinimal/Log.h"

namespace qv {

void applyTuningPart(CarData& car, const TuningPart& part) {
    switch (part.physics_tuning_case()) {
        case TuningPart::kEngine:
            car.set_engine_path(part.engine().path());
            break;
        case TuningPart::kGearbox:
            car.set_gearbox_path(part.gearbox().path());
            break;
        case TuningPart::kDrivetrain:
            car.set_drivetrain_path(part.drivetrain().path());
            break;
        case TuningPart::kClutch:
            car.set_clutch_path(part.clutch().path());
            break;
        case TuningPart::kBrakeSystem:
            car.set_brakes_path(part.brake_system().path());
            break;
        case TuningPart::kElectronics:
            car.set_electronics_path(part.electronics().path());
            break;
        case TuningPart::kSetup:
            car.set_stock_setup(part.setup().path());
            break;
        case TuningPart::kSetupLimits:
            car.set_setuplimits(part.setup_limits().path());
            break;
        case TuningPart::kSuspensions: {
            auto* suspensions = car.mutable_suspensions();
            suspensions->set_coilover_front_path(part.suspensions().coilover_path_front());
            suspensions->set_coilover_rear_path(part.suspensions().coilover_path_rear());
            break;
        }
        case TuningPart::kSuspensionsGeometry: {
            auto* suspensions = car.mutable_suspensions();
            suspensions->set_front_suspension_path(part.suspensions_geometry().geometry_path_front());
            suspensions->set_rear_suspension_path(part.suspensions_geometry().geometry_path_rear());
            break;
        }
        case TuningPart::kBrakes: {
            auto* brakes = car.mutable_brakes();
            brakes->add_front_compound_path(part.brakes().front_path());
            brakes->add_rear_compound_path(part.brakes().rear_path());
            break;
        }
        case TuningPart::kWing: {
            const auto& wing = part.wing();
            if (wing.wing_index_override() < 0) {
                getCategoryLogger(LogCategory::physics)
                    ->warn("Ignoring wing tuning part {} with negative wing_index_override {}", wing.path(),
                           wing.wing_index_override());
                break;
            }
            auto* wings = car.mutable_aero()->mutable_wings_path();
            if (wing.wing_index_override() < wings->size()) {
                *wings->Mutable(wing.wing_index_override()) = wing.path();
            } else {
                *wings->Add() = wing.path();
            }
            break;
        }
        case TuningPart::kAeroPackage:
            *car.mutable_aero() = part.aero_package().data();
            break;
        case TuningPart::kEngineTune:
        case TuningPart::kPerformanceModesTuning:
        case TuningPart::PHYSICS_TUNING_NOT_SET:
            break;
    }
}

void applyTuningParts(CarData& car, const TuningPartList& parts) {
    for (const auto& part : parts) {
        if (part) applyTuningPart(car, *part);
    }
}

TuningPartList collectTuningParts(ResourceManager& resources, const CarFinalStateData& finalState) {
    TuningPartList parts;
    for (const auto& entry : finalState.parts()) {
        if (entry.path().empty()) continue;
        const auto compatible = resources.loadMessage<CompatiblePartData>(entry.path());
        if (!compatible || compatible->car_part_path().empty()) continue;
        const auto carPart = resources.loadMessage<CarPartData>(compatible->car_part_path());
        if (!carPart) continue;
        for (const auto& logicPart : carPart->logic_parts()) {
            if (logicPart.tuning_part_path().empty()) continue;
            auto tuningPart = resources.loadMessage<TuningPart>(logicPart.tuning_part_path());
            if (tuningPart) parts.push_back(std::move(tuningPart));
        }
    }
    return parts;
}

std::shared_ptr<CarData> tunedCarData(const CarData& base, const TuningPartList& parts) {
    auto car = std::make_shared<CarData>(base);
    applyTuningParts(*car, parts);
    return car;
}

}  // namespace qv
