#include "qvCommonMinimal/StackCollector.h"

#include "support/CapturedLog.h"

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>

#include <sstream>

namespace qv {
namespace {

// A logger that writes "level|message" lines into a string.
struct StringLogger {
    std::ostringstream out;
    spdlog::logger logger{"stack-collector-test", std::make_shared<spdlog::sinks::ostream_sink_mt>(out)};
    explicit StringLogger(spdlog::level::level_enum level = spdlog::level::trace) {
        logger.set_pattern("%l|%v");
        logger.set_level(level);
    }
    std::vector<std::string> lines() const {
        std::vector<std::string> result;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);) result.push_back(line);
        return result;
    }
    size_t countStarting(const std::string& start) const {
        size_t count = 0;
        for (const auto& line : lines()) count += line.rfind(start, 0) == 0 ? 1 : 0;
        return count;
    }
};

Callstack stackOf(std::initializer_list<CallstackFrame> frames) {
    return Callstack(frames);
}

TEST(StackCollectorTest, HashIsFnv1aOverSymbolFileAndLine) {
    // Reference values of 64-bit FNV-1a: "" and "a#b#1".
    EXPECT_EQ(hashCallstack({}), 0xcbf29ce484222325ULL);
    EXPECT_EQ(hashCallstack(stackOf({{"mod", "a", "b", 1}})), 0x49c304218851e9e1ULL);

    // The module takes part neither in the hash nor in equality; every other field does.
    Callstack base = stackOf({{"game", "f", "f.cpp", 3}, {"game", "g", "g.cpp", 9}});
    Callstack otherModule = stackOf({{"lib", "f", "f.cpp", 3}, {"", "g", "g.cpp", 9}});
    EXPECT_EQ(hashCallstack(base), hashCallstack(otherModule));
    EXPECT_TRUE(callstacksEqual(base, otherModule));

    const Callstack differing[] = {
        stackOf({{"game", "f", "f.cpp", 4}, {"game", "g", "g.cpp", 9}}),  // line
        stackOf({{"game", "f", "h.cpp", 3}, {"game", "g", "g.cpp", 9}}),  // file
        stackOf({{"game", "h", "f.cpp", 3}, {"game", "g", "g.cpp", 9}}),  // symbol
        stackOf({{"game", "f", "f.cpp", 3}}),                             // length
    };
    for (const auto& other : differing) {
        EXPECT_NE(hashCallstack(base), hashCallstack(other));
        EXPECT_FALSE(callstacksEqual(base, other));
    }
}

__attribute__((noipa)) void registerFrom(StackCollector& collector, uintptr_t owner, uint64_t userData) {
    collector.addCallstack(owner, userData);
    asm volatile("" ::: "memory");
}

TEST(StackCollectorTest, OwnersAreReportedInKeyOrderAndOnlyOnce) {
    StackCollector collector;
    registerFrom(collector, 30, 300);
    registerFrom(collector, 10, 100);

    test::CapturedLog capture;
    EXPECT_THROW(collector.addCallstack(10, 999), StackCollectorException);
    auto others = capture.messagesOf("others");
    ASSERT_FALSE(others.empty());
    EXPECT_EQ(others[0].second, "Exception thrown: Owner already has a callstack in the collector");

    StringLogger log;
    collector.logByOwner(log.logger);
    auto lines = log.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "info|Callstack owner 10, userdata 100");  // the first registration stayed
    EXPECT_EQ(log.countStarting("info|Callstack owner 30, userdata 300"), 1u);
    EXPECT_EQ(log.countStarting("info|"), 2u);
    EXPECT_GT(log.countStarting("error|    "), 2u);
}

TEST(StackCollectorTest, RemovedOwnerCanRegisterAgain) {
    StackCollector collector;
    collector.addCallstack(7, 1);
    collector.removeCallstack(7);
    collector.removeCallstack(8);  // never registered: ignored
    collector.addCallstack(7, 2);

    StringLogger log;
    collector.logByOwner(log.logger);
    EXPECT_EQ(log.countStarting("info|Callstack owner 7, userdata 2"), 1u);
    EXPECT_EQ(log.countStarting("info|"), 1u);
}

TEST(StackCollectorTest, DistinctStacksAreReportedOnce) {
    StackCollector collector;
    for (uintptr_t owner = 1; owner <= 3; ++owner) registerFrom(collector, owner, 0);  // one call path
    collector.addCallstack(4, 0);                                                      // another

    StringLogger log;
    collector.logDistinct(log.logger);
    EXPECT_EQ(log.countStarting("info|Callstack"), 2u);
}

__attribute__((noipa)) void countAtA(StackCounter& counter) {
    counter.countCurrent();
    asm volatile("" ::: "memory");
}

__attribute__((noipa)) void countAtB(StackCounter& counter) {
    counter.countCurrent();
    asm volatile("" ::: "memory");
}

TEST(StackCollectorTest, CounterReportsMostFrequentFirst) {
    StackCounter counter;
    countAtB(counter);
    for (int i = 0; i < 3; ++i) countAtA(counter);

    StringLogger log;
    counter.logCounts(log.logger);
    // Each report: the header, then its stack's frames.
    std::vector<std::string> headers;
    std::vector<std::string> blocks;
    for (const auto& line : log.lines()) {
        if (line.rfind("info|", 0) == 0) {
            headers.push_back(line);
            blocks.emplace_back();
        } else if (!blocks.empty()) {
            blocks.back() += line + "\n";
        }
    }
    ASSERT_EQ(headers, (std::vector<std::string>{"info|Callstack, count 3", "info|Callstack, count 1"}));
    EXPECT_NE(blocks[0].find("countAtA"), std::string::npos) << blocks[0];
    EXPECT_NE(blocks[1].find("countAtB"), std::string::npos) << blocks[1];
}

TEST(StackCollectorTest, StacksDifferingOnlyInModuleAreCountedTogether) {
    StackCounter counter;
    counter.count(stackOf({{"game", "f", "f.cpp", 3}}));
    counter.count(stackOf({{"other", "f", "f.cpp", 3}}));

    StringLogger log(spdlog::level::warn);  // headers are info, frames error
    counter.logCounts(log.logger);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"error|    game!f (f.cpp:3)"}));

    StringLogger verbose;
    counter.logCounts(verbose.logger);
    EXPECT_EQ(verbose.lines(), (std::vector<std::string>{"info|Callstack, count 2", "error|    game!f (f.cpp:3)"}));
}

}  // namespace
}  // namespace qv
