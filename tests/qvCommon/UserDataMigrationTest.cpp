#include "qvCommon/UserDataStore.h"

#include "support/FileTestSupport.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempFolder;
using test::writeFile;

// Documents and Saved Games both point into a temporary folder.
class UserDataMigrationTest : public ::testing::Test {
protected:
    TempFolder temp;
    test::ScopedEnv documents{"XDG_DOCUMENTS_DIR", (temp / "Documents").string()};
    test::ScopedEnv savedGames{"XDG_DATA_HOME", (temp / "Saved Games").string()};
    fs::path legacy = temp / "Documents" / "IXO";
    fs::path current = temp / "Saved Games" / "IXO";
};

TEST_F(UserDataMigrationTest, CopiesOnlyIntoAFolderThatStartUpAloneHasTouched) {
    struct Case {
        std::vector<std::string> currentFiles;
        std::vector<std::string> currentFolders;
        bool copied;
        const char* what;
    };
    const Case cases[] = {
        {{"log.txt"}, {}, true, "only the old root log"},
        {{"Logs/log-250101-120000.txt"}, {"crashdumps"}, true, "this start's log and dump folders"},
        {{}, {}, true, "empty"},
        {{"Audio/settings.audiosettings"}, {"Logs"}, false, "user data already there"},
        {{"other.txt"}, {}, false, "any other file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(temp / "Saved Games");
        fs::create_directories(current);
        for (const auto& file : c.currentFiles) writeFile(current / file, "new");
        for (const auto& folder : c.currentFolders) fs::create_directories(current / folder);
        writeFile(legacy / "Input" / "keys.input", "old keys");

        UserDataStore::migrateLegacyUserFolder("IXO");

        EXPECT_EQ(fs::exists(current / "Input" / "keys.input"), c.copied);
        if (c.copied) {
            EXPECT_EQ(readFile(current / "Input" / "keys.input"), "old keys");
        }
        for (const auto& file : c.currentFiles) EXPECT_EQ(readFile(current / file), "new");
        EXPECT_EQ(readFile(legacy / "Input" / "keys.input"), "old keys") << "the old folder stays";
    }
}

TEST_F(UserDataMigrationTest, NothingToCopyOrNowhereToCopyTo) {
    EXPECT_NO_THROW(UserDataStore::migrateLegacyUserFolder("IXO"));  // neither folder exists

    fs::create_directories(legacy);
    fs::create_directories(current);
    UserDataStore::migrateLegacyUserFolder("IXO");
    EXPECT_EQ(test::folderEntries(current), "") << "an empty legacy folder";

    fs::remove_all(current);
    writeFile(legacy / "a.txt", "a");
    UserDataStore::migrateLegacyUserFolder("IXO");
    EXPECT_FALSE(fs::exists(current)) << "the user folder is made at start-up, not here";
}

TEST_F(UserDataMigrationTest, ACopyErrorIsDroppedAndTheFolderNeverCopiedOntoItself) {
    // A legacy file where the current folder has a folder of the same name: the copy fails.
    writeFile(legacy / "Logs", "a file");
    writeFile(legacy / "a.txt", "a");
    fs::create_directories(current / "Logs");
    EXPECT_NO_THROW(UserDataStore::migrateLegacyUserFolder("IXO"));
    EXPECT_TRUE(fs::is_directory(current / "Logs"));

    // Without a Saved Games folder both lookups give the same place.
    test::ScopedEnv sameFolder{"XDG_DATA_HOME", (temp / "Documents").string()};
    fs::remove_all(legacy);
    writeFile(legacy / "log.txt", "log");
    UserDataStore::migrateLegacyUserFolder("IXO");
    EXPECT_EQ(readFile(legacy / "log.txt"), "log");
    EXPECT_EQ(test::folderEntries(legacy), "log.txt");
}

}  // namespace
}  // namespace qv
