#include "platform/CommandLine.h"

#include <gtest/gtest.h>

namespace qv::platform {
namespace {

TEST(SplitCommandLine, FollowsTheLaunchersQuotingRules) {
    struct Case {
        const char* line;
        std::vector<std::string> expected;
        const char* what;
    };
    const Case cases[] = {
        {"zef -vr -no_intro", {"zef", "-vr", "-no_intro"}, "blanks separate"},
        {"zef  \t -vr ", {"zef", "-vr"}, "runs of blanks and tabs give no empty arguments"},
        {R"(zef "-log_info=a b")", {"zef", "-log_info=a b"}, "quotes group blanks"},
        {R"(zef a\\b)", {"zef", R"(a\\b)"}, "backslashes not before a quote stay"},
        {R"(zef a\\\\"b c")", {"zef", R"(a\\b c)"}, "2n backslashes before a quote: n and a grouping quote"},
        {R"(zef a\\\"b)", {"zef", R"(a\"b)"}, "2n+1 backslashes before a quote: n and a literal quote"},
        {R"(zef "a""b")", {"zef", R"(a"b)"}, "a doubled quote inside a group is literal"},
        {R"("C:\Program Files\zef.exe" -vr)", {R"(C:\Program Files\zef.exe)", "-vr"}, "program name takes quotes"},
        {R"(C:\a\"b -vr)", {R"(C:\a\"b)", "-vr"}, "program name takes no escapes"},
        {"-no_intro -vr", {"-no_intro", "-vr"}, "the first element is whatever comes first"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(splitCommandLine(c.line), c.expected);
    }
}

TEST(SplitCommandLine, EmptyLineGivesTheExecutable) {
    auto args = splitCommandLine("");
    ASSERT_EQ(args.size(), 1u);
    EXPECT_EQ(args[0], executablePath());
    EXPECT_FALSE(args[0].empty());
}

}  // namespace
}  // namespace qv::platform
