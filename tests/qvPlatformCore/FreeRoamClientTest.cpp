#include "qvPlatformCore/gamemodes/FreeRoamClient.h"

#include <gtest/gtest.h>

#include <set>

namespace qv {
namespace {

TEST(FreeRoamClient, RandomIndexCoversEveryCandidateAndNothingElse) {
    EXPECT_FALSE(pickRandomIndex(0).has_value()) << "nothing to pick from";
    EXPECT_EQ(pickRandomIndex(1), size_t{0});
    std::set<size_t> seen;
    for (int draw = 0; draw < 1000; ++draw) {
        const auto index = pickRandomIndex(5);
        ASSERT_TRUE(index.has_value());
        ASSERT_LT(*index, 5u);
        seen.insert(*index);
    }
    EXPECT_EQ(seen.size(), 5u);
}

}  // namespace
}  // namespace qv
