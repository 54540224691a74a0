#pragma once
// Reading a scene and, recursively, the container files it places: actor references are
// resolved, contained actors get guids derived from their container's and the container's
// placement, and the result is merged into one flat scene or indexed by guid. Every file
// read blocks the caller until the resource manager has delivered and parsed it. Read
// failures propagate as the resource manager's exceptions; a container that contains
// itself, directly or through other files, is refused with DataException.

#include "qvCommon/InsertionOrderedMap.h"

#include "Scene.pb.h"

#include <google/protobuf/descriptor.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qv {

class ResourceManager;

// All actors of a scene and of its nested containers, by guid, in file order.
struct SceneActorIndex {
    InsertionOrderedMap<uint64_t, SceneActorData> actors;  // the first actor of a guid stays
    InsertionOrderedMap<uint64_t, InsertionOrderedSet<uint64_t>> childrenByParent;
};
using SceneTagSet = InsertionOrderedSet<std::string>;

// Guid of an actor placed by a container: the first eight bytes (little-endian) of the MD5
// of both guids as little-endian bytes. Stable from run to run.
uint64_t makeContainedGuid(uint64_t containerGuid, uint64_t localGuid);

// Makes sure the actor has ActorData, and takes it from the file named by ref_actor when
// that file sets an actor kind.
void resolveActorRef(SceneActorData& actor, ResourceManager& resources);
// The container file's actors, placed in the container and flattened with their own
// containers' contents; empty when the actor is no container or names no scene. The
// actor's reference is resolved first.
std::optional<SceneData> loadContainer(SceneActorData& containerActor, ResourceManager& resources);
// A copy of the scene with the contents of every container appended, recursively.
SceneData expandContainers(const SceneData& scene, ResourceManager& resources);
// Appends the source's actors; the tags become the sorted union.
void mergeScene(SceneData& target, const SceneData& source);

void indexSceneActors(SceneActorIndex& index, SceneTagSet& tags, const SceneData& scene, ResourceManager& resources);
void indexSceneActor(SceneActorIndex& index, SceneTagSet& tags, const SceneActorData& actor,
                     ResourceManager& resources);

// The actors of the expanded scene enabled by none or by a container whose scene_path is
// listed, and with a non-empty kinds set only those of the listed ActorData kinds.
std::vector<SceneActorData> selectSceneActors(const SceneData& scene, ResourceManager& resources,
                                              const std::vector<std::string>& containerPaths,
                                              const std::set<const google::protobuf::Descriptor*>& kinds);
// Guids of the indexed container actors whose scene_path is listed.
std::set<uint64_t> enabledContainerGuids(const SceneActorIndex& index, const std::vector<std::string>& containerPaths);

// For the top-level actors whose ref_actor is the path (byte-wise): read it again, or take
// the given data.
void reloadActorRefs(SceneData& scene, const std::string& path, ResourceManager& resources);
void applyActorRef(SceneData& scene, const std::string& path, const ActorData& actorData);

}  // namespace qv
