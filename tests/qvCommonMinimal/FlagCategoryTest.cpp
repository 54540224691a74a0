// The flag-category registry: filled by static registration objects, one entry per name,
// last registration wins, lookups leave it alone.
#include "qvCommonMinimal/FlagCategory.h"

#include <gflags/gflags.h>
#include <gtest/gtest.h>

#include <iterator>

// Registered during static initialisation, like every categorised flag; no such flag exists.
QV_FLAG_CATEGORY(flag_category_test_static_only, "dev");

namespace {

TEST(FlagCategory, StaticRegistrationLandsBeforeMainEvenWithoutAFlag) {
    const auto& map = qv::getFlagCategoryMap();
    auto it = map.find("flag_category_test_static_only");
    ASSERT_NE(it, map.end());
    EXPECT_EQ(it->second, "dev");
    gflags::CommandLineFlagInfo info;
    EXPECT_FALSE(gflags::GetCommandLineFlagInfo("flag_category_test_static_only", &info))
        << "the registry does not check names against the flag library";
}

TEST(FlagCategory, RegisteringANameAgainReplacesItsCategoryInOneEntry) {
    const auto before = qv::getFlagCategoryMap().size();
    qv::flagCategoryRegister("flag_category_test_twice", "ui");
    qv::registerFlagCategory("flag_category_test_twice", "input");
    const auto& map = qv::getFlagCategoryMap();
    EXPECT_EQ(map.size(), before + 1);
    EXPECT_EQ(map.at("flag_category_test_twice"), "input");
}

TEST(FlagCategory, ANameMayEqualItsCategory) {
    qv::registerFlagCategory("flag_category_test_backend", "flag_category_test_backend");
    EXPECT_EQ(qv::getFlagCategoryMap().at("flag_category_test_backend"), "flag_category_test_backend");
}

TEST(FlagCategory, LookingUpAnUnknownNameFindsNothingAndAddsNothing) {
    const auto& map = qv::getFlagCategoryMap();
    const auto before = map.size();
    EXPECT_EQ(map.find("flag_category_test_never_registered"), map.end());
    EXPECT_EQ(map.count("flag_category_test_never_registered"), 0u);
    EXPECT_EQ(map.size(), before);
}

TEST(FlagCategory, NamesAreOrderedByTheirBytes) {
    // A byte above 0x7f sorts after every ASCII letter, and upper case before lower case.
    qv::flagCategoryRegister("flag_category_test_order_\xC3\xA9", "dev");
    qv::flagCategoryRegister("flag_category_test_order_z", "dev");
    qv::flagCategoryRegister("flag_category_test_order_Z", "dev");
    const auto& map = qv::getFlagCategoryMap();
    auto upper = map.find("flag_category_test_order_Z");
    ASSERT_NE(upper, map.end());
    auto lower = std::next(upper);
    ASSERT_NE(lower, map.end());
    EXPECT_EQ(lower->first, "flag_category_test_order_z");
    auto accented = std::next(lower);
    ASSERT_NE(accented, map.end());
    EXPECT_EQ(accented->first, "flag_category_test_order_\xC3\xA9");
}

}  // namespace
