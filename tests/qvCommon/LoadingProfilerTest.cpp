#include "qvCommon/LoadingProfiler.h"

#include "support/CapturedLog.h"
#include "LoadingProfilerFixture.h"
#include "qvCommonMinimal/Log.h"
#include "qvCommonMinimal/ThreadName.h"

#include <gmock/gmock.h>

#include <thread>

namespace qv {
namespace {

using test::CapturedLog;
using test::LoadingProfilerTest;
using ::testing::ElementsAre;

TEST(LoadingDurationTest, FormatsByMagnitudeBeforeRounding) {
    struct Case {
        double ms;
        const char* text;
    } cases[] = {
        {2500.0, "2.50 s"},   {1000.0, "1.00 s"},  {999.9, "1000 ms"}, {250.4, "250 ms"},
        {100.0, "100 ms"},    {99.95, "100.0 ms"}, {12.34, "12.3 ms"}, {0.0, "0.0 ms"},
        {-5.0, "-5.0 ms"},    // negative values take the short form
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        EXPECT_EQ(formatLoadingDuration(c.ms), c.text);
    }
}

TEST(LoadingCarNamesTest, KeysAndPhases) {
    struct Case {
        const char* name;
        bool isCar;
        const char* key;
        const char* phase;
    } cases[] = {
        {"Car 12 total", true, "12", "total"},
        {"Car 12 graphics load", true, "12", "graphics load"},
        {"Car 12", true, "12", ""},
        {"Car ", true, "", ""},
        {"Car", false, "", ""},
        {"car 1 total", false, "1", "total"},  // capital C only
        {"Cart 1", false, "1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isLoadingCarName(c.name), c.isCar);
        if (c.isCar) {
            EXPECT_EQ(carKeyOf(c.name), c.key);
            EXPECT_EQ(carPhaseOf(c.name), c.phase);
        }
    }
}

TEST(LoadingCarNamesTest, CollectGroupsTopLevelCarScopesByKey) {
    LoadingCapture capture;
    for (const auto& [name, parent] : std::vector<std::pair<const char*, int32_t>>{{"Car 7 physics", -1},
                                                                                   {"World initialize", -1},
                                                                                   {"Car 9 total", -1},
                                                                                   {"Car 7 total", 1},  // nested
                                                                                   {"Car 7 total", -1},
                                                                                   {"Car 7 total", -1},
                                                                                   {"Car 9 graphics load", -1}}) {
        LoadingScope scope;
        scope.name = name;
        scope.parent = parent;
        capture.scopes.push_back(scope);
    }
    const auto cars = collectLoadingCars(capture);
    ASSERT_EQ(cars.size(), 2u);
    EXPECT_EQ(cars[0].key, "7");
    EXPECT_EQ(cars[0].totalScope, 5);  // the later "total" replaces the earlier
    EXPECT_THAT(cars[0].phaseScopes, ElementsAre(0));
    EXPECT_EQ(cars[1].key, "9");
    EXPECT_EQ(cars[1].totalScope, 2);
    EXPECT_THAT(cars[1].phaseScopes, ElementsAre(6));
}

TEST_F(LoadingProfilerTest, NothingIsRecordedOutsideACapture) {
    profiler.beginCapture("menu");
    profiler.completeCapture();
    CapturedLog log;
    EXPECT_EQ(profiler.beginScope("World initialize", ""), -1);
    { LoadingScopeGuard guard("Physics scene load"); }
    { LoadingTimingGuard timing("PSO compile"); }
    profiler.beginNamedScope("Server connection", "");
    profiler.recordTiming("PSO load from disk", 5.0);
    profiler.completeCapture();
    profiler.abortCapture("connection timeout");
    profiler.endScope(-1, "");
    profiler.endScope(1000, "");
    EXPECT_TRUE(log.lines().empty());
    const LoadingCapture capture = profiler.snapshot();
    EXPECT_TRUE(capture.scopes.empty());
    EXPECT_TRUE(capture.timings.empty());
    EXPECT_FALSE(capture.aborted);
    EXPECT_FALSE(profiler.isCapturing());
    EXPECT_TRUE(profiler.hasCapture());
}

TEST_F(LoadingProfilerTest, ScopesNestPerThread) {
    profiler.beginCapture("track_a");
    const int32_t outer = profiler.beginScope("World initialize", "");
    const int32_t inner = profiler.beginScope("Core initialize world", "");
    int32_t otherThread = -2;
    std::thread([&] {
        setThreadName("Physics");
        otherThread = profiler.beginScope("Physics scene load", "");
        profiler.endScope(otherThread, "");
    }).join();
    profiler.endScope(inner, "");
    const int32_t sibling = profiler.beginScope("Init track presenter", "");
    const int32_t nested = profiler.beginScope("Create track", "");
    profiler.beginNamedScope("Server connection", "");
    const int32_t afterNamed = profiler.beginScope("Collision world", "");

    const auto scopes = profiler.snapshot().scopes;
    ASSERT_EQ(scopes.size(), 7u);
    struct Expected {
        int32_t handle;
        int32_t parent;
        int32_t depth;
        const char* thread;
    } expected[] = {
        {outer, -1, 0, ""},
        {inner, outer, 1, ""},
        {otherThread, -1, 0, "Physics"},  // another thread's scopes are not children
        {sibling, outer, 1, ""},          // the closed inner scope no longer encloses
        {nested, sibling, 2, ""},
        {5, -1, 0, ""},                   // named scopes are top-level
        {afterNamed, nested, 3, ""},      // and never become parents
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.handle);
        ASSERT_GE(e.handle, 0);
        const LoadingScope& scope = scopes[static_cast<size_t>(e.handle)];
        EXPECT_EQ(scope.parent, e.parent);
        EXPECT_EQ(scope.depth, e.depth);
        EXPECT_EQ(scope.threadName, e.thread);
    }
}

TEST_F(LoadingProfilerTest, ScopeEndLinesShowDepthDurationAndDetail) {
    auto& logger = getCategoryLogger(LogCategory::dataUtils);
    const auto oldLevel = logger->level();
    logger->set_level(spdlog::level::debug);
    CapturedLog log;

    profiler.beginCapture("track_a");
    const int32_t a = profiler.beginScope("World initialize", "opening");
    const int32_t b = profiler.beginScope("Create scene presenter", "opening");
    const int32_t c = profiler.beginScope("Commit meshes", "");
    advanceMs(12.5);
    profiler.endScope(c, "");
    profiler.endScope(b, "3 actors");
    advanceMs(987.5);
    profiler.endScope(a, "");
    profiler.endScope(a, "again");  // already ended: nothing
    logger->set_level(oldLevel);

    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 4u);
    struct Expected {
        spdlog::level::level_enum level;
        const char* message;
    } expected[] = {
        {spdlog::level::info, "[LoadingProfiler] ===== Loading started: track_a ====="},
        {spdlog::level::debug, "[LoadingProfiler]     Commit meshes took 12.5 ms"},
        {spdlog::level::info, "[LoadingProfiler]   Create scene presenter took 12.5 ms - 3 actors"},
        {spdlog::level::info, "[LoadingProfiler] World initialize took 1.00 s - opening"},
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].logger, "dataUtils");
        EXPECT_EQ(lines[i].level, expected[i].level);
        EXPECT_EQ(lines[i].message, expected[i].message);
    }
    EXPECT_EQ(profiler.snapshot().scopes[1].detail, "3 actors");
}

