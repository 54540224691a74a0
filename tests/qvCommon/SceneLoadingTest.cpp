#include "qvCommon/SceneLoading.h"

#include "qvCommon/ResourceManager.h"
#include "qvCommon/SceneTransforms.h"
#include "qvCommonMinimal/Exceptions.h"
#include "support/CapturedLog.h"
#include "support/ExpectError.h"
#include "support/FileTestSupport.h"
#include "support/MathExpect.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qv {
namespace {

using test::expectNear;

using test::TempFolder;

// Output of a shell command, or empty when it cannot run.
std::string commandOutput(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return output;
    char buffer[256];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    pclose(pipe);
    return output;
}

bool hasPython() { return std::system("command -v python3 > /dev/null 2>&1") == 0; }

// The contained guid as Python's hashlib computes it.
uint64_t pythonContainedGuid(uint64_t container, uint64_t local) {
    const std::string script = "import hashlib,struct; print(struct.unpack('<Q', hashlib.md5(struct.pack('<QQ', " +
                               std::to_string(container) + ", " + std::to_string(local) + ")).digest()[:8])[0])";
    return std::stoull(commandOutput("python3 -c \"" + script + "\""));
}

TransformData transform(Vector3 position, Vector3 rotation, std::optional<Vector3> scale = Vector3(1.0f)) {
    TransformData t;
    *t.mutable_position() = toVector3Data(position);
    *t.mutable_rotation() = toVector3Data(rotation);
    if (scale) *t.mutable_scale() = toVector3Data(*scale);
    return t;
}

SceneActorData containerActor(uint64_t guid, const std::string& scenePath, bool onDemand = false) {
    SceneActorData actor;
    actor.set_guid(guid);
    actor.mutable_actor()->mutable_container()->set_scene_path(scenePath);
    actor.mutable_actor()->mutable_container()->set_loaded_on_demand(onDemand);
    return actor;
}

SceneActorData meshActor(uint64_t guid, const std::string& name) {
    SceneActorData actor;
    actor.set_guid(guid);
    actor.set_name(name);
    actor.mutable_actor()->mutable_static_mesh();
    return actor;
}

std::vector<std::string> namesOf(const std::vector<SceneActorData>& actors) {
    std::vector<std::string> names;
    for (const SceneActorData& actor : actors) names.push_back(actor.name());
    return names;
}

class SceneLoadingTest : public testing::Test {
protected:
    SceneLoadingTest() { manager.addLooseFileRoot(temp.path()); }

    void writeMessage(const std::string& path, const google::protobuf::Message& message) {
        test::writeFile(temp / path, message.SerializeAsString());
    }

    // Top scene: a placed, always-loaded container of "scenes/outer.scene" and a mesh.
    // outer.scene: a mesh at x = 10 and an on-demand container of "scenes/inner.scene" at z = 5.
    // inner.scene: a mesh without any transform.
    SceneData writeNestedScenes() {
        SceneData inner;
        inner.add_tags("inner");
        *inner.add_scene_actors() = meshActor(20, "deep");
        writeMessage("scenes/inner.scene", inner);

        SceneData outer;
        outer.add_tags("outer");
        SceneActorData near = meshActor(10, "near");
        *near.mutable_transform() = transform({10, 0, 0}, {0, 0, 0});
        *outer.add_scene_actors() = near;
        SceneActorData nested = containerActor(11, "scenes/inner.scene", true);
        *nested.mutable_transform() = transform({0, 0, 5}, {0, 0, 0});
        *outer.add_scene_actors() = nested;
        writeMessage("scenes/outer.scene", outer);

        SceneData top;
        top.add_tags("top");
        SceneActorData placed = containerActor(1, "scenes/outer.scene");
        *placed.mutable_transform() = transform({100, 0, 0}, {0, 90, 0});
        *top.add_scene_actors() = placed;
        *top.add_scene_actors() = meshActor(2, "alone");
        return top;
    }

