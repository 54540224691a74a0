#include "qvPhysicsQX/ai/CarAwarenessPredictionManager.h"

#include "qvCommon/Timer.h"

#include <algorithm>

namespace qv {

CarAwarenessPredictionManager::CarAwarenessPredictionManager(ResourceManager* resourceManager)
    : resourceManager(resourceManager) {}

void CarAwarenessPredictionManager::addCar(std::shared_ptr<CarAwarenessData> car) {
    if (car == nullptr) return;
    removeCar(car->carId);
    cars.push_back(std::move(car));
}

void CarAwarenessPredictionManager::removeCar(const Guid& carId) {
    std::erase_if(cars, [&carId](const auto& car) { return car->carId == carId; });
}

void CarAwarenessPredictionManager::setSplines(std::shared_ptr<AISpline> first, std::shared_ptr<AISpline> second) {
    firstSpline = std::move(first);
    secondSpline = std::move(second);
}

void CarAwarenessPredictionManager::update(double simTimeMs) {
    const double start = getPerformanceTimeMs();
    for (const auto& car : cars) {
        car->lastUpdateMs = simTimeMs;
    }
    timing.updateStartMs = start;
    timing.updateEndMs = getPerformanceTimeMs();
    timing.budgetMs = lastSimTimeMs >= 0.0 ? simTimeMs - lastSimTimeMs : 0.0;
    lastSimTimeMs = simTimeMs;
}

float CarAwarenessPredictionManager::getLoadRatio() const {
    // No step to measure against yet (or time stood still): no load to report.
    if (!(timing.budgetMs > 0.0)) return 0.0f;
    return static_cast<float>((timing.updateEndMs - timing.updateStartMs) / timing.budgetMs);
}

}  // namespace qv
