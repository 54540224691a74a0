#include "qvCommon/TrackLayoutBezier.h"

#include "qvCommon/QvBinaryReader.h"
#include "qvCommonMinimal/Exceptions.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace qv {
namespace {

constexpr float kSampleStep = 0.0625f;      // 1/16 of a segment
constexpr float kSampleEdgeLimit = 2.0f;    // m outside an edge that still counts as inside a sample
constexpr float kSegmentEdgeLimit = 10.0f;  // m, the same for a whole segment
constexpr int32_t kHeaderSize = 36;

Vector4 lerp(const Vector4& a, const Vector4& b, float t) { return a * (1.0f - t) + b * t; }

float planeDistance(const Vector4& a, const Vector4& b) { return glm::length(b - a); }

float crossfallOf(const TrackLayoutSample& s) { return (s.a.y - s.b.y) / planeDistance(s.a, s.b); }

}  // namespace

Vector4 bezierPoint(float t, const Vector4& p0, const Vector4& p1, const Vector4& p2, const Vector4& p3) {
    const Vector4 q0 = lerp(p0, p1, t);
    const Vector4 q1 = lerp(p1, p2, t);
    const Vector4 q2 = lerp(p2, p3, t);
    return lerp(lerp(q0, q1, t), lerp(q1, q2, t), t);
}

PlanarLine lineThrough(const Vector4& from, const Vector4& to) {
    const float dx = to.x - from.x;
    const float dz = to.z - from.z;
    const float length = std::sqrt(dz * dz + dx * dx);
    PlanarLine line;
    line.nx = dz / length;
    line.nz = -dx / length;
    line.offset = line.nx * from.x + line.nz * from.z;
    return line;
}

float signedDistance(const PlanarLine& line, float x, float z) { return line.nx * x + line.nz * z - line.offset; }

bool readLayoutFileBytes(const std::filesystem::path& path, std::vector<uint8_t>& bytes) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

bool TrackLayoutBezier::load(const std::filesystem::path& path, bool closed) {
    path_ = path;
    closed_ = closed;
    std::vector<uint8_t> bytes;
    if (!readLayoutFileBytes(path, bytes)) return false;

    QvBinaryReader reader(bytes);
    if (bytes.size() < static_cast<size_t>(kHeaderSize)) {
        throw DataException(fmt::format("Track layout file {} holds {} bytes, shorter than its header",
                                        path.string(), bytes.size()));
    }
    reader.read<int32_t>();  // the file's closed flag; the caller's value wins
    Vector3 start;
    Vector3 end;
    for (Vector3* v : {&start, &end}) {
        v->x = reader.read<float>();
        v->y = reader.read<float>();
        v->z = reader.read<float>();
    }
    const float storedLength = reader.read<float>();
    const int32_t lastIndex = reader.read<int32_t>();
    const uint64_t needed = (static_cast<uint64_t>(lastIndex) + 1) * sizeof(TrackLayoutControlPoint);
    if (lastIndex < 0 || needed > bytes.size() - kHeaderSize) {
        throw DataException(fmt::format("Track layout file {} declares last control point {} but holds {} bytes",
                                        path.string(), lastIndex, bytes.size()));
    }
    std::vector<TrackLayoutControlPoint> points(static_cast<size_t>(lastIndex) + 1);
    reader.readBytes(points.data(), static_cast<uint32_t>(needed));

    startPosition_ = start;
    endPosition_ = end;
    storedLength_ = storedLength;
    lastControlPointIndex_ = lastIndex;
    controlPoints_ = std::move(points);
    build();
    computeStartAndEnd();
    return true;
}

void TrackLayoutBezier::clear() {
    samples_.clear();
    segments_.clear();
    controlPoints_.clear();
    controlPoints_.reserve(64);
    lastControlPointIndex_ = -1;
}

void TrackLayoutBezier::addControlPoint(const TrackLayoutControlPoint& point) {
    controlPoints_.push_back(point);
    lastControlPointIndex_ = static_cast<int32_t>(controlPoints_.size()) - 1;
}

