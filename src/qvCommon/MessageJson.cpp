#include "qvCommon/MessageJson.h"

#include "qvCommon/AtomicFileWriter.h"
#include "qvCommon/ResourceManager.h"
#include "qvCommonMinimal/Exceptions.h"
#include "qvCommonMinimal/FileSystem.h"
#include "qvCommonMinimal/Log.h"

#include <fmt/format.h>
#include <google/protobuf/util/json_util.h>

#include <string>

namespace fs = std::filesystem;
using google::protobuf::util::Status;

namespace qv {

Status loadMessageFromJsonFile(ResourceManager& resourceManager, const fs::path& path,
                               google::protobuf::Message& message) {
    FileBuffer buffer = resourceManager.requestFileBuffer(FileBufferRequest(path)).get();
    const std::string text(reinterpret_cast<const char*>(buffer.data), buffer.size);
    Status status = google::protobuf::util::JsonStringToMessage(text, &message);
    auto& log = getCategoryLogger(LogCategory::ui);
    if (status.ok()) {
        log->info("{} loaded into {}", path.string(), message.GetTypeName());
    } else {
        log->info("{} can't be loaded into {} ({})", path.string(), message.GetTypeName(), status.ToString());
    }
    return status;
}

Status saveMessageAsJsonFile(const fs::path& path, const google::protobuf::Message& message) {
    const fs::path file = normalizePath(path);
    if (file.has_parent_path() && !pathExists(file.parent_path())) createDirectories(file.parent_path());

    google::protobuf::util::JsonPrintOptions options;
    options.add_whitespace = true;
    options.always_print_primitive_fields = true;
    options.preserve_proto_field_names = true;
    std::string text;
    Status status = google::protobuf::util::MessageToJsonString(message, &text, options);
    auto& log = getCategoryLogger(LogCategory::others);
    if (!status.ok()) {
        log->info("{} can't be saved into {} ({})", message.GetTypeName(), file.string(), status.ToString());
        return status;
    }

    // Not being able to write is as much a failure as a stream error midway; neither may
    // pass for a save.
    bool written = false;
    try {
        AtomicFileWriter writer(file, std::ios::out);
        written = writer.isOpen() && writer.stream().write(text.data(), static_cast<std::streamsize>(text.size())) &&
                  writer.commit();
    } catch (const std::exception&) {
        written = false;
    }
    if (!written) throw EditorException(fmt::format("Failed to write on {}", file.string()));
    log->info("{} saved into {}", message.GetTypeName(), file.string());
    return Status();
}

}  // namespace qv
