#include "qvCommonMinimal/CrashGuard.h"

#include "support/CapturedLog.h"
#include "platform/MinidumpReader.h"
#include "platform/Sanitizers.h"
#include "qvCommonMinimal/BuildInfo.h"
#include "qvCommonMinimal/Exceptions.h"
#include "qvCommonMinimal/Log.h"
#include "qvCommonMinimal/ThreadName.h"

#include <gflags/gflags.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace qv {
namespace {

namespace fs = std::filesystem;
using platform::dumpformat::MemoryKind;

// ---- Faults, each in a function of its own so the reports can name it.

__attribute__((noipa, no_sanitize("undefined"))) void writeThroughNull() {
    volatile int* volatile target = nullptr;
    *target = 1;
}

__attribute__((noipa, no_sanitize("undefined"))) void divideByZero() {
    volatile int numerator = 100;
    volatile int zero = 0;
    volatile int result = numerator / zero;
    (void)result;
}

__attribute__((noipa)) void executeIllegalInstruction() {
    __builtin_trap();
}

__attribute__((noipa)) void abortHere() {
    std::abort();
}

volatile int gRecursionLimit = INT_MAX;

__attribute__((noipa)) int recurseForever(int depth) {
    volatile char pad[512];
    pad[0] = static_cast<char>(depth);
    if (depth < gRecursionLimit) return recurseForever(depth + 1) + pad[0];
    return pad[0];
}

void overflowStack() {
    recurseForever(0);
}

__attribute__((noipa)) void throwUncaught() {
    throw std::runtime_error("nobody catches this");
}

__attribute__((noipa)) void throwAndCatch() {
    try {
        throw std::runtime_error("caught at once");
    } catch (const std::runtime_error&) {
    }
}

// ---- Helpers

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

const std::string kBanner = std::string(46, '*') + " CRASH DETECTED " + std::string(46, '*');

struct RunOptions {
    bool guarded = true;
    int32_t dumpLevel = 2;
};

// Death-test child: logs into root, turns the guard on, prepares the dumps and runs the
// fault on a named worker thread. Returns only if the fault did not end the process.
void crashOnWorker(const fs::path& root, void (*fault)(), RunOptions options = {}) {
    initLoggers(root / "log.txt");
    FLAGS_dumplevel = options.dumpLevel;
    installVectoredHandler();
    initCrashDumps(root);
    std::thread worker([&] {
        setThreadName("CrashWorker");
        if (options.guarded) {
            runGuarded(fault);
        } else {
            fault();
        }
    });
    worker.join();
    std::_Exit(0);
}

class CrashGuardTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("qv-crash-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override {
        FLAGS_dumplevel = 2;
        FLAGS_veh_crashdumps = false;
        fs::remove_all(root);
    }

    fs::path dumpFolder() const { return root / kCrashDumpFolderName; }

    // Dump files named old-00.dmp .. with rising write times, all well in the past.
    void seedOldDumps(int count) {
        fs::create_directories(dumpFolder());
        auto base = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
        for (int i = 0; i < count; ++i) {
            char name[32];
            std::snprintf(name, sizeof(name), "old-%02d.dmp", i);
            std::ofstream(dumpFolder() / name) << "old";
            fs::last_write_time(dumpFolder() / name, base + std::chrono::minutes(i));
        }
    }

