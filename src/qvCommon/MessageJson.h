#pragma once
// Messages as JSON text and JSON files. Every JSON text the program makes from a message
// comes from here, so all of them share one shape: indented, every primitive field printed,
// enums by name, fields under their schema names. Reading refuses unknown fields.

#include <google/protobuf/message.h>
#include <google/protobuf/stubs/status.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace qv {

class ResourceManager;

// The message's JSON text, or nothing when the converter refuses the message (its reason
// goes to *error when given). A refusal is never handed out as if it were JSON.
std::optional<std::string> messageToJson(const google::protobuf::Message& message, std::string* error = nullptr);

// Appends the message's JSON text to out. Returns false (out untouched) when it cannot be converted.
bool copyMessageAsJson(const google::protobuf::Message& message, std::string& out);

// Parses json (outside input) into message, replacing its contents. Returns false and
// leaves the message as it was when the text is refused.
bool pasteMessageFromJson(const std::string& json, google::protobuf::Message& message);

// Reads the whole file through the resource manager and parses it into message. Returns
// the parser's status; a file that cannot be read throws ResourceException.
google::protobuf::util::Status loadMessageFromJsonFile(ResourceManager& resourceManager,
                                                       const std::filesystem::path& path,
                                                       google::protobuf::Message& message);

// Writes the message's JSON text into the file, creating its folders. Returns the
// converter's status (nothing is written when it fails); a file that cannot be opened or
// written throws EditorException "Failed to write on <path>" and keeps its old content.
google::protobuf::util::Status saveMessageToJsonFile(const std::filesystem::path& path,
                                                     const google::protobuf::Message& message);

// Older name of saveMessageToJsonFile, kept for its callers.
inline google::protobuf::util::Status saveMessageAsJsonFile(const std::filesystem::path& path,
                                                            const google::protobuf::Message& message) {
    return saveMessageToJsonFile(path, message);
}

// Logs title and then the message's JSON text line by line on the category's logger.
void logMessageAsJson(std::int32_t category, const std::string& title, const google::protobuf::Message& message);

}  // namespace qv
