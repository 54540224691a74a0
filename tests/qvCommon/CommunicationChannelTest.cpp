#include "qvCommon/CommunicationChannelQueue.h"
#include "qvCommon/LambdaCommunicationChannelInput.h"
#include "qvCommon/MessageExchange.h"
#include "qvCommon/NullUiChannel.h"
#include "qvCommon/ThreadsafeCommunicationChannel.h"
#include "qvCommonMinimal/Exceptions.h"

#include "GamePlatformData.pb.h"
#include "LogicScene.pb.h"
#include "Math.pb.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace qv {
namespace {

using ::testing::HasSubstr;

spdlog::source_loc here() { return {__FILE__, __LINE__, "test"}; }

std::unique_ptr<Vector3Data> vec(float x, float y = 0) {
    auto v = std::make_unique<Vector3Data>();
    v->set_x(x);
    v->set_y(y);
    return v;
}

// Captures every line of the "messages" logger at trace level while a test runs.
class MessagesLog {
public:
    MessagesLog() : sink_(std::make_shared<spdlog::sinks::ostream_sink_mt>(text_)) {
        sink_->set_pattern("[%l] %v");
        logger_ = getMessagesLogger();
        oldLevel_ = logger_->level();
        logger_->sinks().push_back(sink_);
        logger_->set_level(spdlog::level::trace);
    }
    ~MessagesLog() {
        auto& sinks = logger_->sinks();
        sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
        logger_->set_level(oldLevel_);
    }
    std::string text() const { return text_.str(); }

private:
    std::ostringstream text_;
    std::shared_ptr<spdlog::sinks::ostream_sink_mt> sink_;
    std::shared_ptr<spdlog::logger> logger_;
    spdlog::level::level_enum oldLevel_;
};

TEST(CommunicationChannelQueue, HandlersOfOneTypeRunInRegistrationOrderAtDrainOnly) {
    CommunicationChannelQueue channel("Test");
    std::vector<std::string> calls;
    MessageExchange::registerHandler<Vector3Data>(
        channel, [&](const Vector3Data& v) { calls.push_back("first " + std::to_string(int(v.x()))); }, here());
    MessageExchange::registerHandler<Vector3Data>(
        channel, [&](const Vector3Data& v) { calls.push_back("second " + std::to_string(int(v.x()))); }, here());

    EXPECT_EQ(channel.executeMessages(), 0u);  // empty queue
    channel.submit(vec(1), here());
    channel.submit(vec(2), here());
    EXPECT_TRUE(calls.empty()) << "a submission never runs a handler";
    EXPECT_EQ(channel.executeMessages(), 4u);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "second 1", "first 2", "second 2"}));
}

TEST(CommunicationChannelQueue, MessageSubmittedByHandlerRunsInSameDrainAfterEarlierOnes) {
    CommunicationChannelQueue channel("Test");
    std::vector<int> order;
    MessageExchange::registerHandler<Vector3Data>(
        channel,
        [&](const Vector3Data& v) {
            order.push_back(int(v.x()));
            if (v.x() == 1) channel.submit(vec(3), here());
        },
        here());
    channel.submit(vec(1), here());
    channel.submit(vec(2), here());
    EXPECT_EQ(channel.executeMessages(), 3u);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(channel.pendingCount(), 0u);
}

TEST(CommunicationChannelQueue, UnhandledMessageGoesToRelayTargetAtItsNextDrain) {
    CommunicationChannelQueue target("Target");
    CommunicationChannelQueue channel("Source");
    channel.setRelayTarget(&target);
    int handledHere = 0, handledThere = 0;
    MessageExchange::registerHandler<Vector3Data>(channel, [&](const Vector3Data&) { ++handledHere; }, here());
    MessageExchange::registerHandler<PGUID>(target, [&](const PGUID&) { ++handledThere; }, here());

    channel.submit(vec(1), here());  // handled: never relayed
    channel.submit(std::make_unique<PGUID>(), here());
    EXPECT_EQ(channel.executeMessages(), 1u);  // the relayed message counts nothing
    EXPECT_EQ(handledHere, 1);
    EXPECT_EQ(handledThere, 0);
    EXPECT_EQ(target.executeMessages(), 1u);
    EXPECT_EQ(handledThere, 1);
}

