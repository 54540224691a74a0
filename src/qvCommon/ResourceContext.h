#pragma once
// What resource construction, reloaders and reload listeners are handed: the manager, the
// job running the work (wait through it by yielding, never by blocking the worker) and the
// path being loaded.

#include <filesystem>

namespace qv {

class ResourceManager;
struct JobContext;

struct ResourceContext {
    ResourceManager& manager;
    JobContext* job = nullptr;
    std::filesystem::path path;
};

}  // namespace qv
