#include "platform/KnownFolders.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace qv::platform {
namespace {

// A fake home in a temporary folder; the XDG variables are cleared and restored afterwards.
class KnownFoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        home = fs::temp_directory_path() / ("qv-knownfolders-" + std::to_string(::getpid()));
        fs::remove_all(home);
        fs::create_directories(home);
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR"}) {
            const char* value = std::getenv(name);
            saved[name] = value ? std::optional<std::string>(value) : std::nullopt;
            ::unsetenv(name);
        }
        ::setenv("HOME", home.c_str(), 1);
    }
    void TearDown() override {
        for (const auto& [name, value] : saved) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
        fs::remove_all(home);
    }
    void writeUserDirs(const std::string& text) {
        fs::create_directories(home / ".config");
        std::ofstream(home / ".config" / "user-dirs.dirs") << text;
    }

    fs::path home;
    std::map<std::string, std::optional<std::string>> saved;
};

TEST_F(KnownFoldersTest, SavedGamesIsTheDataFolderAndIsCreated) {
    EXPECT_EQ(getSavedGamesKnownFolder(), home / ".local" / "share");
    EXPECT_TRUE(fs::is_directory(home / ".local" / "share"));

    ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    EXPECT_EQ(getSavedGamesKnownFolder(), home / "data");
    EXPECT_TRUE(fs::is_directory(home / "data"));

    // relative values are not valid XDG locations
    ::setenv("XDG_DATA_HOME", "data", 1);
    EXPECT_EQ(getSavedGamesKnownFolder(), home / ".local" / "share");
}

TEST_F(KnownFoldersTest, DocumentsFollowsTheXdgLookupOrder) {
    EXPECT_EQ(getDocumentsKnownFolder(), home / "Documents");
    EXPECT_FALSE(fs::exists(home / "Documents"));  // looked up, never made

    struct Case {
        const char* userDirs;
        fs::path expected;
        const char* what;
    };
    const Case cases[] = {
        {"XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n", home / "Docs", "home-relative entry"},
        {"# XDG_DOCUMENTS_DIR=\"$HOME/No\"\n  XDG_DOCUMENTS_DIR = \"/srv/docs\"\n", "/srv/docs",
         "comments skipped, blanks allowed, absolute entry"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"\"\n", home / "My \"Docs\"", "escaped quotes"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/A\"\nXDG_DOCUMENTS_DIR=\"$HOME/B\"\n", home / "B", "the last entry wins"},
        {"XDG_DOCUMENTS_DIR=\"Docs\"\n", home / "Documents", "relative entry ignored"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/Docs\n", home / "Documents", "unterminated entry ignored"},
        {"XDG_DOCUMENTS_DIRX=\"/x\"\nXDG_DESKTOP_DIR=\"/y\"\n", home / "Documents", "other keys ignored"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeUserDirs(c.userDirs);
        EXPECT_EQ(getDocumentsKnownFolder(), c.expected);
    }

    writeUserDirs("XDG_DOCUMENTS_DIR=\"$HOME/FromFile\"\n");
    fs::create_directories(home / "cfg");
    std::ofstream(home / "cfg" / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/FromConfigHome\"\n";
    ::setenv("XDG_CONFIG_HOME", (home / "cfg").c_str(), 1);
    EXPECT_EQ(getDocumentsKnownFolder(), home / "FromConfigHome");

    ::setenv("XDG_DOCUMENTS_DIR", "/env/docs", 1);
    EXPECT_EQ(getDocumentsKnownFolder(), "/env/docs");
}

}  // namespace
}  // namespace qv::platform
