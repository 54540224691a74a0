#include "qvCommon/HeaderConstants.h"

#include <gtest/gtest.h>

namespace qv::test {
std::mt19937& secondUnitRandomEngine();
const std::array<std::string, 7>& secondUnitCurveTypeNames();
}  // namespace qv::test

namespace qv {
namespace {

TEST(HeaderConstants, CurveTypeNamesByModeValue) {
    EXPECT_EQ(curveTypeNames[0], "eLinear");
    EXPECT_EQ(curveTypeNames[2], "eCatmulRom(e)");
    EXPECT_EQ(curveTypeNames[5], "eCatmulRom(v)");
    EXPECT_EQ(curveTypeNames[6], "ePassthroughBezier");
}

TEST(HeaderConstants, EveryIncludingUnitOwnsItsCopies) {
    EXPECT_NE(&test::secondUnitCurveTypeNames(), &curveTypeNames);
    EXPECT_EQ(test::secondUnitCurveTypeNames(), curveTypeNames);

    std::mt19937& other = test::secondUnitRandomEngine();
    ASSERT_NE(&other, &moduleRandomEngine);
    const std::mt19937 otherBefore = other;
    moduleRandomEngine.discard(10);
    EXPECT_EQ(other, otherBefore) << "drawing here must not advance the other unit's engine";
}

}  // namespace
}  // namespace qv