    std::vector<std::string> dumpNames() const {
        std::vector<std::string> names;
        if (!fs::exists(dumpFolder())) return names;
        for (const auto& entry : fs::directory_iterator(dumpFolder()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::vector<std::string> newDumps() const {
        std::vector<std::string> names;
        for (auto& name : dumpNames()) {
            if (name.rfind(std::string("dump-") + buildVersionText() + "-", 0) == 0) names.push_back(name);
        }
        return names;
    }

    fs::path root;
};

// ---- Codes, types and names

TEST_F(CrashGuardTest, FlagsAreRegisteredWithTheirDefaults) {
    struct Case {
        const char* name;
        const char* type;
        const char* defaultValue;
        const char* help;
    };
    const Case cases[] = {
        {"dumplevel", "int32", "2", "Level of info in crash dump"},
        {"veh_crashdumps", "bool", "false", "Write crash dumps for each exception thrown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gflags::CommandLineFlagInfo info;
        ASSERT_TRUE(gflags::GetCommandLineFlagInfo(c.name, &info));
        EXPECT_EQ(info.type, c.type);
        EXPECT_EQ(info.default_value, c.defaultValue);
        EXPECT_EQ(info.description, c.help);
        EXPECT_EQ(info.filename, "qvCommonMinimal/CrashGuard.cpp");
    }
}

TEST_F(CrashGuardTest, SignalsMapToExceptionCodes) {
    const uintptr_t sp = 0x7ffd00100000;
    struct Case {
        int signal;
        int code;
        uintptr_t address;
        uint32_t expected;
    };
    const Case cases[] = {
        {SIGSEGV, SEGV_MAPERR, 0, ExceptionCode::accessViolation},              // null access
        {SIGSEGV, SEGV_ACCERR, sp - 8, ExceptionCode::stackOverflow},           // push into the guard
        {SIGSEGV, SEGV_ACCERR, sp - 4000, ExceptionCode::stackOverflow},        // a large frame's store
        {SIGSEGV, SEGV_MAPERR, sp - 0x200000, ExceptionCode::accessViolation},  // far from the stack
        {SIGFPE, FPE_INTDIV, 0, ExceptionCode::integerDivideByZero},
        {SIGFPE, FPE_FLTDIV, 0, ExceptionCode::floatDivideByZero},
        {SIGFPE, FPE_FLTINV, 0, ExceptionCode::floatInvalidOperation},
        {SIGILL, ILL_ILLOPN, 0, ExceptionCode::illegalInstruction},
        {SIGILL, ILL_PRVOPC, 0, ExceptionCode::privilegedInstruction},
        {SIGBUS, BUS_ADRALN, 0, ExceptionCode::datatypeMisalignment},
        {SIGBUS, BUS_ADRERR, 0, ExceptionCode::inPageError},
        {SIGABRT, SI_TKILL, 0, ExceptionCode::fatalAppExit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "signal " << c.signal << " code " << c.code);
        EXPECT_EQ(exceptionCodeForSignal(c.signal, c.code, c.address, sp), c.expected);
    }
}

TEST_F(CrashGuardTest, DumpTypeByClampedLevelAndFileName) {
    const std::pair<int32_t, uint32_t> cases[] = {{-5, 0x0}, {0, 0x0}, {1, 0x1}, {2, 0x41}, {3, 0x20002}, {7, 0x20002}};
    for (auto [level, type] : cases) EXPECT_EQ(miniDumpTypeForLevel(level), type) << "level " << level;

    std::tm time{};
    time.tm_year = 2024 - 1900;
    time.tm_mon = 2;
    time.tm_mday = 5;
    time.tm_hour = 17;
    time.tm_min = 4;
    time.tm_sec = 9;
    EXPECT_EQ(miniDumpFileName(timegm(&time)), "dump-0.9.1+release.6-2024-03-05-17-04-09.dmp");
}

// ---- Writing dumps in-process

TEST_F(CrashGuardTest, DumpDetailFollowsTheLevel) {
    struct Case {
        int32_t level;
        uint32_t type;
        bool dataSegments;
        bool referenced;
    };
    const Case cases[] = {
        {-5, 0x0, false, false},  // a negative level still writes the smallest dump
        {1, 0x1, true, false},
        {2, 0x41, true, true},
    };
    setThreadName("DumpWriter");
    std::time_t now = std::time(nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        FLAGS_dumplevel = c.level;
        now += 1;  // one dump per second of its name
        CrashInfo info;
        info.code = ExceptionCode::accessViolation;
        info.signal = SIGSEGV;
        info.instructionAddress = 0x1234;
        ASSERT_EQ(writeMiniDump(root, info, now), MiniDumpOutcome::written);

        auto dump = platform::readMinidump(dumpFolder() / miniDumpFileName(now));
        EXPECT_TRUE(dump.complete);
        EXPECT_EQ(dump.dumpType, c.type);
        ASSERT_TRUE(dump.fault.has_value());
        EXPECT_EQ(dump.fault->exceptionCode, ExceptionCode::accessViolation);
        EXPECT_EQ(dump.fault->instructionAddress, 0x1234u);
        EXPECT_EQ(dump.fault->threadId, ::gettid());
        EXPECT_EQ(dump.threadName, "DumpWriter");
        EXPECT_EQ(dump.buildVersion, buildVersionText());
        EXPECT_FALSE(dump.registers.empty());
        EXPECT_TRUE(std::any_of(dump.modules.begin(), dump.modules.end(),
                                [](const auto& m) { return endsWith(m.path, "/qvCommonMinimal_tests"); }));
        auto has = [&](MemoryKind kind) {
            return std::any_of(dump.memory.begin(), dump.memory.end(), [&](const auto& m) { return m.kind == kind; });
        };
        EXPECT_TRUE(has(MemoryKind::stack));
        EXPECT_EQ(has(MemoryKind::dataSegment), c.dataSegments);
        EXPECT_EQ(has(MemoryKind::referenced), c.referenced);
    }
    setThreadName("");
}

TEST_F(CrashGuardTest, NoDumpAtLevelZeroAndOnePerSecond) {
    CrashInfo info;
    FLAGS_dumplevel = 0;
    EXPECT_EQ(writeMiniDump(root, info, 1000), MiniDumpOutcome::disabled);
    EXPECT_FALSE(fs::exists(dumpFolder()));

    FLAGS_dumplevel = 2;
    test::CapturedLog capture;
    ASSERT_EQ(writeMiniDump(root, info, 1000), MiniDumpOutcome::written);
    const fs::path path = dumpFolder() / miniDumpFileName(1000);
    const auto size = fs::file_size(path);
    EXPECT_EQ(writeMiniDump(root, info, 1000), MiniDumpOutcome::exists);
    EXPECT_EQ(fs::file_size(path), size);

    auto lines = capture.messagesOf("others");
    ASSERT_EQ(lines.size(), 1u);  // the second attempt logs nothing
    EXPECT_EQ(lines[0].second, "Creating crash dump at path " + path.string());
}

TEST_F(CrashGuardTest, UnusableDumpFolderIsReportedNotThrown) {
    std::ofstream(root / "blocker") << "a file where the dumps folder would go";
    test::CapturedLog capture;
    EXPECT_EQ(writeMiniDump(root / "blocker", CrashInfo{}, 1000), MiniDumpOutcome::failed);
    auto lines = capture.messagesOf("others");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].second.rfind("Crash dump folder could not be created: ", 0), 0u) << lines[1].second;
}

// ---- Pruning

TEST_F(CrashGuardTest, DeleteOldDumpsKeepsTheNewestTwenty) {
    seedOldDumps(25);
    fs::permissions(dumpFolder() / "old-01.dmp", fs::perms::owner_read, fs::perm_options::replace);  // read-only
    // Neither is a dump: the extension must be exactly ".dmp".
    std::ofstream(dumpFolder() / "upper.DMP") << "x";
    std::ofstream(dumpFolder() / "note.dmp.txt") << "x";
    fs::last_write_time(dumpFolder() / "upper.DMP", fs::file_time_type::clock::now() - std::chrono::hours(24 * 800));

    test::CapturedLog capture;
    deleteOldDumps(root, kCrashDumpsKept);
    auto names = dumpNames();
    EXPECT_EQ(names.size(), 22u);
    for (int i = 0; i < 25; ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), "old-%02d.dmp", i);
        EXPECT_EQ(std::count(names.begin(), names.end(), name), i < 5 ? 0 : 1) << name;
    }
    EXPECT_EQ(std::count(names.begin(), names.end(), "upper.DMP"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "note.dmp.txt"), 1);

