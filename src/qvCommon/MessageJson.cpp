#include "qvCommon/MessageJson.h"

#include "qvCommon/AtomicFileWriter.h"
#include "qvCommon/ResourceManager.h"
#include "qvCommonMinimal/Exceptions.h"
#include "qvCommonMinimal/FileSystem.h"
#include "qvCommonMinimal/Log.h"

#include <fmt/format.h>
#include <google/protobuf/util/json_util.h>

#include <memory>
#include <string>

namespace fs = std::filesystem;
using google::protobuf::util::Status;

namespace qv {
namespace {

google::protobuf::util::JsonPrintOptions printOptions() {
    google::protobuf::util::JsonPrintOptions options;
    options.add_whitespace = true;
    options.always_print_primitive_fields = true;
    options.always_print_enums_as_ints = false;
    options.preserve_proto_field_names = true;
    return options;
}

google::protobuf::util::JsonParseOptions parseOptions() {
    google::protobuf::util::JsonParseOptions options;
    options.ignore_unknown_fields = false;
    options.case_insensitive_enum_parsing = false;
    return options;
}

// Paths in log lines are quoted so that spaces and odd characters stay visible.
std::string quoted(const fs::path& path) {
    std::string text = "\"";
    for (char c : path.string()) {
        if (c == '\\' || c == '"') text.push_back('\\');
        text.push_back(c);
    }
    text.push_back('"');
    return text;
}

std::string reason(const Status& status) { return std::string(status.message()); }

}  // namespace

std::optional<std::string> messageToJson(const google::protobuf::Message& message, std::string* error) {
    std::string text;
    const Status status = google::protobuf::util::MessageToJsonString(message, &text, printOptions());
    if (!status.ok()) {
        if (error) *error = reason(status);
        return std::nullopt;
    }
    return text;
}

bool copyMessageAsJson(const google::protobuf::Message& message, std::string& out) {
    auto& log = getCategoryLogger(LogCategory::others);
    std::string error;
    const auto text = messageToJson(message, &error);
    if (!text) {
        log->info("{} can't be copied ({})", message.GetTypeName(), error);
        return false;
    }
    out += *text;
    log->info("{} copied", message.GetTypeName());
    return true;
}

bool pasteMessageFromJson(const std::string& json, google::protobuf::Message& message) {
    auto& log = getCategoryLogger(LogCategory::others);
    // Parsed into a scratch copy so a refused text leaves the message as it was.
    std::unique_ptr<google::protobuf::Message> parsed(message.New());
    const Status status = google::protobuf::util::JsonStringToMessage(json, parsed.get(), parseOptions());
    if (!status.ok()) {
        log->info("{} can't be pasted ({})", message.GetTypeName(), reason(status));
        return false;
    }
    message.CopyFrom(*parsed);
    log->info("{} pasted", message.GetTypeName());
    return true;
}

Status loadMessageFromJsonFile(ResourceManager& resourceManager, const fs::path& path,
                               google::protobuf::Message& message) {
    FileBuffer buffer = resourceManager.requestFileBuffer(FileBufferRequest(path)).get();
    const std::string text(reinterpret_cast<const char*>(buffer.data), buffer.size);
    std::unique_ptr<google::protobuf::Message> parsed(message.New());
    const Status status = google::protobuf::util::JsonStringToMessage(text, parsed.get(), parseOptions());
    auto& log = getCategoryLogger(LogCategory::ui);
    if (status.ok()) {
        message.CopyFrom(*parsed);
        log->info("{} loaded into {}", quoted(path), message.GetTypeName());
    } else {
        log->info("{} can't be loaded into {} ({})", quoted(path), message.GetTypeName(), reason(status));
    }
    return status;
}

Status saveMessageToJsonFile(const fs::path& path, const google::protobuf::Message& message) {
    const fs::path file = normalizePath(path);
    if (file.has_parent_path() && !pathExists(file.parent_path())) createDirectories(file.parent_path());

    std::string text;
    const Status status = google::protobuf::util::MessageToJsonString(message, &text, printOptions());
    auto& log = getCategoryLogger(LogCategory::others);
    if (!status.ok()) {
        log->info("{} can't be saved into {} ({})", message.GetTypeName(), quoted(file), reason(status));
        return status;
    }

    // Not being able to open the file is as much a failure as a stream error midway;
    // neither may pass for a save.
    bool written = false;
    try {
        AtomicFileWriter writer(file, std::ios::out);
        written = writer.isOpen() && writer.stream().write(text.data(), static_cast<std::streamsize>(text.size())) &&
                  writer.commit();
    } catch (const std::exception&) {
        written = false;
    }
    if (!written) throw EditorException(fmt::format("Failed to write on {}", quoted(file)));
    log->info("{} saved into {}", message.GetTypeName(), quoted(file));
    return status;
}

void logMessageAsJson(std::int32_t category, const std::string& title, const google::protobuf::Message& message) {
    const auto loggerCategory = static_cast<LogCategory>(category);
    getCategoryLogger(loggerCategory)->info("{}", title);
    std::string error;
    const auto text = messageToJson(message, &error);
    if (!text) {
        getCategoryLogger(loggerCategory)->info("{} can't be converted to JSON ({})", message.GetTypeName(), error);
        return;
    }
    std::size_t start = 0;
    while (start <= text->size()) {
        std::size_t end = text->find('\n', start);
        if (end == std::string::npos) end = text->size();
        if (end > start) getCategoryLogger(loggerCategory)->info("{}", text->substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace qv
