#include "qvCommon/MessageJson.h"

#include "support/CapturedLog.h"
#include "support/FileTestSupport.h"
#include "qvCommon/ResourceManager.h"
#include "qvCommonMinimal/Exceptions.h"
#include "qvCommonMinimal/Log.h"

#include "Customization.pb.h"

#include <google/protobuf/duration.pb.h>
#include <google/protobuf/source_context.pb.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempFolder;
using test::writeFile;

std::string quoted(const fs::path& path) { return "\"" + path.string() + "\""; }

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
    EXPECT_TRUE(logged(log, "others", "google.protobuf.SourceContext saved into " + quoted(path)));

    google::protobuf::SourceContext saved;
    saved.set_file_name("track.proto");
    ASSERT_TRUE(saveMessageAsJsonFile(path, saved).ok());
    google::protobuf::SourceContext loaded;
    ASSERT_TRUE(loadMessageFromJsonFile(manager, path, loaded).ok());
    EXPECT_EQ(loaded.file_name(), "track.proto");
    EXPECT_TRUE(logged(log, "ui", quoted(path) + " loaded into google.protobuf.SourceContext"));
}

TEST_F(MessageJsonTest, TextThatDoesNotParseIsAnErrorStatus) {
    writeFile(temp / "bad.json", "{\"file_name\": ");
    google::protobuf::SourceContext message;
    message.set_file_name("kept");
    auto status = loadMessageFromJsonFile(manager, temp / "bad.json", message);
    EXPECT_FALSE(status.ok());
    EXPECT_EQ(message.file_name(), "kept");
    EXPECT_TRUE(logged(log, "ui",
                       quoted(temp / "bad.json") + " can't be loaded into google.protobuf.SourceContext (" +
                           std::string(status.message()) + ")"));
}

TEST_F(MessageJsonTest, AMessageThatCannotBePrintedWritesNothing) {
    google::protobuf::Duration outOfRange;
    outOfRange.set_seconds(400000000000);  // beyond what the JSON form allows
    auto status = saveMessageToJsonFile(temp / "d.json", outOfRange);
    EXPECT_FALSE(status.ok());
    EXPECT_FALSE(fs::exists(temp / "d.json"));
    EXPECT_TRUE(logged(log, "others",
                       "google.protobuf.Duration can't be saved into " + quoted(temp / "d.json") + " (" +
                           std::string(status.message()) + ")"));
}

TEST_F(MessageJsonTest, AFileThatCannotBeWrittenIsAnEditorError) {
    fs::create_directories(temp / "taken.json");
    try {
        saveMessageToJsonFile(temp / "taken.json", google::protobuf::SourceContext());
        FAIL() << "expected EditorException";
    } catch (const EditorException& e) {
        EXPECT_EQ(std::string(e.what()), "Failed to write on " + quoted(temp / "taken.json"));
    }
    EXPECT_EQ(test::folderEntries(temp.path()), "taken.json");
}

TEST_F(MessageJsonTest, JsonKeepsSchemaNamesDefaultsAndEnumNames) {
    CarFinalStates state;
    state.set_path("parts/wing");
    const std::string json = messageToJson(state).value();
    // Defaults are printed, under the schema spelling, enums by name.
    EXPECT_NE(json.find("\"path\": \"parts/wing\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"design\": \"\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"type\": \"CarPartType_None\""), std::string::npos) << json;

    CarFinalStateData data;
    data.add_parts()->set_type(CarPartType_Exterior_FrontBumper);
    const std::string dataJson = messageToJson(data).value();
    EXPECT_NE(dataJson.find("\"car_data\": \"\""), std::string::npos) << dataJson;
    EXPECT_NE(dataJson.find("\"ballast\": 0"), std::string::npos) << dataJson;
    EXPECT_NE(dataJson.find("\"default_car_number\""), std::string::npos) << dataJson;
    EXPECT_EQ(dataJson.find("defaultCarNumber"), std::string::npos) << dataJson;
    EXPECT_NE(dataJson.find("\"CarPartType_Exterior_FrontBumper\""), std::string::npos) << dataJson;
    EXPECT_EQ(dataJson.find("\"type\": 2"), std::string::npos) << dataJson;

    // What is printed reads back to the same message.
    CarFinalStateData back;
    ASSERT_TRUE(pasteMessageFromJson(dataJson, back));
    EXPECT_EQ(back.SerializeAsString(), data.SerializeAsString());
}