TEST(CommunicationChannelQueue, UnhandledMessageWithoutRelayGivesErrorLine) {
    MessagesLog log;
    CommunicationChannelQueue channel("Lonely");
    channel.submit(vec(1), here());
    EXPECT_EQ(channel.executeMessages(), 0u);
    EXPECT_THAT(log.text(), HasSubstr("[error] Lonely: doesn't implement message handler for message Vector3Data"));
}

TEST(CommunicationChannelQueue, ClearHandlersDropsPendingRelayAndHandlers) {
    CommunicationChannelQueue target("Target");
    CommunicationChannelQueue channel("Test");
    int handled = 0;
    MessageExchange::registerHandler<Vector3Data>(channel, [&](const Vector3Data&) { ++handled; }, here());
    channel.setRelayTarget(&target);
    channel.submit(vec(1), here());
    channel.clearHandlers();
    EXPECT_EQ(channel.pendingCount(), 0u);
    EXPECT_EQ(channel.relayTarget(), nullptr);

    MessagesLog log;
    channel.submit(vec(2), here());
    EXPECT_EQ(channel.executeMessages(), 0u);
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(target.pendingCount(), 0u);
    EXPECT_THAT(log.text(), HasSubstr("Test: doesn't implement message handler for message Vector3Data"));
}

TEST(CommunicationChannelQueue, HandlerExceptionKeepsLaterMessagesQueued) {
    CommunicationChannelQueue channel("Test");
    std::vector<int> seen;
    MessageExchange::registerHandler<Vector3Data>(
        channel,
        [&](const Vector3Data& v) {
            seen.push_back(int(v.x()));
            if (v.x() == 1) throw std::runtime_error("boom");
        },
        here());
    channel.submit(vec(1), here());
    channel.submit(vec(2), here());
    EXPECT_THROW(channel.executeMessages(), std::runtime_error);
    EXPECT_EQ(channel.pendingCount(), 1u);
    EXPECT_EQ(channel.executeMessages(), 1u);
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

TEST(CommunicationChannels, NullSubmissionThrowsWithChannelName) {
    CommunicationChannelQueue queue("QueueName");
    ThreadsafeCommunicationChannel threadsafe("SafeName");
    struct Case {
        CommunicationChannel* channel;
        const char* text;
    } cases[] = {
        {&queue, "CommunicationChannelQueue 'QueueName' received null msg"},
        {&threadsafe, "ThreadsafeCommunicationChannel 'SafeName' received null msg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            c.channel->submit(nullptr, here());
            ADD_FAILURE() << "no exception";
        } catch (const UnexpectedNullptrException& e) {
            EXPECT_STREQ(e.what(), c.text);
        }
        EXPECT_EQ(c.channel->executeMessages(), 0u) << "nothing was queued";
    }
}

TEST(MessageExchange, FwdToChannelSubmitsACopyToTheTarget) {
    CommunicationChannelQueue source("Source");
    CommunicationChannelQueue target("Target");
    std::vector<float> received;
    MessageExchange::registerHandler<Vector3Data>(
        source, [&](const Vector3Data& v) { MessageExchange::FwdToChannel(v, &target); }, here());
    MessageExchange::registerHandler<Vector3Data>(target, [&](const Vector3Data& v) { received.push_back(v.x()); },
                                                  here());
    source.submit(vec(7), here());
    source.executeMessages();
    EXPECT_EQ(target.executeMessages(), 1u);
    EXPECT_EQ(received, (std::vector<float>{7}));
}

// Producer p sends x = p, y = 0, 1, 2, ...; every message must come out once, on the owner
// thread, in its producer's order, whatever the interleaving between producers.
TEST(ThreadsafeCommunicationChannel, FourProducersEachMessageOnceInProducerOrderOnOwner) {
    constexpr int kProducers = 4;
    constexpr int kPerProducer = 10000;
    ThreadsafeCommunicationChannel channel("Physics");
    const auto owner = std::this_thread::get_id();
    std::vector<int> next(kProducers, 0);
    int outOfOrder = 0, offThread = 0, total = 0;
    MessageExchange::registerHandler<Vector3Data>(
        channel,
        [&](const Vector3Data& v) {
            const int p = int(v.x());
            if (int(v.y()) != next[p]) ++outOfOrder;
            next[p] = int(v.y()) + 1;
            if (std::this_thread::get_id() != owner) ++offThread;
            ++total;
        },
        here());

    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        producers.emplace_back([&channel, p] {
            Vector3Data message;  // reused: the channel queues its own copy
            message.set_x(float(p));
            for (int i = 0; i < kPerProducer; ++i) {
                message.set_y(float(i));
                MessagePtr ptr = std::make_unique<Vector3Data>(message);
                channel.submit(std::move(ptr), here());
            }
        });
    }
    uint32_t executed = 0;
    while (total < kProducers * kPerProducer) {
        executed += channel.executeMessages();
        std::this_thread::yield();
    }
    for (auto& t : producers) t.join();
    executed += channel.executeMessages();

    EXPECT_EQ(executed, uint32_t(kProducers * kPerProducer));
    EXPECT_EQ(total, kProducers * kPerProducer);
    EXPECT_EQ(outOfOrder, 0);
    EXPECT_EQ(offThread, 0);
    EXPECT_EQ(next, std::vector<int>(kProducers, kPerProducer));
}

