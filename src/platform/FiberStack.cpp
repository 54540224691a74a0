#include "platform/FiberStack.h"
#include "platform/Sanitizers.h"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#if defined(QV_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#endif

// Linux 6.13 guard markers: a guard that does not split the mapping. Older headers lack it.
#ifndef MADV_GUARD_INSTALL
#define MADV_GUARD_INSTALL 102
#endif

namespace qv::platform {

namespace {

// Once a kernel refuses guard markers, later stacks go straight to protected pages.
std::atomic<bool> gGuardRegionsRefused{false};

size_t pageSize() {
    static const size_t size = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

size_t roundUp(size_t value, size_t granule) { return (value + granule - 1) / granule * granule; }

bool installGuard(void* start, size_t size) {
    if (!gGuardRegionsRefused.load(std::memory_order_relaxed)) {
        if (madvise(start, size, MADV_GUARD_INSTALL) == 0) return true;
        if (errno != EINVAL) return false;
        gGuardRegionsRefused.store(true, std::memory_order_relaxed);
    }
    return mprotect(start, size, PROT_NONE) == 0;
}

}  // namespace

bool FiberStack::allocate(size_t usableSize) {
    if (base_ != nullptr) return true;
    const size_t usable = roundUp(usableSize == 0 ? kDefaultSize : usableSize, pageSize());
    const size_t guard = roundUp(kGuardSize, pageSize());
    const size_t total = guard + usable;
    void* mapping = mmap(nullptr, total, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
    if (mapping == MAP_FAILED) return false;
    if (!installGuard(mapping, guard)) {
        munmap(mapping, total);
        return false;
    }
    base_ = mapping;
    mappingSize_ = total;
    usableSize_ = usable;
    return true;
}

void FiberStack::release([[maybe_unused]] const void* lowestLiveFrame) {
    if (base_ == nullptr) return;
#if defined(QV_ADDRESS_SANITIZER)
    // Frames that never returned leave their red zones poisoned; the next mapping at this
    // address must not inherit them. Frames that did return cleaned up after themselves,
    // so only the live part needs it, with a margin for what the switch saved below it.
    char* from = static_cast<char*>(bottom());
    if (lowestLiveFrame != nullptr) {
        constexpr size_t kMargin = 4096;
        const auto* live = static_cast<const char*>(lowestLiveFrame);
        if (live >= from + kMargin && live <= static_cast<char*>(top())) from = const_cast<char*>(live) - kMargin;
    }
    __asan_unpoison_memory_region(from, static_cast<size_t>(static_cast<char*>(top()) - from));
#endif
    munmap(base_, mappingSize_);
    base_ = nullptr;
    mappingSize_ = 0;
    usableSize_ = 0;
}

void* FiberStack::bottom() const {
    return base_ == nullptr ? nullptr : static_cast<char*>(base_) + (mappingSize_ - usableSize_);
}

void* FiberStack::top() const {
    return base_ == nullptr ? nullptr : static_cast<char*>(base_) + mappingSize_;
}

StackGuardKind fiberStackGuardKind() {
    return gGuardRegionsRefused.load(std::memory_order_relaxed) ? StackGuardKind::protectedPages
                                                                : StackGuardKind::guardRegion;
}

int countMemoryMappings() {
    std::FILE* maps = std::fopen("/proc/self/maps", "r");
    if (maps == nullptr) return -1;
    int lines = 0;
    for (int c = std::fgetc(maps); c != EOF; c = std::fgetc(maps)) {
        if (c == '\n') ++lines;
    }
    std::fclose(maps);
    return lines;
}

}  // namespace qv::platform
