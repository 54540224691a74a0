#include "qvCommon/PathForms.h"

#include "support/FileTestSupport.h"
#include "qvCommon/FolderListing.h"
#include "qvCommonMinimal/FileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace qv {
namespace {

namespace fs = std::filesystem;

TEST(PathFormsTest, NormalFormFoldsDotsAndKeepsCase) {
    struct Case {
        const char* path;
        const char* normal;
    };
    const Case cases[] = {
        {"", ""},
        {"a/./b//c/", "a\\b\\c\\"},   // trailing separator kept
        {"a/b/..", "a\\"},            // the folded name leaves its separator
        {"a/..", "."},                // nothing left
        {"../a", "..\\a"},            // a leading ".." stays
        {"a/../../b", "..\\b"},       // only a name can absorb a ".."
        {"../", ".."},                // no separator after a final ".."
        {"a/.", "a\\"},               // a final "." leaves its separator
        {"/../x", "\\x"},             // ".." right after the root directory goes
        {"C:/x/../y", "C:\\y"},       // drive kept, "/" turned
        {"C:a/..", "C:"},             // relative to a drive
        {"//server/share/../f", "\\\\server\\f"},  // a network root name stays whole
        {"Content\\Cars/A.Car", "Content\\Cars\\A.Car"},      // case stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(normalizePathText(c.path), c.normal);
    }
}

TEST(PathFormsTest, LookupFormTrimsLowersAndNormalises) {
    EXPECT_EQ(normalizeResourcePath(" Content/Cars/A.Car\t"), "content\\cars\\a.car");
    EXPECT_EQ(normalizeResourcePath(" \r\n"), "");
    EXPECT_EQ(trimPath("\v a b \f"), "a b");
    // only ASCII letters are lowered: "É" stays as it is
    EXPECT_EQ(lowerCasePath("\xC3\x89T\\\xC3\xA9"), "\xC3\x89t/\xC3\xA9");
}

TEST(PathFormsTest, PathOrder) {
    struct Case {
        const char* a;
        const char* b;
        int order;  // sign of comparePaths(a, b)
    };
    const Case cases[] = {
        {"a/b", "a\\b", 0},        // separators are equal
        {"a//b", "a/b", 0},        // a run counts once
        {"a\\b", "a-b", -1},       // a separator before any other character
        {"a/b", "ab", -1},
        {"A", "a", -1},            // letter case counts, upper before lower
        {"a", "a/", -1},           // the path that ends first
        {"x", "\\x", -1},          // without root directory first
        {"C:\\x", "D:a", -1},      // root names first
        {"C:", "C:\\", -1},
        {"a\xC3\xA9", "az", 1},    // bytes compare unsigned
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        const int order = comparePaths(c.a, c.b);
        EXPECT_EQ((order > 0) - (order < 0), c.order);
        const int reverse = comparePaths(c.b, c.a);
        EXPECT_EQ((reverse > 0) - (reverse < 0), -c.order);
    }
}

TEST(PathFormsTest, Extensions) {
    struct Case {
        const char* path;
        const char* extension;
    };
    const Case cases[] = {
        {"dir.d/x.car", ".car"},  {"x.tar.gz", ".gz"}, {".car", ""},      {"a/.car", ""},
        {"x.", "."},              {".", ""},           {"a\\..", ""},     {"noext", ""},
        {"C:x.car", ".car"},      {"x.car:stream", ".car"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(pathExtension(c.path), c.extension);
    }
}

TEST(FolderListingTest, FilesAndFoldersAreListedApart) {
    test::TempFolder temp;
    test::writeFile(temp / "x.car", "");
    test::writeFile(temp / "x.CAR", "");
    test::writeFile(temp / ".car", "");
    test::writeFile(temp / "sub" / "y.car", "");

    EXPECT_EQ(listDirectoryFiles(temp.path(), {".car"}), (std::vector<fs::path>{temp / "x.car"}));
    auto folders = listSubdirectories(temp.path());
    EXPECT_EQ(folders, (std::vector<fs::path>{temp / "sub"}));
    EXPECT_TRUE(listSubdirectories(temp / "missing").empty());
    EXPECT_FALSE(pathExists(""));
}

}  // namespace
}  // namespace qv
