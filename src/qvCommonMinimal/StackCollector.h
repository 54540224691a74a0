#pragma once
// Diagnostic stores of call stacks: which owners are still registered and from where
// (StackCollector), and how often each distinct stack passes a point (StackCounter).
// Each object is used by one thread at a time.

#include "qvCommonMinimal/BaseException.h"
#include "qvCommonMinimal/Callstack.h"

#include <cstdint>
#include <map>

namespace qv {

QV_DECLARE_EXCEPTION(StackCollectorException, BaseException);

// 64-bit FNV-1a over "symbol#file#line" of every frame; the module takes no part.
uint64_t hashCallstack(const Callstack& callstack);

// Same frames by symbol, file and line; the module is not compared.
bool callstacksEqual(const Callstack& a, const Callstack& b);

class StackCollector {
public:
    // Throws StackCollectorException when the owner is registered already.
    void addCallstack(uintptr_t owner, uint64_t userData);
    void removeCallstack(uintptr_t owner);

    // "Callstack owner {}, userdata {}" at info, then the stack, per owner in key order.
    void logByOwner(spdlog::logger& logger) const;
    // "Callstack" at info, then the stack, once per distinct stack.
    void logDistinct(spdlog::logger& logger) const;

private:
    std::map<uintptr_t, Callstack> callstacksByOwner_;
    std::map<uintptr_t, uint64_t> userDataByOwner_;
};

class StackCounter {
public:
    // Counts the calling thread's current stack.
    void countCurrent();
    // Counts a stack captured elsewhere; a stack whose hash was seen is counted under
    // the stack first stored for it.
    void count(Callstack callstack);

    // "Callstack, count {}" at info, then the stack, most frequent first.
    void logCounts(spdlog::logger& logger) const;

private:
    std::map<uint64_t, Callstack> callstacksByHash_;
    std::map<uint64_t, int32_t> countByHash_;
};

}  // namespace qv
