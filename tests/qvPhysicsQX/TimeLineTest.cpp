#include "qvPhysicsQX/TimeLine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qv::test {
namespace {

TEST(TimeLineTest, ClassifiesPointsByZoneAndSide) {
    // 25 m along +x: the normal points to -z. (15, 20) lies exactly 25 m from the start
    // and 22.4 m from the end, so the zone's border is exact in floats.
    const TimeLine line({0, 3, 0}, {25, -4, 0}, 0, 0);
    EXPECT_EQ(line.getStart().y, 0.0f);
    EXPECT_EQ(line.getEnd().y, 0.0f);
    EXPECT_EQ(line.getLengthSquared(), 625.0f);
    EXPECT_EQ(line.getNormal(), glm::vec3(0, 0, -1));

    struct Case {
        glm::vec3 point;
        int32_t expected;
        const char* what;
    };
    const Case cases[] = {
        {{5, 0, -1}, 2, "normal side"},
        {{5, 0, 1}, 1, "other side"},
        {{5, 0, 0}, 1, "on the line counts as the other side"},
        {{15, 0, 20}, 1, "exactly one length from the start is inside"},
        {{15, 0, -20}, 2, "the same border on the normal side"},
        {{15, 0, 20.01f}, 0, "just past the border"},
        {{-1, 0, 0}, 0, "behind the start"},
        {{5, 1000, -1}, 2, "height plays no part"},
        {{5, -1000, 1}, 1, "nor depth"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(line.classify(c.point), c.expected);
    }
}

TEST(TimeLineTest, SwappingTheEndsSwapsTheSides) {
    const TimeLine forward({0, 0, 0}, {25, 0, 0}, 0, 0);
    const TimeLine backward({25, 0, 0}, {0, 0, 0}, 1, 0);
    for (const glm::vec3& point : {glm::vec3(5, 0, -1), glm::vec3(15, 0, 20), glm::vec3(20, 0, 3)}) {
        EXPECT_EQ(forward.classify(point), 3 - backward.classify(point));
    }
}

TEST(TimeLineTest, LineOfNoLengthHasOnlyItsEndPointInsideAndNoNaN) {
    const TimeLine line({3, 5, 3}, {3, -2, 3}, 4, 7);
    EXPECT_EQ(line.getLengthSquared(), 0.0f);
    EXPECT_EQ(line.getNormal(), glm::vec3(0.0f));
    EXPECT_EQ(line.classify({3, 9, 3}), 1);
    EXPECT_EQ(line.classify({3.001f, 0, 3}), 0);
    EXPECT_EQ(line.classify({-3, 0, 3}), 0);
    EXPECT_EQ(line.getIndex(), 4);
    EXPECT_EQ(line.getKind(), 7);
}

}  // namespace
}  // namespace qv::test