TEST_F(MessageJsonTest, RefusedConversionIsNeverHandedOutAsJson) {
    google::protobuf::Duration outOfRange;
    outOfRange.set_seconds(400000000000);
    std::string error;
    EXPECT_FALSE(messageToJson(outOfRange, &error).has_value());
    EXPECT_FALSE(error.empty());

    std::string out = "prefix";
    EXPECT_FALSE(copyMessageAsJson(outOfRange, out));
    EXPECT_EQ(out, "prefix");
    EXPECT_TRUE(logged(log, "others", "google.protobuf.Duration can't be copied (" + error + ")"));

    google::protobuf::Duration fine;
    fine.set_seconds(3);
    ASSERT_TRUE(copyMessageAsJson(fine, out));
    EXPECT_EQ(out, "prefix\"3s\"");
    EXPECT_TRUE(logged(log, "others", "google.protobuf.Duration copied"));
}

TEST_F(MessageJsonTest, PasteRefusesBadTextAndKeepsTheMessage) {
    const struct {
        const char* what;
        const char* json;
    } refused[] = {
        {"unknown field", R"({"path": "a", "colour": 3})"},
        {"enum name in the wrong case", R"({"type": "carparttype_exterior_body"})"},
        {"unknown enum name", R"({"type": "CarPartType_Nothing"})"},
        {"not JSON", R"({"path": )"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        CarFinalStates state;
        state.set_path("kept");
        state.set_design("kept too");
        EXPECT_FALSE(pasteMessageFromJson(c.json, state));
        EXPECT_EQ(state.path(), "kept");
        EXPECT_EQ(state.design(), "kept too");
        const auto lines = log.messages();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().rfind("CarFinalStates can't be pasted (", 0), 0u) << lines.back();
        EXPECT_GT(lines.back().size(), std::string("CarFinalStates can't be pasted ()").size());
    }

    CarFinalStates state;
    state.set_design("replaced");
    ASSERT_TRUE(pasteMessageFromJson(R"({"path": "parts/wing", "type": "CarPartType_Exterior_Body"})", state));
    EXPECT_EQ(state.path(), "parts/wing");
    EXPECT_EQ(state.design(), "");
    EXPECT_EQ(state.type(), CarPartType_Exterior_Body);
    EXPECT_TRUE(logged(log, "others", "CarFinalStates pasted"));
}

TEST_F(MessageJsonTest, LoadRefusesUnknownFields) {
    writeFile(temp / "extra.json", R"({"file_name": "a", "line": 4})");
    google::protobuf::SourceContext message;
    EXPECT_FALSE(loadMessageFromJsonFile(manager, temp / "extra.json", message).ok());
    EXPECT_EQ(message.file_name(), "");
}

TEST_F(MessageJsonTest, SaveQuotesOddPathsAndCreatesMissingFolders) {
    const fs::path path = temp / "outer" / "in\"ner" / "a.json";
    ASSERT_TRUE(saveMessageToJsonFile(path, google::protobuf::SourceContext()).ok());
    EXPECT_TRUE(fs::is_regular_file(path));
    std::string escaped = path.string();
    escaped.replace(escaped.find("in\"ner"), 6, "in\\\"ner");
    EXPECT_TRUE(logged(log, "others", "google.protobuf.SourceContext saved into \"" + escaped + "\""));
}

TEST_F(MessageJsonTest, LogMessageAsJsonWritesTitleThenEachNonEmptyLine) {
    CarFinalStates state;
    state.set_path("parts/wing");
    logMessageAsJson(static_cast<std::int32_t>(LogCategory::rendering), "Settings", state);

    const std::string json = messageToJson(state).value();
    std::vector<std::string> expected{"Settings"};
    std::size_t start = 0;
    for (std::size_t end; (end = json.find('\n', start)) != std::string::npos; start = end + 1)
        expected.push_back(json.substr(start, end - start));
    if (start < json.size()) expected.push_back(json.substr(start));

    std::vector<std::string> got;
    for (const auto& line : log.lines()) {
        if (line.logger != getCategoryLogger(LogCategory::rendering)->name()) continue;
        EXPECT_NE(line.message, "");
        got.push_back(line.message);
    }
    EXPECT_EQ(got, expected);
}

}  // namespace
}  // namespace qv
