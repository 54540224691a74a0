#include "qvCommon/HeapHooks.h"

#include <cstdlib>

namespace qv {

void* heapAllocate(void*, size_t size) { return std::malloc(size); }

void* heapReallocate(void*, void* pointer, size_t, size_t newSize) { return std::realloc(pointer, newSize); }

void heapFree(void*, void* pointer) { std::free(pointer); }

void* alignedHeapAllocate(void*, size_t size, size_t alignment) {
    if (alignment == 0 || (alignment & (alignment - 1)) != 0) return nullptr;
    // posix_memalign wants at least the alignment of a pointer; any smaller power of two
    // is met by that too.
    if (alignment < sizeof(void*)) alignment = sizeof(void*);
    void* result = nullptr;
    if (posix_memalign(&result, alignment, size) != 0) return nullptr;
    return result;
}

void alignedHeapFree(void*, void* pointer) { std::free(pointer); }

}  // namespace qv
