#include "qvCommonMinimal/StackCollector.h"

#include "qvCommonMinimal/Fnv1a.h"

#include <fmt/format.h>

#include <algorithm>
#include <unordered_set>
#include <utility>
#include <vector>

namespace qv {
namespace {

struct CallstackHash {
    size_t operator()(const Callstack& callstack) const { return static_cast<size_t>(hashCallstack(callstack)); }
};

struct CallstackEqual {
    bool operator()(const Callstack& a, const Callstack& b) const { return callstacksEqual(a, b); }
};

}  // namespace

uint64_t hashCallstack(const Callstack& callstack) {
    std::string text;
    for (const auto& frame : callstack)
        fmt::format_to(std::back_inserter(text), "{}#{}#{}", frame.symbol, frame.file, frame.line);
    return fnv1a64(text);
}

bool callstacksEqual(const Callstack& a, const Callstack& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const CallstackFrame& x, const CallstackFrame& y) {
        return x.symbol == y.symbol && x.file == y.file && x.line == y.line;
    });
}

void StackCollector::addCallstack(uintptr_t owner, uint64_t userData) {
    if (callstacksByOwner_.count(owner) != 0) {
        throw StackCollectorException("Owner already has a callstack in the collector");
    }
    callstacksByOwner_.emplace(owner, captureCallstack());
    userDataByOwner_.emplace(owner, userData);  // keeps a value already there
}

void StackCollector::removeCallstack(uintptr_t owner) {
    callstacksByOwner_.erase(owner);
    userDataByOwner_.erase(owner);
}

void StackCollector::logByOwner(spdlog::logger& logger) const {
    for (const auto& [owner, callstack] : callstacksByOwner_) {
        logger.info("Callstack owner {}, userdata {}", owner, userDataByOwner_.at(owner));
        logCallstack(logger, callstack);
    }
}

void StackCollector::logDistinct(spdlog::logger& logger) const {
    std::unordered_set<Callstack, CallstackHash, CallstackEqual> distinct;
    for (const auto& [owner, callstack] : callstacksByOwner_) distinct.insert(callstack);
    for (const auto& callstack : distinct) {
        logger.info("Callstack");
        logCallstack(logger, callstack);
    }
}

void StackCounter::countCurrent() {
    count(captureCallstack());
}

void StackCounter::count(Callstack callstack) {
    const uint64_t hash = hashCallstack(callstack);
    callstacksByHash_.try_emplace(hash, std::move(callstack));
    ++countByHash_[hash];
}

void StackCounter::logCounts(spdlog::logger& logger) const {
    std::vector<std::pair<uint64_t, int32_t>> counts(countByHash_.begin(), countByHash_.end());
    std::sort(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    for (const auto& [hash, count] : counts) {
        logger.info("Callstack, count {}", count);
        logCallstack(logger, callstacksByHash_.at(hash));
    }
}

}  // namespace qv