void TrackLayoutBezier::build() {
    // Segments are derived afresh so that a layout loaded twice does not keep stale ones.
    segments_.clear();
    samples_.clear();
    layoutLength_ = 0.0f;
    const int32_t d = static_cast<int32_t>(controlPoints_.size()) - 1;
    if (d < 0) return;
    samples_.resize(static_cast<size_t>(kSamplesPerSegment * d));

    for (const TrackLayoutControlPoint& point : controlPoints_) {
        TrackLayoutSample segment;
        segment.a = point.edgeA;
        segment.b = point.edgeB;
        segment.crossLine = lineThrough(segment.a, segment.b);
        segments_.push_back(segment);
    }
    for (int32_t i = 0; i < d; ++i) {
        TrackLayoutSample& s = segments_[static_cast<size_t>(i)];
        const TrackLayoutSample& next = segments_[static_cast<size_t>(i) + 1];
        s.edgeALine = lineThrough(s.a, next.a);
        s.edgeBLine = lineThrough(next.b, s.b);
        s.crossfall = crossfallOf(s);
        s.intervalLength = (planeDistance(s.a, next.a) + planeDistance(s.b, next.b)) / 2.0f;
        segments_[static_cast<size_t>(i) + 1].cumulativeDistance = s.cumulativeDistance + s.intervalLength;

        const TrackLayoutControlPoint& from = controlPoints_[static_cast<size_t>(i)];
        const TrackLayoutControlPoint& to = controlPoints_[static_cast<size_t>(i) + 1];
        for (int32_t j = 0; j < kSamplesPerSegment; ++j) {
            const float t = static_cast<float>(j) * kSampleStep;
            TrackLayoutSample& sample = samples_[static_cast<size_t>(kSamplesPerSegment * i + j)];
            sample.a = bezierPoint(t, from.edgeA, from.edgeAHandle1, from.edgeAHandle2, to.edgeA);
            sample.b = bezierPoint(t, from.edgeB, from.edgeBHandle1, from.edgeBHandle2, to.edgeB);
            sample.crossLine = lineThrough(sample.a, sample.b);
        }
    }

    for (size_t f = 0; f + 1 < samples_.size(); ++f) {
        TrackLayoutSample& s = samples_[f];
        TrackLayoutSample& g = samples_[f + 1];
        s.edgeALine = lineThrough(s.a, g.a);
        s.edgeBLine = lineThrough(g.b, s.b);
        s.intervalLength = (planeDistance(s.a, g.a) + planeDistance(s.b, g.b)) / 2.0f;
        g.cumulativeDistance = s.cumulativeDistance + s.intervalLength;
        s.crossfall = crossfallOf(s);
        layoutLength_ = s.cumulativeDistance;
    }
    if (closed_ && !samples_.empty()) {
        TrackLayoutSample& last = samples_.back();
        last.edgeALine = lineThrough(last.a, samples_.front().a);
        last.edgeBLine = lineThrough(samples_.front().b, last.b);
    }
}

float TrackLayoutBezier::sampleIndexOf(float x, float z) const {
    if (samples_.size() < 2) return 0.0f;
    float d = signedDistance(samples_[0].crossLine, x, z);
    for (size_t i = 1; i < samples_.size(); ++i) {
        const float f = signedDistance(samples_[i].crossLine, x, z);
        const TrackLayoutSample& before = samples_[i - 1];
        if (d >= 0.0f && f < 0.0f && signedDistance(before.edgeALine, x, z) < kSampleEdgeLimit &&
            signedDistance(before.edgeBLine, x, z) < kSampleEdgeLimit) {
            return static_cast<float>(i - 1) + d / (d - f);
        }
        d = f;
    }
    return 0.0f;
}

void TrackLayoutBezier::computeStartAndEnd() {
    if (closed_) {
        startSampleIndex_ = 0;
        startDistance_ = 0.0f;
        endSampleIndex_ = lastControlPointIndex_;
        endDistance_ = storedLength_;
        return;
    }
    const auto place = [this](float at, int32_t& index, float& distance) {
        if (at == 0.0f) return false;
        const float whole = std::floor(at);
        const float frac = at - whole;
        index = static_cast<int32_t>(whole);
        const size_t i = static_cast<size_t>(index);
        const float next = i + 1 < samples_.size() ? samples_[i + 1].cumulativeDistance : samples_[i].cumulativeDistance;
        distance = (1.0f - frac) * samples_[i].cumulativeDistance + frac * next;
        return true;
    };
    place(sampleIndexOf(startPosition_.x, startPosition_.z), startSampleIndex_, startDistance_);
    place(sampleIndexOf(endPosition_.x, endPosition_.z), endSampleIndex_, endDistance_);
}

bool TrackLayoutBezier::isInFirstSegment(float x, float z) const {
    if (segments_.size() < 2) return false;
    const TrackLayoutSample& first = segments_[0];
    return signedDistance(first.crossLine, x, z) >= 0.0f && signedDistance(segments_[1].crossLine, x, z) < 0.0f &&
           signedDistance(first.edgeALine, x, z) < kSegmentEdgeLimit &&
           signedDistance(first.edgeBLine, x, z) < kSegmentEdgeLimit;
}

void TrackLayoutTracker::startAt(const TrackLayoutBezier& layout, float newX, float newZ) {
    x = newX;
    z = newZ;
    distanceMoved = 1000.0f;
    fullSearchThreshold = 0.0f;
    onLayout = false;
    searchAll(layout);
}

void TrackLayoutTracker::moveTo(float newX, float newZ) {
    const float dx = newX - x;
    const float dz = newZ - z;
    const float length = std::sqrt(dx * dx + dz * dz);
    if (!(length > 0.0f)) return;
    headingX = dx / length;
    headingZ = dz / length;
    distanceMoved += length;
    x = newX;
    z = newZ;
}

void TrackLayoutTracker::setInsideMargin(float margin) { insideMargin = -margin; }