    // Exactly twenty left: nothing to do, nothing logged.
    deleteOldDumps(root, kCrashDumpsKept);
    EXPECT_EQ(dumpNames().size(), 22u);
    auto lines = capture.messagesOf("others");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].second, "Deleted 5 old dump file(s)");

    EXPECT_NO_THROW(deleteOldDumps(root / "missing", kCrashDumpsKept));
}

TEST_F(CrashGuardTest, InitCrashDumpsPrunesAndLogsTheSetUp) {
    seedOldDumps(21);
    test::CapturedLog capture;
    initCrashDumps(root);
    EXPECT_EQ(crashDumpRoot(), root);
    EXPECT_EQ(dumpNames().size(), 20u);

    std::string all;
    for (const auto& [level, text] : capture.messagesOf("others")) all += text + "\n";
    EXPECT_TRUE(
        std::regex_search(all, std::regex(R"(TimeDateStamp: 0x[0-9A-F]+ \(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d UTC\))")))
        << all;
    EXPECT_TRUE(contains(all, "Deleted 1 old dump file(s)\n"));
    EXPECT_TRUE(contains(all, "Symbol search path: ")) << all;
    EXPECT_TRUE(std::regex_search(all, std::regex(R"(Module: \S+/qvCommonMinimal_tests Base: 0x[0-9A-F]+ Size: \d+)")))
        << all;
}

