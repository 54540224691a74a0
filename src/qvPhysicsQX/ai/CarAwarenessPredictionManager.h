#pragma once
// The world's side of the AI prediction: it keeps the awareness data of every car and the
// AI lines, and is updated once per physics step. Stands in for the full prediction of the
// AI, which replaces it; the calls the world makes stay.

#include "qvCommon/Guid.h"
#include "qvPhysicsQX/ai/CarAwarenessData.h"

#include <memory>
#include <vector>

namespace qv {

class AISpline;
class ResourceManager;

class CarAwarenessPredictionManager {
public:
    explicit CarAwarenessPredictionManager(ResourceManager* resourceManager);

    // A null pointer is ignored; a second entry for the same car replaces the first.
    void addCar(std::shared_ptr<CarAwarenessData> car);
    void removeCar(const Guid& carId);
    // The ideal line and the second AI line, in the order the caller gives them.
    void setSplines(std::shared_ptr<AISpline> first, std::shared_ptr<AISpline> second);
    // Once per physics step; simTimeMs in ms.
    void update(double simTimeMs);
    // Time spent in the last update over the step it had, 0 before the first update.
    float getLoadRatio() const;

    size_t getCarCount() const { return cars.size(); }
    const std::shared_ptr<AISpline>& getFirstSpline() const { return firstSpline; }
    const std::shared_ptr<AISpline>& getSecondSpline() const { return secondSpline; }

private:
    struct Timing {
        double updateStartMs = 0.0;  // wall clock, ms
        double updateEndMs = 0.0;    // wall clock, ms
        double budgetMs = 0.0;       // simulation time between the last two updates, ms
    };

    ResourceManager* resourceManager = nullptr;  // not owned
    std::vector<std::shared_ptr<CarAwarenessData>> cars;
    std::shared_ptr<AISpline> firstSpline;
    std::shared_ptr<AISpline> secondSpline;
    Timing timing;
    double lastSimTimeMs = -1.0;  // ms, below 0 before the first update
};

}  // namespace qv
