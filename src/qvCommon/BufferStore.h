#pragma once
// Stores serve buffer requests in batches: callers queue requests from any thread, and one
// drain job of the resource manager at a time has the store process what was queued and
// hands out the completed records. BaseBufferStore keeps the three record lists; a
// concrete store only serves a batch.

#include "qvCommon/FileBuffer.h"

#include <cstdint>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

namespace qv {

class ResourceManager;

class BufferStore {
public:
    virtual ~BufferStore() = default;

    // Called when the store is registered with a manager.
    virtual void attach(ResourceManager& /*manager*/) {}

    // Queues a request of the store's own request type (moved from); returns its id.
    // Any thread. Throws std::bad_cast for a request of another type.
    virtual uint64_t request(BufferRequest&& request) = 0;

    // Serves everything queued so far. Never runs concurrently with the calls below.
    virtual void process() = 0;
    virtual void afterProcess() {}

    // The records of the last served batch.
    virtual uint64_t firstCompletedId() const = 0;
    virtual uint64_t lastCompletedId() const = 0;
    virtual bool isCompleted(uint64_t id) const = 0;
    virtual bool succeeded(uint64_t id) const = 0;
    // The result, of the store's own result type; the caller may move it out.
    virtual Buffer& result(uint64_t id) = 0;
    virtual std::exception_ptr error(uint64_t id) const = 0;
    virtual void clearCompleted() = 0;
};

template <typename Request, typename Result>
class BaseBufferStore : public BufferStore {
public:
    BaseBufferStore() {
        pending_.reserve(kReservedRecords);
        working_.reserve(kReservedRecords);
        completed_.reserve(kReservedRecords);
    }

    uint64_t request(BufferRequest&& request) override {
        Request& typed = dynamic_cast<Request&>(request);
        std::lock_guard<std::mutex> lock(mutex_);
        const uint64_t id = nextId_++;
        pending_.push_back(Record{id, std::move(typed), Result(), nullptr});
        return id;
    }

    uint64_t firstCompletedId() const override { return completed_.empty() ? 0 : completed_.front().id; }
    uint64_t lastCompletedId() const override { return completed_.empty() ? 0 : completed_.back().id; }
    bool isCompleted(uint64_t id) const override {
        return !completed_.empty() && completed_.front().id <= id && id <= completed_.back().id;
    }
    bool succeeded(uint64_t id) const override { return !completed_.at(completedIndex(id)).error; }
    Buffer& result(uint64_t id) override { return completed_.at(completedIndex(id)).result; }
    std::exception_ptr error(uint64_t id) const override { return completed_.at(completedIndex(id)).error; }
    void clearCompleted() override { completed_.clear(); }

protected:
    struct Record {
        uint64_t id = 0;
        Request request;
        Result result;
        std::exception_ptr error;  // set when the request failed
    };

    // The requests queued so far become the batch; later ones wait for the next.
    std::vector<Record>& takeBatch() {
        std::lock_guard<std::mutex> lock(mutex_);
        std::swap(pending_, working_);
        return working_;
    }

    // The served batch becomes the completed records.
    void completeBatch() {
        completed_.clear();
        std::swap(working_, completed_);
    }

private:
    static constexpr size_t kReservedRecords = 200;

    // A batch holds consecutive ids in order, so an id's record sits at id - first; an id
    // outside the batch gives an index that at() refuses.
    size_t completedIndex(uint64_t id) const {
        if (completed_.empty() || id < completed_.front().id) throw std::out_of_range("buffer store record");
        return static_cast<size_t>(id - completed_.front().id);
    }

    std::mutex mutex_;  // over pending_ and nextId_
    uint64_t nextId_ = 1;
    std::vector<Record> pending_;
    std::vector<Record> working_;
    std::vector<Record> completed_;
};

}  // namespace qv
