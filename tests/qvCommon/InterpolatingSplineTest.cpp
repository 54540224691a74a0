#include "qvCommon/InterpolatingSpline.h"

#include "Math.pb.h"
#include "qvProtobuf/ProtocRoundTrip.h"
#include "support/MathExpect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace qv {
namespace {

using test::expectNear;

using Mode = InterpolatingSpline::Mode;

InterpolatingSpline lineAlongX(int32_t count, double spacing, bool closed = false, int32_t mode = Mode::Linear) {
    InterpolatingSpline spline;
    for (int32_t i = 0; i < count; ++i) spline.addPoint(Vector3d(i * spacing, 0.0, 0.0));
    spline.setClosed(closed);
    spline.setMode(mode);
    return spline;
}

// A bent open line whose point spacing varies, for the curved modes.
InterpolatingSpline wiggle(int32_t mode) {
    InterpolatingSpline spline;
    spline.addPoints({{0, 0, 0}, {10, 0, 2}, {18, 1, 9}, {30, 0, 11}, {41, -1, 4}, {50, 0, 0}});
    spline.setMode(mode);
    return spline;
}

TEST(InterpolatingSplineTest, NewSplineDefaultsAndEmptyQueries) {
    InterpolatingSpline spline;
    EXPECT_EQ(spline.getMode(), Mode::CentripetalCatmulRom);
    EXPECT_FALSE(spline.isClosed());
    EXPECT_FALSE(spline.isGridBuilt());
    EXPECT_EQ(spline.getLength(), 0.0);
    EXPECT_EQ(spline.getPointAt(0.5), Vector3d(0.0));
    EXPECT_EQ(spline.getPointAtUniform(0.5), Vector3d(0.0));
    EXPECT_EQ(spline.getPoint(3), Vector3d(0.0));
    EXPECT_EQ(spline.getSplinePoint(3).length, 0.0);
    EXPECT_EQ(spline.getTag(3), 0);
    EXPECT_EQ(spline.getNormalizedPosition(0), 0.0f);
    EXPECT_EQ(spline.wrapIndex(-1), 0);
    double local = 7.0;
    EXPECT_EQ(spline.findSegment(0.5, &local), 0);
    EXPECT_EQ(local, 7.0);
    double distance = -1.0;
    EXPECT_EQ(spline.findNearestIndex(Vector3d(1.0), &distance), 0);
    EXPECT_EQ(distance, -1.0);
    EXPECT_EQ(spline.projectPoint(Vector3d(1.0)), 0.0f);
    EXPECT_EQ(spline.projectPointOnChords(Vector3d(1.0)), 0.0f);
    EXPECT_EQ(spline.getSignedOffset(Vector3d(1.0), 0.5), 0.0);
    EXPECT_EQ(spline.rayDistance(Vector3d(0.0), Vector3d(1, 0, 0)), 40.0);
}

TEST(InterpolatingSplineTest, AddPointChainsStraightDistances) {
    InterpolatingSpline spline;
    spline.addPoint(Vector3d(0, 0, 0), 4);
    spline.addPoint(Vector3d(3, 4, 0), 5);
    spline.addPointRecord(SplinePoint{Vector3d(9, 9, 9), 77.0, 6});
    EXPECT_EQ(spline.getSplinePoint(1).length, 5.0);
    EXPECT_EQ(spline.getTag(1), 5);
    EXPECT_EQ(spline.getSplinePoint(2).length, 77.0);
    EXPECT_EQ(spline.getLength(), 5.0);  // a record does not change the total
    spline.setPointPosition(0, Vector3d(1, 1, 1));
    spline.setPointPosition(9, Vector3d(2, 2, 2));
    EXPECT_EQ(spline.getPoint(0), Vector3d(1, 1, 1));
    EXPECT_EQ(spline.getSplinePoint(0).length, 0.0);
}

TEST(InterpolatingSplineTest, EveryModeStartsAtTheFirstPoint) {
    for (int32_t mode = 0; mode <= 6; ++mode) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(wiggle(mode).getPointAt(0.0), Vector3d(0, 0, 0));
        EXPECT_EQ(wiggle(mode).getPointAt(-3.0), Vector3d(0, 0, 0));  // clamped to 0
        EXPECT_EQ(wiggle(mode).getPointAt(std::nan("")), Vector3d(0, 0, 0));
    }
    EXPECT_EQ(wiggle(7).getPointAt(0.5), Vector3d(0.0));  // unknown mode
}

