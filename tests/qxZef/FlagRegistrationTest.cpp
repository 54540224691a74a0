// The flags the launch switches and start-up read are registered, with their defining
// module, before main runs: the whole-archive link keeps every registration.
#include "qvCommonMinimal/FlagCategory.h"

#include <gflags/gflags.h>
#include <gtest/gtest.h>

namespace {

TEST(FlagRegistration, StartUpFlagsExistWithTheirDefaultsAndModules) {
    struct Case {
        const char* name;
        const char* type;
        const char* defaultValue;
        const char* file;
        const char* description;
    };
    const Case cases[] = {
        {"log_copypaste_mode", "bool", "false", "qvCommonMinimal/Log.cpp",
         "Enable easy copy-paste and compare from terminal by removing the date."},
        {"log_critical", "string", "", "qvCommonMinimal/Log.cpp", "Loggers to be set to CRITICAL"},
        {"log_debug", "string", "", "qvCommonMinimal/Log.cpp", "Loggers to be set to DEBUG"},
        {"log_error", "string", "", "qvCommonMinimal/Log.cpp", "Loggers to be set to ERROR"},
        {"log_file", "string", "", "qvCommonMinimal/Log.cpp", "Override destination log filename"},
        {"log_info", "string", "", "qvCommonMinimal/Log.cpp", "Loggers to be set to INFO"},
        {"log_off", "string", "", "qvCommonMinimal/Log.cpp", "Loggers to be set to OFF"},
        {"log_trace", "string", "", "qvCommonMinimal/Log.cpp", "Loggers to be set to TRACE"},
        {"log_warning", "string", "", "qvCommonMinimal/Log.cpp", "Loggers to be set to WARNING"},
        {"dumplevel", "int32", "2", "qvCommonMinimal/CrashGuard.cpp", "Level of info in crash dump"},
        {"veh_crashdumps", "bool", "false", "qvCommonMinimal/CrashGuard.cpp",
         "Write crash dumps for each exception thrown"},
        {"vr", "bool", "false", "qvRenderer/VRManager.cpp", "Enables vr mode"},
        {"dx12_dred", "bool", "false", "qvRenderer/dx12/Device.cpp", "Enable DX12 Device Removed Extended Data"},
        {"no_intro", "bool", "false", "qvCommonMinimal/GFlagsDeclarations.cpp", "Disable intro scenes"},
        {"url", "string", "", "qvCommonMinimal/GFlagsDeclarations.cpp", "Open URL with Zef protocol"},
        {"freeroaming_psw", "string", "", "qvCommonMinimal/GFlagsDeclarations.cpp", nullptr},
        {"direct", "bool", "false", "qvCommonMinimal/GFlagsDeclarations.cpp", nullptr},
        {"minimumcores", "bool", "false", "qvPlatformCore/ApplicationInfo.cpp",
         "Use only the minimum supported number of cores"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gflags::CommandLineFlagInfo info;
        ASSERT_TRUE(gflags::GetCommandLineFlagInfo(c.name, &info));
        EXPECT_EQ(info.type, c.type);
        EXPECT_EQ(info.default_value, c.defaultValue);
        EXPECT_EQ(info.filename, c.file) << "the module path, not the build machine's";
        if (c.description) {
            EXPECT_EQ(info.description, c.description);
        }
    }
}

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
