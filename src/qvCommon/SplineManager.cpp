#include "qvCommon/SplineManager.h"

#include "qvCommon/SceneTransforms.h"
#include "qvCommon/TrackLayoutBezier.h"

#include "Math.pb.h"
#include "Scene.pb.h"

namespace qv {
namespace {

// A cached point farther than 50 m (squared) sends the projection back to a full search.
constexpr double kCacheReach = 2500.0;

double squaredDistance(const Vector3d& a, const Vector3d& b) {
    const Vector3d delta = a - b;
    return glm::dot(delta, delta);
}

}  // namespace

SplineManager::SplineManager(const SplineData& data, const TransformData& parent) { load(data, parent); }

SplineManager::SplineManager(const TrackLayoutBezier& layout) {
    spline_.clear();
    for (const TrackLayoutSample& sample : layout.getSamples()) {
        const Vector4 middle = (sample.a + sample.b) / 2.0f;
        spline_.addPoint(Vector3d(middle.x, middle.y, middle.z), 0);
    }
    spline_.blendEnds();
    spline_.recomputeLengths();
}

void SplineManager::load(const SplineData& data, const TransformData& parent) {
    cache_.clear();
    spline_.clear();
    spline_.setClosed(data.is_closed());
    const Matrix44 parentMatrix = toMatrix44(parent);
    for (const SplineData::Node& node : data.nodes()) {
        const Matrix44 world = parentMatrix * toMatrix44(node.transform());
        spline_.addPoint(Vector3d(getTranslation(world)), 0);
    }
    spline_.blendEnds();
    spline_.recomputeLengths();
}

float SplineManager::getLength() const { return static_cast<float>(spline_.getLength()); }

int32_t SplineManager::findNearestIndex(const Vector3& position) const {
    return spline_.findNearestIndex(Vector3d(position));
}

Vector3 SplineManager::projectedPoint(const Vector3& position) const {
    const int32_t index = findNearestIndex(position);
    const float t = spline_.projectPoint(Vector3d(position), index);
    return Vector3(spline_.getPointAtUniform(t));
}

Vector3 SplineManager::pointAt(float t) const { return Vector3(spline_.getPointAtUniform(t)); }

float SplineManager::project(const Vector3& position, const Guid& key) {
    const Vector3d q(position);
    const bool cached = key != Guid{};
    int32_t index = 0;
    const auto entry = cached ? cache_.find(key) : cache_.end();
    if (entry != cache_.end() && spline_.size() > 0) {
        const int32_t c = spline_.wrapIndex(static_cast<int32_t>(entry->second));
        const int32_t n = spline_.wrapIndex(c + 1);
        const double d0 = squaredDistance(q, spline_.getPoint(static_cast<uint32_t>(c)));
        const double d1 = squaredDistance(q, spline_.getPoint(static_cast<uint32_t>(n)));
        index = d0 > d1 ? n : c;
        if (d0 > kCacheReach) index = spline_.findNearestIndex(q);
    } else {
        index = spline_.findNearestIndex(q);
    }
    if (cached) cache_[key] = static_cast<float>(index);
    return spline_.projectPoint(q, index);
}

}  // namespace qv
