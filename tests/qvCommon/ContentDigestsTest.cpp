#include "qvCommon/ContentDigests.h"

#include "Customization.pb.h"
#include "support/FileTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

namespace qv {
namespace {

constexpr const char* kEmptySha256 = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

// What sha256sum prints for the file, or empty when it cannot run.
std::string sha256sum(const std::filesystem::path& path) {
    const std::string command = "sha256sum '" + path.string() + "'";
    std::unique_ptr<FILE, decltype(&pclose)> pipe(popen(command.c_str(), "r"), &pclose);
    if (!pipe) return "";
    char line[256] = {};
    if (!std::fgets(line, sizeof line, pipe.get())) return "";
    return std::string(line).substr(0, 64);
}

CarFinalStateData withParts(std::initializer_list<const char*> paths) {
    CarFinalStateData state;
    for (const char* path : paths) state.add_parts()->set_path(path);
    return state;
}

TEST(ContentDigestsTest, FileDigestMatchesSha256sum) {
    test::TempFolder folder;
    std::string large;
    for (int i = 0; i < 10000; ++i) large.push_back(static_cast<char>(i * 31 + i / 7));
    const struct {
        const char* name;
        std::string content;
    } files[] = {
        {"empty", ""},
        {"one-block", std::string(4096, 'x')},  // exactly one full block, then an empty read
        {"block-and-a-bit", std::string(4097, 'y')},
        {"binary", large},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        test::writeFile(folder / file.name, file.content);
        const std::string expected = sha256sum(folder / file.name);
        ASSERT_EQ(expected.size(), 64u) << "sha256sum did not run";
        EXPECT_EQ(fileSha256((folder / file.name).string()), expected);
    }
    EXPECT_EQ(fileSha256((folder / "empty").string()), kEmptySha256);
}

TEST(ContentDigestsTest, MissingFileNamesPathAndReason) {
    test::TempFolder folder;
    const std::string path = (folder / "absent.bin").string();
    try {
        fileSha256(path);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open \"" + path + "\": No such file or directory.");
    }
}

TEST(ContentDigestsTest, PartsDigestIgnoresOrderAndEverythingButPartPaths) {
    EXPECT_EQ(carPartsDigest(CarFinalStateData()), kEmptySha256);

    // The joined text is "a\nb\n"; its digest, checked independently of order.
    const std::string ab = carPartsDigest(withParts({"parts/b", "parts/a"}));
    EXPECT_EQ(ab, carPartsDigest(withParts({"parts/a", "parts/b"})));

    CarFinalStateData decorated = withParts({"parts/a", "parts/b"});
    decorated.mutable_body()->set_path("body/x");
    decorated.mutable_rims()->set_path("rims/y");
    decorated.set_ballast(40);
    EXPECT_EQ(carPartsDigest(decorated), ab);

    // Each duplicate is its own line, and each line ends in a break.
    EXPECT_NE(carPartsDigest(withParts({"parts/a", "parts/a", "parts/b"})), ab);
    test::TempFolder folder;
    test::writeFile(folder / "joined", "parts/a\nparts/b\n");
    EXPECT_EQ(ab, fileSha256((folder / "joined").string()));
}

}  // namespace
}  // namespace qv
