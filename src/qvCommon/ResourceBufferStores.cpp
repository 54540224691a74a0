// The buffer-store registry of the resource manager: requests go to the store registered
// for their result type, and one drain job per store serves them in batches.

#include "qvCommon/JobQueue.h"
#include "qvCommon/ResourceManager.h"
#include "qvCommonMinimal/Exceptions.h"

#include <thread>

namespace qv {

void ResourceManager::registerStore(uint64_t typeHash, BufferStore* store) {
    // Loads in flight need the registry to request their files, so they are waited for
    // before its lock is taken.
    waitForPendingJobs();
    for (;;) {
        {
            std::lock_guard<std::mutex> registry(storeRegistryMutex_);
            RegisteredBufferStore* slot = nullptr;
            for (auto& candidate : bufferStores_) {
                if (candidate.inUse && candidate.typeHash == typeHash) {
                    slot = &candidate;
                    break;
                }
            }
            if (slot == nullptr) {
                for (auto& candidate : bufferStores_) {
                    if (!candidate.inUse) {
                        slot = &candidate;
                        break;
                    }
                }
                if (slot == nullptr) throw ResourceException("Depleted buffer store slots");
                store->attach(*this);
                std::lock_guard<std::mutex> lock(slot->mutex);
                slot->inUse = true;
                slot->typeHash = typeHash;
                slot->store = store;
                return;
            }
            std::lock_guard<std::mutex> lock(slot->mutex);
            if (slot->pending.empty() && !slot->jobScheduled) {
                store->attach(*this);
                slot->store = store;
                return;
            }
        }
        // The old store still owes answers to requests it took: help serve them first.
        if (!jobQueue_->runNextJob()) std::this_thread::yield();
    }
}

ResourceManager::RegisteredBufferStore& ResourceManager::findBufferStore(uint64_t typeHash) {
    std::lock_guard<std::mutex> registry(storeRegistryMutex_);
    for (auto& slot : bufferStores_) {
        if (slot.inUse && slot.typeHash == typeHash) return slot;
    }
    throw ResourceException("Unable to find buffer store for request");
}

std::vector<std::future<FileBuffer>> ResourceManager::requestFileBuffers(std::vector<FileBufferRequest> requests) {
    for (const auto& request : requests) {
        if (request.path.empty()) throw ResourceException("Trying to load a file with an empty path");
    }
    RegisteredBufferStore& slot = findBufferStore(typeid(FileBuffer).hash_code());

    std::vector<std::future<FileBuffer>> futures;
    futures.reserve(requests.size());
    std::lock_guard<std::mutex> lock(slot.mutex);
    try {
        for (auto& request : requests) {
            auto promise = std::make_shared<std::promise<FileBuffer>>();
            std::future<FileBuffer> future = promise->get_future();
            const uint64_t id = slot.store->request(std::move(request));
            auto onSuccess = [promise](BufferStore& store, uint64_t completedId) -> Delivery {
                try {
                    auto buffer =
                        std::make_shared<FileBuffer>(std::move(dynamic_cast<FileBuffer&>(store.result(completedId))));
                    return [promise, buffer] { promise->set_value(std::move(*buffer)); };
                } catch (...) {
                    return [promise, error = std::current_exception()] { promise->set_exception(error); };
                }
            };
            auto onFailure = [promise](std::exception_ptr error) -> Delivery {
                return [promise, error] { promise->set_exception(error); };
            };
            slot.pending.push_back(PendingBufferRequest{id, std::move(onSuccess), std::move(onFailure)});
            futures.push_back(std::move(future));
        }
    } catch (...) {
        // What was queued before the failure is still served.
        try {
            scheduleDrain(slot);
        } catch (...) {
        }
        throw;
    }
    scheduleDrain(slot);
    return futures;
}

void ResourceManager::scheduleDrain(RegisteredBufferStore& slot) {
    if (slot.jobScheduled || slot.pending.empty()) return;
    slot.jobScheduled = true;
    try {
        jobQueue_->addJob(&storeJobCounter_, [this, &slot](JobContext* job) { drainBufferStore(job, slot); });
    } catch (...) {
        // The requests stay queued; the next request schedules the drain again.
        slot.jobScheduled = false;
        throw;
    }
}

void ResourceManager::drainBufferStore(JobContext* job, RegisteredBufferStore& slot) {
    for (;;) {
        BufferStore* store = nullptr;
        {
            std::lock_guard<std::mutex> lock(slot.mutex);
            if (slot.pending.empty()) {
                slot.jobScheduled = false;
                return;
            }
            store = slot.store;
        }

        serveBatch(slot, *store);
        // Jobs waiting for these buffers get their turn before the next batch. Nothing may
        // live on this stack across the yield: a queue that is shut down drops the job here.
        JobQueue::yieldJob(job);
    }
}

void ResourceManager::serveBatch(RegisteredBufferStore& slot, BufferStore& store) {
    // A store that fails as a whole fails every request waiting on it, rather than
    // leaving their futures unanswered.
    std::exception_ptr storeFailure;
    try {
        store.process();
        store.afterProcess();
    } catch (const std::exception& e) {
        logger_->error("Buffer store failed to serve its requests: {}", e.what());
        storeFailure = std::current_exception();
    } catch (...) {
        logger_->error("Buffer store failed to serve its requests");
        storeFailure = std::current_exception();
    }

    std::vector<Delivery> deliveries;
    {
        std::lock_guard<std::mutex> lock(slot.mutex);
        for (auto it = slot.pending.begin(); it != slot.pending.end();) {
            if (!storeFailure && !store.isCompleted(it->id)) {
                ++it;  // queued after the store took its batch: the next pass serves it
                continue;
            }
            if (storeFailure) {
                deliveries.push_back(it->onFailure(storeFailure));
            } else {
                try {
                    deliveries.push_back(store.succeeded(it->id) ? it->onSuccess(store, it->id)
                                                                  : it->onFailure(store.error(it->id)));
                } catch (...) {
                    deliveries.push_back(it->onFailure(std::current_exception()));
                }
            }
            it = slot.pending.erase(it);
        }
    }
    store.clearCompleted();
    for (auto& deliver : deliveries) deliver();
}

void ResourceManager::waitForPendingJobs() {
    jobQueue_->waitForCounter(&loadJobCounter_);
}

}  // namespace qv