// ---- First chance

TEST_F(CrashGuardTest, EveryThrowIsReportedOnCrashEvenWhenCaught) {
    test::CapturedLog capture;
    installVectoredHandler();
    std::thread thrower([] {
        setThreadName("Thrower");
        throwAndCatch();
    });
    thrower.join();
    EXPECT_TRUE(removeVectoredHandler());
    EXPECT_FALSE(removeVectoredHandler());
    throwAndCatch();  // no longer reported

    auto lines = capture.messagesOf("crash");
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0].second, "Exception Detected: 0xE06D7363 (C++)");
    EXPECT_TRUE(std::regex_match(lines[1].second, std::regex("Exception Address: 0x[0-9a-f]+"))) << lines[1].second;
    EXPECT_TRUE(std::regex_match(lines[2].second, std::regex(R"(Thread: Thrower \(id=\d+\))"))) << lines[2].second;
    EXPECT_TRUE(std::regex_match(
        lines[3].second, std::regex(R"(Module: \S+/qvCommonMinimal_tests, Base: 0x[0-9A-F]+, RVA: 0x[0-9A-F]+)")))
        << lines[3].second;
    bool namesThrower = false;
    for (size_t i = 4; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].second.rfind("    ", 0), 0u) << lines[i].second;
        namesThrower = namesThrower || contains(lines[i].second, "throwAndCatch");
    }
    EXPECT_TRUE(namesThrower);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const auto& line) { return contains(line.second, "Exception Detected"); }),
              1);
}

TEST_F(CrashGuardTest, EveryThrowWritesADumpWhenAskedTo) {
    initCrashDumps(root);
    FLAGS_veh_crashdumps = true;
    installVectoredHandler();
    throwAndCatch();
    removeVectoredHandler();

    auto fresh = newDumps();
    ASSERT_EQ(fresh.size(), 1u);
    auto dump = platform::readMinidump(dumpFolder() / fresh[0]);
    EXPECT_TRUE(dump.complete);
    ASSERT_TRUE(dump.fault.has_value());
    EXPECT_EQ(dump.fault->exceptionCode, ExceptionCode::cppException);
    EXPECT_EQ(dump.fault->signal, 0);
}