TEST(InterpolatingSplineTest, OpenCurveEnds) {
    struct Case {
        int32_t mode;
        bool lastPoint;  // else the zero vector
    };
    // Catmull-Rom and linear end on the last point; the B-spline's last span is empty.
    const Case cases[] = {{Mode::Linear, true}, {Mode::CatmulRom, true}, {Mode::BSpline, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const InterpolatingSpline spline = wiggle(c.mode);
        EXPECT_EQ(spline.getPointAt(1.0), c.lastPoint ? Vector3d(50, 0, 0) : Vector3d(0.0));
        EXPECT_EQ(spline.getPointAt(4.0), c.lastPoint ? Vector3d(50, 0, 0) : Vector3d(0.0));
    }
}

TEST(InterpolatingSplineTest, CentripetalModeHasNoFirstSegmentOnOpenCurves) {
    const InterpolatingSpline spline = wiggle(Mode::CentripetalCatmulRom);
    const double second = spline.getNormalizedPosition(1);
    for (double t : {second * 0.1, second * 0.5, second * 0.99}) EXPECT_EQ(spline.getPointAt(t), Vector3d(0.0));
    // Further on it passes through its points.
    expectNear(spline.getPointAt(spline.getNormalizedPosition(2)), Vector3d(18, 1, 9), 1e-4);
    expectNear(spline.getPointAt(spline.getNormalizedPosition(3)), Vector3d(30, 0, 11), 1e-4);
}

TEST(InterpolatingSplineTest, CurvedModesMeetTheirPoints) {
    const InterpolatingSpline catmull = wiggle(Mode::CatmulRom);
    expectNear(catmull.getPointAt(catmull.getNormalizedPosition(2)), Vector3d(18, 1, 9), 1e-5);
    // The B-spline approximates: at a knot it gives (P[i-1] + 4 P[i] + P[i+1]) / 6.
    const InterpolatingSpline bspline = wiggle(Mode::BSpline);
    const Vector3d knot = (Vector3d(10, 0, 2) + 4.0 * Vector3d(18, 1, 9) + Vector3d(30, 0, 11)) / 6.0;
    expectNear(bspline.getPointAt(bspline.getNormalizedPosition(2)), knot, 1e-5);
}

TEST(InterpolatingSplineTest, FourPointBezierModesAgree) {
    // Points (0,0), (1,2), (3,2), (4,0): the cubic Bezier at 0.5 is (2, 1.5). At 0.4, inside the
    // middle segment where the neighbour mode takes the same four points, the weights
    // 0.216, 0.432, 0.288, 0.064 differ, so weights given to the wrong points show.
    for (int32_t mode : {Mode::Bezier, Mode::NThBezier, Mode::NeighbourBezier}) {
        SCOPED_TRACE(mode);
        InterpolatingSpline spline;
        spline.addPoints({{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}});
        spline.setMode(mode);
        expectNear(spline.getPointAt(0.5), Vector3d(2, 1.5, 0));
        expectNear(spline.getPointAt(0.4), Vector3d(1.552, 1.44, 0));
        expectNear(spline.getPointAt(1.0), Vector3d(4, 0, 0));
    }
}

TEST(InterpolatingSplineTest, ThreePointsAreTooFewForTheCubicModes) {
    for (int32_t mode = 0; mode <= 6; ++mode) {
        SCOPED_TRACE(mode);
        InterpolatingSpline spline;
        spline.addPoints({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}});
        spline.setMode(mode);
        const Vector3d at = spline.getPointAt(0.25);
        if (mode == Mode::Linear || mode == Mode::NThBezier) {
            expectNear(at, Vector3d(5, 0, 0));  // evenly spaced on a straight line
        } else {
            EXPECT_EQ(at, Vector3d(0.0));
        }
    }
}

