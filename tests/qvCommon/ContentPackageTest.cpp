#include "qvCommon/PackFile.h"
#include "qvCommon/ResourceManager.h"

#include "support/FileTestSupport.h"
#include "support/PackageWriter.h"
#include "qvCommonMinimal/Exceptions.h"

#include "support/ExpectError.h"

#include <gtest/gtest.h>

#include <functional>

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::PackageEntry;
using test::writeFile;
using test::writePackage;

constexpr uint64_t kKey = 0x0123456789abcdefull;

std::string errorOf(const std::function<void()>& action) {
    return test::errorOf<ResourceException>(action);
}

std::string text(const FileBuffer& buffer) {
    return std::string(reinterpret_cast<const char*>(buffer.data), buffer.size);
}

// Start-up as the application does it: a working folder with the main package, then the
// loose mods folder.
class ContentPackageTest : public ::testing::Test {
protected:
    static fs::path made(const fs::path& folder) {
        fs::create_directories(folder);
        return folder;
    }

    void startUp() {
        manager = std::make_unique<ResourceManager>(std::vector<uint64_t>{~uint64_t{0}}, ResourceManagerSettings{kKey});
        manager->mountPackFile("content.qvpkg");
        manager->addLooseFileRoot(mods);
    }

    std::string read(const fs::path& path, uint64_t offset = 0, uint64_t size = FileBufferRequest::kWholeFile) {
        return text(manager->requestFileBuffer(FileBufferRequest(path, offset, size, nullptr)).get());
    }

    test::TempFolder temp;
    fs::path work = made(temp / "work");
    fs::path mods = temp / "mods";
    test::ScopedWorkingFolder workingFolder{work};
    std::unique_ptr<ResourceManager> manager;
};

const std::vector<PackageEntry> kMainPackage = {
    {"content", "", false, true},
    {"Content/Cars", "", false, true},
    {"Content/Cars/A.Car", "secret bytes of car a", true},
    {"content/cars/b.car", "plain b", false},
    {"content/cars/b.json", "{}", false},
    {"top.txt", "top", false},
};

TEST_F(ContentPackageTest, PackedEntriesAreFoundInAnyCaseAndDeciphered) {
    writePackage(work / "content.qvpkg", kKey, kMainPackage);
    startUp();

    EXPECT_EQ(read("  CONTENT\\cars/a.car \t"), "secret bytes of car a");
    EXPECT_EQ(read("content/Cars/B.CAR"), "plain b");
    EXPECT_EQ(read("top.txt"), "top");
    EXPECT_TRUE(manager->resolve("content/cars/a.car").packEntry.has_value());

    // Ranges of an encrypted entry, on and off the key's eight-byte cycle.
    EXPECT_EQ(read("content/cars/a.car", 8, 5), "ytes ");
    EXPECT_EQ(read("content/cars/a.car", 3, 6), "ret by");
    EXPECT_EQ(read("content/cars/a.car", 13, 100), "of car a");

    uint8_t destination[4] = {};
    auto into = manager->requestFileBuffer(FileBufferRequest("content/cars/b.car", 2, 4, destination)).get();
    EXPECT_EQ(into.data, destination);
    EXPECT_EQ(into.storage, nullptr);
    EXPECT_EQ(text(into), "ain ");
}

TEST_F(ContentPackageTest, ListingsShowPackedEntriesInLookupForm) {
    writePackage(work / "content.qvpkg", kKey, kMainPackage);
    startUp();

    EXPECT_EQ(manager->listFiles("Content\\Cars\\"),
              (std::vector<fs::path>{"content/cars/a.car", "content/cars/b.car", "content/cars/b.json"}));
    EXPECT_EQ(manager->listFiles("content/cars", std::string("car")),
              (std::vector<fs::path>{"content/cars/a.car", "content/cars/b.car"}));
    EXPECT_TRUE(manager->listFiles("content/cars", std::string(".CAR")).empty()) << "lookup paths are lower-case";
    EXPECT_EQ(manager->listSubdirectories("content"), (std::vector<fs::path>{"content/cars"}));
    // a top-level entry has no parent folder to be listed under: only the loose package is
    EXPECT_TRUE(manager->listFiles("").empty());
    EXPECT_EQ(manager->listFiles("."), (std::vector<fs::path>{"content.qvpkg"}));
}

TEST_F(ContentPackageTest, PackagesWinOverTheWorkingFolderWhichWinsOverMods) {
    writePackage(work / "content.qvpkg", kKey, kMainPackage);
    writeFile(work / "content" / "cars" / "a.car", "loose a in work");
    writeFile(mods / "content" / "cars" / "a.car", "loose a in mods");
    writeFile(work / "content" / "cars" / "b.car", "loose b");   // same name as packed
    writeFile(work / "content" / "cars" / "B.car", "loose B");   // another name on disk
    writeFile(work / "shared.txt", "from work");
    writeFile(mods / "shared.txt", "from mods");
    writeFile(mods / "content" / "cars" / "c.car", "mod car c");
    startUp();

    EXPECT_EQ(read("content/cars/a.car"), "secret bytes of car a");
    EXPECT_EQ(read("shared.txt"), "from work");
    EXPECT_EQ(read("content/cars/c.car"), "mod car c");
    EXPECT_EQ(manager->listFiles("content/cars", std::string(".car")),
              (std::vector<fs::path>{"content/cars/B.car", "content/cars/a.car", "content/cars/b.car",
                                     "content/cars/c.car"}));
}

