#include "qvCommon/CommunicationChannelQueue.h"

#include "qvCommon/MessageExchange.h"
#include "qvCommonMinimal/Exceptions.h"

#include <fmt/format.h>

namespace qv {

CommunicationChannelQueue::CommunicationChannelQueue(std::string name) : name_(std::move(name)) {}

CommunicationChannelQueue::~CommunicationChannelQueue() = default;

void CommunicationChannelQueue::submit(MessagePtr&& message, spdlog::source_loc location) {
    if (!message) throw UnexpectedNullptrException(fmt::format("CommunicationChannelQueue '{}' received null msg", name_));
    if (shouldLogMessage(message.get())) logChannelMessage(name_, "submitted", *message, location);
    pending_.push_back(std::move(message));
}

uint32_t CommunicationChannelQueue::executeMessages() {
    uint32_t count = 0;
    // Re-tested after every message: what handlers submit meanwhile runs in this call.
    while (!pending_.empty()) {
        MessagePtr message = std::move(pending_.front());
        pending_.pop_front();
        const bool logged = shouldLogMessage(message.get());
        if (logged) logChannelMessage(name_, "executing", *message, {});

        const google::protobuf::Descriptor* type = message->GetDescriptor();
        bool handled = false;
        for (size_t i = 0; i < handlers_.size(); ++i) {  // index: a handler may register more
            if (handlers_[i].type != type) continue;
            handled = true;
            handlers_[i].handler(*message);
            ++count;
        }
        if (handled) continue;

        if (relayTarget_ != nullptr) {
            if (logged)
                getMessagesLogger()->info("{}: relaying {} to {}", name_, type->name(), relayTarget_->getName());
            relayTarget_->submit(std::move(message),
                                 spdlog::source_loc{"qvCommon\\CommunicationChannelQueue", 64, "executeMessages"});
        } else {
            getMessagesLogger()->error("{}: doesn't implement message handler for message {}", name_, type->name());
        }
    }
    return count;
}

void CommunicationChannelQueue::clearHandlers() {
    CommunicationChannel::clearHandlers();
    pending_.clear();
}

}  // namespace qv
