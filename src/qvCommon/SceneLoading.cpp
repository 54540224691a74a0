#include "qvCommon/SceneLoading.h"

#include "qvCommon/MathTypes.h"
#include "qvCommon/PathForms.h"
#include "qvCommon/ResourceManager.h"
#include "qvCommon/SceneDataDefaults.h"
#include "qvCommon/SceneTransforms.h"
#include "qvCommonMinimal/Exceptions.h"
#include "qvCommonMinimal/Log.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <unordered_set>

// Every line carries the source location of its call.
#define QV_SCENE_LOG(level, ...)                                                                          \
    getCategoryLogger(LogCategory::dataUtils)                                                            \
        ->log(spdlog::source_loc{__FILE__, __LINE__, SPDLOG_FUNCTION}, level, __VA_ARGS__)

namespace qv {

namespace {

// The scene files being read on the way down to the current container, in their lookup
// form, so that a container placing itself is caught instead of recursing forever.
class OpenScenes {
public:
    // Throws DataException when the scene is already being read further up.
    void enter(const std::string& scenePath) {
        std::string key = normalizeResourcePath(scenePath);
        if (std::find(open_.begin(), open_.end(), key) != open_.end()) {
            throw DataException("Scene container '" + scenePath + "' contains itself");
        }
        open_.push_back(std::move(key));
    }
    void leave() { open_.pop_back(); }

private:
    std::vector<std::string> open_;
};

class OpenSceneScope {
public:
    OpenSceneScope(OpenScenes& scenes, const std::string& scenePath) : scenes_(scenes) { scenes_.enter(scenePath); }
    ~OpenSceneScope() { scenes_.leave(); }
    OpenSceneScope(const OpenSceneScope&) = delete;
    OpenSceneScope& operator=(const OpenSceneScope&) = delete;

private:
    OpenScenes& scenes_;
};

std::shared_ptr<SceneData> readScene(ResourceManager& resources, const std::string& path) {
    return resources.loadMessage<SceneData>(std::filesystem::path(path));
}

// The scene path of a container actor; empty for any other actor.
const std::string& containerScenePath(const SceneActorData& actor) {
    static const std::string kNone;
    if (!actor.has_actor() || actor.actor().actorType_case() != ActorData::kContainer) return kNone;
    return actor.actor().container().scene_path();
}

bool hasActorKind(const ActorData& data) {
    const google::protobuf::OneofDescriptor* oneof = ActorData::descriptor()->FindOneofByName("actorType");
    return data.GetReflection()->HasOneof(data, oneof);
}

// Message type of the kind set in the data, null for none.
const google::protobuf::Descriptor* actorKindType(const ActorData& data) {
    const google::protobuf::OneofDescriptor* oneof = ActorData::descriptor()->FindOneofByName("actorType");
    const google::protobuf::FieldDescriptor* field = data.GetReflection()->GetOneofFieldDescriptor(data, oneof);
    return field ? field->message_type() : nullptr;
}

// Takes an actor read from a container file into the container's world.
void placeInContainer(SceneActorData& actor, const SceneActorData& container) {
    actor.set_local_guid(actor.guid());
    actor.set_guid(makeContainedGuid(container.guid(), actor.local_guid()));
    actor.set_parent_container_guid(container.guid());
    actor.set_enabling_container_guid(container.actor().container().loaded_on_demand()
                                          ? container.guid()
                                          : container.enabling_container_guid());
    *actor.mutable_temporary()->mutable_local_transform_cache() = actor.transform();

    const TransformData& placement = container.transform();
    if (isZero(placement.position()) && isZero(placement.rotation())) {
        actor.mutable_transform();
        return;
    }
    // An unset part means the default placement (scale 1), as everywhere the transform is
    // presented; composing the raw message would collapse the child to zero scale.
    TransformData outer = placement;
    ensureTransformDefaults(&outer);
    TransformData local = actor.transform();
    ensureTransformDefaults(&local);
    *actor.mutable_transform() = toTransformData(toMatrix44(outer) * toMatrix44(local), false);
}

std::optional<SceneData> loadContainerIn(SceneActorData& containerActor, ResourceManager& resources,
                                         OpenScenes& openScenes) {
    if (!containerActor.ref_actor().empty()) resolveActorRef(containerActor, resources);
    const std::string& scenePath = containerScenePath(containerActor);
    if (scenePath.empty()) return std::nullopt;

    OpenSceneScope scope(openScenes, scenePath);
    QV_SCENE_LOG(spdlog::level::debug, "Loading container: {}", scenePath);
    SceneData scene = *readScene(resources, scenePath);

    std::vector<SceneData> nested;
    for (SceneActorData& actor : *scene.mutable_scene_actors()) {
        placeInContainer(actor, containerActor);
        if (std::optional<SceneData> contents = loadContainerIn(actor, resources, openScenes)) {
            nested.push_back(std::move(*contents));
        }
    }
    for (const SceneData& contents : nested) mergeScene(scene, contents);
    return scene;
}

void indexSceneActorIn(SceneActorIndex& index, SceneTagSet& tags, const SceneActorData& original,
                       ResourceManager& resources, OpenScenes& openScenes) {
    SceneActorData resolved;
    const SceneActorData* actor = &original;
    if (!original.ref_actor().empty()) {
        resolved = original;
        resolveActorRef(resolved, resources);
        actor = &resolved;
    }
    index.actors.tryEmplace(actor->guid(), *actor);
    if (actor->parent_container_guid() != 0) index.childrenByParent[actor->parent_container_guid()].insert(actor->guid());

    const std::string& scenePath = containerScenePath(*actor);
    if (scenePath.empty()) return;
    OpenSceneScope scope(openScenes, scenePath);
    QV_SCENE_LOG(spdlog::level::debug, "Loading container: {}", scenePath);
    const std::shared_ptr<SceneData> scene = readScene(resources, scenePath);
    for (const std::string& tag : scene->tags()) tags.insert(tag);
    for (const SceneActorData& child : scene->scene_actors()) {
        SceneActorData placed = child;
        placeInContainer(placed, *actor);
        indexSceneActorIn(index, tags, placed, resources, openScenes);
    }
}

}  // namespace

uint64_t makeContainedGuid(uint64_t containerGuid, uint64_t localGuid) {
    std::array<unsigned char, 16> bytes{};
    for (int i = 0; i < 8; ++i) {
        bytes[static_cast<size_t>(i)] = static_cast<unsigned char>(containerGuid >> (8 * i));
        bytes[static_cast<size_t>(8 + i)] = static_cast<unsigned char>(localGuid >> (8 * i));
    }
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_md5(), nullptr) != 1 || length < 8) {
        throw DataException("MD5 digest unavailable");
    }
    uint64_t guid = 0;
    for (int i = 7; i >= 0; --i) guid = (guid << 8) | digest[static_cast<size_t>(i)];
    return guid;
}

