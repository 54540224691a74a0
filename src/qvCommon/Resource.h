#pragma once
// The base of live resources that the resource manager can rebuild in place when their
// file is reloaded, and the callables of the reload registry.

#include <functional>

namespace qv {

struct ResourceContext;

class Resource {
public:
    virtual ~Resource() = default;
};

// Builds the resource again in the memory of the one just destroyed (same dynamic type),
// so every pointer to it sees the rebuilt resource. It must not throw: the old resource is
// gone by then, so a throw ends the process.
using ResourceBuilder = std::function<Resource*(void* memory)>;

// Does what a rebuild may fail at (reading, parsing) while the old resource is still whole,
// and hands back the builder that places the result. A reloader that throws, or hands back
// no builder, leaves the old resource as it was.
using Reloader = std::function<ResourceBuilder(ResourceContext& context)>;

// Told after a resource of a path was rebuilt.
using ReloadCallback = std::function<void(ResourceContext& context)>;

}  // namespace qv
