#include "qvCommon/BufferStore.h"

#include "support/FileTestSupport.h"
#include "qvCommon/JobQueue.h"
#include "qvCommon/ResourceContext.h"
#include "qvCommon/ResourceManager.h"
#include "qvCommonMinimal/Exceptions.h"

#include "support/ExpectError.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace qv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string errorOf(const std::function<void()>& action) {
    return test::errorOf<ResourceException>(action);
}

void spinUntil(const std::atomic<bool>& flag) {
    while (!flag) std::this_thread::yield();
}

// Answers each request with its name and path; can hold a batch until released, and
// notes how many batches ran at once.
class EchoStore : public BaseBufferStore<FileBufferRequest, FileBuffer> {
public:
    explicit EchoStore(std::string name, bool gated = false) : name_(std::move(name)), open_(!gated) {}

    void process() override {
        const int running = ++running_;
        if (running > mostAtOnce) mostAtOnce = running;
        auto& batch = takeBatch();
        entered = true;
        spinUntil(open_);
        for (auto& record : batch) {
            const std::string text = name_ + ":" + record.request.path.string();
            record.result.storage = std::make_unique<uint8_t[]>(text.size());
            std::copy(text.begin(), text.end(), record.result.storage.get());
            record.result.data = record.result.storage.get();
            record.result.size = text.size();
        }
        ++batches;
        --running_;
        completeBatch();
    }

    void release() { open_ = true; }

    std::atomic<bool> entered{false};
    std::atomic<int> batches{0};
    std::atomic<int> mostAtOnce{0};

private:
    std::string name_;
    std::atomic<bool> open_;
    std::atomic<int> running_{0};
};

std::string text(std::future<FileBuffer>& future) {
    FileBuffer buffer = future.get();
    return std::string(reinterpret_cast<const char*>(buffer.data), buffer.size);
}

bool isReady(std::future<FileBuffer>& future) {
    return future.wait_for(0s) == std::future_status::ready;
}

// Several workers, so that a second drain job of one store would run beside the first.
class BufferStoreTest : public ::testing::Test {
protected:
    ResourceManager manager{std::vector<uint64_t>(4, ~uint64_t{0})};
};

TEST_F(BufferStoreTest, RequestsQueuedDuringABatchAreServedByTheNextPass) {
    EchoStore store("echo", true);
    manager.registerBufferStore<FileBuffer>(&store);

    auto first = manager.requestFileBuffer(FileBufferRequest("a"));
    spinUntil(store.entered);
    auto second = manager.requestFileBuffer(FileBufferRequest("b"));
    auto third = manager.requestFileBuffer(FileBufferRequest("c"));
    store.release();

    EXPECT_EQ(text(first), "echo:a");
    EXPECT_EQ(text(second), "echo:b");
    EXPECT_EQ(text(third), "echo:c");
    EXPECT_EQ(store.batches, 2) << "b and c wait for the second pass, together";
    EXPECT_EQ(store.mostAtOnce, 1) << "one drain job per store";
}

TEST_F(BufferStoreTest, AStoreRegisteredAgainTakesOverOnceTheOldOneHasAnswered) {
    EchoStore old("old", true);
    manager.registerBufferStore<FileBuffer>(&old);
    auto taken = manager.requestFileBuffer(FileBufferRequest("a"));
    spinUntil(old.entered);

    EchoStore replacement("new");
    std::atomic<bool> registered{false};
    std::thread registering([&] {
        manager.registerBufferStore<FileBuffer>(&replacement);
        registered = true;
    });
    old.release();
    registering.join();
    EXPECT_TRUE(isReady(taken)) << "the registration waited for the request the old store took";
    EXPECT_EQ(text(taken), "old:a");
    auto later = manager.requestFileBuffer(FileBufferRequest("b"));
    EXPECT_EQ(text(later), "new:b");
}

template <int N>
struct NumberedBuffer : Buffer {};

template <int N>
class NullStore : public BaseBufferStore<FileBufferRequest, NumberedBuffer<N>> {
public:
    void process() override {
        this->takeBatch();
        this->completeBatch();
    }
};

TEST_F(BufferStoreTest, EightResultTypesAtMost) {
    // FileBuffer holds the first slot since construction.
    NullStore<1> s1;
    NullStore<2> s2;
    NullStore<3> s3;
    NullStore<4> s4;
    NullStore<5> s5;
    NullStore<6> s6;
    NullStore<7> s7;
    NullStore<8> s8;
    manager.registerBufferStore<NumberedBuffer<1>>(&s1);
    manager.registerBufferStore<NumberedBuffer<2>>(&s2);
    manager.registerBufferStore<NumberedBuffer<3>>(&s3);
    manager.registerBufferStore<NumberedBuffer<4>>(&s4);
    manager.registerBufferStore<NumberedBuffer<5>>(&s5);
    manager.registerBufferStore<NumberedBuffer<6>>(&s6);
    manager.registerBufferStore<NumberedBuffer<7>>(&s7);
    EXPECT_EQ(errorOf([&] { manager.registerBufferStore<NumberedBuffer<8>>(&s8); }), "Depleted buffer store slots");
    EXPECT_NO_THROW(manager.registerBufferStore<NumberedBuffer<7>>(&s8)) << "a known type keeps its slot";
}

TEST_F(BufferStoreTest, AStoreOfAnotherResultTypeFailsTheRequestNotTheProgram) {
    NullStore<1> wrong;  // answers with NumberedBuffer<1>, not FileBuffer
    manager.registerBufferStore<FileBuffer>(&wrong);
    auto future = manager.requestFileBuffer(FileBufferRequest("a"));
    EXPECT_THROW(future.get(), std::bad_cast);
}

// A resource whose rebuild reads a file through the stores, as the renderer's loads do.
struct Blob : Resource {
    explicit Blob(std::string text_) : text(std::move(text_)) {}
    std::string text;
};

TEST_F(BufferStoreTest, RegisteringWhileALoadIsInFlightDoesNotDeadlock) {
    test::TempFolder temp;
    test::writeFile(temp / "blob.bin", "fresh");
    std::atomic<bool> started{false};
    std::atomic<bool> go{false};
    auto blob = std::make_shared<Blob>("stale");
    manager.registerResource("blob", blob, [&](ResourceContext& context) -> ResourceBuilder {
        started = true;
        while (!go) JobQueue::yieldJob(context.job);
        auto future = context.manager.requestFileBuffer(FileBufferRequest(temp / "blob.bin"));
        while (future.wait_for(0s) != std::future_status::ready) JobQueue::yieldJob(context.job);
        FileBuffer bytes = future.get();
        std::string text(reinterpret_cast<const char*>(bytes.data), bytes.size);
        return [text = std::move(text)](void* memory) -> Resource* { return new (memory) Blob(text); };
    });

    auto reload = manager.reloadFile("blob");
    spinUntil(started);
    go = true;
    NullStore<1> other;
    manager.registerBufferStore<NumberedBuffer<1>>(&other);
    reload.get();
    EXPECT_EQ(blob->text, "fresh");
}

}  // namespace
}  // namespace qv
