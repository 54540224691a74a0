#pragma once
// C-heap entry points with an opaque context first, for libraries that take allocation
// callbacks. The context is ignored.

#include <cstddef>

namespace qv {

void* heapAllocate(void* context, size_t size);
// The old size is ignored: this is realloc with the new size.
void* heapReallocate(void* context, void* pointer, size_t oldSize, size_t newSize);
void heapFree(void* context, void* pointer);

// Alignment must be a power of two, else null. Free the result with alignedHeapFree.
void* alignedHeapAllocate(void* context, size_t size, size_t alignment);
void alignedHeapFree(void* context, void* pointer);

}  // namespace qv