void resolveActorRef(SceneActorData& actor, ResourceManager& resources) {
    actor.mutable_actor();
    const std::string& path = actor.ref_actor();
    if (path.empty()) return;
    QV_SCENE_LOG(spdlog::level::info, "Scene loading actor ref '{}'", path);
    const std::shared_ptr<ActorData> data = resources.loadMessage<ActorData>(std::filesystem::path(path));
    if (hasActorKind(*data)) *actor.mutable_actor() = *data;
}

std::optional<SceneData> loadContainer(SceneActorData& containerActor, ResourceManager& resources) {
    OpenScenes openScenes;
    return loadContainerIn(containerActor, resources, openScenes);
}

SceneData expandContainers(const SceneData& scene, ResourceManager& resources) {
    SceneData expanded = scene;
    std::vector<SceneData> contents;
    for (SceneActorData& actor : *expanded.mutable_scene_actors()) {
        OpenScenes openScenes;
        if (std::optional<SceneData> loaded = loadContainerIn(actor, resources, openScenes)) {
            contents.push_back(std::move(*loaded));
        }
    }
    for (const SceneData& loaded : contents) mergeScene(expanded, loaded);
    return expanded;
}

void mergeScene(SceneData& target, const SceneData& source) {
    std::vector<std::string> tags(target.tags().begin(), target.tags().end());
    tags.insert(tags.end(), source.tags().begin(), source.tags().end());
    std::sort(tags.begin(), tags.end());
    tags.erase(std::unique(tags.begin(), tags.end()), tags.end());
    target.clear_tags();
    for (std::string& tag : tags) target.add_tags(std::move(tag));

    target.mutable_scene_actors()->Reserve(target.scene_actors_size() + source.scene_actors_size());
    for (const SceneActorData& actor : source.scene_actors()) *target.add_scene_actors() = actor;
}

