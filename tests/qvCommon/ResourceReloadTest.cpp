#include "qvCommon/ResourceContext.h"
#include "qvCommon/ResourceManager.h"

#include "qvCommonMinimal/Exceptions.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <stdexcept>

namespace qv {
namespace {

using namespace std::chrono_literals;

struct Texture : Resource {
    explicit Texture(std::string text_) : text(std::move(text_)) { ++alive; }
    ~Texture() override { --alive; }
    std::string text;
    static inline int alive = 0;
};

ResourceBuilder rebuildWithPath(ResourceContext& context) {
    return [text = "rebuilt from " + context.path.string()](void* memory) -> Resource* {
        return new (memory) Texture(text);
    };
}

class ResourceReloadTest : public ::testing::Test {
protected:
    // Listeners run on a loading worker.
    void note(const std::string& event) {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back(event);
    }
    std::vector<std::string> takeEvents() {
        std::lock_guard<std::mutex> lock(mutex);
        return std::exchange(events, {});
    }

    ResourceManager manager{{~uint64_t{0}}};
    std::shared_ptr<Texture> texture = std::make_shared<Texture>("original");
    std::mutex mutex;
    std::vector<std::string> events;
    int first = 0;
    int second = 0;
    int global = 0;
};

TEST_F(ResourceReloadTest, RebuildsInPlaceThenTellsTheListenersInOrder) {
    manager.registerResource("tex/a.dds", texture, rebuildWithPath);
    // The first listener leaves during its own call: the list may change while it runs.
    manager.addReloadListener("tex/a.dds", [&](ResourceContext& context) {
        note("first");
        context.manager.removeReloadListener("tex/a.dds", &first);
    }, &first);
    manager.addReloadListener("tex\\.\\a.dds", [&](ResourceContext&) { note("second"); }, &second);
    manager.addGlobalReloadListener(
        [&](ResourceContext& context) { note("global " + context.path.string()); }, &global);

    Texture* address = texture.get();
    manager.reloadFile("tex\\a.dds").get();
    EXPECT_EQ(texture.get(), address);
    EXPECT_EQ(texture->text, "rebuilt from tex/a.dds");
    EXPECT_EQ(Texture::alive, 1);
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"first", "second", "global tex/a.dds"}));

    manager.reloadFile("tex/a.dds").get();
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"second", "global tex/a.dds"}));
}

TEST_F(ResourceReloadTest, WithoutALiveResourceNothingRuns) {
    manager.addGlobalReloadListener([&](ResourceContext&) { note("global"); }, &global);
    manager.registerResource("tex/a.dds", texture, rebuildWithPath);

    for (const char* path : {"never/loaded.dds", "TEX/a.dds"}) {  // cache keys keep letter case
        SCOPED_TRACE(path);
        auto future = manager.reloadFile(path);
        EXPECT_EQ(future.wait_for(0s), std::future_status::ready);
        future.get();
    }
    texture.reset();
    manager.reloadFile("tex/a.dds").get();
    EXPECT_TRUE(takeEvents().empty());
}

TEST_F(ResourceReloadTest, AnEmptyReloaderIsRefusedBeforeAnythingIsDestroyed) {
    manager.registerResource("tex/a.dds", texture, Reloader());
    auto future = manager.reloadFile("tex/a.dds");
    EXPECT_THROW(future.get(), ResourceException);
    EXPECT_EQ(texture->text, "original");
    EXPECT_EQ(Texture::alive, 1);
}

// Like a failed message reload, a failed rebuild keeps the old resource whole, and a later
// reload still works. The text is long enough to live on the heap, so a resource destroyed
// twice or read after its destruction shows in the sanitizer build.
TEST_F(ResourceReloadTest, AFailedReloadKeepsTheOldResource) {
    const std::string original(40, 'o');
    struct Case {
        const char* what;
        Reloader reloader;
    } cases[] = {
        {"the reloader throws", [](ResourceContext&) -> ResourceBuilder { throw std::runtime_error("bad file"); }},
        {"the reloader builds nothing", [](ResourceContext&) { return ResourceBuilder(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto kept = std::make_shared<Texture>(original);
        manager.registerResource("tex/a.dds", kept, c.reloader);
        manager.addReloadListener("tex/a.dds", [&](ResourceContext&) { note("listener"); }, &first);

        EXPECT_ANY_THROW(manager.reloadFile("tex/a.dds").get());
        EXPECT_EQ(kept->text, original);
        EXPECT_EQ(Texture::alive, 2);  // with the fixture's texture
        EXPECT_TRUE(takeEvents().empty());

        manager.registerResource("tex/a.dds", kept, rebuildWithPath);
        manager.reloadFile("tex/a.dds").get();
        EXPECT_EQ(kept->text, "rebuilt from tex/a.dds");
        EXPECT_EQ(takeEvents(), (std::vector<std::string>{"listener"}));
        manager.removeReloadListener("tex/a.dds", &first);
    }
    EXPECT_EQ(Texture::alive, 1);
}

TEST_F(ResourceReloadTest, AFailingListenerReachesTheFutureAndStopsTheRest) {
    manager.registerResource("tex/a.dds", texture, rebuildWithPath);
    manager.addReloadListener(
        "tex/a.dds", [](ResourceContext&) { throw std::runtime_error("listener broke"); }, &first);
    manager.addGlobalReloadListener([&](ResourceContext&) { note("global"); }, &global);
    EXPECT_THROW(manager.reloadFile("tex/a.dds").get(), std::runtime_error);
    EXPECT_EQ(texture->text, "rebuilt from tex/a.dds") << "the rebuild itself went through";
    EXPECT_TRUE(takeEvents().empty());
}

TEST_F(ResourceReloadTest, GlobalListenersAreRemovedByOwner) {
    EXPECT_FALSE(manager.removeGlobalReloadListener(&global));
    manager.addGlobalReloadListener([](ResourceContext&) {}, &global);
    EXPECT_TRUE(manager.removeGlobalReloadListener(&global));
    EXPECT_FALSE(manager.removeGlobalReloadListener(&global));
}

}  // namespace
}  // namespace qv
