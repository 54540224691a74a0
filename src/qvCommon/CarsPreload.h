#pragma once
// Loads every car content file of the listed message types in the background at start-up
// and keeps the messages alive for the rest of the run: the resource manager serves a later
// load of a path from the message it still holds, so every later load of a car file is
// immediate. The flags skip_cars_preload (load nothing, so edited files are picked up) and
// sync_cars_preload (load everything at once on the caller, so a broken file fails start)
// change this.

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace qv {

class ResourceManager;
struct ResourceContext;

using MessageList = std::vector<std::shared_ptr<google::protobuf::Message>>;

class CarsPreload {
public:
    // A type may be listed twice; only its first entry takes files.
    explicit CarsPreload(std::vector<const google::protobuf::Descriptor*> types);
    // Does not wait: loads still running finish on their own and nothing is kept of them.
    ~CarsPreload() = default;

    CarsPreload(const CarsPreload&) = delete;
    CarsPreload& operator=(const CarsPreload&) = delete;

    // Once, on the main thread: finds the files below the folder and launches one batch of
    // loads per type. In sync mode a file that fails to load throws out of here. Throws
    // std::filesystem::filesystem_error when an existing folder cannot be listed.
    void start(ResourceManager& resources, const std::filesystem::path& folder);

    // Once per frame, never blocks: keeps the messages of finished batches, in batch order,
    // stopping at the first batch still loading. True once every batch is kept. A batch
    // whose load failed rethrows the failure here; its messages are dropped and the next
    // poll goes on with the later batches.
    bool poll();

    // The messages kept by every preload of the run, in the order they were kept.
    static const MessageList& preloadedMessages();

private:
    struct Batch {
        std::future<MessageList> messages;
        bool collected = false;
    };

    std::vector<const google::protobuf::Descriptor*> types_;
    std::vector<Batch> pending_;
};

// The car content types the client preloads, in its order, as far as the generated schemas
// hold them (TurboData is listed twice, as the client does).
std::vector<const google::protobuf::Descriptor*> carContentPreloadTypes();

// The body of one batch job: the messages of the paths, in path order.
MessageList loadMessagesJob(ResourceContext& context, const std::vector<std::filesystem::path>& paths,
                            const google::protobuf::Descriptor* type);

// Appends every file below the folder whose extension is one of the list: the folder's own
// files first, in the order the resource manager lists them, then each sub-folder's, depth
// first. A missing folder adds nothing.
void collectFiles(std::vector<std::filesystem::path>& files, const ResourceManager& resources,
                  const std::filesystem::path& folder, const std::vector<std::string>& extensions);

}  // namespace qv
