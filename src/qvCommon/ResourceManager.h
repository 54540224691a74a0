#pragma once
// The one object through which the program reads its content and writes its data files.
// It owns the loading queue "Resource Manager", the buffer stores that serve file bytes in
// batches, the mounted content packages and loose folders, the message and resource
// caches, and the registry that rebuilds live resources when their files are reloaded.
//
// Relative paths resolve to an entry of any mounted package first, then to the first loose
// root that holds them (the working folder, then the mods folder). The packages and loose
// roots are set up on the main thread before any load and only read afterwards.

#include "qvCommon/BufferStore.h"
#include "qvCommon/FileBuffer.h"
#include "qvCommon/PackFile.h"
#include "qvCommon/PathForms.h"
#include "qvCommon/Resource.h"
#include "qvCommon/ResourceContext.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <spdlog/logger.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <future>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace qv {

class JobQueue;
struct JobContext;
class SimpleFileStore;

struct ResourceManagerSettings {
    // The key the content packages were written with.
    uint64_t packKey = 0x3b71c5e2a94f0d68ull;
};

struct ResolvedPath {
    bool found = false;
    std::filesystem::path loosePath;          // the normalised file on disk, for a loose file
    std::optional<PackIndexEntry> packEntry;  // the entry, for a packed file
};

class ResourceManager {
public:
    // loadingWorkers: the processor masks of the loading queue's workers. With none, one
    // worker on any processor, so that callers blocking on a future are always served.
    explicit ResourceManager(std::vector<uint64_t> loadingWorkers, ResourceManagerSettings settings = {});
    // Stops the loading workers first; loads still queued are dropped.
    ~ResourceManager();

    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // Content set-up, on the main thread before any load.
    // Adds the package's entries to the lookups; a path held by two packages resolves to
    // the one mounted last. The path is kept in packFiles() even when the mount fails.
    // Throws ResourceException "Couldn't read file table from packfile" when the table
    // cannot be read, or naming a slot whose name is unusable; nothing is indexed then.
    void mountPackFile(const std::filesystem::path& path);
    // Appended as given: no existence check, no normalisation, duplicates kept.
    void addLooseFileRoot(const std::filesystem::path& folder);

    // Lookups: no locks, never throw for a missing file. An absolute path is found when it
    // exists; packages and loose roots only serve relative ones.
    ResolvedPath resolve(const std::filesystem::path& path) const;
    bool exists(const std::filesystem::path& path) const;

    // Files directly in the folder, as native relative paths beginning with the folder (or
    // absolute ones for an absolute folder), sorted in path order without duplicates.
    // Packed entries are listed in their lower-case lookup form. With extensions, only
    // files with one of them (the leading "." is optional; letter case counts); an empty
    // list gives nothing. Throws std::filesystem::filesystem_error when an existing folder
    // cannot be listed.
    std::vector<std::filesystem::path> listFiles(
        const std::filesystem::path& folder,
        const std::optional<std::vector<std::string>>& extensions = std::nullopt) const;
    std::vector<std::filesystem::path> listFiles(const std::filesystem::path& folder,
                                                 const std::optional<std::string>& extension) const;
    // Folders directly in the folder, in the same forms and order as listFiles.
    std::vector<std::filesystem::path> listSubdirectories(const std::filesystem::path& folder) const;

    // XORs with the package key, the cycle shifted by phase bytes (see xorWithPackKey).
    void decrypt(uint8_t* bytes, size_t count, uint64_t phase = 0) const;
    const std::vector<std::filesystem::path>& packFiles() const { return packFiles_; }

    // Registers a store (not owned) for requests whose result type is Result; a store
    // registered again for the same type takes over its slot once the requests the old
    // store took have been answered. Call from a thread that is not running a job: it
    // helps run the queued loads meanwhile. Throws ResourceException "Depleted buffer
    // store slots" when eight other result types have stores.
    template <typename Result>
    void registerBufferStore(BufferStore* store) {
        registerStore(typeid(Result).hash_code(), store);
    }

    // One future per request, in order. Read failures arrive through the futures, each in
    // its own. Throws ResourceException "Trying to load a file with an empty path" (nothing
    // is queued then) or "Unable to find buffer store for request".
    std::vector<std::future<FileBuffer>> requestFileBuffers(std::vector<FileBufferRequest> requests);
    std::future<FileBuffer> requestFileBuffer(FileBufferRequest request);

    // For a thread that is not running a job: runs queued loads here until none is left.
    // Does not wait for the buffer stores' drain jobs.
    void waitForPendingJobs();

