#pragma once
// What all channels share: the log filter, display names of messages, packed-type tests and
// the typed registration and forwarding helpers.

#include "qvCommon/CommunicationChannel.h"
#include "qvCommon/NameId.h"
#include "qvCommonMinimal/Log.h"

#include <google/protobuf/any.pb.h>
#include <google/protobuf/message.h>
#include <spdlog/common.h>

#include <functional>
#include <memory>
#include <string>

namespace qv {

// Whether the channels log this message, from the flags messages_to_log and
// messages_to_ignore as they were at the first call. Null is never logged.
bool shouldLogMessage(const google::protobuf::Message* message);

// Envelopes (CommunicationCommand, BackendMessage) are named with their packed type:
// "CommunicationCommand/CarSetupCommand". Null gives the empty name.
NameId messageDisplayName(const google::protobuf::Message* message);
NameId envelopeDisplayName(const google::protobuf::Descriptor* envelope, const std::string& typeUrl);
std::string describeMessage(const google::protobuf::Message* message);

// The message's compact JSON for the payload log lines, with the values of credential
// fields (tokens, passwords, secrets; also inside packed messages) masked.
std::string messagePayloadLogText(const google::protobuf::Message* message);

bool isAnyOfType(const google::protobuf::Any& any, const google::protobuf::Descriptor* descriptor);
const google::protobuf::Descriptor* getAnyPackedDescriptor(const google::protobuf::Any& any);

// Logs the two lines of an accepted message ("submitted command" or "executing command").
void logChannelMessage(const std::string& channelName, const char* action, const google::protobuf::Message& message,
                       const spdlog::source_loc& location);

namespace MessageExchange {

template <typename T>
size_t registerHandler(CommunicationChannel& channel, std::function<void(const T&)> handler,
                       spdlog::source_loc location) {
    const google::protobuf::Descriptor* type = T::descriptor();
    getMessagesLogger()->log(location, spdlog::level::info, "{}: Registering handler for message type {}",
                             channel.getName(), type->name());
    // Dispatch compares descriptors before calling, so the cast cannot miss.
    auto wrapper = [typed = std::move(handler)](const google::protobuf::Message& message) {
        typed(static_cast<const T&>(message));
    };
    return channel.addHandler({type, std::move(wrapper)});
}

template <typename T>
void FwdToChannel(const T& message, CommunicationChannelInput* target) {
    getMessagesLogger()->info("FwdToChannel<{}>: forwarding to {}", T::descriptor()->name(), target->getName());
    MessagePtr copy = std::make_unique<T>(message);
    target->submit(std::move(copy), spdlog::source_loc{"qvCommon\\MessageExchange", 42, "FwdToChannel"});
}

}  // namespace MessageExchange

}  // namespace qv