    TempFolder temp;
    ResourceManager manager{{}};
};

TEST_F(SceneLoadingTest, ContainedGuidsMatchPythonHashlib) {
    if (!hasPython()) GTEST_SKIP() << "python3 is not available";
    const std::pair<uint64_t, uint64_t> pairs[] = {
        {1, 10}, {0, 0}, {0xFFFFFFFFFFFFFFFFull, 1}, {0x0123456789ABCDEFull, 0xFEDCBA9876543210ull}};
    for (const auto& [container, local] : pairs) {
        SCOPED_TRACE(testing::Message() << container << ", " << local);
        EXPECT_EQ(makeContainedGuid(container, local), pythonContainedGuid(container, local));
    }
    EXPECT_NE(makeContainedGuid(1, 2), makeContainedGuid(2, 1));
}

TEST_F(SceneLoadingTest, NestedContainersExpandWithDerivedGuidsAndComposedTransforms) {
    if (!hasPython()) GTEST_SKIP() << "python3 is not available";
    const SceneData top = writeNestedScenes();
    const SceneData expanded = expandContainers(top, manager);

    // Top-level actors first, then the outer file's actors, then the inner file's.
    ASSERT_EQ(expanded.scene_actors_size(), 5);
    const SceneActorData& near = expanded.scene_actors(2);
    const SceneActorData& nested = expanded.scene_actors(3);
    const SceneActorData& deep = expanded.scene_actors(4);
    EXPECT_EQ(expanded.scene_actors(0).guid(), 1u);
    EXPECT_EQ(expanded.scene_actors(1).guid(), 2u);
    EXPECT_EQ(deep.name(), "deep");

    const uint64_t nestedGuid = pythonContainedGuid(1, 11);
    EXPECT_EQ(near.guid(), pythonContainedGuid(1, 10));
    EXPECT_EQ(nested.guid(), nestedGuid);
    EXPECT_EQ(deep.guid(), pythonContainedGuid(nestedGuid, 20));
    EXPECT_EQ(near.local_guid(), 10u);
    EXPECT_EQ(deep.local_guid(), 20u);
    EXPECT_EQ(near.parent_container_guid(), 1u);
    EXPECT_EQ(deep.parent_container_guid(), nestedGuid);
    // The always-loaded top container passes its own enabler (none) down; the on-demand
    // one enables its children.
    EXPECT_EQ(near.enabling_container_guid(), 0u);
    EXPECT_EQ(nested.enabling_container_guid(), 0u);
    EXPECT_EQ(deep.enabling_container_guid(), nestedGuid);

    // Container x child: turned a quarter about +Y, local +x goes to world -z, +z to +x.
    // (A quarter turn about Y is where the Euler angles read back least precisely.)
    expectNear(near.transform().position(), {100, 0, -10});
    expectNear(near.transform().rotation(), {0, 90, 0}, 0.05f);
    expectNear(near.transform().scale(), {1, 1, 1});
    expectNear(near.temporary().local_transform_cache().position(), {10, 0, 0});
    expectNear(nested.transform().position(), {105, 0, 0});
    // A child without a transform keeps its container's placement.
    expectNear(deep.transform().position(), {105, 0, 0});
    expectNear(deep.transform().rotation(), {0, 90, 0}, 0.05f);
    expectNear(deep.transform().scale(), {1, 1, 1});
    EXPECT_FALSE(deep.temporary().local_transform_cache().has_position());

    EXPECT_EQ(std::vector<std::string>(expanded.tags().begin(), expanded.tags().end()),
              (std::vector<std::string>{"inner", "outer", "top"}));
}

TEST_F(SceneLoadingTest, ContainerWithoutPositionOrRotationLeavesChildrenUnscaled) {
    SceneData contents;
    SceneActorData child = meshActor(5, "child");
    *child.mutable_transform() = transform({3, 0, 0}, {0, 0, 0});
    *contents.add_scene_actors() = child;
    *contents.add_scene_actors() = meshActor(6, "bare");
    writeMessage("c.scene", contents);

    SceneData top;
    SceneActorData container = containerActor(1, "c.scene");
    *container.mutable_transform() = transform({0, 0, 0}, {0, 0, 0}, Vector3(2.0f));
    *top.add_scene_actors() = container;
    const SceneData expanded = expandContainers(top, manager);
    ASSERT_EQ(expanded.scene_actors_size(), 3);
    expectNear(expanded.scene_actors(1).transform().position(), {3, 0, 0});
    expectNear(expanded.scene_actors(1).transform().scale(), {1, 1, 1});
    EXPECT_TRUE(expanded.scene_actors(2).has_transform());  // created empty
}

TEST_F(SceneLoadingTest, ContainerPlacedWithoutScaleStillPlacesItsChildren) {
    SceneData contents;
    SceneActorData child = meshActor(5, "child");
    *child.mutable_transform() = transform({0, 0, 0}, {0, 0, 0}, Vector3(3.0f));
    *contents.add_scene_actors() = child;
    writeMessage("c.scene", contents);

    SceneData top;
    SceneActorData container = containerActor(1, "c.scene");
    *container.mutable_transform() = transform({7, 8, 9}, {0, 0, 0}, std::nullopt);
    *top.add_scene_actors() = container;
    const SceneData expanded = expandContainers(top, manager);
    ASSERT_EQ(expanded.scene_actors_size(), 2);
    expectNear(expanded.scene_actors(1).transform().position(), {7, 8, 9});
    expectNear(expanded.scene_actors(1).transform().scale(), {3, 3, 3});
}

TEST_F(SceneLoadingTest, SameFilePlacedTwiceGivesDistinctGuids) {
    SceneData contents;
    *contents.add_scene_actors() = meshActor(7, "piece");
    writeMessage("piece.scene", contents);
    SceneData top;
    *top.add_scene_actors() = containerActor(100, "piece.scene");
    *top.add_scene_actors() = containerActor(200, "piece.scene");

    const SceneData expanded = expandContainers(top, manager);
    ASSERT_EQ(expanded.scene_actors_size(), 4);
    EXPECT_EQ(expanded.scene_actors(2).guid(), makeContainedGuid(100, 7));
    EXPECT_EQ(expanded.scene_actors(3).guid(), makeContainedGuid(200, 7));
    EXPECT_NE(expanded.scene_actors(2).guid(), expanded.scene_actors(3).guid());
    EXPECT_EQ(expanded.scene_actors(2).local_guid(), expanded.scene_actors(3).local_guid());
}

TEST_F(SceneLoadingTest, ContainerThatContainsItselfIsRefused) {
    SceneData self;
    *self.add_scene_actors() = containerActor(3, "loops/self.scene");
    writeMessage("loops/self.scene", self);
    SceneData a;
    *a.add_scene_actors() = containerActor(4, "loops/b.scene");
    writeMessage("loops/a.scene", a);
    SceneData b;
    *b.add_scene_actors() = meshActor(9, "fine");
    *b.add_scene_actors() = containerActor(5, "loops/./a.scene");  // the same file, spelled otherwise
    writeMessage("loops/b.scene", b);

    for (const std::string path : {"loops/self.scene", "loops/a.scene"}) {
        SCOPED_TRACE(path);
        SceneData top;
        *top.add_scene_actors() = containerActor(1, path);
        const std::string error = test::errorOf<DataException>([&] { expandContainers(top, manager); });
        EXPECT_NE(error.find("contains itself"), std::string::npos) << error;

        SceneActorIndex index;
        SceneTagSet tags;
        EXPECT_THROW(indexSceneActors(index, tags, top, manager), DataException);
        EXPECT_TRUE(index.actors.contains(1));  // what was indexed before the failure stays
    }
}

TEST_F(SceneLoadingTest, IndexHoldsEveryActorWithChildrenAndTags) {
    const SceneData top = writeNestedScenes();
    SceneActorIndex index;
    SceneTagSet tags;
    indexSceneActors(index, tags, top, manager);

    const SceneData expanded = expandContainers(top, manager);
    const uint64_t nearGuid = expanded.scene_actors(2).guid();
    const uint64_t nestedGuid = expanded.scene_actors(3).guid();
    const uint64_t deepGuid = expanded.scene_actors(4).guid();
    std::vector<uint64_t> indexed;
    for (const auto& [guid, actor] : index.actors) {
        EXPECT_EQ(guid, actor.guid());
        indexed.push_back(guid);
    }
    // Depth first: each container's contents follow it.
    EXPECT_EQ(indexed, (std::vector<uint64_t>{1, nearGuid, nestedGuid, deepGuid, 2}));
    expectNear(index.actors.find(deepGuid)->transform().position(), {105, 0, 0});
    ASSERT_NE(index.childrenByParent.find(1), nullptr);
    EXPECT_EQ(index.childrenByParent.find(1)->values(), (std::vector<uint64_t>{nearGuid, nestedGuid}));
    ASSERT_NE(index.childrenByParent.find(nestedGuid), nullptr);
    EXPECT_EQ(index.childrenByParent.find(nestedGuid)->values(), (std::vector<uint64_t>{deepGuid}));
    EXPECT_EQ(tags.values(), (std::vector<std::string>{"top", "outer", "inner"}));

    EXPECT_EQ(enabledContainerGuids(index, {"scenes/inner.scene"}), (std::set<uint64_t>{nestedGuid}));
    EXPECT_EQ(enabledContainerGuids(index, {"scenes/outer.scene", "other.scene"}), (std::set<uint64_t>{1}));
    EXPECT_TRUE(enabledContainerGuids(index, {}).empty());
}

TEST_F(SceneLoadingTest, SelectionFollowsEnabledContainersAndKinds) {
    const SceneData top = writeNestedScenes();
    const std::set<const google::protobuf::Descriptor*> anyKind;
    // Without listed containers, only the actors enabled by none (the containers are unnamed).
    EXPECT_EQ(namesOf(selectSceneActors(top, manager, {}, anyKind)),
              (std::vector<std::string>{"", "alone", "near", ""}));
    EXPECT_EQ(namesOf(selectSceneActors(top, manager, {"scenes/inner.scene"}, anyKind)),
              (std::vector<std::string>{"", "alone", "near", "", "deep"}));
    EXPECT_EQ(namesOf(selectSceneActors(top, manager, {"scenes/inner.scene"}, {StaticMeshData::descriptor()})),
              (std::vector<std::string>{"alone", "near", "deep"}));
    EXPECT_EQ(selectSceneActors(top, manager, {}, {ContainerActorData::descriptor()}).size(), 2u);
}

TEST_F(SceneLoadingTest, ActorReferencesAreResolvedFromTheirFiles) {
    ActorData light;
    light.mutable_light();
    writeMessage("refs/light.actor", light);
    writeMessage("refs/empty.actor", ActorData{});

    test::CapturedLog log;
    SceneActorData actor = meshActor(1, "a");
    actor.set_ref_actor("refs/light.actor");
    resolveActorRef(actor, manager);
    EXPECT_TRUE(actor.actor().has_light());

    SceneActorData kept = meshActor(2, "b");
    kept.set_ref_actor("refs/empty.actor");
    resolveActorRef(kept, manager);
    EXPECT_TRUE(kept.actor().has_static_mesh());  // a file without a kind changes nothing

    SceneActorData none;
    resolveActorRef(none, manager);
    EXPECT_TRUE(none.has_actor());

    const auto lines = log.messagesOf("dataUtils");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], std::make_pair(int32_t{SPDLOG_LEVEL_INFO},
                                       std::string("Scene loading actor ref 'refs/empty.actor'")));

    SceneActorData missing = meshActor(3, "c");
    missing.set_ref_actor("refs/missing.actor");
    EXPECT_ANY_THROW(resolveActorRef(missing, manager));

    SceneData scene;
    *scene.add_scene_actors() = meshActor(4, "d");
    scene.mutable_scene_actors(0)->set_ref_actor("refs/light.actor");
    *scene.add_scene_actors() = meshActor(5, "e");
    reloadActorRefs(scene, "refs/light.actor", manager);
    EXPECT_TRUE(scene.scene_actors(0).actor().has_light());
    EXPECT_TRUE(scene.scene_actors(1).actor().has_static_mesh());
    ActorData camera;
    camera.mutable_camera();
    applyActorRef(scene, "refs/light.actor", camera);
    EXPECT_TRUE(scene.scene_actors(0).actor().has_camera());
    EXPECT_TRUE(scene.scene_actors(1).actor().has_static_mesh());
}

