#include "qvPhysicsCoreODE/OdeLibrary.h"

#include "qvCommon/HeapHooks.h"

namespace qv {

namespace {

void* odeAllocate(dsizeint size) { return heapAllocate(nullptr, size); }
void* odeReallocate(void* pointer, dsizeint oldSize, dsizeint newSize) {
    return heapReallocate(nullptr, pointer, oldSize, newSize);
}
void odeFree(void* pointer, dsizeint) { heapFree(nullptr, pointer); }

struct OdeLibrary {
    OdeLibrary() {
        // Handlers first: everything ODE allocates must be freed by the same heap.
        dSetAllocHandler(odeAllocate);
        dSetReallocHandler(odeReallocate);
        dSetFreeHandler(odeFree);
        dInitODE2(0);
    }
    ~OdeLibrary() { dCloseODE(); }
    OdeLibrary(const OdeLibrary&) = delete;
    OdeLibrary& operator=(const OdeLibrary&) = delete;
};

}  // namespace

void ensureOdeInitialised() { static OdeLibrary library; }

std::unique_lock<std::mutex> lockOdeRandomStream() {
    static std::mutex mutex;
    return std::unique_lock<std::mutex>(mutex);
}

}  // namespace qv
