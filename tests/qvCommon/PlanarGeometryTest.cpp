#include "qvCommon/PlanarGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace qv {
namespace {

const std::vector<Vector2> kUnitSquare{{0, 0}, {1, 0}, {1, 1}, {0, 1}};

TEST(PlanarGeometryTest, RectanglesIntersectUniteAndContainClosed) {
    const Rect2 a{{0, 0}, {2, 2}};
    const Rect2 disjoint{{5, 5}, {6, 6}};
    const Rect2 none = rectIntersection(a, disjoint);
    EXPECT_GT(none.min.x, none.max.x);

    const Rect2 same = rectUnion(a, kEmptyRect2);
    EXPECT_EQ(same.min, a.min);
    EXPECT_EQ(same.max, a.max);

    EXPECT_TRUE(rectContains(a, {2, 1}));  // on max.x
    EXPECT_TRUE(rectContains(a, {0, 0}));
    EXPECT_FALSE(rectContains(a, {2.001f, 1}));
    EXPECT_FALSE(rectContains(a, {NAN, 1}));
    EXPECT_TRUE(rectContainsXZ(a, {1, 100, 2}));

    const std::vector<Vector2> points{{3, -1}, {-2, 4}, {0, 0}};
    const Rect2 bounds = boundsOf(points);
    EXPECT_EQ(bounds.min, Vector2(-2, -1));
    EXPECT_EQ(bounds.max, Vector2(3, 4));
    const Rect2 nothing = boundsOf({});
    EXPECT_EQ(nothing.min.x, kLargestFloat);
}

TEST(PlanarGeometryTest, SegmentCrossingCases) {
    struct Case {
        const char* what;
        Vector2 a, b, c, d;
        bool cross;
    };
    const Case cases[] = {
        {"proper crossing", {0, 0}, {2, 2}, {0, 2}, {2, 0}, true},
        {"meeting at an end point", {0, 0}, {1, 1}, {1, 1}, {2, 0}, true},
        {"collinear and overlapping", {0, 0}, {2, 0}, {1, 0}, {3, 0}, true},
        {"collinear and apart", {0, 0}, {1, 0}, {2, 0}, {3, 0}, false},
        {"parallel and apart", {0, 0}, {2, 0}, {0, 1}, {2, 1}, false},
        {"end touching the other's inside", {1, 0}, {1, 1}, {0, 0}, {2, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(segmentsCross2D(c.a, c.b, c.c, c.d), c.cross);
        EXPECT_EQ(segmentsCrossXZ({c.a.x, 7, c.a.y}, {c.b.x, -3, c.b.y}, {c.c.x, 0, c.c.y}, {c.d.x, 1, c.d.y}), c.cross);
    }
    EXPECT_GT(orientation2D({0, 0}, {1, 0}, {0, 1}), 0.0f);  // left of a -> b
    EXPECT_EQ(countEdgeCrossings2D({-1, 0.5f}, {2, 0.5f}, kUnitSquare), 2);
    EXPECT_EQ(countEdgeCrossings2D({-1, 0.5f}, {2, 0.5f}, std::vector<Vector2>{{0, 0}, {1, 1}}), 0);
    EXPECT_TRUE(rectIntersectsSegmentXZ({{0, 0}, {1, 1}}, {-1, 0, 0.5f}, {0.5f, 0, 0.5f}));
    EXPECT_FALSE(rectIntersectsSegmentXZ({{0, 0}, {1, 1}}, {0.2f, 0, 0.5f}, {0.5f, 0, 0.5f}));  // wholly inside
}

TEST(PlanarGeometryTest, SegmentDistancesClampToTheEnds) {
    const Vector2 start{0, 0};
    const Vector2 d{4, 0};
    EXPECT_EQ(closestPointOnSegment2D({-3, 1}, start, d), Vector2(0, 0));
    EXPECT_EQ(closestPointOnSegment2D({7, 1}, start, d), Vector2(4, 0));
    EXPECT_EQ(closestPointOnSegment2D({1, 5}, start, d), Vector2(1, 0));
    EXPECT_FLOAT_EQ(squaredDistanceToSegment2D({-3, 4}, start, d), 25.0f);
    EXPECT_FLOAT_EQ(squaredDistanceToSegment2D({7, 4}, start, d), 25.0f);
    EXPECT_FLOAT_EQ(squaredDistanceToSegment2D({2, 3}, start, d), 9.0f);
    EXPECT_FLOAT_EQ(squaredDistanceToLine2D({-3, 4}, start, d), 16.0f);
    EXPECT_EQ(projectOnLine2D({-3, 4}, start, d), Vector2(-3, 0));
    EXPECT_FLOAT_EQ(squaredDistanceToSegment3D({2, 3, 4}, {0, 0, 0}, {4, 0, 0}), 25.0f);
    // A degenerate segment is its start point.
    EXPECT_FLOAT_EQ(squaredDistanceToSegment2D({3, 4}, start, {0, 0}), 25.0f);
}

TEST(PlanarGeometryTest, PolygonClosestPointAndDistance) {
    EXPECT_EQ(closestPointOnPolygon2D({0.5f, -2}, kUnitSquare), Vector2(0.5f, 0));
    EXPECT_EQ(closestPointOnPolygon2D({-1, 0.5f}, kUnitSquare), Vector2(0, 0.5f));  // the closing edge
    EXPECT_FLOAT_EQ(squaredDistanceToPolygon2D({3, 0.5f}, kUnitSquare), 4.0f);
    EXPECT_EQ(closestPointOnPolygon2D({5, 5}, std::vector<Vector2>{{1, 2}}), Vector2(1, 2));
    EXPECT_EQ(closestPointOnPolygon2D({5, 5}, {}), Vector2(0, 0));
    const std::vector<Vector3> square3{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
    EXPECT_EQ(closestPointOnPolygon3D({2, 0, 0.5f}, square3), Vector3(1, 0, 0.5f));
}

TEST(PlanarGeometryTest, PointInUnitSquareIncludingItsBoundary) {
    struct Case {
        Vector2 p;
        bool inside;
    };
    const Case cases[] = {
        {{0.5f, 0.5f}, true}, {{1.5f, 0.5f}, false},
        // Boundary points: the right and top edges count as inside, the left and bottom not.
        {{1, 0.5f}, true}, {{0.5f, 1}, true}, {{0, 0.5f}, false}, {{0.5f, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << ", " << c.p.y);
        EXPECT_EQ(pointInPolygon2D(c.p, kUnitSquare), c.inside);
        const std::vector<Vector3> xzSquare{{0, 9, 0}, {1, 9, 0}, {1, 9, 1}, {0, 9, 1}};
        EXPECT_EQ(pointInPolygonXZ({c.p.x, -4, c.p.y}, xzSquare), c.inside);
    }
    EXPECT_FALSE(pointInPolygon2D({0, 0}, {}));
}

TEST(PlanarGeometryTest, CentroidOfSquareWhateverStartAndWinding) {
    const std::vector<std::vector<Vector2>> squares{
        kUnitSquare,
        {{1, 1}, {0, 1}, {0, 0}, {1, 0}},
        {{0, 0}, {0, 1}, {1, 1}, {1, 0}},  // clockwise
    };
    for (const auto& square : squares) {
        const Vector2 c = polygonCentroid2D(square);
        EXPECT_NEAR(c.x, 0.5f, 1e-6f);
        EXPECT_NEAR(c.y, 0.5f, 1e-6f);
    }
    // A triangle's centroid is its vertex mean.
    const Vector2 t = polygonCentroid2D(std::vector<Vector2>{{0, 0}, {3, 0}, {0, 3}});
    EXPECT_NEAR(t.x, 1.0f, 1e-6f);
    EXPECT_NEAR(t.y, 1.0f, 1e-6f);
}

TEST(PlanarGeometryTest, CentroidWithoutAreaIsTheMeanInsteadOfNaN) {
    EXPECT_EQ(polygonCentroid2D(std::vector<Vector2>{{2, 3}}), Vector2(2, 3));
    EXPECT_EQ(polygonCentroid2D(std::vector<Vector2>{{0, 0}, {4, 0}}), Vector2(2, 0));
    EXPECT_EQ(polygonCentroid2D({}), Vector2(0, 0));
}

TEST(PlanarGeometryTest, AveragesAndEmptyLists) {
    EXPECT_EQ(averagePoint2D(std::vector<Vector2>{{0, 0}, {2, 4}}), Vector2(1, 2));
    const Vector2 none = averagePoint2D({});
    EXPECT_TRUE(std::isnan(none.x) && std::isnan(none.y));
    EXPECT_TRUE(std::isnan(averagePoint3D({}).z));
}

TEST(PlanarGeometryTest, ZoneBlendFadesBetweenOutlines) {
    // A: x in [-1, 1]; B: x in [-5, 5]. At x = 0 the point is 1 from A's outline and 5 from B's.
    const std::vector<Vector2> inner{{-1, -100}, {1, -100}, {1, 100}, {-1, 100}};
    const std::vector<Vector2> outer{{-5, -100}, {5, -100}, {5, 100}, {-5, 100}};
    EXPECT_FLOAT_EQ(zoneBlend2D({0, 0}, inner, outer), 1.0f);
    EXPECT_FLOAT_EQ(zoneBlend2D({9, 0}, inner, outer), 0.0f);
    // Inside B only, 1 from A's outline and 3 from B's: 3 / 4.
    EXPECT_FLOAT_EQ(zoneBlend2D({2, 0}, inner, outer), 0.75f);
    // Inside A only, 1 from A's outline and 3 from B's: 1 / 4.
    const std::vector<Vector2> a{{-3, -100}, {3, -100}, {3, 100}, {-3, 100}};
    const std::vector<Vector2> b{{-5, -100}, {-1, -100}, {-1, 100}, {-5, 100}};
    EXPECT_FLOAT_EQ(zoneBlend2D({2, 0}, a, b), 0.25f);
}

TEST(PlanarGeometryTest, PolygonScalesAboutItsCentroid) {
    const std::vector<Vector3> square{{10, 5, 10}, {12, 5, 10}, {12, 5, 12}, {10, 5, 12}};
    const std::vector<Vector3> scaled = scalePolygonAboutCentroid(square, {2, 3, 0.5f});
    ASSERT_EQ(scaled.size(), 4u);
    EXPECT_NEAR(scaled[0].x, 9.0f, 1e-5f);
    EXPECT_NEAR(scaled[0].y, 15.0f, 1e-5f);  // the centre sits at height 0
    EXPECT_NEAR(scaled[0].z, 10.5f, 1e-5f);
    EXPECT_NEAR(scaled[2].x, 13.0f, 1e-5f);
    EXPECT_NEAR(scaled[2].z, 11.5f, 1e-5f);
}

}  // namespace
}  // namespace qv
