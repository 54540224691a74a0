#include "qvCommon/Fiber.h"
#include "platform/Sanitizers.h"

#include "qvCommonMinimal/Exceptions.h"
#include "qvCommonMinimal/Log.h"

#include <boost/context/detail/fcontext.hpp>

#include <exception>
#include <utility>

#if defined(QV_ADDRESS_SANITIZER)
#include <sanitizer/common_interface_defs.h>
#endif
#if defined(QV_THREAD_SANITIZER)
#include <sanitizer/tsan_interface.h>
#endif

namespace qv {

namespace ctx = boost::context::detail;

namespace {

// Read and written only in resumeFiber, whose thread side never changes threads; code on
// a fiber never caches a thread-local address across a switch.
thread_local Fiber* tCurrentFiber = nullptr;
thread_local bool tConverted = false;

// The address sanitizer keeps one stack per thread; it must hear of every switch.
inline void startSwitch([[maybe_unused]] void** fakeStackSave, [[maybe_unused]] const void* bottom,
                        [[maybe_unused]] size_t size) {
#if defined(QV_ADDRESS_SANITIZER)
    __sanitizer_start_switch_fiber(fakeStackSave, bottom, size);
#endif
}

inline void finishSwitch([[maybe_unused]] void* fakeStackSave, [[maybe_unused]] const void** oldBottom,
                         [[maybe_unused]] size_t* oldSize) {
#if defined(QV_ADDRESS_SANITIZER)
    __sanitizer_finish_switch_fiber(fakeStackSave, oldBottom, oldSize);
#endif
}

// The thread sanitizer keeps a clock per fiber; a switch also orders what each side did.
inline void* currentRaceFiber() {
#if defined(QV_THREAD_SANITIZER)
    return __tsan_get_current_fiber();
#else
    return nullptr;
#endif
}

inline void switchRaceFiber([[maybe_unused]] void* to) {
#if defined(QV_THREAD_SANITIZER)
    __tsan_switch_to_fiber(to, 0);
#endif
}

}  // namespace

struct FiberSwitch {
    // First code on a new fiber's stack. The entry never returns, so neither does this.
    [[noreturn]] static void trampoline(ctx::transfer_t from) {
        auto* fiber = static_cast<Fiber*>(from.data);
        fiber->returnFiber_ = from.fctx;
        finishSwitch(nullptr, &fiber->returnStackBottom_, &fiber->returnStackSize_);
        fiberStart(fiber);
        std::terminate();
    }
};

Fiber::Fiber(std::string name, FiberEntry entry) : name_(std::move(name)), entry_(std::move(entry)) {}

// A suspended fiber's context is its saved stack pointer: nothing below it is in use.
Fiber::~Fiber() {
#if defined(QV_THREAD_SANITIZER)
    if (raceFiber_ != nullptr) __tsan_destroy_fiber(raceFiber_);
#endif
    stack_.release(handle_);
}

uint64_t resumeFiber(Fiber* fiber, uint64_t value) {
    if (fiber->handle_ == nullptr) {
        if (!fiber->stack_.allocate()) throw JobException("Can't create a fiber stack");
        fiber->handle_ = ctx::make_fcontext(fiber->stack_.top(), fiber->stack_.size(), &FiberSwitch::trampoline);
#if defined(QV_THREAD_SANITIZER)
        fiber->raceFiber_ = __tsan_create_fiber(0);
#endif
    }
    fiber->resumeValue_ = value;

    Fiber* previous = tCurrentFiber;
    tCurrentFiber = fiber;
    fiber->returnRaceFiber_ = currentRaceFiber();
    void* fakeStack = nullptr;
    startSwitch(&fakeStack, fiber->stack_.bottom(), fiber->stack_.size());
    switchRaceFiber(fiber->raceFiber_);
    ctx::transfer_t back = ctx::jump_fcontext(fiber->handle_, fiber);
    finishSwitch(fakeStack, nullptr, nullptr);
    tCurrentFiber = previous;

    fiber->handle_ = back.fctx;
    return fiber->yieldValue_;
}

uint64_t switchToFiber(Fiber* fiber, uint64_t value) {
    fiber->yieldValue_ = value;
    startSwitch(&fiber->fakeStack_, fiber->returnStackBottom_, fiber->returnStackSize_);
    switchRaceFiber(fiber->returnRaceFiber_);
    ctx::transfer_t from = ctx::jump_fcontext(fiber->returnFiber_, nullptr);
    // Possibly another thread from here on.
    finishSwitch(fiber->fakeStack_, &fiber->returnStackBottom_, &fiber->returnStackSize_);
    fiber->returnFiber_ = from.fctx;
    return fiber->resumeValue_;
}

void fiberStart(Fiber* fiber) {
    // Nothing above this frame can take an exception, and it must not cross a switch:
    // report it here and end the process, without switching inside the handler.
    try {
        fiber->entry_(fiber, fiber->resumeValue_);
        getCategoryLogger(LogCategory::others)->critical("Fiber entry returned on {}", fiber->name_);
    } catch (const std::exception& e) {
        getCategoryLogger(LogCategory::others)->critical("Unhandled exception on {}: {}", fiber->name_, e.what());
    } catch (...) {
        getCategoryLogger(LogCategory::others)->critical("Unhandled exception on {}", fiber->name_);
    }
    std::terminate();
}

void convertThreadToFiber() { tConverted = true; }

bool isThreadConvertedToFiber() { return tConverted; }

Fiber* getCurrentFiber() { return tCurrentFiber; }

void initFiberPlatform() {}

void shutdownFiberPlatform() {}

}  // namespace qv
