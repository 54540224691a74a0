#include "qvCommon/ResourceManager.h"

#include "support/FileTestSupport.h"
#include "qvCommon/AtomicFileWriter.h"
#include "qvCommonMinimal/Exceptions.h"

#include <google/protobuf/duration.pb.h>
#include "support/ExpectError.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <optional>

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempFolder;
using test::writeFile;

std::string errorOf(const std::function<void()>& action) {
    return test::errorOf<ResourceException>(action);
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
    EXPECT_EQ(manager.listFiles("cfg", std::string("json")), json);
    EXPECT_EQ(manager.listSubdirectories("cfg"), (std::vector<fs::path>{"cfg/deeper"}));
    EXPECT_TRUE(manager.listSubdirectories("nowhere").empty());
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

    auto atEnd = manager.requestFileBuffer(FileBufferRequest(temp / "f.bin", 10, 5, nullptr)).get();
    EXPECT_EQ(atEnd.size, 0u);

    // past the end: an error, not a wrapped-around length
    auto pastEnd =
        manager.requestFileBuffer(FileBufferRequest(temp / "f.bin", 11, FileBufferRequest::kWholeFile, nullptr));
    EXPECT_EQ(errorOf([&] { pastEnd.get(); }), "Request offset 11 lies past the end of " + (temp / "f.bin").string());
}

TEST_F(ResourceManagerTest, AFailedReadFailsOnlyItsOwnRequest) {
    writeFile(temp / "a.bin", "aa");
    writeFile(temp / "b.bin", "bbb");
    std::vector<FileBufferRequest> requests;
    requests.emplace_back(temp / "a.bin");
    requests.emplace_back("no/such.bin");
    requests.emplace_back(temp / "b.bin");
    requests.emplace_back(temp.path());  // a folder is no file to read
    auto futures = manager.requestFileBuffers(std::move(requests));
    ASSERT_EQ(futures.size(), 4u);
    EXPECT_EQ(futures[0].get().size, 2u);
    EXPECT_EQ(errorOf([&] { futures[1].get(); }), "Failed to find file: no/such.bin");
    EXPECT_EQ(futures[2].get().size, 3u);
    EXPECT_EQ(errorOf([&] { futures[3].get(); }), "Failed to open file for reading: " + temp.path().string());
}

TEST_F(ResourceManagerTest, AnEmptyPathRefusesTheWholeBatch) {
    std::vector<FileBufferRequest> requests;
    requests.emplace_back(temp / "a.bin");
    requests.emplace_back("");
    EXPECT_EQ(errorOf([&] { manager.requestFileBuffers(std::move(requests)); }),
              "Trying to load a file with an empty path");
}

TEST_F(ResourceManagerTest, LoadsAMessageAndRefusesBytesThatDoNotParse) {
    google::protobuf::Duration saved;
    saved.set_seconds(83);
    saved.set_nanos(250);
    manager.saveMessage(temp / "lap.bin", saved);

    auto loaded = manager.loadMessage<google::protobuf::Duration>(temp / "lap.bin");
    EXPECT_EQ(loaded->seconds(), 83);
    EXPECT_EQ(loaded->nanos(), 250);

    writeFile(temp / "cut.bin", std::string("\x0A\x05" "ab", 4));  // a field longer than the file
    EXPECT_EQ(errorOf([&] { manager.loadMessage<google::protobuf::Duration>(temp / "cut.bin"); }),
              "Couldn't parse message from data");
    EXPECT_EQ(errorOf([&] { manager.loadMessage<google::protobuf::Duration>(temp / "none.bin"); }),
              "Failed to find file: " + (temp / "none.bin").string());
    EXPECT_EQ(errorOf([&] { manager.loadMessage<google::protobuf::Duration>(""); }),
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

TEST_F(ResourceManagerTest, WritesBytesAsAWholeFile) {
    writeFile(temp / "d" / "f.bin", std::string(64, 'x'));
    const uint8_t bytes[] = {1, 0, 2};
    manager.writeFile(temp / "d" / "f.bin", bytes, sizeof bytes);
    EXPECT_EQ(readFile(temp / "d" / "f.bin"), std::string("\x01\x00\x02", 3));
    EXPECT_EQ(test::folderEntries(temp / "d"), "f.bin");

    const fs::path missing = temp / "missing" / "f.bin";
    EXPECT_EQ(errorOf([&] { manager.writeFile(missing, bytes, sizeof bytes); }),
              "Couldn't open file " + missing.string() + " for writing");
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

std::string octal(fs::perms mode) { return fmt::format("{:04o}", static_cast<unsigned>(mode)); }

// The temporary holds the new content before the rename, so it must be no more readable
// than the file it replaces.
TEST(AtomicFileWriter, TheTemporaryIsBornWithTheTargetsMode) {
    TempFolder temp;
    // What a plain new file gets here: the writer's default, and the umask to allow for.
    writeFile(temp / "plain", "");
    const fs::perms newFile = fs::status(temp / "plain").permissions();
    fs::remove(temp / "plain");

    struct Case {
        const char* what;
        std::optional<fs::perms> target;  // none: no file yet
        fs::perms temporary;              // before the umask
    } cases[] = {
        {"private file stays private", fs::perms(0600), fs::perms(0600)},
        {"group may read, others not", fs::perms(0640), fs::perms(0640)},
        {"read-only file: the owner still writes the temporary", fs::perms(0444), fs::perms(0644)},
        {"new file as the writer made them before", std::nullopt, fs::perms(0666)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path target = temp / "f.txt";
        fs::remove(target);
        if (c.target) {
            writeFile(target, "old");
            fs::permissions(target, *c.target);
        }
        AtomicFileWriter writer(target);
        ASSERT_TRUE(writer.isOpen());
        fs::path temporary;
        for (const auto& entry : fs::directory_iterator(temp.path())) {
            if (entry.path() != target) temporary = entry.path();
        }
        ASSERT_FALSE(temporary.empty());
        EXPECT_EQ(octal(fs::status(temporary).permissions()), octal(c.temporary & newFile));

        writer.stream() << "new";
        ASSERT_TRUE(writer.commit());
        EXPECT_EQ(readFile(target), "new");
        if (c.target) {
            EXPECT_EQ(octal(fs::status(target).permissions()), octal(*c.target));
        }
    }
}

}  // namespace
}  // namespace qv