    // Typed message loading. Each file is read and parsed by its own job on the loading
    // queue, so a batch loads in parallel. A parsed message is shared: while any holder
    // keeps it alive, a request of the same path without reload gets the same object at
    // once, without a job. The cache keeps only weak references. With reload the file is
    // always read again and the new message replaces the cached one for later requests.
    // A path is normally read as one type; a cached message of another type counts as a
    // miss. One future per path, in order; read and parse failures arrive through them.
    // Throws ResourceException "Trying to load a message with an empty path" when any path
    // is empty; nothing is queued then.
    template <typename T>
    std::vector<std::future<std::shared_ptr<T>>> loadMessagesAsync(const std::vector<std::filesystem::path>& paths,
                                                                   bool reload = false) {
        return loadMessagesAs<T>(paths, T::descriptor(), reload);
    }
    template <typename T>
    std::future<std::shared_ptr<T>> loadMessageAsync(const std::filesystem::path& path, bool reload = false) {
        return std::move(loadMessagesAsync<T>(std::vector<std::filesystem::path>{path}, reload).front());
    }
    // Blocks the calling thread, which must not be a loading worker (a job waits through
    // its ResourceContext instead). Rethrows the load's failure.
    template <typename T>
    std::shared_ptr<T> loadMessage(const std::filesystem::path& path, bool reload = false) {
        return loadMessageAsync<T>(path, reload).get();
    }

    // The same for a type known by its descriptor.
    std::vector<std::future<std::shared_ptr<google::protobuf::Message>>> loadMessagesAsync(
        const std::vector<std::filesystem::path>& paths, const google::protobuf::Descriptor* type,
        bool reload = false);
    std::future<std::shared_ptr<google::protobuf::Message>> loadMessageAsync(
        const std::filesystem::path& path, const google::protobuf::Descriptor* type, bool reload = false);
    std::shared_ptr<google::protobuf::Message> loadMessage(const std::filesystem::path& path,
                                                           const google::protobuf::Descriptor* type,
                                                           bool reload = false);

    // Runs each task as a job on the loading queue, handing it a ResourceContext (through
    // which it loads by yielding); one future per task, in order, with the task's result or
    // what it threw. An empty task fails its future with std::bad_function_call.
    template <typename R>
    std::vector<std::future<R>> submitJobs(std::vector<std::function<R(ResourceContext&)>> tasks) {
        std::vector<std::future<R>> futures;
        futures.reserve(tasks.size());
        for (auto& task : tasks) {
            auto promise = std::make_shared<std::promise<R>>();
            futures.push_back(promise->get_future());
            addLoadingJob([this, promise, task = std::move(task)](JobContext* job) {
                ResourceContext context{*this, job, {}};
                try {
                    if constexpr (std::is_void_v<R>) {
                        task(context);
                        promise->set_value();
                    } else {
                        promise->set_value(task(context));
                    }
                } catch (...) {
                    promise->set_exception(std::current_exception());
                }
            });
        }
        return futures;
    }
    template <typename R>
    std::future<R> submitJob(std::function<R(ResourceContext&)> task) {
        std::vector<std::function<R(ResourceContext&)>> tasks;
        tasks.push_back(std::move(task));
        return std::move(submitJobs<R>(std::move(tasks)).front());
    }

    // Data files, one written at a time. The file is replaced as a whole, so a failed write
    // leaves the old one. Folders are not created. Throw ResourceException "Couldn't open
    // file <path> for writing", "Couldn't serialize data to file <path>" or "Couldn't write
    // content for file <path>".
    void saveMessage(const std::filesystem::path& path, const google::protobuf::Message& message);
    void writeFile(const std::filesystem::path& path, const uint8_t* bytes, size_t count);

    // Keeps a weak reference to a live resource under its path, and how to rebuild it.
    void registerResource(const std::filesystem::path& path, const std::shared_ptr<Resource>& resource,
                          Reloader reloader);
    // Rebuilds the live resource of the path in place on a loading worker, then tells the
    // path's listeners and the global ones. Satisfied at once when no resource of the path
    // is alive. A missing reloader, a failing reloader or listener arrive through the
    // future; without a reloader, or when it fails, the resource is left as it was.
    std::future<void> reloadFile(const std::filesystem::path& path);
    void addReloadListener(const std::filesystem::path& path, ReloadCallback callback, const void* owner);
    // Removes the first listener of that owner.
    void removeReloadListener(const std::filesystem::path& path, const void* owner);
    void addGlobalReloadListener(ReloadCallback callback, const void* owner);
    bool removeGlobalReloadListener(const void* owner);

private:
    // A caller's future completes only after the drain job is done with the store for the
    // batch, since a caller may let go of its store as soon as its answers are in. So the
    // callbacks take the answer out of the store and return what completes the future.
    using Delivery = std::function<void()>;
    struct PendingBufferRequest {
        uint64_t id = 0;
        std::function<Delivery(BufferStore&, uint64_t)> onSuccess;
        std::function<Delivery(std::exception_ptr)> onFailure;
    };

