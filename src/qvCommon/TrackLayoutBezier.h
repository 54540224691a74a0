#pragma once
// The track layout line of a session: two parallel edges (A and B, the sides of the racing
// surface) as chains of cubic Bezier curves, sampled 16 times per segment, with distances
// along the layout, crossfall, the session's start and end distances and a position tracker.
// Geometry tests work in the horizontal XZ plane; heights only enter the crossfall.

#include "qvCommon/MathTypes.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace qv {

// 96 bytes as stored in the control-point file. The handles belong to the segment that
// starts at this control point.
struct TrackLayoutControlPoint {
    Vector4 edgeA{0.0f};
    Vector4 edgeAHandle1{0.0f};
    Vector4 edgeAHandle2{0.0f};
    Vector4 edgeB{0.0f};
    Vector4 edgeBHandle1{0.0f};
    Vector4 edgeBHandle2{0.0f};
};
static_assert(sizeof(TrackLayoutControlPoint) == 96, "control points are read as 24 floats");

// Line nx*x + nz*z = offset with a unit normal; the signed distance is nx*x + nz*z - offset.
struct PlanarLine {
    float offset = 0.0f;
    float nx = 0.0f;
    float nz = 0.0f;
};

struct TrackLayoutSample {
    Vector4 a{0.0f};         // point on edge A
    Vector4 b{0.0f};         // point on edge B
    PlanarLine crossLine;    // through a toward b
    PlanarLine edgeALine;    // through a toward the next a
    PlanarLine edgeBLine;    // through the next b toward b
    float cumulativeDistance = 0.0f;  // m from the first sample
    float intervalLength = 0.0f;      // m to the next sample, mean of both edges
    float crossfall = 0.0f;           // (a.y - b.y) / |b - a|
};

Vector4 bezierPoint(float t, const Vector4& p0, const Vector4& p1, const Vector4& p2, const Vector4& p3);
// The line through from with direction to - from (x and z only).
PlanarLine lineThrough(const Vector4& from, const Vector4& to);
float signedDistance(const PlanarLine& line, float x, float z);

// The bytes of a layout or patch file; false when it does not open or cannot be read.
bool readLayoutFileBytes(const std::filesystem::path& path, std::vector<uint8_t>& bytes);

class TrackLayoutBezier;

// One position followed along a layout's samples. Edge distances are negative on the
// layout side of an edge and positive outside it.
struct TrackLayoutTracker {
    float x = 0.0f;
    float z = 0.0f;
    float headingX = 0.0f;  // unit direction of the last move
    float headingZ = 0.0f;
    float distanceMoved = 0.0f;        // m since the last full search
    float fullSearchThreshold = 0.0f;  // m
    float insideMargin = 0.0f;         // stored negated, see setInsideMargin
    bool onLayout = false;
    float edgeADistance = 0.0f;
    float edgeBDistance = 0.0f;
    float currentCrossDistance = 0.0f;
    float nextCrossDistance = 0.0f;
    float distanceAlong = 0.0f;  // m from the layout's start distance
    int32_t sampleIndex = 0;
    float headingAlong = 0.0f;  // cosine between heading and the layout direction
    bool localSearch = false;
    int32_t lastValidSample = 0;

    void startAt(const TrackLayoutBezier& layout, float x, float z);
    void moveTo(float x, float z);
    // On the layout means at least margin inside both edges.
    void setInsideMargin(float margin);
    void step(const TrackLayoutBezier& layout);
    bool testSample(const TrackLayoutBezier& layout);
    void searchNearby(const TrackLayoutBezier& layout);
    void searchAll(const TrackLayoutBezier& layout);
};

class TrackLayoutBezier {
public:
    static constexpr int32_t kSamplesPerSegment = 16;

    // Reads the control-point file and derives the geometry; the closed flag always ends as
    // given. False, with the geometry as it was, when the file does not open. Throws
    // DataException, keeping the geometry as it was, when the file is shorter than its header
    // or its control-point count says, or the count is negative.
    bool load(const std::filesystem::path& path, bool closed);
    void clear();
    void addControlPoint(const TrackLayoutControlPoint& point);
    void build();
    void computeStartAndEnd();
    // Fractional sample position of a plane point; 0 when it lies in no sample interval.
    float sampleIndexOf(float x, float z) const;
    bool isInFirstSegment(float x, float z) const;

    void setStartPosition(const Vector3& position) { startPosition_ = position; }
    void setEndPosition(const Vector3& position) { endPosition_ = position; }
    void setClosed(bool closed) { closed_ = closed; }

    const Vector3& getStartPosition() const { return startPosition_; }
    const Vector3& getEndPosition() const { return endPosition_; }
    float getStartDistance() const { return startDistance_; }
    float getEndDistance() const { return endDistance_; }
    float getLayoutLength() const { return layoutLength_; }
    int32_t getStartSampleIndex() const { return startSampleIndex_; }
    int32_t getEndSampleIndex() const { return endSampleIndex_; }
    bool isClosed() const { return closed_; }
    float getStoredLength() const { return storedLength_; }
    int32_t getLastControlPointIndex() const { return lastControlPointIndex_; }
    const std::vector<TrackLayoutControlPoint>& getControlPoints() const { return controlPoints_; }
    const std::vector<TrackLayoutSample>& getSegments() const { return segments_; }
    const std::vector<TrackLayoutSample>& getSamples() const { return samples_; }
    const std::filesystem::path& getPath() const { return path_; }

private:
    Vector3 startPosition_{0.0f};
    Vector3 endPosition_{0.0f};
    float startDistance_ = 0.0f;  // m along the layout
    float endDistance_ = 0.0f;    // m along the layout
    float layoutLength_ = 0.0f;   // m, cumulative distance of the second-to-last sample
    int32_t startSampleIndex_ = 0;
    int32_t endSampleIndex_ = 0;
    bool closed_ = false;
    float storedLength_ = 0.0f;  // m, from the file
    int32_t lastControlPointIndex_ = -1;
    std::vector<TrackLayoutControlPoint> controlPoints_;
    std::vector<TrackLayoutSample> segments_;  // one per control point
    std::vector<TrackLayoutSample> samples_;   // 16 per segment
    std::filesystem::path path_;
};

}  // namespace qv