TEST_F(LoadingProfilerTest, NamedScopesOpenOncePerNameAndCloseTheNewest) {
    profiler.beginCapture("track_a");
    profiler.beginNamedScope("Server connection", "first");
    profiler.beginNamedScope("Server connection", "second");  // still open: ignored
    EXPECT_EQ(profiler.snapshot().scopes.size(), 1u);

    const int32_t handle = profiler.beginScope("Server connection", "handle");
    profiler.endNamedScope("Server connection", "");
    auto scopes = profiler.snapshot().scopes;
    EXPECT_TRUE(scopes[0].isOpen());
    EXPECT_FALSE(scopes[static_cast<size_t>(handle)].isOpen());

    profiler.endNamedScope("Server connection", "12 meshes");
    profiler.endNamedScope("Server connection", "");  // none open: ignored
    profiler.beginNamedScope("Server connection", "reopened");
    scopes = profiler.snapshot().scopes;
    ASSERT_EQ(scopes.size(), 3u);
    EXPECT_EQ(scopes[0].detail, "12 meshes");
    EXPECT_EQ(scopes[2].detail, "reopened");
    EXPECT_TRUE(scopes[2].isOpen());
}

TEST_F(LoadingProfilerTest, NewCaptureDiscardsTheRunningOne) {
    profiler.beginCapture("track_a");
    const int32_t stale = profiler.beginScope("World initialize", "");
    profiler.recordTiming("PSO compile", 3.0);
    profiler.incrementCounter("cars/a.bin");

    CapturedLog log;
    advanceMs(40.0);
    profiler.beginCapture("track_b");
    EXPECT_THAT(log.messages(), ElementsAre("[LoadingProfiler] capture 'track_a' was still open, discarding it",
                                            "[LoadingProfiler] ===== Loading started: track_b ====="));
    EXPECT_EQ(log.lines()[0].level, spdlog::level::warn);

    LoadingCapture capture = profiler.snapshot();
    EXPECT_EQ(capture.name, "track_b");
    EXPECT_EQ(capture.startMs, 40.0);
    EXPECT_TRUE(capture.scopes.empty());
    EXPECT_TRUE(capture.timings.empty());
    EXPECT_TRUE(capture.counters.empty());

    // The handle still on this thread's list belongs to the old capture: no parent from it.
    EXPECT_EQ(profiler.beginScope("Create track", ""), stale);
    const int32_t next = profiler.beginScope("Collision world", "");
    capture = profiler.snapshot();
    EXPECT_EQ(capture.scopes[static_cast<size_t>(stale)].parent, -1);
    EXPECT_EQ(capture.scopes[static_cast<size_t>(next)].parent, stale);
}

