#include "qxZef/ZefMain.h"

#include "platform/CommandLine.h"
#include "platform/GamePlatform.h"

#include <gflags/gflags.h>
#include <gtest/gtest.h>

DECLARE_bool(no_intro);
DECLARE_string(log_info);

namespace qv {
namespace {

TEST(CommandLineFilter, KeepsOnlyExactSwitchesOrSwitchesWithValues) {
    struct Case {
        const char* argument;
        bool kept;
        const char* what;
    };
    const Case cases[] = {
        {"-vr", true, "a switch alone"},
        {"-vr=true", true, "a switch and a value"},
        {"-vra", false, "more letters after a switch"},
        {"-VR", false, "other letter case"},
        {"--vr", false, "two dashes"},
        {"-log_filex=a.txt", false, "letters before the ="},
        {"-log_file=", true, "an empty value"},
        {"-direct", true, "accepted although it does nothing"},
        {"-flagfile=/etc/passwd", false, "the flag library's own switches never pass"},
        {"-helpxml", false, "help switches never pass"},
        {"/usr/bin/zef", false, "the program path"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(isAllowedArgument(c.argument), c.kept) << c.argument;
    }
}

TEST(CommandLineFilter, ParsedSwitchesSetTheirFlagsAndOthersVanish) {
    auto kept = parseCommandLine({"-no_intro", "-unknown_flag=1", "-log_info=ai", "stray"});
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0], platform::executablePath());
    EXPECT_EQ(kept[1], "-no_intro");
    EXPECT_EQ(kept[2], "-log_info=ai");
    EXPECT_TRUE(FLAGS_no_intro);
    EXPECT_EQ(FLAGS_log_info, "ai");
    FLAGS_no_intro = false;
    FLAGS_log_info.clear();
}

TEST(CommandLineFilter, RejectedValueEndsWithExitCodeOne) {
    EXPECT_EXIT(parseCommandLine({"-vr=maybe"}), ::testing::ExitedWithCode(1), "vr");
}

class LaunchLineTest : public ::testing::Test {
protected:
    void TearDown() override { platform::GamePlatform::instance().reset(); }
    char arg0[8] = "zef";
    char arg1[16] = "-vr";
    char* argv[2] = {arg0, arg1};
};

TEST_F(LaunchLineTest, LauncherLineWinsAndSemicolonsSeparate) {
    platform::GamePlatform::instance().setLaunchCommandLine("-log_info=ai;-no_intro");
    auto candidates = chooseCommandLine(2, argv);
    EXPECT_EQ(candidates, (std::vector<std::string>{"-log_info=ai", "-no_intro"}));
}

TEST_F(LaunchLineTest, EmptyLauncherLineFallsBackToTheProcessArguments) {
    EXPECT_EQ(chooseCommandLine(2, argv), (std::vector<std::string>{"zef", "-vr"})) << "no launch line";
    platform::GamePlatform::instance().setLaunchCommandLine("");
    EXPECT_EQ(chooseCommandLine(2, argv), (std::vector<std::string>{"zef", "-vr"})) << "only the terminating zero";
}

TEST(CommandLineFilter, PasswordsAreMaskedInTheReport) {
    EXPECT_EQ(argumentForLog("-freeroaming_psw=hunter2"), "-freeroaming_psw=***");
    EXPECT_EQ(argumentForLog("-freeroaming_psw"), "-freeroaming_psw");
    EXPECT_EQ(argumentForLog("-log_info=ai"), "-log_info=ai");
}

}  // namespace
}  // namespace qv
