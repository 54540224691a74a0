// The resource cache and the reload registry: a live resource is rebuilt in its own memory,
// so every pointer to it sees the new one, and then its listeners are told.

#include "qvCommon/BusyFlagHold.h"
#include "qvCommon/JobQueue.h"
#include "qvCommon/ResourceContext.h"
#include "qvCommon/ResourceManager.h"
#include "qvCommonMinimal/Exceptions.h"
#include "qvCommonMinimal/FileSystem.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace qv {
namespace {

// Past the destructor there is no old resource to fall back on: a builder that throws would
// leave destroyed memory behind live pointers, so noexcept turns that into an end instead.
void rebuildInPlace(Resource& resource, const ResourceBuilder& build) noexcept {
    void* memory = dynamic_cast<void*>(&resource);
    resource.~Resource();
    build(memory);
}

}  // namespace

void ResourceManager::registerResource(const fs::path& path, const std::shared_ptr<Resource>& resource,
                                       Reloader reloader) {
    const std::string key = normalizePathText(path.string());
    std::lock_guard<std::mutex> lock(resourceMutex_);
    resourceCache_[key].resource = resource;
    reloadEntries_[key].reloader = std::move(reloader);
}

std::future<void> ResourceManager::reloadFile(const fs::path& path) {
    std::lock_guard<std::mutex> lock(resourceMutex_);
    const std::string key = normalizePathText(path.string());
    ResourceCacheEntry& entry = resourceCache_[key];
    std::shared_ptr<Resource> resource = entry.resource.lock();
    auto promise = std::make_shared<std::promise<void>>();
    std::future<void> future = promise->get_future();
    if (!resource) {
        promise->set_value();
        return future;
    }
    // Refused before anything is destroyed: without a reloader the memory would stay empty.
    if (!reloadEntries_[key].reloader) {
        promise->set_exception(std::make_exception_ptr(ResourceException("No reloader for " + path.string())));
        return future;
    }
    jobQueue_->addJob(&loadJobCounter_, [this, key, promise, resource, &entry](JobContext* job) mutable {
        const std::exception_ptr failure = runReload(job, key, resource, entry);
        // Once the future is ready its waiter may drop what it believes is the last pointer.
        resource.reset();
        if (failure) {
            promise->set_exception(failure);
        } else {
            promise->set_value();
        }
    });
    return future;
}

std::exception_ptr ResourceManager::runReload(JobContext* job, const std::string& key,
                                              const std::shared_ptr<Resource>& resource, ResourceCacheEntry& entry) {
    // One build of a path at a time.
    const BusyFlagHold hold(job, entry.busy);

    // Copies, so that listeners may come and go while these run.
    Reloader reloader;
    std::vector<ReloadListener> listeners;
    std::vector<ReloadListener> globalListeners;
    {
        std::lock_guard<std::mutex> lock(resourceMutex_);
        const ReloadEntry& registered = reloadEntries_[key];
        reloader = registered.reloader;
        listeners = registered.listeners;
        globalListeners = globalReloadListeners_;
    }

    ResourceContext context{*this, job, normalizePath(fs::path(key))};
    try {
        if (!reloader) throw ResourceException("No reloader for " + context.path.string());
        const ResourceBuilder build = reloader(context);
        if (!build) throw ResourceException("The reloader of " + context.path.string() + " built nothing");
        rebuildInPlace(*resource, build);
        for (auto& listener : listeners) listener.callback(context);
        for (auto& listener : globalListeners) listener.callback(context);
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

void ResourceManager::addReloadListener(const fs::path& path, ReloadCallback callback, const void* owner) {
    std::lock_guard<std::mutex> lock(resourceMutex_);
    reloadEntries_[normalizePathText(path.string())].listeners.push_back({owner, std::move(callback)});
}

void ResourceManager::removeReloadListener(const fs::path& path, const void* owner) {
    std::lock_guard<std::mutex> lock(resourceMutex_);
    auto& listeners = reloadEntries_[normalizePathText(path.string())].listeners;
    auto it = std::find_if(listeners.begin(), listeners.end(),
                           [owner](const ReloadListener& listener) { return listener.owner == owner; });
    if (it != listeners.end()) listeners.erase(it);
}

void ResourceManager::addGlobalReloadListener(ReloadCallback callback, const void* owner) {
    std::lock_guard<std::mutex> lock(resourceMutex_);
    globalReloadListeners_.push_back({owner, std::move(callback)});
}

bool ResourceManager::removeGlobalReloadListener(const void* owner) {
    std::lock_guard<std::mutex> lock(resourceMutex_);
    auto it = std::find_if(globalReloadListeners_.begin(), globalReloadListeners_.end(),
                           [owner](const ReloadListener& listener) { return listener.owner == owner; });
    if (it == globalReloadListeners_.end()) return false;
    globalReloadListeners_.erase(it);
    return true;
}

}  // namespace qv
