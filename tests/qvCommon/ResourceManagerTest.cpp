#include "qvCommon/ResourceManager.h"

#include "support/FileTestSupport.h"
#include "qvCommon/AtomicFileWriter.h"
#include "qvCommonMinimal/Exceptions.h"

#include <google/protobuf/duration.pb.h>
#include <gtest/gtest.h>

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempFolder;
using test::writeFile;

std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const ResourceException& e) {
        return e.what();
    }
    return "(no ResourceException)";
}

class ResourceManagerTest : public ::testing::Test {
protected:
    TempFolder temp;
    ResourceManager manager{{~uint64_t{0}}};
};

TEST_F(ResourceManagerTest, ResolvesAbsolutePathsAsTheyAreAndRelativeOnesThroughTheRoots) {
    writeFile(temp / "first" / "shared.txt", "first");
    writeFile(temp / "second" / "shared.txt", "second");
    writeFile(temp / "second" / "sub" / "only.txt", "x");
    manager.addLooseFileRoot(temp / "missing");  // accepted, finds nothing
    manager.addLooseFileRoot(temp / "first");
    manager.addLooseFileRoot(temp / "second");

    EXPECT_FALSE(manager.exists(""));
    EXPECT_FALSE(manager.exists(temp / "absent.txt"));
    EXPECT_FALSE(manager.exists("/shared.txt")) << "absolute paths never go through the roots";
    EXPECT_EQ(manager.resolve("shared.txt").loosePath, temp / "first" / "shared.txt") << "earlier root wins";
    EXPECT_EQ(manager.resolve("sub\\.\\only.txt").loosePath, temp / "second" / "sub" / "only.txt");
    EXPECT_EQ(manager.resolve(temp / "first" / ".." / "second" / "shared.txt").loosePath, temp / "second" / "shared.txt");
}

TEST_F(ResourceManagerTest, TheWorkingFolderIsTheFirstRoot) {
    writeFile(temp / "here.txt", "x");
    test::ScopedWorkingFolder working(temp.path());
    ResourceManager fresh{{}};
    EXPECT_TRUE(fresh.exists("here.txt"));
}

TEST_F(ResourceManagerTest, ListsFilesAcrossRootsSortedOnce) {
    writeFile(temp / "a" / "cfg" / "x.json", "");
    writeFile(temp / "a" / "cfg" / "y.bin", "");
    writeFile(temp / "b" / "cfg" / "x.json", "");
    writeFile(temp / "b" / "cfg" / "w.json", "");
    writeFile(temp / "b" / "cfg" / "deeper" / "z.json", "");
    manager.addLooseFileRoot(temp / "a");
    manager.addLooseFileRoot(temp / "b");

    const std::vector<fs::path> all{"cfg/w.json", "cfg/x.json", "cfg/y.bin"};
    const std::vector<fs::path> json{"cfg/w.json", "cfg/x.json"};
    EXPECT_EQ(manager.listFiles("cfg"), all);
    EXPECT_EQ(manager.listFiles("cfg", std::vector<std::string>{".json"}), json);
    EXPECT_EQ(manager.listFiles("cfg", std::vector<std::string>{"json"}), json) << "the dot is optional";
    EXPECT_TRUE(manager.listFiles("cfg", std::vector<std::string>{}).empty());
    EXPECT_TRUE(manager.listFiles("").empty());
    EXPECT_EQ(manager.listFiles(temp / "b" / "cfg", std::vector<std::string>{".json"}),
              (std::vector<fs::path>{temp / "b" / "cfg" / "w.json", temp / "b" / "cfg" / "x.json"}));
}

TEST_F(ResourceManagerTest, FileBuffersHoldTheRequestedRange) {
    writeFile(temp / "f.bin", "0123456789");
    auto whole = manager.requestFileBuffer(FileBufferRequest(temp / "f.bin")).get();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(whole.data), whole.size), "0123456789");

    auto middle = manager.requestFileBuffer(FileBufferRequest(temp / "f.bin", 3, 4, nullptr)).get();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(middle.data), middle.size), "3456");

    uint8_t destination[8] = {};
    auto tail = manager.requestFileBuffer(FileBufferRequest(temp / "f.bin", 7, 100, destination)).get();
    EXPECT_EQ(tail.data, destination);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(tail.data), tail.size), "789");
    EXPECT_EQ(tail.storage, nullptr);

    // past the end: no bytes, not a wrapped-around length
    EXPECT_EQ(manager.requestFileBuffer(FileBufferRequest(temp / "f.bin", 20, FileBufferRequest::kWholeFile, nullptr))
                  .get()
                  .size,
              0u);
}

