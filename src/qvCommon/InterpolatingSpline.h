#pragma once
// A curve through an ordered list of 3-D points, named by normalised position t in [0, 1]
// along its length (0 at the first point; on a closed curve 1 is the first point again),
// with a horizontal nearest-point grid and projections of world points onto the curve.
// Points, lengths and queries are in double precision; positions are compared as floats.

#include "qvCommon/MathTypes.h"

#include <cstdint>
#include <utility>
#include <vector>

class InterpolatingSplineData;

namespace qv {

class QvBinaryReader;
class QvBinaryWriter;

struct SplinePoint {
    Vector3d position{0.0};
    double length = 0.0;  // curve distance from the first point, in the units of the positions
    int32_t tag = 0;      // caller's marker
};

class Spline {
public:
    virtual ~Spline() = default;

    // Removes all points and the total length; the closed flag stays.
    virtual void clear();
    virtual void saveToData(InterpolatingSplineData& message) const;
    // Appends the stored points behind those held: load into an empty spline.
    virtual void loadFromData(const InterpolatingSplineData& message);

    bool isClosed() const { return closed_; }
    void setClosed(bool closed) { closed_ = closed; }
    const std::vector<SplinePoint>& getPoints() const { return points_; }

protected:
    std::vector<SplinePoint> points_;
    double length_ = 0.0;  // includes the closing segment on a closed curve
    bool closed_ = false;
};

class InterpolatingSpline : public Spline {
public:
    // Values 0..4 are InterpolatingSplineData.InterpolationMode; 5 and 6 travel as plain numbers.
    enum Mode : int32_t {
        Linear = 0,
        Bezier = 1,
        CatmulRom = 2,
        BSpline = 3,
        NThBezier = 4,
        CentripetalCatmulRom = 5,
        NeighbourBezier = 6,
    };

    InterpolatingSpline() = default;
    ~InterpolatingSpline() override = default;
    InterpolatingSpline(const InterpolatingSpline&) = default;
    InterpolatingSpline& operator=(const InterpolatingSpline&) = default;

    // Editing
    void addPoint(const Vector3d& position, int32_t tag = 0);
    void addPoints(const std::vector<Vector3d>& positions);
    void addPointRecord(const SplinePoint& point);
    // first/last inclusive, -1 meaning the first/last point; ends with recomputeLengths.
    void replacePoints(const std::vector<Vector3d>& positions, int32_t first, int32_t last);
    void setPointPosition(uint32_t index, const Vector3d& position);
    void recomputeLengths();
    void recomputeChordLengths();
    void blendEnds();
    void decimate(uint32_t step);
    void reversePoints();
    void detectClosed();
    void thinPoints(double spacing);
    void clear() override;

    int32_t getMode() const { return mode_; }
    void setMode(int32_t mode) { mode_ = mode; }

    // Queries
    uint32_t size() const { return static_cast<uint32_t>(points_.size()); }
    double getLength() const;
    Vector3d getPoint(uint32_t index) const;
    SplinePoint getSplinePoint(uint32_t index) const;
    int32_t getTag(uint32_t index) const;
    float getNormalizedPosition(uint32_t index) const;
    int32_t wrapIndex(int32_t i) const;
    int32_t findSegment(double t, double* local) const;
    Vector3d getPointAt(double t) const;
    Vector3d getPointAtUniform(double t) const;
    Vector3d getSegmentDirection(int32_t index) const;
    double distanceToPointAt(const Vector3d& q, double t) const;

    // Storage; the grid travels along when it is built.
    void saveToData(InterpolatingSplineData& message) const override;
    void loadFromData(const InterpolatingSplineData& message) override;

    // Nearest-point grid over x and z: each cell lists the points nearest its centre.
    // Throws DataException, keeping the grid it had, when the points spread so far (or the
    // cells are so small) that the grid would pass 4 000 000 cells: such points are damaged.
    void buildGrid();
    void clearGrid();
    bool isGridBuilt() const { return gridBuilt_; }
    std::vector<int32_t> findClosestIndices(const Vector3d& centre, int32_t count) const;
    void writeGrid(QvBinaryWriter& stream) const;
    // Reads the stream form of writeGrid; a leading 0 builds the grid from the points instead.
    // Throws DataException on a short stream, a negative or impossible count or a grid that
    // buildGrid refuses, and then keeps the grid it had.
    void readGrid(QvBinaryReader& stream);

