#pragma once
// The stack of one fiber: an anonymous mapping whose lowest pages are a guard, so that an
// overflow faults instead of writing over whatever lies below. Memory is reserved only as
// it is touched.

#include <cstddef>

namespace qv::platform {

// How the guard below each stack is made.
enum class StackGuardKind {
    guardRegion,     // kernel guard markers inside the stack's own mapping: no extra mapping
    protectedPages,  // an inaccessible part of the mapping: the kernel counts a second mapping
};

class FiberStack {
public:
    static constexpr size_t kDefaultSize = size_t{1} << 20;  // usable bytes
    static constexpr size_t kGuardSize = size_t{64} << 10;   // bytes below the stack

    FiberStack() = default;
    ~FiberStack() { release(); }

    FiberStack(const FiberStack&) = delete;
    FiberStack& operator=(const FiberStack&) = delete;

    // Maps the stack; false when the system refuses (address space, mapping count, commit
    // limit). Does nothing when already allocated.
    bool allocate(size_t usableSize = kDefaultSize);
    // Unmaps it. Frames still on it are dropped without unwinding. lowestLiveFrame, when
    // known, is the lowest address a suspended frame may still use (the saved stack
    // pointer); it spares the address sanitizer a clean-up of the whole stack.
    void release(const void* lowestLiveFrame = nullptr);

    bool allocated() const { return base_ != nullptr; }
    void* bottom() const;  // lowest usable byte
    void* top() const;     // one past the highest byte; the stack grows down from here
    size_t size() const { return usableSize_; }

private:
    void* base_ = nullptr;  // start of the mapping, where the guard lies
    size_t mappingSize_ = 0;
    size_t usableSize_ = 0;
};

// The guard kind this kernel gave the stacks so far (guardRegion before the first stack).
StackGuardKind fiberStackGuardKind();

// The number of memory mappings of this process, -1 when it cannot be read.
int countMemoryMappings();

}  // namespace qv::platform