TEST_F(LoadingProfilerTest, CompleteLogsTheSummaryOnce) {
    profiler.beginCapture("track_a");
    setThreadName("Main");
    const int32_t world = profiler.beginScope("World initialize", "");
    const int32_t nestedCar = profiler.beginScope("Car 7 total", "");  // nested: neither step nor car
    advanceMs(100.0);
    profiler.endScope(nestedCar, "");
    profiler.endScope(world, "");
    profiler.beginNamedScope("Car 7 total", "");  // open at completion
    advanceMs(50.0);
    profiler.beginNamedScope("Car 7 physics", "");
    profiler.beginNamedScope("Car 9 total", "");
    advanceMs(20.0);
    profiler.endNamedScope("Car 9 total", "");
    profiler.endNamedScope("Car 7 physics", "");
    setThreadName("");
    const int32_t open = profiler.beginScope("Physics scene load", "");
    advanceMs(230.0);

    CapturedLog log;
    profiler.completeCapture();
    profiler.completeCapture();
    EXPECT_THAT(log.messages(),
                ElementsAre("[LoadingProfiler] ===== Loading complete: track_a - total 400 ms =====",
                            "[LoadingProfiler]   World initialize                                 100 ms   25.0%  [Main]",
                            "[LoadingProfiler]   Physics scene load                               230 ms   57.5%  [?]",
                            "[LoadingProfiler]   Cars: 2 loaded in 300 ms (start +100 ms)"));
    EXPECT_TRUE(profiler.snapshot().scopes[static_cast<size_t>(open)].isOpen());
    EXPECT_FALSE(profiler.isCapturing());
}

TEST_F(LoadingProfilerTest, EmptyCaptureLogsOnlyTheCompleteLine) {
    profiler.beginCapture("menu");
    advanceMs(2500.0);
    CapturedLog log;
    profiler.completeCapture();
    EXPECT_THAT(log.messages(), ElementsAre("[LoadingProfiler] ===== Loading complete: menu - total 2.50 s ====="));
}