TEST(ThreadsafeCommunicationChannel, QueuesACopyAndLeavesTheSubmittersMessage) {
    ThreadsafeCommunicationChannel channel("Test");
    std::vector<std::string> calls;
    MessageExchange::registerHandler<Vector3Data>(
        channel, [&](const Vector3Data& v) { calls.push_back("a" + std::to_string(int(v.x()))); }, here());
    MessageExchange::registerHandler<Vector3Data>(
        channel, [&](const Vector3Data& v) { calls.push_back("b" + std::to_string(int(v.x()))); }, here());
    MessagePtr mine = vec(1);
    channel.submit(std::move(mine), here());
    ASSERT_NE(mine, nullptr) << "the submitter keeps its message";
    static_cast<Vector3Data&>(*mine).set_x(99);
    EXPECT_EQ(channel.executeMessages(), 1u);  // one message handled
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1"}));
}

TEST(ThreadsafeCommunicationChannel, UnhandledMessagesRelayOrReportAndClearDiscards) {
    CommunicationChannelQueue target("Target");
    ThreadsafeCommunicationChannel channel("Safe");
    int relayed = 0;
    MessageExchange::registerHandler<Vector3Data>(target, [&](const Vector3Data&) { ++relayed; }, here());
    channel.setRelayTarget(&target);
    channel.submit(vec(1), here());
    EXPECT_EQ(channel.executeMessages(), 0u);
    EXPECT_EQ(target.executeMessages(), 1u);
    EXPECT_EQ(relayed, 1);

    channel.submit(vec(2), here());
    channel.clearHandlers();
    EXPECT_EQ(channel.executeMessages(), 0u);
    EXPECT_EQ(target.pendingCount(), 0u) << "cleared messages are not relayed";

    MessagesLog log;
    channel.submit(vec(3), here());
    EXPECT_EQ(channel.executeMessages(), 0u);
    EXPECT_THAT(log.text(), HasSubstr("[error] Safe: doesn't implement message handler for message Vector3Data"));
}

TEST(LambdaCommunicationChannelInput, WithoutHandlerLogsAndLeavesMessage) {
    MessagesLog log;
    LambdaCommunicationChannelInput channel("Lambda");
    MessagePtr message = vec(1);
    channel.submit(std::move(message), here());
    EXPECT_NE(message, nullptr);
    EXPECT_EQ(channel.submitWithResult(std::move(message), here()), -1);
    EXPECT_NE(message, nullptr);
    EXPECT_THAT(log.text(), HasSubstr("[error] Lambda: LambdaCommunicationChannelInput is used, but has no cmd handler"));

    channel.setDefaultHandler(LambdaCommunicationChannelInput::ResultHandler([](MessagePtr&& m) {
        MessagePtr taken = std::move(m);
        return int32_t(static_cast<Vector3Data&>(*taken).x());
    }));
    EXPECT_EQ(channel.submitWithResult(std::move(message), here()), 1);
    EXPECT_EQ(message, nullptr) << "the handler took it";
}

