// Readings fall into the level ranges of the car's two tables: lower bounds exclusive,
// upper bounds inclusive, 0 outside every range.
#include "qvPhysicsQX/WheelLevelTables.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

namespace qv {
namespace {

TEST(WheelLevelTables, FirstTable) {
    struct Case {
        float value;
        int32_t level;
    };
    for (const Case& c : {
             Case{0.0f, 0},
             Case{0.05f, 0},  // lower bounds are exclusive
             Case{0.06f, 1},
             Case{0.2f, 1},  // upper bounds are inclusive
             Case{0.21f, 2},
             Case{0.35f, 2},
             Case{0.45f, 3},
             Case{0.455f, 4},  // no gap between the third and fourth range
             Case{0.46f, 4},
             Case{0.47f, 4},
             Case{1000.0f, 4},
             Case{std::numeric_limits<float>::max(), 4},
             Case{std::numeric_limits<float>::infinity(), 0},
             Case{std::numeric_limits<float>::quiet_NaN(), 0},
             Case{-1.0f, 0},
         }) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(lookupLevel(kFirstLevelTable, c.value), c.level);
    }
}

TEST(WheelLevelTables, SecondTableRisesAsTheValueFalls) {
    struct Case {
        float value;
        int32_t level;
    };
    for (const Case& c : {
             Case{3.0f, 0},
             Case{2.95f, 1},
             Case{2.5f, 1},
             Case{2.3f, 2},
             Case{1.5f, 3},
             Case{0.6f, 4},
             Case{0.01f, 4},
             Case{0.0f, 0},
             Case{-0.5f, 0},
         }) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(lookupLevel(kSecondLevelTable, c.value), c.level);
    }
}

TEST(WheelLevelTables, WheelReportsItsHighestLevel) {
    using Readings = std::array<float, 3>;
    EXPECT_EQ(highestWheelLevel(Readings{3.0f, 5.0f, 0.0f}, Readings{0.0f, 0.01f, 0.05f}), 0);
    EXPECT_EQ(highestWheelLevel(Readings{2.5f, 3.0f, 3.0f}, Readings{0.3f, 0.0f, 0.0f}), 2);
    EXPECT_EQ(highestWheelLevel(Readings{3.0f, 3.0f, 1.0f}, Readings{0.1f, 0.0f, 0.0f}), 3);
    EXPECT_EQ(highestWheelLevel(Readings{3.0f, 3.0f, 3.0f}, Readings{0.0f, 0.0f, 0.9f}), 4);
}

}  // namespace
}  // namespace qv
