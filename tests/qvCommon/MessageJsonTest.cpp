#include "qvCommon/MessageJson.h"

#include "support/CapturedLog.h"
#include "support/FileTestSupport.h"
#include "qvCommon/ResourceManager.h"
#include "qvCommonMinimal/Exceptions.h"

#include <google/protobuf/duration.pb.h>
#include <google/protobuf/source_context.pb.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempFolder;
using test::writeFile;

bool logged(const test::CapturedLog& log, const std::string& logger, const std::string& message) {
    auto lines = log.lines();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const auto& line) { return line.logger == logger && line.message == message; });
}

class MessageJsonTest : public ::testing::Test {
protected:
    TempFolder temp;
    ResourceManager manager{{}};
    test::CapturedLog log;
};

TEST_F(MessageJsonTest, SavesEveryFieldUnderItsSchemaNameAndReadsItBack) {
    const fs::path path = temp / "new" / "folder" / "ctx.json";
    google::protobuf::SourceContext empty;
    ASSERT_TRUE(saveMessageAsJsonFile(path, empty).ok());
    EXPECT_NE(readFile(path).find("\"file_name\": \"\""), std::string::npos) << readFile(path);
    EXPECT_TRUE(logged(log, "others", "google.protobuf.SourceContext saved into " + path.string()));

    google::protobuf::SourceContext saved;
    saved.set_file_name("track.proto");
    ASSERT_TRUE(saveMessageAsJsonFile(path, saved).ok());
    google::protobuf::SourceContext loaded;
    ASSERT_TRUE(loadMessageFromJsonFile(manager, path, loaded).ok());
    EXPECT_EQ(loaded.file_name(), "track.proto");
    EXPECT_TRUE(logged(log, "ui", path.string() + " loaded into google.protobuf.SourceContext"));
}

TEST_F(MessageJsonTest, TextThatDoesNotParseIsAnErrorStatus) {
    writeFile(temp / "bad.json", "{\"file_name\": ");
    google::protobuf::SourceContext message;
    message.set_file_name("kept");
    auto status = loadMessageFromJsonFile(manager, temp / "bad.json", message);
    EXPECT_FALSE(status.ok());
    EXPECT_EQ(message.file_name(), "kept");
    EXPECT_TRUE(logged(log, "ui",
                       (temp / "bad.json").string() + " can't be loaded into google.protobuf.SourceContext (" +
                           status.ToString() + ")"));
}

TEST_F(MessageJsonTest, AMessageThatCannotBePrintedWritesNothing) {
    google::protobuf::Duration outOfRange;
    outOfRange.set_seconds(400000000000);  // beyond what the JSON form allows
    auto status = saveMessageAsJsonFile(temp / "d.json", outOfRange);
    EXPECT_FALSE(status.ok());
    EXPECT_FALSE(fs::exists(temp / "d.json"));
    EXPECT_TRUE(logged(log, "others",
                       "google.protobuf.Duration can't be saved into " + (temp / "d.json").string() + " (" +
                           status.ToString() + ")"));
}

TEST_F(MessageJsonTest, AFileThatCannotBeWrittenIsAnEditorError) {
    fs::create_directories(temp / "taken.json");
    try {
        saveMessageAsJsonFile(temp / "taken.json", google::protobuf::SourceContext());
        FAIL() << "expected EditorException";
    } catch (const EditorException& e) {
        EXPECT_EQ(std::string(e.what()), "Failed to write on " + (temp / "taken.json").string());
    }
    EXPECT_EQ(test::folderEntries(temp.path()), "taken.json");
}

}  // namespace
}  // namespace qv