TEST_F(ContentPackageTest, APathInTwoPackagesComesFromTheLaterMount) {
    writePackage(work / "content.qvpkg", kKey, kMainPackage);
    writePackage(temp / "mod.qvpkg", kKey, {{"content/cars/b.car", "modded b", true}});
    startUp();
    manager->mountPackFile(temp / "mod.qvpkg");
    EXPECT_EQ(read("content/cars/b.car"), "modded b");
    EXPECT_EQ(read("content/cars/a.car"), "secret bytes of car a");
    EXPECT_EQ(manager->listFiles("content/cars", std::string("car")).size(), 2u);
}

TEST_F(ContentPackageTest, UnreadablePackagesAreRefusedAndIndexNothing) {
    writePackage(work / "content.qvpkg", kKey, kMainPackage);
    startUp();
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> write;
        std::string error;
    };
    const std::string longName(229, 'n');
    const Case cases[] = {
        {"missing", [](const fs::path&) {}, "Couldn't read file table from packfile"},
        {"shorter than its table", [](const fs::path& file) { writeFile(file, std::string(4096, '\0')); },
         "Couldn't read file table from packfile"},
        {"name longer than its field",
         [&](const fs::path& file) {
             writePackage(file, kKey, {{"good.txt", "g"}, {longName, "x"}});
         },
         "Packfile {} has a name of 229 bytes in slot 1"},
        {"name not UTF-8",
         [&](const fs::path& file) { writePackage(file, kKey, {{"good.txt", "g"}, {"bad\xFF.txt", "x"}}); },
         "Packfile {} has a name that is not UTF-8 in slot 1"},
    };
    size_t mounted = manager->packFiles().size();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = temp / (std::string(c.name) + ".qvpkg");
        c.write(file);
        std::string expected = c.error;
        if (auto braces = expected.find("{}"); braces != std::string::npos) expected.replace(braces, 2, file.string());
        EXPECT_EQ(errorOf([&] { manager->mountPackFile(file); }), expected);
        EXPECT_EQ(manager->packFiles().size(), ++mounted) << "the path is kept all the same";
        EXPECT_FALSE(manager->exists("good.txt")) << "nothing of a refused package is indexed";
    }
    EXPECT_EQ(read("content/cars/b.car"), "plain b") << "earlier mounts are untouched";
}

TEST_F(ContentPackageTest, AnEmptyTableMountsNothing) {
    writePackage(work / "content.qvpkg", kKey, {});
    startUp();
    EXPECT_EQ(manager->packFiles(), (std::vector<fs::path>{"content.qvpkg"}));
    EXPECT_FALSE(manager->exists("top.txt"));
}

TEST_F(ContentPackageTest, BadEntriesFailOnlyTheirOwnRead) {
    writePackage(work / "content.qvpkg", kKey,
                 {{"ok.txt", "fine"}, {"beyond.bin", "", false, false, std::nullopt, 1ull << 40, 10},
                  {"huge.bin", "", false, false, std::nullopt, 0, ~uint64_t{0}}});
    startUp();
    std::vector<FileBufferRequest> requests;
    for (const char* path : {"beyond.bin", "huge.bin", "ok.txt"}) requests.emplace_back(path);
    auto futures = manager->requestFileBuffers(std::move(requests));
    EXPECT_EQ(errorOf([&] { futures[0].get(); }), "Failed to read file: beyond.bin");
    EXPECT_EQ(errorOf([&] { futures[1].get(); }), "Failed to read file: huge.bin");
    EXPECT_EQ(text(futures[2].get()), "fine");

    fs::remove(work / "content.qvpkg");
    auto gone = manager->requestFileBuffer(FileBufferRequest("ok.txt"));
    EXPECT_EQ(errorOf([&] { gone.get(); }), "Failed to open packfile for reading: content.qvpkg");
}

TEST(PackFileTest, PathHashIsFnv1aOfTheUtf16Form) {
    // Known answers from Python: FNV-1a 64 over str.encode("utf-16-le").
    EXPECT_EQ(hashLookupPath("content\\cars\\a.car"), 0xee256067c5a903f8ull);
    EXPECT_EQ(hashLookupPath("system\\results\\\xC3\xA9.bin"), 0xb14b4472d85f8920ull);
    EXPECT_EQ(hashLookupPath("\xF0\x9F\x98\x80.bin"), 0xc294a99beff0a021ull);  // a surrogate pair
    EXPECT_EQ(hashLookupPath(""), 0xcbf29ce484222325ull);
    EXPECT_EQ(test::packagePathHash(" Content/Cars/A.car"), 0xee256067c5a903f8ull) << "the test writer agrees";
}

TEST(PackFileTest, DecryptingTwiceGivesTheBytesBack) {
    std::string bytes = "thirteen byte";
    for (uint64_t phase : {0u, 3u, 8u}) {
        SCOPED_TRACE(phase);
        std::string copy = bytes;
        xorWithPackKey(kKey, reinterpret_cast<uint8_t*>(copy.data()), copy.size(), phase);
        std::string expected = bytes;
        test::xorBytes(expected, kKey, phase);
        EXPECT_EQ(copy, expected);
        xorWithPackKey(kKey, reinterpret_cast<uint8_t*>(copy.data()), copy.size(), phase);
        EXPECT_EQ(copy, bytes);
    }
}

}  // namespace
}  // namespace qv
