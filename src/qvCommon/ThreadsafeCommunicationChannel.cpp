#include "qvCommon/ThreadsafeCommunicationChannel.h"

#include "qvCommon/MessageExchange.h"
#include "qvCommonMinimal/Exceptions.h"

#include <fmt/format.h>

namespace qv {

ThreadsafeCommunicationChannel::ThreadsafeCommunicationChannel(const std::string& name) : name_(name), queue_(1024) {}

ThreadsafeCommunicationChannel::~ThreadsafeCommunicationChannel() { discardPending(); }

void ThreadsafeCommunicationChannel::submit(MessagePtr&& message, spdlog::source_loc location) {
    if (!message)
        throw UnexpectedNullptrException(fmt::format("ThreadsafeCommunicationChannel '{}' received null msg", name_));
    if (shouldLogMessage(message.get())) logChannelMessage(name_, "submitted", *message, location);
    MessagePtr copy(message->New());
    copy->CopyFrom(*message);
    // The queue refuses only when it cannot allocate; say so rather than lose it unseen.
    if (queue_.enqueue(copy.get())) {
        copy.release();
    } else {
        getMessagesLogger()->error("{}: couldn't queue message {}, dropped", name_, message->GetDescriptor()->name());
    }
}

uint32_t ThreadsafeCommunicationChannel::executeMessages() {
    uint32_t count = 0;
    google::protobuf::Message* raw = nullptr;
    while (queue_.try_dequeue(raw)) {
        MessagePtr message(raw);
        if (shouldLogMessage(message.get())) logChannelMessage(name_, "executing", *message, {});

        const google::protobuf::Descriptor* type = message->GetDescriptor();
        bool handled = false;
        for (size_t i = 0; i < handlers_.size(); ++i) {
            if (handlers_[i].type != type) continue;
            handled = true;
            handlers_[i].handler(*message);
        }
        if (handled) {
            ++count;
        } else if (relayTarget_ != nullptr) {
            relayTarget_->submit(std::move(message), spdlog::source_loc{"qvCommon\\ThreadsafeCommunicationChannel", 0,
                                                                        "executeMessages"});
        } else {
            getMessagesLogger()->error("{}: doesn't implement message handler for message {}", name_, type->name());
        }
    }
    return count;
}

void ThreadsafeCommunicationChannel::clearHandlers() {
    discardPending();
    CommunicationChannel::clearHandlers();
}

void ThreadsafeCommunicationChannel::discardPending() {
    google::protobuf::Message* raw = nullptr;
    while (queue_.try_dequeue(raw)) delete raw;
}

}  // namespace qv