    float getSamplingDensity() const { return samplingDensity_; }
    void setSamplingDensity(float density) { samplingDensity_ = density; }
    int32_t getNeighboursConsidered() const { return neighboursConsidered_; }
    void setNeighboursConsidered(int32_t count) { neighboursConsidered_ = count; }
    Vector3 getMinExtreme() const { return minExtreme_; }
    Vector3 getMaxExtreme() const { return maxExtreme_; }
    using GridCell = std::vector<int32_t>;
    using GridRow = std::vector<GridCell>;
    const std::vector<GridRow>& getGridRows() const { return gridRows_; }

    // Nearest point; distance is written only when a point was compared.
    int32_t findNearestIndex(const Vector3d& q, double* distance = nullptr) const;
    int32_t findNearestIndexBySearch(const Vector3d& q, double* distance = nullptr) const;
    int32_t findNearestIndexInGrid(const Vector3d& q, double* distance = nullptr) const;
    int32_t findNearestIndexInRanges(const Vector3d& q, const std::vector<std::pair<int32_t, int32_t>>& ranges,
                                     double* distance = nullptr) const;

    // Projections answer normalised positions in [0, 1].
    float projectPoint(const Vector3d& q, int32_t hint = -1) const;
    // Moves hint by at most one point per call unless q is more than 100 from it.
    double projectPointTracked(const Vector3d& q, int32_t& hint) const;
    float projectPointOnChords(const Vector3d& q, int32_t hint = -1) const;
    Vector3d projectOnSegment(const Vector3d& q, int32_t index) const;
    // Horizontal distance from the curve at t, positive toward +x when the curve runs toward +z.
    double getSignedOffset(const Vector3d& q, double t) const;
    // Horizontal distance along direction to the first crossing of the point polyline, at most 40.
    double rayDistance(const Vector3d& origin, const Vector3d& direction) const;

private:
    const Vector3d& p(int32_t index) const { return points_[static_cast<size_t>(index)].position; }
    double len(int32_t index) const { return points_[static_cast<size_t>(index)].length; }
    double pos(int32_t index) const { return static_cast<double>(getNormalizedPosition(static_cast<uint32_t>(index))); }
    int32_t count() const { return static_cast<int32_t>(points_.size()); }
    int32_t validHintOrNearest(int32_t hint, const Vector3d& q) const;
    float projectTwoSegments(const Vector3d& q, int32_t prev, int32_t cur, int32_t next) const;
    float projectByBisection(const Vector3d& q, int32_t prev, int32_t cur, int32_t next) const;
    int32_t nearestAmong(const Vector3d& q, const GridCell& candidates, double* distance) const;

    int32_t mode_ = CentripetalCatmulRom;

    std::vector<GridRow> gridRows_;  // row index follows x, cell index follows z
    bool gridBuilt_ = false;
    Vector3 maxExtreme_{-3.4028235e38f, 0.0f, -3.4028235e38f};
    Vector3 minExtreme_{3.4028235e38f, 0.0f, 3.4028235e38f};
    float samplingDensity_ = 10.0f;  // cell edge length
    int32_t neighboursConsidered_ = 10;
};

// Positions on a closed curve of length 1.

// b - a the short way round, in [-0.5, 0.5].
float wrapDelta01(float a, float b);
float absWrapDelta01(float a, float b);
// How far a lies ahead of b going forward, in [0, 1).
double forwardDelta01(double a, double b);
// from <= position < to; a range with from >= to passes the end of the loop.
bool isInSplineRange(float position, float from, float to);
bool isInSplineRangeInclusive(float position, float from, float to);
float rangeProgress01(float from, float to, float position);

// Whether the closed segments a0-a1 and b0-b1 cross; only one orientation of b succeeds.
bool segmentsIntersect2D(const Vector2& a0, const Vector2& a1, const Vector2& b0, const Vector2& b1);

}  // namespace qv
