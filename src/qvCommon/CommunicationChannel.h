#pragma once
// A channel with a table of handlers per message type and a relay target for the rest.

#include "qvCommon/CommunicationChannelInput.h"

#include <google/protobuf/descriptor.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace qv {

class CommunicationChannel : public CommunicationChannelInput {
public:
    struct HandlerEntry {
        const google::protobuf::Descriptor* type = nullptr;
        std::function<void(const google::protobuf::Message&)> handler;
    };

    // Runs what is pending on the calling (owner) thread; returns the handler count.
    virtual uint32_t executeMessages() = 0;

    // Drops every handler and the relay target; run before the handlers' owners go away.
    virtual void clearHandlers() {
        handlers_.clear();
        relayTarget_ = nullptr;
    }

    // Not owned; null removes it. Set while wiring up, never during a drain.
    void setRelayTarget(CommunicationChannelInput* target) { relayTarget_ = target; }
    CommunicationChannelInput* relayTarget() const { return relayTarget_; }

    // Returns the table's new size.
    size_t addHandler(HandlerEntry entry) {
        handlers_.push_back(std::move(entry));
        return handlers_.size();
    }

protected:
    std::vector<HandlerEntry> handlers_;
    CommunicationChannelInput* relayTarget_ = nullptr;
};

}  // namespace qv