bool TrackLayoutTracker::testSample(const TrackLayoutBezier& layout) {
    const auto& samples = layout.getSamples();
    onLayout = false;
    if (samples.empty()) return false;
    const int32_t count = static_cast<int32_t>(samples.size());
    sampleIndex = std::clamp(sampleIndex, 0, count - 1);
    const TrackLayoutSample& s = samples[static_cast<size_t>(sampleIndex)];
    currentCrossDistance = signedDistance(s.crossLine, x, z);
    nextCrossDistance = signedDistance(samples[static_cast<size_t>((sampleIndex + 1) % count)].crossLine, x, z);
    edgeADistance = signedDistance(s.edgeALine, x, z);
    edgeBDistance = signedDistance(s.edgeBLine, x, z);
    if (!(currentCrossDistance >= 0.0f && nextCrossDistance < 0.0f && edgeADistance < kSampleEdgeLimit &&
          edgeBDistance < kSampleEdgeLimit)) {
        return false;
    }
    lastValidSample = sampleIndex;
    onLayout = edgeADistance < insideMargin && edgeBDistance < insideMargin;
    return true;
}

void TrackLayoutTracker::step(const TrackLayoutBezier& layout) {
    const auto& samples = layout.getSamples();
    if (samples.empty()) {
        onLayout = false;
        return;
    }
    if (!onLayout) {
        if (localSearch) searchNearby(layout);
        else searchAll(layout);
        return;
    }
    const int32_t count = static_cast<int32_t>(samples.size());
    distanceMoved = 0.0f;
    bool passed = testSample(layout);
    for (int attempt = 0; attempt < 10; ++attempt) {
        const PlanarLine& cross = samples[static_cast<size_t>(sampleIndex)].crossLine;
        headingAlong = cross.nx * headingX + cross.nz * headingZ;
        if (passed) {
            distanceAlong = samples[static_cast<size_t>(sampleIndex)].cumulativeDistance - layout.getStartDistance();
            return;
        }
        if (currentCrossDistance <= 0.0f) sampleIndex = sampleIndex == 0 ? count - 1 : sampleIndex - 1;
        if (nextCrossDistance > 0.0f) sampleIndex = sampleIndex == count - 1 ? 0 : sampleIndex + 1;
        passed = testSample(layout);
    }
}

void TrackLayoutTracker::searchNearby(const TrackLayoutBezier& layout) {
    const auto& samples = layout.getSamples();
    if (samples.empty()) {
        onLayout = false;
        return;
    }
    const int32_t count = static_cast<int32_t>(samples.size());
    const int32_t from = std::clamp(lastValidSample, 0, count - 1);
    int32_t choice = from;
    float best = 9999.0f;
    for (int32_t k = 0; k < 20; ++k) {
        const TrackLayoutSample& s = samples[static_cast<size_t>((from + k) % count)];
        const float value = std::max(signedDistance(s.edgeALine, x, z), signedDistance(s.edgeBLine, x, z));
        if (value < best) {
            best = value;
            choice = (from + k) % count;
        }
    }
    sampleIndex = choice;
    testSample(layout);
}

void TrackLayoutTracker::searchAll(const TrackLayoutBezier& layout) {
    if (!(distanceMoved > fullSearchThreshold)) return;
    distanceMoved = 0.0f;
    const auto& segments = layout.getSegments();
    const auto& samples = layout.getSamples();
    if (!segments.empty()) {
        float c = signedDistance(segments[0].crossLine, x, z);
        for (size_t d = 0; d + 1 < segments.size(); ++d) {
            const float e = signedDistance(segments[d + 1].crossLine, x, z);
            const TrackLayoutSample& segment = segments[d];
            if (c >= 0.0f && e < 0.0f && signedDistance(segment.edgeALine, x, z) < kSegmentEdgeLimit &&
                signedDistance(segment.edgeBLine, x, z) < kSegmentEdgeLimit) {
                const size_t first = TrackLayoutBezier::kSamplesPerSegment * d;
                for (size_t i = first + 1; i < first + TrackLayoutBezier::kSamplesPerSegment && i < samples.size();
                     ++i) {
                    const float f = signedDistance(samples[i - 1].crossLine, x, z);
                    const float h = signedDistance(samples[i].crossLine, x, z);
                    if (!(f >= 0.0f && h < 0.0f)) continue;
                    edgeADistance = signedDistance(samples[i].edgeALine, x, z);
                    edgeBDistance = signedDistance(samples[i].edgeBLine, x, z);
                    if (edgeADistance < kSampleEdgeLimit && edgeBDistance < kSampleEdgeLimit) {
                        sampleIndex = static_cast<int32_t>(i);
                        onLayout = edgeADistance < insideMargin && edgeBDistance < insideMargin;
                        return;
                    }
                }
            }
            c = e;
        }
    }
    onLayout = false;
    fullSearchThreshold = std::min(0.5f, std::min(std::fabs(edgeADistance), std::fabs(edgeBDistance)));
}

}  // namespace qv
