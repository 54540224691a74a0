#include "qvCommonMinimal/BaseException.h"

#include "support/CapturedLog.h"
#include "qvCommonMinimal/Exceptions.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace qv {
namespace {

namespace fs = std::filesystem;
constexpr int32_t kError = spdlog::level::err;

int countStarting(const std::vector<std::pair<int32_t, std::string>>& lines, const std::string& start) {
    int count = 0;
    for (const auto& [level, text] : lines) count += text.rfind(start, 0) == 0 ? 1 : 0;
    return count;
}

TEST(BaseExceptionTest, ConstructionLogsMessageAndStackOnOthers) {
    struct Case {
        const char* message;
        const char* line;
    };
    const Case cases[] = {
        {"Ran out of jobs", "Exception thrown: Ran out of jobs"},
        {"", "Exception thrown: "},  // an empty message leaves the trailing blank
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        test::CapturedLog capture;
        JobException exception(c.message);  // made, never thrown
        EXPECT_STREQ(exception.what(), c.message);

        auto lines = capture.messagesOf("others");
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[0], std::make_pair(kError, std::string(c.line)));
        // The stack follows, innermost first, every frame an error line.
        EXPECT_NE(lines[1].second.find("captureCallstack"), std::string::npos) << lines[1].second;
        for (size_t i = 1; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].first, kError);
            EXPECT_EQ(lines[i].second.rfind("    ", 0), 0u) << lines[i].second;
        }
    }
}

TEST(BaseExceptionTest, LinesAreInTheFileRightAfterConstruction) {
    fs::path folder = fs::temp_directory_path() / ("qv-exception-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    initLoggers(folder / "log.txt");

    DataException exception("Track file is damaged");  // no explicit flush after this

    std::ifstream in(folder / "log.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("[others] [error] Exception thrown: Track file is damaged"), std::string::npos);
    EXPECT_NE(text.str().find("!qv::BaseException::BaseException"), std::string::npos);
    fs::remove_all(folder);
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wcatch-value"  // the copy is what this test is about
TEST(BaseExceptionTest, CopiesLogNothing) {
    test::CapturedLog capture;
    try {
        throw ResourceException(std::string("Missing texture"));
    } catch (ResourceException caught) {  // by value: a copy
        ResourceException another = caught;
        EXPECT_STREQ(another.what(), "Missing texture");
    }
    EXPECT_EQ(countStarting(capture.messagesOf("others"), "Exception thrown: "), 1);
}
#pragma GCC diagnostic pop

}  // namespace
}  // namespace qv