// ---- Crashes (each in a child process)

TEST_F(CrashGuardTest, UnhandledFailureOnAGuardedWorkerIsReportedAndEndsWithCodeOne) {
    struct Case {
        const char* name;
        void (*fault)();
        const char* exceptionLine;  // exact message, trailing blank included
        uint32_t code;
        const char* function;  // must appear in the stack after the banner
    };
    const Case cases[] = {
        {"null write", writeThroughNull, "Exception Detected: 0xC0000005 ", ExceptionCode::accessViolation,
         "writeThroughNull"},
        {"integer divide", divideByZero, "Exception Detected: 0xC0000094 ", ExceptionCode::integerDivideByZero,
         "divideByZero"},
        {"illegal instruction", executeIllegalInstruction, "Exception Detected: 0xC000001D ",
         ExceptionCode::illegalInstruction, "executeIllegalInstruction"},
        {"abort", abortHere, "Exception Detected: 0x40000015 ", ExceptionCode::fatalAppExit, "abortHere"},
        {"stack overflow", overflowStack, "Exception Detected: 0xC00000FD ", ExceptionCode::stackOverflow,
         "recurseForever"},
        {"uncaught throw", throwUncaught, "Exception Detected: 0xE06D7363 (C++)", ExceptionCode::cppException,
         "throwUncaught"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root);
        seedOldDumps(25);
        EXPECT_EXIT(crashOnWorker(root, c.fault), ::testing::ExitedWithCode(1), "");

        auto lines = splitLines(readFile(root / "log.txt"));
        auto message = [](const std::string& line) {
            auto at = line.find("] [error] ");
            return at == std::string::npos ? std::string() : line.substr(at + 10);
        };
        auto find = [&](const std::string& text, size_t from = 0) {
            for (size_t i = from; i < lines.size(); ++i) {
                if (message(lines[i]) == text) return i;
            }
            return lines.size();
        };
        EXPECT_LT(find(c.exceptionLine), lines.size());
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return std::regex_match(message(line), std::regex(R"(Thread: CrashWorker \(id=\d+\))"));
        }));
        const size_t banner = find(kBanner);
        const size_t closing = find(std::string(108, '*'), banner);
        ASSERT_LT(banner, lines.size());
        ASSERT_LT(closing, lines.size());
        EXPECT_TRUE(std::any_of(lines.begin() + banner, lines.begin() + closing,
                                [&](const std::string& line) { return contains(line, c.function); }));

        // Five old dumps went at start-up; the crash added one.
        auto fresh = newDumps();
        ASSERT_EQ(fresh.size(), 1u);
        EXPECT_EQ(dumpNames().size(), 21u);
        auto dump = platform::readMinidump(dumpFolder() / fresh[0]);
        EXPECT_TRUE(dump.complete);
        EXPECT_EQ(dump.dumpType, 0x41u);
        ASSERT_TRUE(dump.fault.has_value());
        EXPECT_EQ(dump.fault->exceptionCode, c.code);
        EXPECT_EQ(dump.threadName, "CrashWorker");
        EXPECT_TRUE(std::any_of(dump.frames.begin(), dump.frames.end(),
                                [&](const std::string& frame) { return contains(frame, c.function); }));
    }
}

TEST_F(CrashGuardTest, LevelZeroCrashWritesNoDump) {
    EXPECT_EXIT(crashOnWorker(root, writeThroughNull, {.guarded = true, .dumpLevel = 0}), ::testing::ExitedWithCode(1),
                "");
    EXPECT_TRUE(contains(readFile(root / "log.txt"), kBanner));
    EXPECT_TRUE(newDumps().empty());
}

