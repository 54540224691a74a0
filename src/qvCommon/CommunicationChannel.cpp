// Message channels: the per-message log filter with its flags, display names of messages,
// packed-type helpers and the masking of credentials in payload log lines.

#include "qvCommon/AnyTypeUrl.h"
#include "qvCommon/LogFormat.h"
#include "qvCommon/MessageExchange.h"
#include "qvCommonMinimal/CommaList.h"

#include <gflags/gflags.h>
#include <google/protobuf/descriptor.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string_view>
#include <unordered_set>

DEFINE_string(messages_to_ignore, "", "Messages to ignore");
DEFINE_string(messages_to_log, "", "Messages to log");

namespace qv {

namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;

std::unordered_set<std::string> splitTypeList(const std::string& text) {
    std::vector<std::string> names = splitCommaList(text);
    return {names.begin(), names.end()};
}

struct LogFilter {
    std::unordered_set<std::string> logSet = splitTypeList(FLAGS_messages_to_log);
    std::unordered_set<std::string> ignoreSet = splitTypeList(FLAGS_messages_to_ignore);
};

std::string typeUrlPrefix() { return std::string(kAnyTypeUrlHost); }

// Built during static initialisation, before any channel exists.
const std::string kTypeUrlPrefix = typeUrlPrefix();

bool isCredentialField(const FieldDescriptor* field) {
    if (field->cpp_type() != FieldDescriptor::CPPTYPE_STRING) return false;
    std::string name = field->name();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    for (std::string_view word : {"token", "password", "secret", "ticket"}) {
        if (name.find(word) != std::string::npos) return true;
    }
    return false;
}

constexpr const char* kMask = "***";

// Depth bound stops a malicious or cyclic nesting of packed messages.
bool maskCredentials(Message& message, int depth) {
    if (depth > 32) return false;
    const Descriptor* descriptor = message.GetDescriptor();
    const auto* reflection = message.GetReflection();
    bool changed = false;
    if (descriptor->full_name() == "google.protobuf.Any") {
        auto& any = static_cast<google::protobuf::Any&>(message);
        const Descriptor* packed = getAnyPackedDescriptor(any);
        if (packed == nullptr) return false;
        const Message* prototype = google::protobuf::MessageFactory::generated_factory()->GetPrototype(packed);
        if (prototype == nullptr) return false;
        std::unique_ptr<Message> inner(prototype->New());
        if (!any.UnpackTo(inner.get()) || !maskCredentials(*inner, depth + 1)) return false;
        any.PackFrom(*inner);
        return true;
    }
    std::vector<const FieldDescriptor*> fields;
    reflection->ListFields(message, &fields);
    for (const FieldDescriptor* field : fields) {
        if (isCredentialField(field)) {
            if (field->is_repeated()) {
                for (int i = 0; i < reflection->FieldSize(message, field); ++i)
                    reflection->SetRepeatedString(&message, field, i, kMask);
            } else {
                reflection->SetString(&message, field, kMask);
            }
            changed = true;
        } else if (field->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE) {
            if (field->is_repeated()) {
                for (int i = 0; i < reflection->FieldSize(message, field); ++i)
                    changed |= maskCredentials(*reflection->MutableRepeatedMessage(&message, field, i), depth + 1);
            } else {
                changed |= maskCredentials(*reflection->MutableMessage(&message, field), depth + 1);
            }
        }
    }
    return changed;
}

}  // namespace

bool shouldLogMessage(const Message* message) {
    static const LogFilter filter;
    if (message == nullptr) return false;
    const std::string& name = message->GetDescriptor()->name();
    if (!filter.logSet.empty()) return filter.logSet.contains(name);
    if (filter.ignoreSet.empty()) return true;
    return !filter.ignoreSet.contains(name);
}

NameId envelopeDisplayName(const Descriptor* envelope, const std::string& typeUrl) {
    std::string text = envelope->name() + "/";
    if (typeUrl.compare(0, kAnyTypeUrlHost.size(), kAnyTypeUrlHost) == 0 && typeUrl.size() >= kAnyTypeUrlHost.size()) {
        if (typeUrl.size() > kAnyTypeUrlHost.size() + 1) text += typeUrl.substr(kAnyTypeUrlHost.size() + 1);
    } else {
        text += typeUrl;
    }
    return NameId::intern(text);
}

NameId messageDisplayName(const Message* message) {
    if (message == nullptr) return NameId::intern("");
    static const std::pair<std::string, std::string> kEnvelopes[] = {{"BackendMessage", "msg"},
                                                                      {"CommunicationCommand", "any"}};
    const Descriptor* descriptor = message->GetDescriptor();
    for (const auto& [envelope, fieldName] : kEnvelopes) {
        if (descriptor->name() != envelope) continue;
        const FieldDescriptor* field = descriptor->FindFieldByName(fieldName);
        if (field == nullptr || field->cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE ||
            field->message_type()->full_name() != "google.protobuf.Any" || field->is_repeated())
            continue;
        const auto& any =
            static_cast<const google::protobuf::Any&>(message->GetReflection()->GetMessage(*message, field));
        return envelopeDisplayName(descriptor, any.type_url());
    }
    return NameId::intern(descriptor->name());
}

std::string describeMessage(const Message* message) { return messageDisplayName(message).toString(); }

std::string messagePayloadLogText(const Message* message) {
    if (message == nullptr) return fmt::format("{}", logText(nullptr));
    std::unique_ptr<Message> masked(message->New());
    masked->CopyFrom(*message);
    if (!maskCredentials(*masked, 0)) return fmt::format("{}", logText(message));
    return fmt::format("{}", logText(masked.get()));
}

bool isAnyOfType(const google::protobuf::Any& any, const Descriptor* descriptor) {
    const std::string& url = any.type_url();
    const std::string& fullName = descriptor->full_name();
    return url.size() == kTypeUrlPrefix.size() + 1 + fullName.size() &&
           url.compare(0, kTypeUrlPrefix.size(), kTypeUrlPrefix) == 0 && url[kTypeUrlPrefix.size()] == '/' &&
           url.compare(kTypeUrlPrefix.size() + 1, std::string::npos, fullName) == 0;
}

const Descriptor* getAnyPackedDescriptor(const google::protobuf::Any& any) {
    const size_t skip = kTypeUrlPrefix.size() + 1;
    const std::string rest = any.type_url().size() > skip ? any.type_url().substr(skip) : std::string();
    if (rest == "google.protobuf.Any") return nullptr;
    return google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName(rest);
}

void logChannelMessage(const std::string& channelName, const char* action, const Message& message,
                       const spdlog::source_loc& location) {
    auto& logger = getMessagesLogger();
    if (logger->should_log(spdlog::level::info))
        logger->log(location, spdlog::level::info, "{}: {} command {}", channelName, action, describeMessage(&message));
    if (logger->should_log(spdlog::level::debug))
        logger->debug("{}: {} command payload {}", channelName, action, messagePayloadLogText(&message));
}

}  // namespace qv
