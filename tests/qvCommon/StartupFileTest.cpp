#include "qvCommon/FlagCatalog.h"
#include "qvCommon/StartupFile.h"

#include "support/FileTestSupport.h"

#include <gflags/gflags.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

DEFINE_int32(startup_test_count, 7, "How many things");
DEFINE_string(startup_test_text, "", "First line\nsecond line\r\nthird");
DEFINE_bool(startup_test_switch, false, "A switch");
DEFINE_double(startup_test_ratio, 0.3, "A ratio");  // printed by the flag library as 0.29999999999999999

namespace qv {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// A temporary folder, and every flag put back (values and set-markers) after each test.
class StartupFileTest : public ::testing::Test {
protected:
    fs::path file(const std::string& name, const std::string& content) {
        const fs::path path = folder / name;
        test::writeFile(path, content);
        return path;
    }
    static json parse(const fs::path& path) { return json::parse(test::readFile(path), nullptr, true, true); }
    static bool isDefault(const char* flag) {
        gflags::CommandLineFlagInfo info;
        return gflags::GetCommandLineFlagInfo(flag, &info) && info.is_default;
    }

    gflags::FlagSaver saver;
    test::TempFolder folder;
};

using Messages = std::vector<std::string>;

TEST_F(StartupFileTest, MissingFileIsNoError) {
    EXPECT_EQ(readStartupFile(folder / "none.json"), Messages{});
    EXPECT_TRUE(isDefault("startup_test_count"));
}

TEST_F(StartupFileTest, UnparsableFileIsIgnoredWhole) {
    struct Case {
        const char* content;
        const char* message;
    };
    const Case cases[] = {
        {R"({"startup_test_count": 3,})", "invalid json, file ignored"},  // trailing comma
        {"", "invalid json, file ignored"},
        {R"([{"startup_test_count": 3}])", "root must be an object, file ignored"},
        {"12", "root must be an object, file ignored"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        const fs::path path = file("startup.json", c.content);
        EXPECT_EQ(readStartupFile(path), Messages{path.string() + ": " + c.message});
        EXPECT_EQ(FLAGS_startup_test_count, 7);
        EXPECT_EQ(syncStartupFile(path), path.string() + ": invalid json, not updated");
        EXPECT_EQ(test::readFile(path), c.content) << "never rewritten";
    }
}

TEST_F(StartupFileTest, SetsFlagsInNameOrderAndReportsEachChange) {
    const fs::path path = file("startup.json", R"(// the user's own notes
{
    /* dashes are dropped */ "--startup_test_count": 12,
    "startup_test_text": "hello world",
    "-startup_test_switch": true,
    "startup_test_ratio": 0.3, // already the value, though printed otherwise: no message
    "no_such_flag": 1
})");
    EXPECT_EQ(readStartupFile(path), (Messages{"startup_test_count = 12", "startup_test_switch = true",
                                               "no_such_flag: unknown command, ignored",
                                               "startup_test_text = hello world"}));
    EXPECT_EQ(FLAGS_startup_test_count, 12);
    EXPECT_EQ(FLAGS_startup_test_text, "hello world");
    EXPECT_TRUE(FLAGS_startup_test_switch);
    EXPECT_TRUE(isDefault("startup_test_ratio"));
}

TEST_F(StartupFileTest, RefusedMembersChangeNothing) {
    gflags::SetCommandLineOption("startup_test_count", "3");  // as if given on the command line
    const fs::path flagfile = file("more.flags", "--startup_test_ratio=9\n");
    const fs::path path = file("startup.json", json{
                                                   {"startup_test_count", 12},
                                                   {"startup_test_text", nullptr},
                                                   {"-startup_test_text", json::array({1})},
                                                   {"--startup_test_text", json::object()},
                                                   {"startup_test_ratio", "abc"},
                                                   {"-startup_test_switch", true},
                                                   {"startup_test_switch", false},
                                                   {"flagfile", flagfile.string()},
                                               }
                                                   .dump());
    EXPECT_EQ(readStartupFile(path), (Messages{
                                         // byte order of the names as written: dashes first
                                         "startup_test_text: unsupported value type, ignored",
                                         "startup_test_switch = true",
                                         "startup_test_text: unsupported value type, ignored",
                                         "flagfile: not accepted in a startup file, ignored",
                                         "startup_test_count: already set from command line, ignored",
                                         "startup_test_ratio: invalid value 'abc', ignored",
                                         "startup_test_switch: already set from command line, ignored",
                                         "startup_test_text: unsupported value type, ignored",
                                     }));
    EXPECT_EQ(FLAGS_startup_test_count, 3);
    EXPECT_EQ(FLAGS_startup_test_ratio, 0.3) << "neither the bad value nor the flag file took effect";
    EXPECT_TRUE(isDefault("startup_test_ratio"));
    EXPECT_TRUE(FLAGS_startup_test_switch);
}

TEST_F(StartupFileTest, SyncCreatesAFileOfEveryFlagThenLeavesItAlone) {
    const fs::path path = folder / "startup.json";
    std::vector<gflags::CommandLineFlagInfo> all;
    gflags::GetAllFlags(&all);
    EXPECT_EQ(syncStartupFile(path), path.string() + ": created with " + std::to_string(all.size()) + " commands");

    const std::string text = test::readFile(path);
    const json written = parse(path);
    EXPECT_EQ(written.size(), all.size());
    EXPECT_EQ(written["startup_test_count"], 7);
    EXPECT_EQ(written["startup_test_text"], "");
    EXPECT_EQ(written["startup_test_switch"], false);
    EXPECT_EQ(written["startup_test_ratio"], 0.3);
    EXPECT_EQ(written["no_intro"], false);
    EXPECT_NE(text.find("\t\"startup_test_text\": \"\", // First line second line  third\n"), std::string::npos);
    EXPECT_NE(text.find("\n\n\t// ==================== startup ====================\n"), std::string::npos);
    EXPECT_TRUE(text.ends_with("}\n"));
    const size_t lastLine = text.rfind("\n\t", text.size() - 3);
    EXPECT_EQ(text.substr(lastLine).find(','), std::string::npos) << "no comma after the last entry";

    // Reading back the fresh file changes nothing: every value is the default.
    EXPECT_EQ(readStartupFile(path), Messages{});

    const auto stamp = fs::last_write_time(path);
    EXPECT_EQ(syncStartupFile(path), "");
    EXPECT_EQ(test::readFile(path), text);
    EXPECT_EQ(fs::last_write_time(path), stamp);
}

TEST_F(StartupFileTest, SyncKeepsValuesAddsNewFlagsAndSetsApartUnknownNames) {
    const fs::path path = folder / "startup.json";
    ASSERT_NE(syncStartupFile(path), "");
    json edited = parse(path);
    edited.erase("startup_test_switch");  // as if the flag were new in this build
    edited.erase("startup_test_count");
    edited["--startup_test_count"] = 42;
    edited["gone_flag"] = json::array({1, 2});
    test::writeFile(path, edited.dump(2) + "\n// hand-written comments do not survive\n");

    EXPECT_EQ(syncStartupFile(path), path.string() + ": added 1 new commands");
    const json synced = parse(path);
    EXPECT_EQ(synced["startup_test_count"], 42);
    EXPECT_FALSE(synced.contains("--startup_test_count"));
    EXPECT_EQ(synced["startup_test_switch"], false);
    const std::string text = test::readFile(path);
    EXPECT_TRUE(text.ends_with("\n\n\t// ==================== not in this build ====================\n"
                               "\t\"gone_flag\": [1,2]\n}\n"));
    EXPECT_EQ(text.find("hand-written"), std::string::npos);
    EXPECT_EQ(syncStartupFile(path), "");
}

TEST_F(StartupFileTest, WrittenFormat) {
    const fs::path path = folder / "startup.json";
    const std::vector<StartupFileEntry> entries{
        {"", "a", "1", ""},  // no banner for an empty first category
        {"core", "b", "\"x\"", "help"},
        {"core", "c", "true", ""},
        {"ai", "we\"ird", "2", "last"},  // a name kept from a file may need escaping
    };
    ASSERT_TRUE(writeStartupFile(path, entries));
    EXPECT_EQ(test::readFile(path),
              "{\n"
              "\t\"a\": 1,\n"
              "\n\t// ==================== core ====================\n"
              "\t\"b\": \"x\", // help\n"
              "\t\"c\": true,\n"
              "\n\t// ==================== ai ====================\n"
              "\t\"we\\\"ird\": 2 // last\n"
              "}\n");
    EXPECT_EQ(parse(path)["we\"ird"], 2);

    ASSERT_TRUE(writeStartupFile(path, {}));
    EXPECT_EQ(test::readFile(path), "{\n}\n");
}

TEST_F(StartupFileTest, FailedWriteLeavesNothingBehind) {
    EXPECT_FALSE(writeStartupFile(folder / "missing" / "startup.json", {{"", "a", "1", ""}}));
    fs::create_directories(folder / "taken" / "inside");
    EXPECT_FALSE(writeStartupFile(folder / "taken", {{"", "a", "1", ""}}));
    EXPECT_TRUE(fs::is_directory(folder / "taken" / "inside"));
    EXPECT_EQ(test::folderEntries(folder.path()), "taken");
}

TEST(FlagCatalog, CategoryOfAFlag) {
    struct Case {
        const char* name;
        const char* file;
        const char* category;
    };
    const Case cases[] = {
        {"no_intro", "qvAudio/Audio.cpp", "startup"},                                   // registered wins
        {"unregistered", "qvCommonMinimal/AIGFlagsDeclarations.cpp", "ai"},            // file stem before folder
        {"unregistered", "qvRenderer/Renderer.cpp", "rendering"},
        {"unregistered", "/abs/qvPhysicsQX/sub/Body.cpp", "physics"},                  // root skipped
        {"unregistered", "tools/qvAudio/Banks.cpp", "tools"},                          // first component found
        {"unregistered", "somewhere/else.cpp", "others"},
        {"unregistered", "QVAUDIO/x.cpp", "others"},                                   // exact case only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " in " << c.file);
        gflags::CommandLineFlagInfo info;
        info.name = c.name;
        info.filename = c.file;
        EXPECT_EQ(flagCategoryOf(info), c.category);
    }
    gflags::CommandLineFlagInfo aiFlag;
    ASSERT_TRUE(gflags::GetCommandLineFlagInfo("ai_mayhem", &aiFlag));
    EXPECT_EQ(flagCategoryOf(aiFlag), "ai");
}

TEST(FlagCatalog, ListIsSortedByCategoryThenName) {
    const auto flags = listFlagsByCategory();
    std::vector<gflags::CommandLineFlagInfo> all;
    gflags::GetAllFlags(&all);
    EXPECT_EQ(flags.size(), all.size());
    EXPECT_TRUE(std::is_sorted(flags.begin(), flags.end(), [](const auto& a, const auto& b) {
        return std::tie(a.category, a.info.name) < std::tie(b.category, b.info.name);
    }));
}

}  // namespace
}  // namespace qv