void indexSceneActors(SceneActorIndex& index, SceneTagSet& tags, const SceneData& scene, ResourceManager& resources) {
    for (const std::string& tag : scene.tags()) tags.insert(tag);
    for (const SceneActorData& actor : scene.scene_actors()) {
        OpenScenes openScenes;
        indexSceneActorIn(index, tags, actor, resources, openScenes);
    }
}

void indexSceneActor(SceneActorIndex& index, SceneTagSet& tags, const SceneActorData& actor,
                     ResourceManager& resources) {
    OpenScenes openScenes;
    indexSceneActorIn(index, tags, actor, resources, openScenes);
}

std::vector<SceneActorData> selectSceneActors(const SceneData& scene, ResourceManager& resources,
                                              const std::vector<std::string>& containerPaths,
                                              const std::set<const google::protobuf::Descriptor*>& kinds) {
    const SceneData expanded = expandContainers(scene, resources);
    const std::set<std::string> paths(containerPaths.begin(), containerPaths.end());
    std::set<uint64_t> enabled;
    for (const SceneActorData& actor : expanded.scene_actors()) {
        if (actor.has_actor() && actor.actor().actorType_case() == ActorData::kContainer &&
            paths.contains(actor.actor().container().scene_path())) {
            enabled.insert(actor.guid());
        }
    }
    std::vector<SceneActorData> selected;
    for (const SceneActorData& actor : expanded.scene_actors()) {
        if (!actor.has_actor()) continue;
        if (actor.enabling_container_guid() != 0 && !enabled.contains(actor.enabling_container_guid())) continue;
        if (!kinds.empty()) {
            const google::protobuf::Descriptor* kind = actorKindType(actor.actor());
            if (kind == nullptr || !kinds.contains(kind)) continue;
        }
        selected.push_back(actor);
    }
    return selected;
}

std::set<uint64_t> enabledContainerGuids(const SceneActorIndex& index, const std::vector<std::string>& containerPaths) {
    const std::unordered_set<std::string> paths(containerPaths.begin(), containerPaths.end());
    std::set<uint64_t> guids;
    for (const auto& [guid, actor] : index.actors) {
        if (actor.has_actor() && actor.actor().actorType_case() == ActorData::kContainer &&
            paths.contains(actor.actor().container().scene_path())) {
            guids.insert(guid);
        }
    }
    return guids;
}

void reloadActorRefs(SceneData& scene, const std::string& path, ResourceManager& resources) {
    for (SceneActorData& actor : *scene.mutable_scene_actors()) {
        if (actor.ref_actor() == path) resolveActorRef(actor, resources);
    }
}

void applyActorRef(SceneData& scene, const std::string& path, const ActorData& actorData) {
    for (SceneActorData& actor : *scene.mutable_scene_actors()) {
        if (actor.ref_actor() == path) *actor.mutable_actor() = actorData;
    }
}

}  // namespace qv
