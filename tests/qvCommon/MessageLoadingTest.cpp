#include "qvCommon/LoadingProfiler.h"
#include "qvCommon/PathForms.h"
#include "qvCommon/ResourceContext.h"
#include "qvCommon/ResourceManager.h"
#include "qvCommonMinimal/Exceptions.h"

#include "support/ExpectError.h"
#include "support/FileTestSupport.h"

#include <google/protobuf/duration.pb.h>
#include <google/protobuf/timestamp.pb.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace qv {
namespace {

namespace fs = std::filesystem;
using google::protobuf::Duration;
using test::TempFolder;
using test::writeFile;

bool isReady(const auto& future) {
    return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

class MessageLoadingTest : public ::testing::Test {
protected:
    void save(const fs::path& name, int64_t seconds) {
        Duration message;
        message.set_seconds(seconds);
        manager.saveMessage(temp / name, message);
    }

    TempFolder temp;
    ResourceManager manager{{~uint64_t{0}, ~uint64_t{0}}};
};

TEST_F(MessageLoadingTest, LoadsABatchInPathOrderWithOneFuturePerPath) {
    std::vector<fs::path> paths;
    fs::create_directories(temp / "batch");
    for (int i = 0; i < 40; ++i) {
        save(fs::path("batch") / ("m" + std::to_string(i) + ".bin"), i);
        paths.push_back(temp / "batch" / ("m" + std::to_string(i) + ".bin"));
    }
    paths.push_back(paths.front());

    auto futures = manager.loadMessagesAsync<Duration>(paths);
    ASSERT_EQ(futures.size(), paths.size());
    std::vector<std::shared_ptr<Duration>> loaded;
    for (auto& future : futures) loaded.push_back(future.get());
    for (int i = 0; i < 40; ++i) EXPECT_EQ(loaded[i]->seconds(), i);
    EXPECT_EQ(loaded.back(), loaded.front()) << "a path loaded twice while held is one object";

    EXPECT_TRUE(manager.loadMessagesAsync<Duration>({}).empty());
}

TEST_F(MessageLoadingTest, AnEmptyPathRefusesTheWholeBatch) {
    save("valid.bin", 5);
    LoadingProfiler::instance().beginCapture("refused batch");
    EXPECT_EQ(test::errorOf<ResourceException>(
                  [&] { manager.loadMessagesAsync<Duration>({temp / "valid.bin", fs::path()}); }),
              "Trying to load a message with an empty path");
    EXPECT_EQ(test::errorOf<ResourceException>([&] { manager.loadMessage<Duration>(""); }),
              "Trying to load a message with an empty path");
    manager.waitForPendingJobs();
    EXPECT_EQ(LoadingProfiler::instance().snapshot().counters.count(normalizePathText((temp / "valid.bin").string())),
              0u)
        << "the valid path of the refused batch was read";
    LoadingProfiler::instance().abortCapture("test done");
}

TEST_F(MessageLoadingTest, AHeldMessageIsSharedWithoutReadingAndAReleasedOneIsReadAgain) {
    save("lap.bin", 1);
    const std::string key = normalizePathText((temp / "lap.bin").string());
    LoadingProfiler::instance().beginCapture("sharing");

    auto held = manager.loadMessage<Duration>(temp / "lap.bin");
    ASSERT_EQ(held->seconds(), 1);
    EXPECT_EQ(LoadingProfiler::instance().snapshot().counters[key], 1);

    // Another spelling of the same file: other separators and a "." segment.
    const std::string backslashed = temp.path().string() + "\\.\\lap.bin";
    auto again = manager.loadMessageAsync<Duration>(backslashed);
    EXPECT_TRUE(isReady(again)) << "a live message is handed out without a job";
    EXPECT_EQ(again.get(), held);
    EXPECT_EQ(LoadingProfiler::instance().snapshot().counters[key], 1);

    save("lap.bin", 2);
    EXPECT_EQ(manager.loadMessage<Duration>(temp / "lap.bin")->seconds(), 1) << "served from the cache while held";

    held.reset();
    EXPECT_EQ(manager.loadMessage<Duration>(temp / "lap.bin")->seconds(), 2) << "released, so read again";
    EXPECT_EQ(LoadingProfiler::instance().snapshot().counters[key], 2);
    LoadingProfiler::instance().abortCapture("test done");
}

TEST_F(MessageLoadingTest, ReloadReadsAgainAndReplacesTheCachedMessageForLaterRequests) {
    save("lap.bin", 1);
    auto first = manager.loadMessage<Duration>(temp / "lap.bin");
    save("lap.bin", 2);

    auto futures = manager.loadMessagesAsync<Duration>({temp / "lap.bin", temp / "lap.bin"}, true);
    auto a = futures[0].get();
    auto b = futures[1].get();
    EXPECT_NE(a, b) << "each reload parses its own message";
    EXPECT_EQ(first->seconds(), 1) << "holders of the old message keep it";
    EXPECT_EQ(a->seconds(), 2);
    auto cached = manager.loadMessage<Duration>(temp / "lap.bin");
    EXPECT_TRUE(cached == a || cached == b);
    EXPECT_NE(cached, first);
}

TEST_F(MessageLoadingTest, FailuresArriveThroughTheFutureAndAFailedReloadKeepsTheEarlierMessage) {
    save("lap.bin", 7);
    auto held = manager.loadMessage<Duration>(temp / "lap.bin");

    writeFile(temp / "lap.bin", std::string("\x0A\x05" "ab", 4));  // a field longer than the file
    auto reload = manager.loadMessageAsync<Duration>(temp / "lap.bin", true);
    EXPECT_EQ(test::errorOf<ResourceException>([&] { reload.get(); }), "Couldn't parse message from data");
    EXPECT_EQ(manager.loadMessage<Duration>(temp / "lap.bin"), held);

    std::future<std::shared_ptr<Duration>> missing;
    EXPECT_NO_THROW(missing = manager.loadMessageAsync<Duration>(temp / "none.bin"));
    EXPECT_EQ(test::errorOf<ResourceException>([&] { missing.get(); }),
              "Failed to find file: " + (temp / "none.bin").string());

    writeFile(temp / "empty.bin", "");
    auto empty = manager.loadMessage<Duration>(temp / "empty.bin");
    EXPECT_EQ(empty->seconds(), 0);
    EXPECT_EQ(empty->nanos(), 0);
}

TEST_F(MessageLoadingTest, ACachedMessageOfAnotherTypeIsNeverHandedOutAsTheAskedType) {
    save("stamp.bin", 1234);
    auto asDuration = manager.loadMessage<Duration>(temp / "stamp.bin");
    auto asTimestamp = manager.loadMessage<google::protobuf::Timestamp>(temp / "stamp.bin");
    ASSERT_NE(asTimestamp, nullptr);
    EXPECT_EQ(asTimestamp->GetDescriptor(), google::protobuf::Timestamp::descriptor());
    EXPECT_EQ(asTimestamp->seconds(), 1234);

    auto untyped = manager.loadMessage(temp / "stamp.bin", Duration::descriptor());
    EXPECT_EQ(untyped->GetDescriptor(), Duration::descriptor());
}

TEST_F(MessageLoadingTest, RequestsFromManyThreadsForOnePathShareOneParse) {
    save("shared.bin", 99);
    const std::string key = normalizePathText((temp / "shared.bin").string());
    LoadingProfiler::instance().beginCapture("threads");

    std::vector<std::shared_ptr<Duration>> results(8);
    {
        std::vector<std::thread> threads;
        for (size_t i = 0; i < results.size(); ++i) {
            threads.emplace_back([&, i] { results[i] = manager.loadMessage<Duration>(temp / "shared.bin"); });
        }
        for (auto& thread : threads) thread.join();
    }
    for (const auto& result : results) {
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result, results.front());
    }
    EXPECT_EQ(LoadingProfiler::instance().snapshot().counters[key], 1);
    LoadingProfiler::instance().abortCapture("test done");
}

struct Holder : Resource {
    std::vector<int64_t> seconds;
};

TEST(MessageLoadingInJobTest, AJobLoadsThroughItsContextOnASingleWorkerWithoutBlockingIt) {
    TempFolder temp;
    ResourceManager manager{{~uint64_t{0}}};  // one loading worker: a blocking wait would hang
    for (int i = 0; i < 3; ++i) {
        Duration message;
        message.set_seconds(10 + i);
        manager.saveMessage(temp / ("m" + std::to_string(i) + ".bin"), message);
    }
    auto holder = std::make_shared<Holder>();
    manager.registerResource("holder", holder, [&](ResourceContext& context) -> ResourceBuilder {
        std::vector<int64_t> seconds;
        for (const auto& message :
             context.loadMessages({temp / "m0.bin", temp / "m1.bin", temp / "m2.bin"}, Duration::descriptor())) {
            seconds.push_back(static_cast<const Duration&>(*message).seconds());
        }
        EXPECT_THROW(context.loadMessage<Duration>(temp / "none.bin"), ResourceException);
        return [seconds = std::move(seconds)](void* memory) mutable -> Resource* {
            auto* rebuilt = new (memory) Holder();
            rebuilt->seconds = std::move(seconds);
            return rebuilt;
        };
    });
    manager.reloadFile("holder").get();
    EXPECT_EQ(holder->seconds, (std::vector<int64_t>{10, 11, 12}));
}

TEST(SubmitJobTest, TasksRunAsJobsAndHandBackTheirResultsOrFailures) {
    ResourceManager manager{{~uint64_t{0}}};
    std::vector<std::function<int(ResourceContext&)>> tasks;
    tasks.push_back([](ResourceContext& context) { return context.job != nullptr ? 1 : -1; });
    tasks.push_back([](ResourceContext&) -> int { throw std::runtime_error("task failed"); });
    tasks.push_back({});
    auto futures = manager.submitJobs<int>(std::move(tasks));
    ASSERT_EQ(futures.size(), 3u);
    EXPECT_EQ(futures[0].get(), 1);
    EXPECT_THROW(futures[1].get(), std::runtime_error);
    EXPECT_THROW(futures[2].get(), std::bad_function_call);

    bool ran = false;
    manager.submitJob<void>([&](ResourceContext&) { ran = true; }).get();
    EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace qv