TEST(InterpolatingSplineTest, ClosedLinearCurveClosesOnTheFirstPoint) {
    InterpolatingSpline spline;
    for (int i = 0; i < 10; ++i) {
        const double angle = i * 2.0 * M_PI / 10.0;
        spline.addPoint(Vector3d(100.0 * std::cos(angle), 0.0, 100.0 * std::sin(angle)));
    }
    spline.setClosed(true);
    spline.setMode(Mode::Linear);
    spline.recomputeLengths();
    const double last = spline.getNormalizedPosition(9);
    ASSERT_GT(last, 0.8);
    ASSERT_LT(last, 1.0);
    for (double v : {0.1, 0.5, 0.9}) {
        SCOPED_TRACE(v);
        const Vector3d at = spline.getPointAt(last + v * (1.0 - last));
        expectNear(at, (1.0 - v) * spline.getPoint(9) + v * spline.getPoint(0), 1e-3);
    }
}

TEST(InterpolatingSplineTest, MeasuredLengthsOfTwoPoints) {
    InterpolatingSpline spline = lineAlongX(2, 100.0);
    spline.recomputeLengths();
    // The last thousandth of the parameter is not sampled.
    EXPECT_NEAR(spline.getSplinePoint(1).length, 99.94985, 1e-4);
    EXPECT_NEAR(spline.getLength(), 99.94985, 1e-4);
    spline.recomputeChordLengths();
    EXPECT_EQ(spline.getSplinePoint(1).length, 100.0);
    EXPECT_EQ(spline.getLength(), 100.0);

    // A closed single point asks for neighbours beyond one wrap; it measures nothing.
    InterpolatingSpline single = lineAlongX(1, 1.0, true);
    single.recomputeLengths();
    EXPECT_EQ(single.getLength(), 0.0);
}

TEST(InterpolatingSplineTest, WrapIndex) {
    const InterpolatingSpline closed = lineAlongX(5, 1.0, true);
    const InterpolatingSpline open = lineAlongX(5, 1.0, false);
    EXPECT_EQ(closed.wrapIndex(-1), 4);
    EXPECT_EQ(closed.wrapIndex(5), 0);
    EXPECT_EQ(closed.wrapIndex(7), 2);
    EXPECT_EQ(open.wrapIndex(-1), 0);
    EXPECT_EQ(open.wrapIndex(7), 4);
}

TEST(InterpolatingSplineTest, FindSegment) {
    const InterpolatingSpline spline = lineAlongX(5, 10.0);  // lengths 0, 10, 20, 30, 40
    struct Case {
        double t;
        int32_t segment;
        double local;
    };
    const Case cases[] = {{0.0, 0, 0.0}, {0.3, 1, 0.2}, {0.5, 2, 0.0}, {0.99, 3, 0.96}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        double local = 0.0;
        EXPECT_EQ(spline.findSegment(c.t, &local), c.segment);
        EXPECT_NEAR(local, c.local, 1e-9);
    }
    // At the end of an open line the walk stops on the last point.
    double local = 0.0;
    EXPECT_EQ(spline.findSegment(1.0, &local), 4);
    EXPECT_EQ(local, 0.0);

    // A closed line whose last point repeats the first has a closing segment of no length.
    InterpolatingSpline loop;
    loop.addPoints({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 0}});
    loop.setClosed(true);
    local = 0.0;
    EXPECT_EQ(loop.findSegment(1.0, &local), 3);
    EXPECT_EQ(local, 0.0);
}

