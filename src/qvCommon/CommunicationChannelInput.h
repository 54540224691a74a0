#pragma once
// The interface through which every part of the program hands a message to a named channel.

#include <google/protobuf/message.h>
#include <spdlog/common.h>

#include <cstdint>
#include <memory>
#include <string>

namespace qv {

using MessagePtr = std::unique_ptr<google::protobuf::Message>;

class CommunicationChannelInput {
public:
    virtual ~CommunicationChannelInput() = default;

    virtual const std::string& getName() const = 0;

    // The channel may move the message out of the pointer; what it leaves there stays the
    // submitter's to destroy.
    virtual void submit(MessagePtr&& message, spdlog::source_loc location) = 0;

    // Only channels that answer give this a meaning; the rest leave the message and say -1.
    virtual int32_t submitWithResult(MessagePtr&& /*message*/, spdlog::source_loc /*location*/) { return -1; }

    virtual void submitDirectCommand(MessagePtr&& message, const spdlog::source_loc& location) {
        submit(std::move(message), location);
    }
};

}  // namespace qv
