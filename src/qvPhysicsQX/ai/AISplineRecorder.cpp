#include "qvPhysicsQX/ai/AISplineRecorder.h"

#include "qvCommonMinimal/Log.h"

namespace qv {

AISplinePayload AISpline::payloadAtSplineIndex(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= payloads.size()) {
        getCategoryLogger(LogCategory::ai)
            ->error("ERROR: AISpline::payloadAtSplineIndex tag ({}) out of bounds, payloads: {}", index,
                    payloads.size());
        return AISplinePayload{};
    }
    return payloads[static_cast<size_t>(index)];
}

AISplineRecorder::AISplineRecorder(PhysicsEngine* world, Track* track, int32_t first, int32_t second, int32_t third)
    : world(world), track(track), first(first), second(second), third(third) {}

AISpline* AISplineRecorder::getSpline(bool mergedLine) { return mergedLine ? &merged : idealLine.get(); }

void AISplineRecorder::update(double dt) { recordedTime += dt; }

}  // namespace qv