TEST_F(ResourceManagerTest, ReadFailuresArriveThroughTheFuture) {
    auto missing = manager.requestFileBuffer(FileBufferRequest("no/such.bin"));
    EXPECT_EQ(errorOf([&] { missing.get(); }), "Failed to find file: no/such.bin");
    EXPECT_EQ(errorOf([&] { manager.requestFileBuffer(FileBufferRequest("")); }),
              "Trying to load a file with an empty path");
}

TEST_F(ResourceManagerTest, LoadsAMessageAndRefusesBytesThatDoNotParse) {
    google::protobuf::Duration saved;
    saved.set_seconds(83);
    saved.set_nanos(250);
    manager.saveMessage(temp / "lap.bin", saved);

    auto loaded = manager.loadMessageAndWait<google::protobuf::Duration>(temp / "lap.bin");
    EXPECT_EQ(loaded->seconds(), 83);
    EXPECT_EQ(loaded->nanos(), 250);

    writeFile(temp / "cut.bin", std::string("\x0A\x05" "ab", 4));  // a field longer than the file
    EXPECT_EQ(errorOf([&] { manager.loadMessageAndWait<google::protobuf::Duration>(temp / "cut.bin"); }),
              "Couldn't parse message from data");
    EXPECT_EQ(errorOf([&] { manager.loadMessageAndWait<google::protobuf::Duration>(temp / "none.bin"); }),
              "Failed to find file: " + (temp / "none.bin").string());
    EXPECT_EQ(errorOf([&] { manager.loadMessageAndWait<google::protobuf::Duration>(""); }),
              "Trying to load a message with an empty path");
}

TEST_F(ResourceManagerTest, SavingReplacesTheWholeFileAndLeavesNothingElse) {
    writeFile(temp / "d" / "m.bin", std::string(64, 'x'));  // longer than the new content
    google::protobuf::Duration message;
    message.set_seconds(1);
    manager.saveMessage(temp / "d" / "m.bin", message);
    EXPECT_EQ(readFile(temp / "d" / "m.bin"), message.SerializeAsString());
    EXPECT_EQ(test::folderEntries(temp / "d"), "m.bin");
}

TEST_F(ResourceManagerTest, SavingIntoAMissingFolderFails) {
    const fs::path path = temp / "missing" / "m.bin";
    EXPECT_EQ(errorOf([&] { manager.saveMessage(path, google::protobuf::Duration()); }),
              "Couldn't open file " + path.string() + " for writing");
    EXPECT_FALSE(fs::exists(temp / "missing"));
}

TEST_F(ResourceManagerTest, SavingOverAFolderFailsAndKeepsIt) {
    fs::create_directories(temp / "taken" / "inside");
    EXPECT_EQ(errorOf([&] { manager.saveMessage(temp / "taken", google::protobuf::Duration()); }),
              "Couldn't open file " + (temp / "taken").string() + " for writing");
    EXPECT_TRUE(fs::is_directory(temp / "taken" / "inside"));
    EXPECT_EQ(test::folderEntries(temp.path()), "taken");
}

TEST_F(ResourceManagerTest, AnUnreadablePackageIsRefused) {
    EXPECT_EQ(errorOf([&] { manager.mountPackFile(temp / "none.qvpkg"); }), "Couldn't read file table from packfile");
    writeFile(temp / "empty.qvpkg", "");
    EXPECT_EQ(errorOf([&] { manager.mountPackFile(temp / "empty.qvpkg"); }), "Couldn't read file table from packfile");
}

TEST(AtomicFileWriter, AnUncommittedWriteLeavesTheOldFile) {
    TempFolder temp;
    writeFile(temp / "f.txt", "old");
    {
        AtomicFileWriter writer(temp / "f.txt");
        ASSERT_TRUE(writer.isOpen());
        writer.stream() << "half of the new";
    }  // abandoned, as when serialising throws midway
    EXPECT_EQ(readFile(temp / "f.txt"), "old");
    EXPECT_EQ(test::folderEntries(temp.path()), "f.txt");

    AtomicFileWriter writer(temp / "f.txt");
    writer.stream() << "new";
    EXPECT_TRUE(writer.commit());
    EXPECT_EQ(readFile(temp / "f.txt"), "new");
    EXPECT_EQ(test::folderEntries(temp.path()), "f.txt");
}

}  // namespace
}  // namespace qv
