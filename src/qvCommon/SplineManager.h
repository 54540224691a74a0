#pragma once
// An InterpolatingSpline behind single-precision queries, with a per-object cache of the last
// nearest point so that many followers (cars, cameras) project onto one line cheaply.

#include "qvCommon/Guid.h"
#include "qvCommon/InterpolatingSpline.h"
#include "qvCommon/MathTypes.h"

#include <cstdint>
#include <map>

class SplineData;
class TransformData;

namespace qv {

class TrackLayoutBezier;

class SplineManager {
public:
    // The scene spline's nodes placed under parent.
    SplineManager(const SplineData& data, const TransformData& parent);
    // The centre line of a track layout: the midpoints of its samples.
    explicit SplineManager(const TrackLayoutBezier& layout);

    // Rebuilds the spline and empties the cache.
    void load(const SplineData& data, const TransformData& parent);

    float getLength() const;
    int32_t findNearestIndex(const Vector3& position) const;
    Vector3 projectedPoint(const Vector3& position) const;
    // The point at index fraction t (not length fraction) of the line.
    Vector3 pointAt(float t) const;
    // Normalised position (0..1) of position on the line. A non-zero key remembers the
    // nearest point of its object, which is then searched for only after a jump of 50 m.
    float project(const Vector3& position, const Guid& key);

    const InterpolatingSpline& getSpline() const { return spline_; }
    const std::map<Guid, float>& getCache() const { return cache_; }

private:
    InterpolatingSpline spline_;
    std::map<Guid, float> cache_;  // last nearest point index by object, stored as float
};

}  // namespace qv
