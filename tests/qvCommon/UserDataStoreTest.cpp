#include "qvCommon/UserDataStore.h"

#include "support/CapturedLog.h"
#include "support/FileTestSupport.h"
#include "qvCommon/ResourceManager.h"
#include "qvCommonMinimal/Exceptions.h"

#include <gflags/gflags.h>
#include <google/protobuf/duration.pb.h>
#include <gtest/gtest.h>

#include <cstdio>

DECLARE_bool(use_dev_saving_mode);

namespace qv {
namespace {

namespace fs = std::filesystem;
using google::protobuf::Duration;
using test::readFile;
using test::TempFolder;
using test::writeFile;

constexpr auto kResults = UserDataCategory::results;

Duration makeDuration(int64_t seconds, int32_t nanos = 0) {
    Duration duration;
    duration.set_seconds(seconds);
    duration.set_nanos(nanos);
    return duration;
}

// The text protoc prints for a binary Duration file; empty when protoc cannot run.
std::string decodeWithProtoc(const fs::path& file) {
    const std::string command = "protoc --decode=google.protobuf.Duration -I/usr/include "
                                "google/protobuf/duration.proto < '" + file.string() + "' 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return {};
    std::string output;
    char chunk[256];
    while (size_t n = std::fread(chunk, 1, sizeof chunk, pipe)) output.append(chunk, n);
    return ::pclose(pipe) == 0 ? output : std::string();
}

class DevSavingMode {
public:
    explicit DevSavingMode(bool on) : old_(FLAGS_use_dev_saving_mode) { FLAGS_use_dev_saving_mode = on; }
    ~DevSavingMode() { FLAGS_use_dev_saving_mode = old_; }

private:
    bool old_;
};

// A user folder and a content folder whose "system" tree holds the default copies.
class UserDataStoreTest : public ::testing::Test {
protected:
    UserDataStoreTest() { manager.addLooseFileRoot(temp / "content"); }

    fs::path userFile(const std::string& name) const { return temp / "user" / "IXO" / "Results" / name; }
    fs::path defaultFile(const std::string& name) const { return temp / "content" / "system" / "Results" / name; }

