#include "platform/ThrowHook.h"

#include "platform/SafeMemory.h"

#include <cxxabi.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdlib>

namespace qv::platform {
namespace {

std::atomic<ThrowObserver> gObserver{nullptr};
thread_local void* tLastThrowSite = nullptr;

using ThrowFunction = void (*)(void*, std::type_info*, void (*)(void*));

ThrowFunction realThrow() {
    // The next definition after this program's: the sanitizer runtime's when there is
    // one (it forwards to the C++ runtime), otherwise the C++ runtime's own.
    static ThrowFunction real = reinterpret_cast<ThrowFunction>(::dlsym(RTLD_NEXT, "__cxa_throw"));
    if (!real) {
        writeToStandardError("The C++ runtime's throw entry was not found\n");
        std::abort();
    }
    return real;
}

}  // namespace

void setThrowObserver(ThrowObserver observer) {
    gObserver.store(observer, std::memory_order_release);
}

void* lastThrowSite() {
    return tLastThrowSite;
}

}  // namespace qv::platform

namespace __cxxabiv1 {

extern "C" void __cxa_throw(void* thrownObject, std::type_info* type, void (*destructor)(void*)) {
    void* site = __builtin_return_address(0);
    qv::platform::tLastThrowSite = site;
    if (auto observer = qv::platform::gObserver.load(std::memory_order_acquire)) observer(thrownObject, type, site);
    qv::platform::realThrow()(thrownObject, type, destructor);
    __builtin_unreachable();
}

}  // namespace __cxxabiv1
