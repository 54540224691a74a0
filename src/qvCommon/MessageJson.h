#pragma once
// Message files in their JSON text form.

#include <google/protobuf/message.h>
#include <google/protobuf/stubs/status.h>

#include <filesystem>

namespace qv {

class ResourceManager;

// Reads the whole file through the resource manager and parses it into message. Returns
// the parser's status; a file that cannot be read throws ResourceException.
google::protobuf::util::Status loadMessageFromJsonFile(ResourceManager& resourceManager,
                                                       const std::filesystem::path& path,
                                                       google::protobuf::Message& message);

// Prints message as indented JSON (every primitive field, schema field names) into the
// file, creating its folder. Returns the printer's status; a file that cannot be written
// throws EditorException "Failed to write on <path>" and keeps its old content.
google::protobuf::util::Status saveMessageAsJsonFile(const std::filesystem::path& path,
                                                     const google::protobuf::Message& message);

}  // namespace qv
