// The typed message loading of the resource manager: one job per file, a weak cache of
// parsed messages by normalised path, and a busy flag per path so that one job of a path
// reads at a time.

#include "qvCommon/BusyFlagHold.h"
#include "qvCommon/JobQueue.h"
#include "qvCommon/LoadingProfiler.h"
#include "qvCommon/ResourceContext.h"
#include "qvCommon/ResourceManager.h"
#include "qvCommonMinimal/Exceptions.h"
#include "qvCommonMinimal/FileSystem.h"

#include <fmt/format.h>

#include <chrono>
#include <climits>

namespace fs = std::filesystem;
using google::protobuf::Descriptor;
using google::protobuf::Message;

namespace qv {
namespace {

// A cached message of another type than the one asked for is never handed out as it.
std::shared_ptr<Message> liveMessageOf(const std::weak_ptr<Message>& cached, const Descriptor* type) {
    std::shared_ptr<Message> message = cached.lock();
    if (message && message->GetDescriptor() != type) return nullptr;
    return message;
}

template <typename Future>
auto takeWhenReady(JobContext* job, Future& future) {
    while (future.wait_for(std::chrono::seconds(0)) != std::future_status::ready) JobQueue::yieldJob(job);
    return future.get();
}
}  // namespace

void ResourceManager::queueMessageLoads(const std::vector<fs::path>& paths, const Descriptor* type, bool reload,
                                        const std::vector<std::shared_ptr<MessageSink>>& sinks) {
    for (const auto& path : paths) {
        if (path.empty()) throw ResourceException("Trying to load a message with an empty path");
    }
    if (type == nullptr || google::protobuf::MessageFactory::generated_factory()->GetPrototype(type) == nullptr) {
        throw ResourceException(fmt::format("No compiled message type {} to load", type ? type->full_name() : "(none)"));
    }

    std::lock_guard<std::mutex> lock(messageCacheMutex_);
    for (size_t i = 0; i < paths.size(); ++i) {
        std::string key = normalizePathText(paths[i].string());
        MessageCacheEntry& entry = messageCache_[key];
        if (!reload) {
            if (auto cached = liveMessageOf(entry.message, type)) {
                sinks[i]->deliver(std::move(cached));
                continue;
            }
        }
        // Entries are never removed, so the job may keep the entry's address.
        jobQueue_->addJob(&loadJobCounter_, [this, key = std::move(key), &entry, reload, type,
                                             sink = sinks[i]](JobContext* job) {
            runMessageLoad(job, key, entry, reload, type, *sink);
        });
    }
}

void ResourceManager::runMessageLoad(JobContext* job, const std::string& key, MessageCacheEntry& entry, bool reload,
                                     const Descriptor* type, MessageSink& sink) {
    const BusyFlagHold hold(job, entry.busy);

    try {
        std::shared_ptr<Message> cached = reload ? nullptr : liveMessageOf(entry.message, type);
        if (cached) {
            // Another job of this path has just loaded it.
            sink.deliver(std::move(cached));
        } else {
            std::future<FileBuffer> pending = requestFileBuffer(FileBufferRequest(normalizePath(fs::path(key))));
            FileBuffer buffer = takeWhenReady(job, pending);

            LoadingProfiler::instance().incrementCounter(key);

            const Message* prototype = google::protobuf::MessageFactory::generated_factory()->GetPrototype(type);
            std::shared_ptr<Message> message(prototype->New());
            if (buffer.size > static_cast<uint64_t>(INT_MAX) ||
                !message->ParseFromArray(buffer.data, static_cast<int>(buffer.size))) {
                throw ResourceException("Couldn't parse message from data");
            }
            {
                std::lock_guard<std::mutex> lock(messageCacheMutex_);
                entry.message = message;
            }
            sink.deliver(std::move(message));
        }
    } catch (const std::exception&) {
        sink.fail(std::current_exception());
    }
}

std::vector<std::future<std::shared_ptr<Message>>> ResourceManager::loadMessagesAsync(const std::vector<fs::path>& paths,
                                                                                   const Descriptor* type,
                                                                                   bool reload) {
    return loadMessagesAs<Message>(paths, type, reload);
}

std::future<std::shared_ptr<Message>> ResourceManager::loadMessageAsync(const fs::path& path, const Descriptor* type,
                                                                      bool reload) {
    return std::move(loadMessagesAs<Message>(std::vector<fs::path>{path}, type, reload).front());
}

std::shared_ptr<Message> ResourceManager::loadMessage(const fs::path& path, const Descriptor* type, bool reload) {
    return loadMessageAsync(path, type, reload).get();
}

void ResourceManager::addLoadingJob(std::function<void(JobContext*)> task) {
    jobQueue_->addJob(&loadJobCounter_, std::move(task));
}

std::shared_ptr<Message> ResourceContext::loadMessage(const fs::path& file, const Descriptor* type) const {
    auto future = manager.loadMessageAsync(file, type);
    return takeWhenReady(job, future);
}

std::vector<std::shared_ptr<Message>> ResourceContext::loadMessages(const std::vector<fs::path>& files,
                                                                    const Descriptor* type) const {
    auto futures = manager.loadMessagesAsync(files, type);
    std::vector<std::shared_ptr<Message>> messages;
    messages.reserve(futures.size());
    for (auto& future : futures) messages.push_back(takeWhenReady(job, future));
    return messages;
}

}  // namespace qv
