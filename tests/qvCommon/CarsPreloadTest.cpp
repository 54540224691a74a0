#include "qvCommon/CarsPreload.h"

#include "support/FileTestSupport.h"
#include "qvCommon/ResourceContext.h"
#include "qvCommon/ResourceManager.h"
#include "qvCommon/UserDataPaths.h"
#include "qvCommonMinimal/Exceptions.h"

#include "CarData.pb.h"

#include <gflags/gflags.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <new>
#include <thread>

DECLARE_bool(skip_cars_preload);
DECLARE_bool(sync_cars_preload);

namespace qv {
namespace {

namespace fs = std::filesystem;
using google::protobuf::Descriptor;

std::string extensionOf(const Descriptor* type) { return getFileExtension(type, false, false); }

// Polls as the main loop does, a frame at a time, until the preload is done.
bool pollUntilDone(CarsPreload& preload) {
    for (int frame = 0; frame < 20'000; ++frame) {
        if (preload.poll()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// A car content tree under a loose root, and the count of messages kept before the test.
class CarsPreloadTest : public ::testing::Test {
protected:
    CarsPreloadTest() : keptBefore(CarsPreload::preloadedMessages().size()) {
        resources.addLooseFileRoot(root.path());
    }

    // Writes a message whose first field marks it, and returns the path the listing gives.
    template <typename T>
    fs::path write(const std::string& relativeStem, float marker, const std::string& extension = "") {
        T message;
        message.GetReflection()->SetFloat(&message, markerField<T>(), marker);
        const fs::path path = fs::path("content/cars") / (relativeStem + (extension.empty() ? extensionOf(T::descriptor()) : extension));
        test::writeFile(root / path, message.SerializeAsString());
        return path;
    }
    template <typename T>
    static const google::protobuf::FieldDescriptor* markerField() {
        const Descriptor* type = T::descriptor();
        for (int i = 0; i < type->field_count(); ++i) {
            if (type->field(i)->cpp_type() == google::protobuf::FieldDescriptor::CPPTYPE_FLOAT && !type->field(i)->is_repeated()) {
                return type->field(i);
            }
        }
        return nullptr;
    }
    template <typename T>
    static float markerOf(const google::protobuf::Message& message) {
        EXPECT_EQ(message.GetDescriptor(), T::descriptor());
        return message.GetReflection()->GetFloat(message, markerField<T>());
    }

    MessageList keptSince() const {
        const MessageList& all = CarsPreload::preloadedMessages();
        return MessageList(all.begin() + static_cast<std::ptrdiff_t>(keptBefore), all.end());
    }

    test::TempFolder root;
    ResourceManager resources{{}};
    size_t keptBefore;
    gflags::FlagSaver flags;
};

TEST_F(CarsPreloadTest, KeepsEveryCarFileOnceAndServesLaterLoadsFromMemory) {
    resources.addLooseFileRoot(root.path());  // the same files listed from two roots
    const fs::path clutch = write<ClutchData>("a/main", 1);
    const fs::path engine = write<EngineData>("a/main", 2);
    const fs::path turbo = write<TurboData>("b/deep/left", 3);
    const fs::path turbo2 = write<TurboData>("b/right", 4);
    write<EngineData>("a/ignored", 9, extensionOf(EngineData::descriptor()) + ".json");  // text twin
    write<EngineData>("a/upper", 9, ".CARENGINE");                                       // letter case differs
    write<EngineData>("a/other", 9, ".txt");

    // TurboData is listed twice, as the client lists it: its files load once.
    CarsPreload preload({TurboData::descriptor(), EngineData::descriptor(), ClutchData::descriptor(),
                         TurboData::descriptor()});
    preload.start(resources, "content\\cars");
    ASSERT_TRUE(pollUntilDone(preload));
    EXPECT_TRUE(preload.poll()) << "stays done";

    const MessageList kept = keptSince();
    ASSERT_EQ(kept.size(), 4u);
    // One batch per type in type-name order, each in path order.
    EXPECT_EQ(markerOf<ClutchData>(*kept[0]), 1);
    EXPECT_EQ(markerOf<EngineData>(*kept[1]), 2);
    EXPECT_EQ(markerOf<TurboData>(*kept[2]), 3);
    EXPECT_EQ(markerOf<TurboData>(*kept[3]), 4);

    // A later load of a preloaded file gets the kept message, without reading the file.
    test::writeFile(root / engine, "not a message");
    EXPECT_EQ(resources.loadMessage<EngineData>(engine).get(), kept[1].get());
    EXPECT_EQ(resources.loadMessage<TurboData>(turbo2).get(), kept[3].get());
}

TEST_F(CarsPreloadTest, MissingOrEmptyFolderIsDoneAtOnce) {
    CarsPreload missing({EngineData::descriptor()});
    missing.start(resources, "content/cars");
    EXPECT_TRUE(missing.poll());

    fs::create_directories(root / "content/cars/empty");
    CarsPreload empty({EngineData::descriptor()});
    empty.start(resources, "content/cars");
    EXPECT_TRUE(empty.poll());
    EXPECT_TRUE(keptSince().empty());
}

TEST_F(CarsPreloadTest, SkipModeLoadsNothing) {
    FLAGS_skip_cars_preload = true;
    write<EngineData>("a/main", 2);
    test::writeFile(root / "content/cars/a/broken" += extensionOf(ClutchData::descriptor()), "\xff\xff");
    CarsPreload preload({EngineData::descriptor(), ClutchData::descriptor()});
    preload.start(resources, "content/cars");
    EXPECT_TRUE(preload.poll());
    EXPECT_TRUE(keptSince().empty());
}

TEST_F(CarsPreloadTest, SyncModeLoadsDuringStartAndKeepsNothing) {
    FLAGS_sync_cars_preload = true;
    const fs::path engine = write<EngineData>("a/main", 2);
    CarsPreload preload({EngineData::descriptor()});
    preload.start(resources, "content/cars");
    EXPECT_TRUE(preload.poll());
    EXPECT_TRUE(keptSince().empty());

    // A broken file fails start, where it is seen.
    test::writeFile(root / "content/cars/b/broken" += extensionOf(ClutchData::descriptor()), "\xff\xff\xff");
    CarsPreload broken({ClutchData::descriptor()});
    EXPECT_THROW(broken.start(resources, "content/cars"), ResourceException);
}

TEST_F(CarsPreloadTest, FailedBatchIsReportedOnceAndTheOthersAreKept) {
    write<ClutchData>("a/main", 1);
    test::writeFile(root / "content/cars/a/broken" += extensionOf(EngineData::descriptor()), "\xff\xff\xff");
    write<TurboData>("a/main", 3);
    CarsPreload preload({ClutchData::descriptor(), EngineData::descriptor(), TurboData::descriptor()});
    preload.start(resources, "content/cars");

    bool failed = false;
    bool done = false;
    for (int frame = 0; frame < 20'000 && !done; ++frame) {
        try {
            done = preload.poll();
        } catch (const ResourceException&) {
            EXPECT_FALSE(failed) << "reported once";
            failed = true;
        }
        if (!done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(failed);
    ASSERT_TRUE(done);
    const MessageList kept = keptSince();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(markerOf<ClutchData>(*kept[0]), 1);
    EXPECT_EQ(markerOf<TurboData>(*kept[1]), 3);
}

// Holds the resource manager's only loading worker until released.
// Holds the only loading worker from the moment its job runs until it is released.
class WorkerHold {
public:
    WorkerHold(ResourceManager& resources, const std::string& name) {
        resources.registerResource(name, held_, [this](ResourceContext&) -> ResourceBuilder {
            entered_.set_value();
            released_.wait();
            return [](void* memory) -> Resource* { return new (memory) Held(); };
        });
        done_ = resources.reloadFile(name);
    }
    ~WorkerHold() { release(); }
    void waitUntilHeld() { entered_.get_future().wait(); }
    void release() {
        if (!releasedOnce_) release_.set_value();
        releasedOnce_ = true;
        done_.wait();
    }

private:
    struct Held : Resource {};
    std::shared_ptr<Held> held_ = std::make_shared<Held>();
    std::promise<void> entered_;
    std::promise<void> release_;
    std::shared_future<void> released_ = release_.get_future().share();
    std::future<void> done_;
    bool releasedOnce_ = false;
};

TEST_F(CarsPreloadTest, PollStopsAtTheFirstBatchStillLoading) {
    // The first and third batches are answered from messages already in memory; the second
    // needs a load job. With one worker the jobs run in queue order: batch 1 ends, batch 2
    // queues its load and yields, batch 3 ends, then the second hold takes the worker
    // before the load can run.
    const fs::path clutch = write<ClutchData>("a/main", 1);
    write<EngineData>("a/main", 2);
    const fs::path turbo = write<TurboData>("a/main", 3);
    const auto heldClutch = resources.loadMessage<ClutchData>(clutch);
    const auto heldTurbo = resources.loadMessage<TurboData>(turbo);

    WorkerHold first(resources, "first hold");
    first.waitUntilHeld();
    CarsPreload preload({ClutchData::descriptor(), EngineData::descriptor(), TurboData::descriptor()});
    preload.start(resources, "content/cars");
    WorkerHold second(resources, "second hold");
    first.release();
    second.waitUntilHeld();

    EXPECT_FALSE(preload.poll());
    EXPECT_FALSE(preload.poll());
    ASSERT_EQ(keptSince().size(), 1u) << "only the first batch, though the third is ready too";
    EXPECT_EQ(keptSince()[0].get(), heldClutch.get());

    second.release();
    ASSERT_TRUE(pollUntilDone(preload));
    const MessageList kept = keptSince();
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(markerOf<EngineData>(*kept[1]), 2);
    EXPECT_EQ(kept[2].get(), heldTurbo.get());
}

TEST(CarsPreloadTypes, ClientListInOrder) {
    const std::vector<const Descriptor*> types = carContentPreloadTypes();
    ASSERT_GE(types.size(), 4u);
    EXPECT_EQ(types[0], CarData::descriptor());
    EXPECT_EQ(types[5], EngineData::descriptor());
    EXPECT_EQ(types[6], TurboData::descriptor());
    EXPECT_EQ(std::count(types.begin(), types.end(), TurboData::descriptor()), 2);
    for (const Descriptor* type : types) EXPECT_NE(extensionOf(type), ".json") << type->full_name();
}

}  // namespace
}  // namespace qv
