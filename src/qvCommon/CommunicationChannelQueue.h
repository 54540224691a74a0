#pragma once
// Single-threaded first-in-first-out channel, drained by its owner at fixed points.

#include "qvCommon/CommunicationChannel.h"

#include <deque>
#include <string>

namespace qv {

class CommunicationChannelQueue : public CommunicationChannel {
public:
    explicit CommunicationChannelQueue(std::string name);
    ~CommunicationChannelQueue() override;
    CommunicationChannelQueue(const CommunicationChannelQueue&) = delete;
    CommunicationChannelQueue& operator=(const CommunicationChannelQueue&) = delete;

    const std::string& getName() const override { return name_; }

    // Throws UnexpectedNullptrException for a null message; never runs a handler.
    void submit(MessagePtr&& message, spdlog::source_loc location) override;

    // Runs every handler of each message's type in registration order, relays or reports
    // unhandled ones; messages submitted meanwhile run in the same call.
    uint32_t executeMessages() override;

    // Also destroys the pending messages.
    void clearHandlers() override;

    size_t pendingCount() const { return pending_.size(); }

private:
    std::string name_;
    std::deque<MessagePtr> pending_;
};

}  // namespace qv