    struct RegisteredBufferStore {
        bool inUse = false;
        uint64_t typeHash = 0;
        BufferStore* store = nullptr;
        std::mutex mutex;  // over store, pending and jobScheduled
        std::list<PendingBufferRequest> pending;
        bool jobScheduled = false;  // a drain job is queued or running
    };

    // Read and written by the typed message loading.
    struct MessageCacheEntry {
        std::weak_ptr<google::protobuf::Message> message;
        std::atomic<int32_t> busy{0};  // 1 while a load job of the path holds it
    };

    struct ResourceCacheEntry {
        std::weak_ptr<Resource> resource;
        std::atomic<int32_t> busy{0};  // 1 while the resource is built or rebuilt
    };

    struct ReloadListener {
        const void* owner = nullptr;
        ReloadCallback callback;
    };

    struct ReloadEntry {
        Reloader reloader;
        std::vector<ReloadListener> listeners;  // in registration order
    };

    // Where a load job delivers its result; one per requested path.
    struct MessageSink {
        virtual ~MessageSink() = default;
        virtual void deliver(std::shared_ptr<google::protobuf::Message> message) = 0;
        virtual void fail(std::exception_ptr error) = 0;
    };
    template <typename T>
    struct TypedMessageSink final : MessageSink {
        std::promise<std::shared_ptr<T>> promise;
        void deliver(std::shared_ptr<google::protobuf::Message> message) override {
            promise.set_value(std::static_pointer_cast<T>(std::move(message)));
        }
        void fail(std::exception_ptr error) override { promise.set_exception(std::move(error)); }
    };

    template <typename T>
    std::vector<std::future<std::shared_ptr<T>>> loadMessagesAs(const std::vector<std::filesystem::path>& paths,
                                                                const google::protobuf::Descriptor* type,
                                                                bool reload) {
        std::vector<std::shared_ptr<MessageSink>> sinks;
        std::vector<std::future<std::shared_ptr<T>>> futures;
        sinks.reserve(paths.size());
        futures.reserve(paths.size());
        for (size_t i = 0; i < paths.size(); ++i) {
            auto sink = std::make_shared<TypedMessageSink<T>>();
            futures.push_back(sink->promise.get_future());
            sinks.push_back(std::move(sink));
        }
        queueMessageLoads(paths, type, reload, sinks);
        return futures;
    }
    void addLoadingJob(std::function<void(JobContext*)> task);
    void queueMessageLoads(const std::vector<std::filesystem::path>& paths, const google::protobuf::Descriptor* type,
                           bool reload, const std::vector<std::shared_ptr<MessageSink>>& sinks);
    void runMessageLoad(JobContext* job, const std::string& key, MessageCacheEntry& entry, bool reload,
                        const google::protobuf::Descriptor* type, MessageSink& sink);

    void registerStore(uint64_t typeHash, BufferStore* store);
    RegisteredBufferStore& findBufferStore(uint64_t typeHash);
    void scheduleDrain(RegisteredBufferStore& slot);
    void drainBufferStore(JobContext* job, RegisteredBufferStore& slot);
    void serveBatch(RegisteredBufferStore& slot, BufferStore& store);
    // Rebuilds the resource and tells its listeners; returns the failure, if any.
    std::exception_ptr runReload(JobContext* job, const std::string& key, const std::shared_ptr<Resource>& resource,
                                 ResourceCacheEntry& entry);

    std::shared_ptr<spdlog::logger> logger_;
    std::unique_ptr<JobQueue> jobQueue_;
    std::atomic<int> loadJobCounter_{0};   // message loads and reloads
    std::atomic<int> storeJobCounter_{0};  // drain jobs of the buffer stores
    std::unique_ptr<SimpleFileStore> fileStore_;
    std::array<RegisteredBufferStore, 8> bufferStores_;
    std::map<std::string, MessageCacheEntry, PathLess> messageCache_;    // by normalizePathText
    std::map<std::string, ResourceCacheEntry, PathLess> resourceCache_;  // by normalizePathText
    std::map<std::string, ReloadEntry, PathLess> reloadEntries_;         // by normalizePathText
    std::vector<ReloadListener> globalReloadListeners_;
    std::mutex storeRegistryMutex_;
    std::mutex messageCacheMutex_;
    std::mutex resourceMutex_;  // resource cache, reload registry and the global listeners
    std::mutex fileWriteMutex_;
    std::vector<std::filesystem::path> looseRoots_;
    std::vector<std::filesystem::path> packFiles_;
    std::vector<PackIndexEntry> packIndex_;  // by hash; equal hashes the latest mount first
    std::vector<PackedPath> packedFiles_;        // by (parent, path) in path order
    std::vector<PackedPath> packedDirectories_;  // likewise
    uint64_t packKey_;
};

}  // namespace qv
