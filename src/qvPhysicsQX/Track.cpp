#include "qvPhysicsQX/Track.h"

#include "qvCommonMinimal/Exceptions.h"
#include "qvCommonMinimal/Log.h"
#include "qvPhysicsCoreODE/ICollisionObject.h"
#include "qvPhysicsQX/PhysicsEngine.h"
#include "qvPhysicsQX/ai/AISplineRecorder.h"

namespace qv {

Track::Track(PhysicsEngine* owner, const TrackContentData& content, const std::vector<std::string>& containers)
    : owner(owner), content(content), containers(containers) {
    getCategoryLogger(LogCategory::physics)->info("Creating physics track: {}", content.name());
}

Track::~Track() {
    // Colliders first: the height fields among them read heightSampleArrays in place.
    ownedColliders.clear();
    colliders.clear();
    testGroundVertexValues.clear();
    testGroundIndices.clear();
    testGroundVertices.clear();
    heightSampleArrays.clear();
    splitPositions.clear();
    containers.clear();
    content.Clear();
    splineRecorder.reset();
    timeLines.clear();
}

ICollisionObject* Track::registerCollider(std::unique_ptr<ICollisionObject> collider, uint64_t id) {
    ICollisionObject* stored = collider.get();
    auto& slot = colliders[id];
    if (slot.get() == stored) {
        // Registered again under its own id: the map owns it already.
        static_cast<void>(collider.release());
        return stored;
    }
    // Destroying the replaced collider takes its geometry out of the collision space; a
    // collider kept alive only by a lost pointer would stay in the world for good.
    slot = std::move(collider);
    return stored;
}

void Track::enableCollider(uint64_t id) {
    const auto it = colliders.find(id);
    if (it != colliders.end()) {
        it->second->enable();
    }
}

void Track::disableCollider(uint64_t id) {
    const auto it = colliders.find(id);
    // The road surface stays in the collision space whatever the activation says.
    if (it != colliders.end() && it->second->getCategoryBits() != 1) {
        it->second->disable();
    }
}

ICollisionObject* Track::getCollider(uint64_t id) const {
    const auto it = colliders.find(id);
    return it == colliders.end() ? nullptr : it->second.get();
}

AISpline* Track::getAISpline() const { return splineRecorder ? splineRecorder->getSpline(false) : nullptr; }

void Track::createAISplineRecorder(int32_t first, int32_t second, int32_t third) {
    splineRecorder = std::make_unique<AISplineRecorder>(owner, this, first, second, third);
    if (owner != nullptr) {
        // The world's prediction manager gets the ideal line first, then the second line.
        std::shared_ptr<AISpline> idealLine = splineRecorder->getIdealLine();
        std::shared_ptr<AISpline> secondLine = splineRecorder->getSecondLine();
        owner->setPredictionSplines(std::move(idealLine), std::move(secondLine));
    }
}

void Track::update(float dt) {
    if (splineRecorder) {
        splineRecorder->update(static_cast<double>(dt));
    }
}

void Track::addTimeLine(const glm::vec3& start, const glm::vec3& end, int32_t kind) {
    const bool special = kind == 1 || kind == 2;
    AISpline* idealLine = special ? nullptr : getAISpline();
    if (!special && idealLine == nullptr) {
        throw UnexpectedNullptrException(fmt::format(
            "Track::addTimeLine: a timing line of kind {} needs the ideal line, and none is loaded", kind));
    }

    const auto index = static_cast<int32_t>(timeLines.size());
    timeLines.emplace_back(start, end, index, kind);
    if (special) {
        specialLineAdded = true;
        return;
    }
    const glm::dvec3 midpoint(static_cast<double>(start.x + end.x) * 0.5, static_cast<double>(start.y + end.y) * 0.5,
                              static_cast<double>(start.z + end.z) * 0.5);
    splitPositions.push_back(idealLine->spline.projectPoint(midpoint, -1));
}

int32_t Track::getSplitIndex(float position) const {
    const auto n = static_cast<int32_t>(splitPositions.size());
    for (int32_t i = 1; i < n; ++i) {
        const auto upper = static_cast<size_t>(i);
        if (position > splitPositions[upper - 1] && position < splitPositions[upper]) {
            return i - 1;
        }
    }
    return n - 1;
}

}  // namespace qv
