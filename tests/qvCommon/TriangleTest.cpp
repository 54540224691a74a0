#include "qvCommon/Triangle.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(TriangleTest, PlaneAndArea) {
    const qvTriangle triangle(Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 0, 1));
    EXPECT_EQ(triangle.normal, Vector3(0, -1, 0));
    EXPECT_EQ(triangle.d, 0.0f);
    EXPECT_FLOAT_EQ(triangle.getArea(), 0.5f);

    const qvTriangle raised(Vector3(0, 2, 0), Vector3(0, 2, 3), Vector3(4, 2, 0));
    EXPECT_EQ(raised.normal, Vector3(0, 1, 0));
    EXPECT_FLOAT_EQ(raised.d, -2.0f);
    EXPECT_FLOAT_EQ(raised.getArea(), 6.0f);

    const qvTriangle none;
    EXPECT_EQ(none.normal, Vector3(0.0f));
    EXPECT_EQ(none.getArea(), 0.0f);
}

TEST(TriangleTest, LineIntersection) {
    const qvTriangle triangle(Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 0, 1));
    struct Case {
        Vector3 origin;
        Vector3 direction;
        bool hits;
        const char* shows;
    } cases[] = {
        {{0.25f, 5, 0.25f}, {0, -1, 0}, true, "from above"},
        {{0.25f, 5, 0.25f}, {0, 1, 0}, true, "pointing away still hits: the whole line counts"},
        {{1, 5, 1}, {0, -1, 0}, false, "u + v > 1"},
        {{-0.1f, 5, 0.25f}, {0, -1, 0}, false, "u < 0"},
        {{0.25f, 5, -0.1f}, {0, -1, 0}, false, "v < 0"},
        {{-1, 0, 0.25f}, {1, 0, 0}, false, "in the triangle's plane"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        Vector3 hit(9.0f);
        EXPECT_EQ(triangle.intersectLine(c.origin, c.direction, hit), c.hits);
        if (c.hits) {
            EXPECT_NEAR(hit.x, 0.25f, 1e-6f);
            EXPECT_NEAR(hit.y, 0.0f, 1e-6f);
            EXPECT_NEAR(hit.z, 0.25f, 1e-6f);
        } else {
            EXPECT_EQ(hit, Vector3(9.0f));
        }
    }
}

}  // namespace
}  // namespace qv