TEST_F(LoadingProfilerTest, AbortEndsTheCaptureWithoutSummary) {
    profiler.beginCapture("session_4");
    const int32_t handle = profiler.beginScope("Wait SceneData", "");
    advanceMs(30.0);
    CapturedLog log;
    profiler.abortCapture("server handshake failed: full");
    profiler.abortCapture("again");
    EXPECT_THAT(log.messages(),
                ElementsAre("[LoadingProfiler] ===== Loading ABORTED: session_4 - server handshake failed: full ====="));
    EXPECT_EQ(log.lines()[0].level, spdlog::level::warn);

    // Scope ends and counters still reach the ended capture; timings do not.
    profiler.endScope(handle, "");
    profiler.incrementCounter("a.bin");
    profiler.incrementCounter("a.bin");
    profiler.recordTiming("PSO compile", 2.0);
    const LoadingCapture capture = profiler.snapshot();
    EXPECT_TRUE(capture.aborted);
    EXPECT_EQ(capture.abortReason, "server handshake failed: full");
    EXPECT_EQ(capture.endMs, 30.0);
    EXPECT_FALSE(capture.scopes[0].isOpen());
    EXPECT_EQ(capture.counters.at("a.bin"), 2);
    EXPECT_TRUE(capture.timings.empty());
}

TEST_F(LoadingProfilerTest, TimingsAccumulate) {
    profiler.beginCapture("track_a");
    profiler.recordTiming("PSO compile", 4.0);
    profiler.recordTiming("PSO compile", 10.0);
    profiler.recordTiming("PSO compile", 1.0);
    {
        LoadingTimingGuard timing("Collision mesh load");
        advanceMs(7.0);
    }
    const auto timings = profiler.snapshot().timings;
    ASSERT_EQ(timings.size(), 2u);
    const LoadingTimingStat& pso = timings.at("PSO compile");
    EXPECT_EQ(pso.count, 3);
    EXPECT_EQ(pso.totalMs, 15.0);
    EXPECT_EQ(pso.maxMs, 10.0);
    EXPECT_EQ(timings.at("Collision mesh load").totalMs, 7.0);
}

TEST_F(LoadingProfilerTest, ScopeGuardClosesItsScopeKeepingTheOpeningDetail) {
    profiler.beginCapture("track_a");
    CapturedLog log;
    {
        LoadingScopeGuard guard("Car 3 finalize", "gt3");
        advanceMs(5.0);
    }
    EXPECT_THAT(log.messages(), ElementsAre("[LoadingProfiler] Car 3 finalize took 5.0 ms - gt3"));
}

// Many threads recording at once: each thread's scopes nest only under its own.
TEST_F(LoadingProfilerTest, ConcurrentThreadsKeepTheirOwnNesting) {
    profiler.beginCapture("track_a");
    constexpr int kThreads = 6;
    constexpr int kRounds = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            setThreadName(("worker" + std::to_string(t)).c_str());
            for (int i = 0; i < kRounds; ++i) {
                LoadingScopeGuard outer("outer");
                LoadingScopeGuard inner("inner");
                profiler.incrementCounter("shared");
                LoadingTimingGuard timing("job");
            }
        });
    }
    for (auto& thread : threads) thread.join();

    const LoadingCapture capture = profiler.snapshot();
    ASSERT_EQ(capture.scopes.size(), static_cast<size_t>(kThreads * kRounds * 2));
    for (const LoadingScope& scope : capture.scopes) {
        EXPECT_FALSE(scope.isOpen());
        if (scope.name == "outer") {
            EXPECT_EQ(scope.parent, -1);
        } else {
            ASSERT_GE(scope.parent, 0);
            const LoadingScope& parent = capture.scopes[static_cast<size_t>(scope.parent)];
            EXPECT_EQ(parent.name, "outer");
            EXPECT_EQ(parent.threadName, scope.threadName);
            EXPECT_EQ(scope.depth, 1);
        }
    }
    EXPECT_EQ(capture.counters.at("shared"), kThreads * kRounds);
    EXPECT_EQ(capture.timings.at("job").count, kThreads * kRounds);
}

}  // namespace
}  // namespace qv