TEST(NullUiChannel, DropsQuietlyThenRoutesToAssignedBridgeThenDropsAgain) {
    installNullUiDefaultHandler();
    {
        MessagesLog log;
        MessagePtr message = vec(1);
        NullUiChannel.submit(std::move(message), here());
        EXPECT_NE(message, nullptr) << "left with the submitter";
        EXPECT_THAT(log.text(), ::testing::Not(HasSubstr("[error]")));
    }
    CommunicationChannelQueue bridge("ZefUiChannel");
    LambdaCommunicationChannelInput handler("ZefUIChannel_Handler");
    handler.setDefaultHandler(LambdaCommunicationChannelInput::Handler(
        [&bridge](MessagePtr&& m) { bridge.submit(std::move(m), here()); }));
    assignNullUiChannel(std::move(handler));
    NullUiChannel.submit(vec(2), here());
    EXPECT_EQ(NullUiChannel.getName(), "ZefUIChannel_Handler");
    EXPECT_EQ(bridge.pendingCount(), 1u);

    installNullUiDefaultHandler();  // the bridge goes away
    NullUiChannel.submit(vec(3), here());
    EXPECT_EQ(bridge.pendingCount(), 1u);
    assignNullUiChannel(LambdaCommunicationChannelInput("NullUiChannel"));
    installNullUiDefaultHandler();
}

TEST(MessageLog, AuthTokensNeverReachTheMessagesLogInTheClear) {
    const std::string token = "DEADBEEF0123456789ABCDEF";
    GamePlatform::OnAuthTokenResponse response;
    response.set_auth_token(token);
    response.set_success(true);
    google::protobuf::Any packed;
    packed.PackFrom(response);

    for (const google::protobuf::Message* message : {static_cast<const google::protobuf::Message*>(&response),
                                                     static_cast<const google::protobuf::Message*>(&packed)}) {
        SCOPED_TRACE(message->GetTypeName());
        const std::string text = messagePayloadLogText(message);
        EXPECT_THAT(text, ::testing::Not(HasSubstr(token)));
        EXPECT_THAT(text, HasSubstr("***"));
    }
    EXPECT_EQ(response.auth_token(), token) << "the message itself is not changed";

    // End to end: every line a channel writes, at the most verbose level.
    MessagesLog log;
    CommunicationChannelQueue channel("Auth");
    ThreadsafeCommunicationChannel safe("AuthSafe");
    MessageExchange::registerHandler<GamePlatform::OnAuthTokenResponse>(
        safe, [](const GamePlatform::OnAuthTokenResponse&) {}, here());
    channel.setRelayTarget(&safe);
    channel.submit(std::make_unique<GamePlatform::OnAuthTokenResponse>(response), here());
    channel.executeMessages();
    safe.executeMessages();
    EXPECT_THAT(log.text(), HasSubstr("Auth: submitted command payload"));
    EXPECT_THAT(log.text(), HasSubstr("\"success\":true"));
    EXPECT_THAT(log.text(), ::testing::Not(HasSubstr(token)));
}

TEST(MessageExchange, PackedTypeTests) {
    google::protobuf::Any any;
    any.PackFrom(Vector3Data());
    EXPECT_TRUE(isAnyOfType(any, Vector3Data::descriptor()));
    EXPECT_FALSE(isAnyOfType(any, PGUID::descriptor()));
    EXPECT_EQ(getAnyPackedDescriptor(any), Vector3Data::descriptor());

    struct Case {
        const char* url;
        bool isVector;
        const google::protobuf::Descriptor* packed;
    } cases[] = {
        {"other.example.com/Vector3Data", false, nullptr},             // other host, different length
        {"type.googleapis.com/vector3data", false, nullptr},           // case matters
        {"", false, nullptr},                                          // unset
        {"type.googleapis.com/google.protobuf.Any", false, nullptr},   // no looking into Any in Any
        {"type.googleapis.com/NoSuchMessage", false, nullptr},         // unknown type
        {"xxxxxxxxxxxxxxxxxxx/Vector3Data", false, Vector3Data::descriptor()},  // prefix not compared
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        any.set_type_url(c.url);
        EXPECT_EQ(isAnyOfType(any, Vector3Data::descriptor()), c.isVector);
        EXPECT_EQ(getAnyPackedDescriptor(any), c.packed);
    }
}

}  // namespace
}  // namespace qv
