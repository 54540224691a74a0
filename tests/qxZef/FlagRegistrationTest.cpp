// Categories are registered beside their flags before main runs.
#include "qvCommonMinimal/FlagCategory.h"

#include <gflags/gflags.h>
#include <gtest/gtest.h>

namespace {

TEST(FlagRegistration, CategoriesAreFiledBesideTheirFlags) {
    const auto& categories = qv::getFlagCategoryMap();
    struct Case {
        const char* flag;
        const char* category;
    };
    for (const auto& c : {Case{"no_intro", "startup"}, Case{"url", "startup"}, Case{"use_dev_saving_mode", "dev"},
                          Case{"editor_modder", "editor"}, Case{"dx12_dred", "rendering"}}) {
        SCOPED_TRACE(c.flag);
        auto it = categories.find(c.flag);
        ASSERT_NE(it, categories.end());
        EXPECT_EQ(it->second, c.category);
    }
    EXPECT_EQ(categories.count("log_file"), 0u) << "logging flags take their category from their module";
}

TEST(FlagRegistration, LastCategoryRegistrationWins) {
    qv::flagCategoryRegister("flag_registration_test_only", "ui");
    qv::flagCategoryRegister("flag_registration_test_only", "input");
    EXPECT_EQ(qv::getFlagCategoryMap().at("flag_registration_test_only"), "input");
}

}  // namespace
