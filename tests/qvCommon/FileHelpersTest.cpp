#include "qvCommon/FileHelpers.h"

#include "support/FileTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qv {
namespace {

using test::readFile;
using test::TempFolder;
using test::writeFile;

TEST(FileHelpersStrings, WidenStringSignExtendsEachByte) {
    EXPECT_EQ(widenString("abc"), u"abc");
    EXPECT_EQ(widenString("\xE9"), std::u16string(1, char16_t{0xFFE9}));
    EXPECT_EQ(widenString(std::string("a\0b", 3)), std::u16string(u"a\0b", 3));
}

TEST(FileHelpersStrings, WideStringToUtf8EncodesEachCharacter) {
    EXPECT_EQ(wideStringToUtf8(u"abc"), "abc");
    EXPECT_EQ(wideStringToUtf8(u"\u00e9t\u00e9"), "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(wideStringToUtf8(u"\U0001F3CE"), "\xF0\x9F\x8F\x8E");  // surrogate pair: one code point
}

TEST(FileHelpersNames, VersionControlFolders) {
    struct Case {
        const char* path;
        bool expected;
    };
    const Case cases[] = {
        {"C:\\x\\.git", true},      {"C:\\x\\.plastic", true}, {"/x/.git/", true},
        {"C:\\x\\.github", false},  {"C:\\x\\.GIT", false},    {"C:\\x\\.git\\objects", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(isVersionControlFolder(c.path), c.expected);
    }
}

TEST(FileHelpersNames, ReservedNameIsLowerCaseConWithoutItsLastExtension) {
    struct Case {
        const char* path;
        bool free;
    };
    const Case cases[] = {
        {"a\\con.txt", false}, {"a\\con", false},  {"con/b", false},      {"a\\con.tar.gz", true},
        {"a\\CON", true},      {"a\\console", true}, {"a\\icon.txt", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(isPathFreeOfReservedName(c.path), c.free);
    }
}

TEST(FileHelpersUserFolder, FallsBackToSavedGamesUntilSet) {
    TempFolder temp;
    test::ScopedEnv dataHome("XDG_DATA_HOME", (temp / "share").string());
    EXPECT_EQ(getSavedGamesFolder(), temp / "share");
    EXPECT_EQ(getUserFolderPath(), temp / "share");  // the base folder, without the build's name

    setUserFolderPath(temp / "share" / "IXO");
    EXPECT_EQ(getUserFolderPath(), temp / "share" / "IXO");
    setUserFolderPath({});
    EXPECT_EQ(getUserFolderPath(), temp / "share");
}

TEST(FileHelpersUserFolder, LegacyDocumentsFolderIsTheXdgDocumentsFolder) {
    TempFolder temp;
    test::ScopedEnv documents("XDG_DOCUMENTS_DIR", (temp / "Docs").string());
    EXPECT_EQ(getLegacyDocumentsFolder(), temp / "Docs");
}

class FileHelpersTreeTest : public ::testing::Test {
protected:
    // root/{.git/config, src/{main.cpp, Lib/{lib.h}}, a.txt}
    void SetUp() override {
        writeFile(root / ".git" / "config", "x");
        writeFile(root / "src" / "main.cpp", "x");
        writeFile(root / "src" / "Lib" / "lib.h", "x");
        writeFile(root / "a.txt", "x");
    }
    TempFolder temp;
    std::filesystem::path root = temp / "root";
};

TEST_F(FileHelpersTreeTest, TreeListsFoldersBeforeTheirContentAndSkipsVersionControl) {
    std::vector<std::filesystem::path> paths{"earlier"};
    collectFolderTree(paths, root);
    const std::vector<std::filesystem::path> expected{
        "earlier", root, root / "src", root / "src" / "Lib", root / "src" / "Lib" / "lib.h", root / "src" / "main.cpp",
        root / "a.txt"};
    EXPECT_EQ(paths, expected);
}

TEST_F(FileHelpersTreeTest, TreeWalkEndsOnALinkBackUpTheTree) {
    std::filesystem::create_directory_symlink(root, root / "src" / "loop");
    std::vector<std::filesystem::path> paths;
    collectFolderTree(paths, root);
    EXPECT_EQ(std::count(paths.begin(), paths.end(), root / "src" / "main.cpp"), 1);
    EXPECT_EQ(std::count(paths.begin(), paths.end(), root / "src" / "loop" / "a.txt"), 0);

    std::vector<std::filesystem::path> folders;
    findMatchingFolders(folders, root, {"main"}, true);
    EXPECT_EQ(folders, std::vector<std::filesystem::path>{root / "src"});
}

TEST_F(FileHelpersTreeTest, TreeOfAMissingFolderIsTheFolderAlone) {
    std::vector<std::filesystem::path> paths;
    collectFolderTree(paths, root / "missing");
    EXPECT_EQ(paths, std::vector<std::filesystem::path>{root / "missing"});
}

TEST_F(FileHelpersTreeTest, SubfoldersAreTheFoldersOnly) {
    auto folders = listSubfolders(root);
    std::sort(folders.begin(), folders.end());
    EXPECT_EQ(folders, (std::vector<std::filesystem::path>{root / ".git", root / "src"}));
    EXPECT_THROW(listSubfolders(root / "missing"), std::filesystem::filesystem_error);
}

TEST_F(FileHelpersTreeTest, MatchingFoldersByFileAndFolderPaths) {
    struct Case {
        std::vector<std::string> patterns;
        bool caseSensitive;
        std::vector<std::filesystem::path> expected;
        const char* what;
    };
    const Case cases[] = {
        {{"lib.h"}, true, {root / "src" / "Lib"}, "a file's folder"},
        {{"LIB.H"}, true, {}, "file paths compared case-sensitively"},
        {{"LIB.H"}, false, {root / "src" / "Lib"}, "file paths compared ignoring case"},
        {{"Lib"}, true, {root / "src" / "Lib"}, "a folder and a file below it give one entry"},
        {{"config"}, true, {}, "nothing below version control"},
        {{"a.txt", "main"}, true, {root, root / "src"}, "several patterns"},
        {{""}, true, {root, root / "src", root / "src" / "Lib"}, "an empty pattern matches everything"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::filesystem::path> folders;
        findMatchingFolders(folders, root, c.patterns, c.caseSensitive);
        std::sort(folders.begin(), folders.end());
        EXPECT_EQ(folders, c.expected);
    }
}

TEST(FileHelpersBatch, RemoveFilesDeletesExistingOnesEvenReadOnly) {
    TempFolder temp;
    writeFile(temp / "a.txt", "a");
    writeFile(temp / "b.txt", "b");
    writeFile(temp / "keep.txt", "k");
    std::filesystem::permissions(temp / "b.txt", std::filesystem::perms::owner_read);
    removeFiles({temp / "a.txt", temp / "b.txt", temp / "missing.txt"});
    EXPECT_EQ(test::folderEntries(temp.path()), "keep.txt");
}

TEST(FileHelpersBatch, RenameFilesPairsByPositionAndNeverOverwrites) {
    TempFolder temp;
    writeFile(temp / "1-src", "one");
    writeFile(temp / "2-src", "two");
    writeFile(temp / "2-taken", "taken");
    writeFile(temp / "4-src", "four");
    std::filesystem::permissions(temp / "1-src", std::filesystem::perms::owner_read);

    // pairs in set order: 1-src>1-dst, 2-src>2-taken, 3-missing>3-dst; 4-src has no partner
    renameFiles({temp / "1-src", temp / "2-src", temp / "3-missing", temp / "4-src"},
                {temp / "1-dst", temp / "2-taken", temp / "3-dst"});

    EXPECT_EQ(readFile(temp / "1-dst"), "one");  // a read-only source is renamed all the same
    EXPECT_EQ(readFile(temp / "2-taken"), "taken");
    EXPECT_EQ(readFile(temp / "2-src"), "two");
    EXPECT_EQ(test::folderEntries(temp.path()), "1-dst 2-src 2-taken 4-src");
}

}  // namespace
}  // namespace qv