TEST_F(SceneLoadingTest, ContainerReferencedThroughActorFileIsLoaded) {
    SceneData contents;
    *contents.add_scene_actors() = meshActor(7, "inside");
    writeMessage("c.scene", contents);
    ActorData container;
    container.mutable_container()->set_scene_path("c.scene");
    writeMessage("c.actor", container);

    SceneActorData actor;
    actor.set_guid(50);
    actor.set_ref_actor("c.actor");
    const std::optional<SceneData> loaded = loadContainer(actor, manager);
    ASSERT_TRUE(loaded.has_value());
    ASSERT_EQ(loaded->scene_actors_size(), 1);
    EXPECT_EQ(loaded->scene_actors(0).guid(), makeContainedGuid(50, 7));
    EXPECT_TRUE(actor.actor().has_container());  // the caller's actor was resolved

    SceneActorData plain = meshActor(8, "plain");
    EXPECT_FALSE(loadContainer(plain, manager).has_value());
    SceneActorData unnamed = containerActor(9, "");
    EXPECT_FALSE(loadContainer(unnamed, manager).has_value());
}

TEST(SceneMergeTest, TagsBecomeSortedUnionAndActorsAppend) {
    SceneData target;
    target.add_tags("a");
    target.add_tags("c");
    *target.add_scene_actors() = meshActor(1, "one");
    SceneData source;
    source.add_tags("b");
    source.add_tags("a");
    *source.add_scene_actors() = meshActor(2, "two");
    mergeScene(target, source);
    EXPECT_EQ(std::vector<std::string>(target.tags().begin(), target.tags().end()),
              (std::vector<std::string>{"a", "b", "c"}));
    ASSERT_EQ(target.scene_actors_size(), 2);
    EXPECT_EQ(target.scene_actors(1).guid(), 2u);
}

}  // namespace
}  // namespace qv
