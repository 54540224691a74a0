#pragma once
// Hands the latest value of a record from one writer thread to one reader thread without
// either waiting on the other's work.

#include <array>
#include <atomic>
#include <cstdint>

namespace qv {

template <typename T>
class TripleBuffer {
public:
    // The slot the writer fills; only the writer thread may touch it.
    T& writerSlot() { return slots_[writer_]; }
    // The slot the reader last took; only the reader thread may touch it.
    T& readerSlot() { return slots_[reader_]; }
    const T& readerSlot() const { return slots_[reader_]; }

    // Makes the writer's slot the latest record and gives the writer the middle slot.
    void publish() {
        const std::uint32_t previous = middle_.exchange(writer_ | kFresh, std::memory_order_acq_rel);
        writer_ = previous & kIndexMask;
    }

    // Takes the latest published record, if one arrived since the last call. Returns false
    // and keeps the current slot otherwise: swapping anyway would hand the reader back the
    // older record it gave up.
    bool acquire() {
        // Only the reader clears the flag, so a set flag cannot vanish before the exchange;
        // a publish in between only makes the taken record newer.
        if ((middle_.load(std::memory_order_acquire) & kFresh) == 0) return false;
        const std::uint32_t previous = middle_.exchange(reader_, std::memory_order_acq_rel);
        reader_ = previous & kIndexMask;
        return true;
    }

private:
    static constexpr std::uint32_t kIndexMask = 0x3;
    static constexpr std::uint32_t kFresh = 0x4;  // set on the middle index by publish

    std::array<T, 3> slots_{};
    std::uint32_t writer_ = 0;
    std::atomic<std::uint32_t> middle_{1};
    std::uint32_t reader_ = 2;
};

}  // namespace qv
