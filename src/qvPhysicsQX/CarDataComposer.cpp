#include "qvPhysicsQX/CarDataComposer.h"

#include "qvCommon/ResourceManager.h"
#include "qvCommonMinimal/Exceptions.h"
#include "qvCommonMinimal/Log.h"

#include <fmt/format.h>

#include <exception>
#include <memory>

namespace qv {
namespace {

[[noreturn]] void throwLoadFailure(const char* field, const std::string& path, const std::exception& cause) {
    throw ResourceException(
        fmt::format("Couldn't load {} \"{}\" of the car definition: {}", field, path, cause.what()));
}

// Replaces the target whole with the message of the named file; an empty path keeps it
// (and leaves an absent one absent, so the target is only asked for when needed).
template <typename T, typename Target>
void replaceFromFile(ResourceManager& resources, const std::string& path, const char* field, Target target) {
    if (path.empty()) return;
    std::shared_ptr<T> loaded;
    try {
        loaded = resources.loadMessage<T>(path);
    } catch (const std::exception& e) {
        throwLoadFailure(field, path, e);
    }
    target()->CopyFrom(*loaded);
}

// One message per path, loaded in parallel, in list order.
template <typename T>
std::vector<std::shared_ptr<T>> loadAll(ResourceManager& resources,
                                        const google::protobuf::RepeatedPtrField<std::string>& paths,
                                        const char* field) {
    std::vector<std::filesystem::path> files(paths.begin(), paths.end());
    std::vector<std::shared_ptr<T>> loaded;
    if (files.empty()) return loaded;
    std::vector<std::future<std::shared_ptr<T>>> futures;
    try {
        futures = resources.loadMessagesAsync<T>(files);
    } catch (const std::exception& e) {
        throwLoadFailure(field, "", e);
    }
    // Every future is waited for, so that no load outlives the call.
    std::exception_ptr firstError;
    std::string failedPath;
    for (size_t i = 0; i < futures.size(); ++i) {
        try {
            loaded.push_back(futures[i].get());
        } catch (const std::exception&) {
            if (!firstError) {
                firstError = std::current_exception();
                failedPath = paths.Get(static_cast<int>(i));
            }
        }
    }
    if (firstError) {
        try {
            std::rethrow_exception(firstError);
        } catch (const std::exception& e) {
            throwLoadFailure(field, failedPath, e);
        }
    }
    return loaded;
}

}  // namespace

CarData composeCarData(ResourceManager& resources, const CarData& root) {
    CarData car(root);
    // The targets are asked for only when their path is set: an embedded record that was
    // absent stays absent.
    replaceFromFile<GeneralCarData>(resources, car.general_path(), "general_path",
                                    [&] { return car.mutable_general(); });

    replaceFromFile<EngineData>(resources, car.engine_path(), "engine_path", [&] { return car.mutable_engine(); });
    EngineData& engine = *car.mutable_engine();
    const auto turbos = loadAll<TurboData>(resources, engine.turbos_to_load(), "turbos_to_load");
    engine.clear_turbos();
    for (const auto& turbo : turbos) engine.add_turbos()->CopyFrom(*turbo);

    replaceFromFile<DrivetrainData>(resources, car.drivetrain_path(), "drivetrain_path",
                                    [&] { return car.mutable_drivetrain(); });
    replaceFromFile<GearBoxData>(resources, car.gearbox_path(), "gearbox_path", [&] { return car.mutable_gearbox(); });
    replaceFromFile<ClutchData>(resources, car.clutch_path(), "clutch_path", [&] { return car.mutable_clutch(); });

    AeroData& aero = *car.mutable_aero();
    const auto wings = loadAll<WingData>(resources, aero.wings_path(), "wings_path");
    aero.clear_wings();
    aero.clear_fins();
    for (const auto& wing : wings) (wing->vertical() ? aero.add_fins() : aero.add_wings())->CopyFrom(*wing);

    replaceFromFile<ElectronicsData>(resources, car.electronics_path(), "electronics_path",
                                     [&] { return car.mutable_electronics(); });

    replaceFromFile<BrakesData>(resources, car.brakes_path(), "brakes_path", [&] { return car.mutable_brakes(); });
    BrakesData& brakes = *car.mutable_brakes();
    const auto front = loadAll<BrakeDiscData>(resources, brakes.front_compound_path(), "front_compound_path");
    const auto rear = loadAll<BrakeDiscData>(resources, brakes.rear_compound_path(), "rear_compound_path");
    brakes.clear_frontbrakecompounds();
    brakes.clear_rearbrakecompounds();
    for (const auto& compound : front) brakes.add_frontbrakecompounds()->CopyFrom(*compound);
    for (const auto& compound : rear) brakes.add_rearbrakecompounds()->CopyFrom(*compound);

    if (car.has_suspensions()) {
        SuspensionsData& s = *car.mutable_suspensions();
        replaceFromFile<CoiloverData>(resources, s.coilover_front_path(), "coilover_front_path",
                                      [&] { return s.mutable_coilover_front(); });
        replaceFromFile<CoiloverData>(resources, s.coilover_rear_path(), "coilover_rear_path",
                                      [&] { return s.mutable_coilover_rear(); });
        replaceFromFile<SuspensionGeometryData>(resources, s.front_suspension_path(), "front_suspension_path",
                                                [&] { return s.mutable_suspension_geometry_front(); });
        replaceFromFile<SuspensionGeometryData>(resources, s.rear_suspension_path(), "rear_suspension_path",
                                                [&] { return s.mutable_suspension_geometry_rear(); });
    }
    return car;
}

void applySelectedTyreCompounds(CarData& car, const std::vector<std::string>& front,
                                const std::vector<std::string>& rear) {
    if (front.empty() || rear.empty()) return;
    car.mutable_fronttyrecompounds()->Assign(front.begin(), front.end());
    car.mutable_reartyrecompounds()->Assign(rear.begin(), rear.end());
}

std::optional<CarData> loadComposedCarData(ResourceManager& resources, const std::filesystem::path& rootPath,
                                           const CarCompositionInputs& inputs) {
    std::shared_ptr<CarData> root;
    try {
        root = resources.loadMessage<CarData>(rootPath);
    } catch (const std::exception&) {
        getCategoryLogger(LogCategory::physics)->warn("CarData not found {} ", rootPath.string());
        return std::nullopt;
    }
    CarData tuned(*root);
    if (inputs.applyTuningParts) inputs.applyTuningParts(tuned);
    CarData car = composeCarData(resources, tuned);
    applySelectedTyreCompounds(car, inputs.selectedFrontTyreCompounds, inputs.selectedRearTyreCompounds);
    return car;
}

}  // namespace qv
