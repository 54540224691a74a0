#pragma once
// A channel that any thread may submit to; its owner thread drains it.

#include "qvCommon/CommunicationChannel.h"

#include <concurrentqueue/concurrentqueue.h>

#include <string>

namespace qv {

class ThreadsafeCommunicationChannel : public CommunicationChannel {
public:
    explicit ThreadsafeCommunicationChannel(const std::string& name);
    ~ThreadsafeCommunicationChannel() override;
    ThreadsafeCommunicationChannel(const ThreadsafeCommunicationChannel&) = delete;
    ThreadsafeCommunicationChannel& operator=(const ThreadsafeCommunicationChannel&) = delete;

    const std::string& getName() const override { return name_; }

    // Any thread. Queues a copy; the submitter keeps its message. Throws
    // UnexpectedNullptrException for a null message.
    void submit(MessagePtr&& message, spdlog::source_loc location) override;

    // Owner thread only. Returns the number of messages that found a handler.
    uint32_t executeMessages() override;

    // Owner thread only: it consumes the queue.
    void clearHandlers() override;

private:
    void discardPending();

    std::string name_;
    moodycamel::ConcurrentQueue<google::protobuf::Message*> queue_;
};

}  // namespace qv
