#include "qvCommon/LogFormat.h"

#include "LogicScene.pb.h"

#include <google/protobuf/message.h>
#include <google/protobuf/util/json_util.h>

namespace qv {

std::ostream& operator<<(std::ostream& os, const Guid& guid) { return os << guid.toString(); }

std::ostream& streamMessage(std::ostream& os, const google::protobuf::Message* message) {
    if (message == nullptr) return os << "(null)";
    google::protobuf::util::JsonPrintOptions options;
    options.add_whitespace = false;
    options.always_print_primitive_fields = true;
    options.always_print_enums_as_ints = false;
    options.preserve_proto_field_names = true;
    std::string json;
    const auto status = google::protobuf::util::MessageToJsonString(*message, &json, options);
    if (!status.ok()) return os << "<Error while serializing: " << std::string(status.message()) << ">";
    return os << json;
}

std::ostream& operator<<(std::ostream& os, MessageLogText text) { return streamMessage(os, text.message); }

void logMatrix(LogCategory category, std::string title, const glm::mat4& m) {
    getCategoryLogger(category)->info("{}\n{} {} {} {}\n{} {} {} {}\n{} {} {} {}\n{} {} {} {}", title,  //
                                      m[0][0], m[1][0], m[2][0], m[3][0],                             //
                                      m[0][1], m[1][1], m[2][1], m[3][1],                             //
                                      m[0][2], m[1][2], m[2][2], m[3][2],                             //
                                      m[0][3], m[1][3], m[2][3], m[3][3]);
}

}  // namespace qv

std::ostream& operator<<(std::ostream& os, const PGUID& id) { return os << qv::toGuid(id); }