    TempFolder temp;
    ResourceManager manager{{}};
    UserDataStore store{manager, temp / "user" / "IXO"};
};

TEST(UserDataStoreConstruction, CreatesTheRootAndLogsTheBackend) {
    TempFolder temp;
    ResourceManager manager{{}};
    test::CapturedLog log;
    UserDataStore store(manager, temp / "a" / "b" / "IXO");
    EXPECT_TRUE(fs::is_directory(temp / "a" / "b" / "IXO"));
    EXPECT_EQ(store.getRootPath(), temp / "a" / "b" / "IXO");
    EXPECT_EQ(store.getModsPath(), temp / "a" / "b" / "IXO" / "mods");
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines().back().logger, "network");
    EXPECT_EQ(log.lines().back().message, "Backend URL: strategy always_dev, config release");
}

TEST_F(UserDataStoreTest, LoadsTheUserCopyElseTheDefaultCopy) {
    Duration message = makeDuration(5, 7);
    EXPECT_FALSE(store.loadMessage(u"lap", message, kResults));
    EXPECT_EQ(message.seconds(), 5) << "a missing file leaves the message alone";

    writeFile(defaultFile("lap.duration"), makeDuration(60).SerializeAsString());
    EXPECT_TRUE(store.defaultFileExists(u"lap", Duration::descriptor(), kResults));
    EXPECT_FALSE(store.fileExists(u"lap", Duration::descriptor(), kResults));
    ASSERT_TRUE(store.loadMessage(u"lap", message, kResults));
    EXPECT_EQ(message.seconds(), 60);
    EXPECT_EQ(message.nanos(), 0) << "fields missing from the file are cleared";

    writeFile(userFile("lap.duration"), makeDuration(61).SerializeAsString());
    ASSERT_TRUE(store.loadMessage(u"lap", message, kResults));
    EXPECT_EQ(message.seconds(), 61);
    ASSERT_TRUE(store.loadDefaultMessage(u"lap", message, kResults));
    EXPECT_EQ(message.seconds(), 60);
}

TEST_F(UserDataStoreTest, ACorruptBinaryCopyIsAnErrorAndStays) {
    writeFile(userFile("lap.duration"), std::string("\x0A\x05" "ab", 4));
    Duration message;
    EXPECT_THROW(store.loadMessage(u"lap", message, kResults), ResourceException);
    EXPECT_EQ(readFile(userFile("lap.duration")).size(), 4u);
}

TEST_F(UserDataStoreTest, TextCopiesThatDoNotParseAreNotLoaded) {
    writeFile(userFile("lap.duration.json"), "\"12.5s");
    Duration message = makeDuration(1);
    EXPECT_FALSE(store.loadMessage(u"lap", message, kResults, {}, false, true));
    EXPECT_EQ(message.seconds(), 1);
}

TEST_F(UserDataStoreTest, BinaryCopiesDecodeWithProtocAndTheirTwinsReadBack) {
    DevSavingMode dev(true);
    ASSERT_TRUE(store.saveMessageBothForms(u"lap", makeDuration(83, 250000000), kResults));

    const std::string decoded = decodeWithProtoc(userFile("lap.duration"));
    if (decoded.empty()) GTEST_SKIP() << "protoc is not available";
    EXPECT_EQ(decoded, "seconds: 83\nnanos: 250000000\n");

    // Only the text twin left: loading takes it and rebuilds the binary copy.
    fs::remove(userFile("lap.duration"));
    Duration loaded;
    ASSERT_TRUE(store.loadMessageBothForms(u"lap", loaded, kResults));
    EXPECT_EQ(loaded.seconds(), 83);
    EXPECT_EQ(loaded.nanos(), 250000000);
    EXPECT_EQ(decodeWithProtoc(userFile("lap.duration")), decoded);
}

TEST_F(UserDataStoreTest, InDevModeTheBinaryCopyRewritesItsTextTwin) {
    DevSavingMode dev(true);
    writeFile(userFile("lap.duration"), makeDuration(10).SerializeAsString());
    writeFile(userFile("lap.duration.json"), "\"99s\"");
    Duration loaded;
    ASSERT_TRUE(store.loadMessageBothForms(u"lap", loaded, kResults));
    EXPECT_EQ(loaded.seconds(), 10);
    EXPECT_NE(readFile(userFile("lap.duration.json")).find("10s"), std::string::npos);
}

TEST_F(UserDataStoreTest, InDevModeADefaultCopyIsWrittenInBothFormsToTheUserFolder) {
    DevSavingMode dev(true);
    writeFile(defaultFile("lap.duration"), makeDuration(42).SerializeAsString());
    Duration loaded;
    ASSERT_TRUE(store.loadMessageBothForms(u"lap", loaded, kResults));
    EXPECT_EQ(loaded.seconds(), 42);
    EXPECT_EQ(readFile(userFile("lap.duration")), makeDuration(42).SerializeAsString());
    EXPECT_TRUE(fs::exists(userFile("lap.duration.json")));

    Duration none;
    EXPECT_FALSE(store.loadMessageBothForms(u"other", none, kResults));
}

TEST_F(UserDataStoreTest, BothFormsSaveStopsWhenTheTextFormFails) {
    const Duration unprintable = makeDuration(400000000000);  // beyond the JSON form's range
    {
        DevSavingMode dev(true);
        EXPECT_FALSE(store.saveMessageBothForms(u"lap", unprintable, kResults));
        EXPECT_FALSE(fs::exists(userFile("lap.duration")));
    }
    DevSavingMode dev(false);
    EXPECT_TRUE(store.saveMessageBothForms(u"lap", unprintable, kResults));
    EXPECT_TRUE(fs::exists(userFile("lap.duration")));
    EXPECT_FALSE(fs::exists(userFile("lap.duration.json")));
}

TEST_F(UserDataStoreTest, RemovesOnlyTheUserCopy) {
    writeFile(userFile("lap.duration"), "");
    writeFile(defaultFile("lap.duration"), "");
    EXPECT_TRUE(store.removeFile(u"lap", Duration::descriptor(), kResults));
    EXPECT_FALSE(fs::exists(userFile("lap.duration")));
    EXPECT_TRUE(fs::exists(defaultFile("lap.duration")));
    EXPECT_TRUE(store.removeFile(u"lap", Duration::descriptor(), kResults)) << "nothing there is fine";
    EXPECT_TRUE(store.removeFile(u"lap", ".duration", kResults));
}

TEST_F(UserDataStoreTest, ListsOneFormApartFromTheOther) {
    for (const char* name : {"a.duration", "a.duration.json", "b.DURATION", "c.duration"}) writeFile(userFile(name), "");
    writeFile(userFile("sub/d.duration"), "");
    writeFile(defaultFile("a.duration"), "");
    writeFile(defaultFile("z.duration.json"), "");

    auto binary = store.listFiles(kResults, Duration::descriptor());
    EXPECT_EQ(binary.userFiles, (std::set<fs::path>{userFile("a.duration"), userFile("c.duration")}));
    EXPECT_EQ(binary.defaultFiles, (std::set<fs::path>{"system/Results/a.duration"}));

    auto text = store.listFiles(kResults, Duration::descriptor(), {}, false, true);
    EXPECT_EQ(text.userFiles, (std::set<fs::path>{userFile("a.duration.json")}));
    EXPECT_EQ(text.defaultFiles, (std::set<fs::path>{"system/Results/z.duration.json"}));

    EXPECT_EQ(store.listFiles(kResults, Duration::descriptor(), {"sub"}).userFiles,
              (std::set<fs::path>{userFile("sub/d.duration")}));
}

TEST_F(UserDataStoreTest, MapsBaseNamesWithUserFilesOverDefaults) {
    writeFile(temp / "content" / "system" / "a.duration", "");
    writeFile(temp / "content" / "system" / "b.x.duration", "");
    writeFile(temp / "user" / "IXO" / "b.duration", "");
    writeFile(temp / "user" / "IXO" / "c.duration.json", "");
    const std::map<std::string, fs::path> expected{{"a", "system/a.duration"},
                                                   {"b", temp / "user" / "IXO" / "b.duration"}};
    EXPECT_EQ(store.mapFilesByBaseName(Duration::descriptor()), expected);
}

TEST_F(UserDataStoreTest, TextFilesAreReadLineByLine) {
    struct Case {
        const char* content;
        const char* expected;
    };
    const Case cases[] = {
        {"a\nb", "before|a\nb\n"},
        {"a\r\nb\r\n", "before|a\nb\n"},
        {"a\n\nb\n", "before|a\n\nb\n"},
        {"", "before|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        writeFile(userFile("notes.txt"), c.content);
        std::string text = "before|";
        ASSERT_TRUE(store.loadTextFile(u"notes", text, ".txt", kResults));
        EXPECT_EQ(text, c.expected);
    }
}

TEST_F(UserDataStoreTest, TextFilesFallBackToTheDefaultCopy) {
    std::string text = "kept";
    EXPECT_FALSE(store.loadTextFile(u"notes", text, ".txt", kResults));
    EXPECT_EQ(text, "kept");

    writeFile(defaultFile("notes.txt"), "default");
    text.clear();
    ASSERT_TRUE(store.loadTextFile(u"notes", text, ".txt", kResults));
    EXPECT_EQ(text, "default\n");

    ASSERT_TRUE(store.saveTextFile(u"notes", "mine\n", ".txt", kResults));
    EXPECT_EQ(readFile(userFile("notes.txt")), "mine\n");
    text.clear();
    ASSERT_TRUE(store.loadTextFile(u"notes", text, ".txt", kResults));
    EXPECT_EQ(text, "mine\n");
}

TEST_F(UserDataStoreTest, ATextFileThatCannotBeWrittenIsAFailure) {
    fs::create_directories(userFile("notes.txt"));
    EXPECT_FALSE(store.saveTextFile(u"notes", "text", ".txt", kResults));
    EXPECT_TRUE(fs::is_directory(userFile("notes.txt")));
    EXPECT_EQ(test::folderEntries(userFile("")), "notes.txt");
}

TEST_F(UserDataStoreTest, ANameLeavingTheUserFolderIsRefused) {
    EXPECT_THROW(store.saveMessage(u"../../outside", makeDuration(1), kResults), DataException);
    EXPECT_THROW(store.saveTextFile(u"x", "t", ".txt", kResults, {"/tmp"}), DataException);
    EXPECT_THROW(store.removeFile(u"../IXO", ".txt", UserDataCategory::none), DataException);
    EXPECT_THROW(store.listFiles(kResults, Duration::descriptor(), {".."}), DataException);
    EXPECT_EQ(test::folderEntries(temp / "user"), "IXO");
    EXPECT_EQ(test::folderEntries(temp / "user" / "IXO"), "");
}

TEST_F(UserDataStoreTest, DefaultCopiesAreSavedBelowTheWorkingFolder) {
    test::ScopedWorkingFolder working(temp.path());
    ASSERT_TRUE(store.saveDefaultMessage(u"lap", makeDuration(3), kResults));
    ASSERT_TRUE(store.saveDefaultMessage(u"lap", makeDuration(3), kResults, {}, false, true));
    EXPECT_EQ(readFile(temp / "system" / "Results" / "lap.duration"), makeDuration(3).SerializeAsString());
    EXPECT_TRUE(fs::exists(temp / "system" / "Results" / "lap.duration.json"));
}

}  // namespace
}  // namespace qv
