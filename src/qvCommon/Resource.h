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
// so every pointer to it sees the rebuilt resource. It must leave a resource constructed
// in that memory before it returns or throws: nothing else will.
using Reloader = std::function<Resource*(void* memory, ResourceContext& context)>;

// Told after a resource of a path was rebuilt.
using ReloadCallback = std::function<void(ResourceContext& context)>;

}  // namespace qv