TEST(InterpolatingSplineTest, PositionHelpers) {
    EXPECT_TRUE(isInSplineRange(0.95f, 0.9f, 0.1f));
    EXPECT_TRUE(isInSplineRange(0.05f, 0.9f, 0.1f));
    EXPECT_FALSE(isInSplineRange(0.5f, 0.9f, 0.1f));
    EXPECT_TRUE(isInSplineRange(0.2f, 0.1f, 0.3f));
    EXPECT_FALSE(isInSplineRange(0.3f, 0.1f, 0.3f));  // end excluded
    EXPECT_TRUE(isInSplineRangeInclusive(0.3f, 0.1f, 0.3f));
    EXPECT_TRUE(isInSplineRangeInclusive(0.05f, 0.9f, 0.1f));
    EXPECT_FALSE(isInSplineRangeInclusive(0.5f, 0.9f, 0.1f));
    EXPECT_NEAR(wrapDelta01(0.9f, 0.1f), 0.2f, 1e-6f);
    EXPECT_NEAR(wrapDelta01(0.1f, 0.9f), -0.2f, 1e-6f);
    EXPECT_NEAR(absWrapDelta01(0.1f, 0.9f), 0.2f, 1e-6f);
    EXPECT_NEAR(forwardDelta01(0.1, 0.9), 0.2, 1e-12);
    EXPECT_NEAR(forwardDelta01(0.9, 0.1), 0.8, 1e-12);
    EXPECT_NEAR(rangeProgress01(0.2f, 0.6f, 0.3f), 0.25f, 1e-6f);
    EXPECT_NEAR(rangeProgress01(0.9f, 0.1f, 0.0f), 0.5f, 1e-6f);  // across the end of the loop
    EXPECT_EQ(rangeProgress01(0.2f, 0.6f, 0.1f), 0.0f);
    EXPECT_EQ(rangeProgress01(0.2f, 0.6f, 0.7f), 1.0f);
}

TEST(InterpolatingSplineTest, DetectClosed) {
    InterpolatingSpline spline;
    spline.addPoints({{0, 0, 0}, {100, 0, 0}, {0, 0, 74.9}});
    spline.detectClosed();
    EXPECT_TRUE(spline.isClosed());
    spline.setPointPosition(2, Vector3d(0, 0, 75));
    spline.detectClosed();
    EXPECT_FALSE(spline.isClosed());
}

TEST(InterpolatingSplineTest, ReplacePoints) {
    InterpolatingSpline all = lineAlongX(5, 10.0);
    all.replacePoints({{0, 0, 0}, {0, 0, 7}}, -1, -1);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all.getPoint(1), Vector3d(0, 0, 7));

    InterpolatingSpline untouched = lineAlongX(5, 10.0);
    untouched.replacePoints({{1, 1, 1}}, 3, 2);
    EXPECT_EQ(untouched.size(), 5u);
    EXPECT_EQ(untouched.getSplinePoint(4).length, 40.0);  // not even re-measured

    InterpolatingSpline middle = lineAlongX(5, 10.0);
    middle.replacePoints({{15, 0, 0}, {20, 0, 0}, {25, 0, 0}}, 2, 2);
    ASSERT_EQ(middle.size(), 7u);
    EXPECT_EQ(middle.getPoint(1), Vector3d(10, 0, 0));
    EXPECT_EQ(middle.getPoint(2), Vector3d(15, 0, 0));
    EXPECT_EQ(middle.getPoint(6), Vector3d(40, 0, 0));
    EXPECT_GT(middle.getSplinePoint(6).length, 39.0);  // measured again along the curve
}

TEST(InterpolatingSplineTest, BlendEndsDrawsBothEndsTowardTheEndPoints) {
    InterpolatingSpline spline;
    spline.addPoints({{0, 0, 0}, {10, 4, 0}, {30, 0, 0}, {60, 0, 0}, {90, 4, 0}, {100, 0, 0}});
    const double nearStart = spline.getSplinePoint(1).length;
    const double nearEnd = spline.getSplinePoint(4).length;
    const double last = spline.getSplinePoint(5).length;
    spline.blendEnds();
    EXPECT_NEAR(spline.getPoint(1).y, 4.0 * nearStart / 20.0, 1e-9);
    EXPECT_NEAR(spline.getPoint(4).y, 4.0 * (last - nearEnd) / 20.0, 1e-9);
    EXPECT_EQ(spline.getPoint(2), Vector3d(30, 0, 0));
}