// A thread outside the guard gets the first-chance lines only; the fault then goes to
// the handling that was there before (the sanitizer's report, or the default).
TEST_F(CrashGuardTest, UnguardedThreadFaultGoesToThePreviousHandler) {
#if defined(QV_ADDRESS_SANITIZER)
    EXPECT_EXIT(crashOnWorker(root, writeThroughNull, {.guarded = false}), ::testing::ExitedWithCode(1),
                "AddressSanitizer: SEGV");
#else
    EXPECT_EXIT(crashOnWorker(root, writeThroughNull, {.guarded = false}), ::testing::KilledBySignal(SIGSEGV), "");
#endif
    const std::string log = readFile(root / "log.txt");
    EXPECT_TRUE(contains(log, "Exception Detected: 0xC0000005 \r\n"));
    EXPECT_FALSE(contains(log, "CRASH DETECTED"));
    EXPECT_TRUE(newDumps().empty());
}

// The fault strikes inside a log sink, whose lock the report then needs: the time limit
// still ends the process with code 1.
TEST_F(CrashGuardTest, CrashWhileALogLockIsHeldDoesNotHang) {
    static int listenerOwner;
    auto body = [this] {
        initLoggers(root / "log.txt");
        installVectoredHandler();
        setCrashTimeLimit(2);
        std::thread worker([] {
            runGuarded([] {
                addLogListener(&listenerOwner, [](const LogEvent& event) {
                    if (contains(event.text, "trigger")) writeThroughNull();
                });
                getCategoryLogger(LogCategory::others)->error("trigger");
            });
        });
        worker.join();
        std::_Exit(0);
    };
    EXPECT_EXIT(body(), ::testing::ExitedWithCode(1), "Crash handling did not finish in time");
}

// A throw inside a log sink, with its lock held, is not reported back into that sink: the
// thread that logs carries on. Run in a child with a time limit, since the failure is a hang.
TEST_F(CrashGuardTest, ThrowInsideALogSinkDoesNotHang) {
    struct Case {
        const char* name;
        void (*logging)(const fs::path& root);
    };
    static int listenerOwner;
    const Case cases[] = {
        {"flush on a full disk",
         [](const fs::path&) {
             initLoggers("/dev/full");
             DataException exception("Track file is damaged");  // logs and flushes
         }},
        {"listener that throws",
         [](const fs::path& root) {
             initLoggers(root / "log.txt");
             addLogListener(&listenerOwner, [](const LogEvent& event) {
                 if (contains(event.text, "trigger")) throw std::runtime_error("listener failed");
             });
             getCategoryLogger(LogCategory::others)->error("trigger");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto body = [this, &c] {
            installVectoredHandler();
            std::atomic<bool> done{false};
            std::thread worker([this, &c, &done] {
                c.logging(root);
                done.store(true);
            });
            for (int i = 0; i < 2000 && !done.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (!done.load()) {
                std::fputs("logging hung\n", stderr);
                std::_Exit(3);
            }
            worker.join();
            std::_Exit(0);
        };
        EXPECT_EXIT(body(), ::testing::ExitedWithCode(0), "");
    }
}

// A crash while another thread writes a dump lets that dump finish before the process
// ends, instead of cutting it off.
TEST_F(CrashGuardTest, CrashLetsADumpInProgressFinish) {
    auto body = [this] {
        initLoggers(root / "log.txt");
        std::atomic<bool> go{false};
        std::thread crasher([&go] {
            while (!go.load()) std::this_thread::yield();
            runGuarded(writeThroughNull);
        });
        if (!claimCrashDumpSlot()) std::_Exit(2);  // stands for a dump being written here
        go.store(true);
        // The report's closing line is the crashing thread's last word before its dump.
        while (!contains(readFile(root / "log.txt"), std::string(108, '*'))) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::ofstream(root / "finished") << "the other dump is complete";
        releaseCrashDumpSlot();
        crasher.join();
        std::_Exit(0);
    };
    EXPECT_EXIT(body(), ::testing::ExitedWithCode(1), "");
    EXPECT_TRUE(fs::exists(root / "finished"));
}

}  // namespace
}  // namespace qv