TEST(InterpolatingSplineTest, DecimateReverseAndThin) {
    InterpolatingSpline spline = lineAlongX(7, 1.0);
    spline.decimate(0);  // taken as 1
    EXPECT_EQ(spline.size(), 7u);
    spline.decimate(3);
    ASSERT_EQ(spline.size(), 3u);
    EXPECT_EQ(spline.getSplinePoint(2).length, 6.0);
    spline.reversePoints();
    EXPECT_EQ(spline.getPoint(0), Vector3d(6, 0, 0));
    EXPECT_EQ(spline.getSplinePoint(0).length, 6.0);

    InterpolatingSpline dense = lineAlongX(11, 1.0);
    dense.thinPoints(2.5);
    ASSERT_EQ(dense.size(), 4u);  // 0, 3, 6, 9
    EXPECT_EQ(dense.getPoint(3), Vector3d(9, 0, 0));
}

TEST(InterpolatingSplineTest, UniformPointsFollowIndices) {
    const InterpolatingSpline spline = lineAlongX(11, 10.0);
    expectNear(spline.getPointAtUniform(0.0), Vector3d(0, 0, 0));
    expectNear(spline.getPointAtUniform(0.5), Vector3d(49.95, 0, 0), 1e-4);
    expectNear(spline.getPointAtUniform(1.0), Vector3d(99.9, 0, 0), 1e-4);
    // Continuous across an index step.
    const double step = 0.1 / 0.999;
    EXPECT_NEAR(spline.getPointAtUniform(step - 1e-9).x, spline.getPointAtUniform(step + 1e-9).x, 1e-5);
}

TEST(InterpolatingSplineTest, SegmentDirection) {
    InterpolatingSpline spline;
    spline.addPoints({{0, 0, 0}, {0, 0, 5}, {0, 0, 5}});
    expectNear(spline.getSegmentDirection(0), Vector3d(0, 0, 1));
    EXPECT_EQ(spline.getSegmentDirection(1), Vector3d(0.0));  // repeated point
    EXPECT_EQ(spline.getSegmentDirection(3), Vector3d(0.0));
    EXPECT_EQ(spline.getSegmentDirection(-1), Vector3d(0.0));
    EXPECT_NEAR(spline.distanceToPointAt(Vector3d(3, 0, 0), 0.0), 3.0, 1e-12);
}

TEST(InterpolatingSplineTest, StorageRoundTripKeepsSinglePrecisionAndUnnamedModes) {
    InterpolatingSpline spline;
    spline.addPoint(Vector3d(0.1, 0.2, 0.3), 3);
    spline.addPoint(Vector3d(1.1, 2.2, 3.3), 4);
    spline.setClosed(true);
    spline.setMode(Mode::NeighbourBezier);

    InterpolatingSplineData data;
    spline.saveToData(data);
    const std::string decoded = test::protocDecode("InterpolatingSplineData", "Math.proto", data.SerializeAsString());
    EXPECT_NE(decoded.find("mode: 6"), std::string::npos) << decoded;
    EXPECT_NE(decoded.find("is_closed: true"), std::string::npos) << decoded;
    EXPECT_NE(decoded.find("tag: 4"), std::string::npos) << decoded;
    EXPECT_EQ(decoded.find("grid"), std::string::npos) << decoded;

    InterpolatingSpline back;
    back.loadFromData(data);
    EXPECT_EQ(back.getMode(), Mode::NeighbourBezier);
    EXPECT_TRUE(back.isClosed());
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back.getPoint(1), Vector3d(Vector3(1.1f, 2.2f, 3.3f)));
    EXPECT_EQ(back.getSplinePoint(1).length, static_cast<double>(static_cast<float>(spline.getSplinePoint(1).length)));
    EXPECT_EQ(back.getTag(0), 3);
    EXPECT_EQ(back.getLength(), spline.getLength());
}

}  // namespace
}  // namespace qv
