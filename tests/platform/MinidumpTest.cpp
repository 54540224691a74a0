#include "platform/Minidump.h"

#include "platform/CommandLine.h"
#include "platform/MinidumpReader.h"

#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>

namespace qv::platform {
namespace {

namespace fs = std::filesystem;
using dumpformat::MemoryKind;
namespace DumpType = dumpformat::DumpType;

class MinidumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("qv-minidump-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    MinidumpRequest request() {
        MinidumpRequest r;
        r.exceptionCode = 0xC0000005;
        r.signal = SIGSEGV;
        r.signalCode = SEGV_MAPERR;
        r.faultAddress = 0x10;
        r.instructionAddress = 0x401000;
        r.threadId = static_cast<int>(::syscall(SYS_gettid));
        r.threadName = "Physics";
        r.buildVersion = "0.9.1+release.6";
        r.frames = frames;
        r.timeUtc = 1709658249;
        return r;
    }

    static size_t bytesOf(const MinidumpContents& dump, MemoryKind kind) {
        size_t total = 0;
        for (const auto& m : dump.memory) total += m.kind == kind ? m.bytes.size() : 0;
        return total;
    }

    fs::path folder;
    std::vector<std::string> frames{"game!Car::update (Car.cpp:42)", "game!main (main.cpp:7)"};
};

TEST_F(MinidumpTest, WhatIsWrittenReadsBack) {
    const fs::path path = folder / "a.dmp";
    ASSERT_EQ(
        writeMinidump(path.c_str(), DumpType::withDataSegments | DumpType::withIndirectlyReferencedMemory, request()),
        MinidumpResult::written);

    auto dump = readMinidump(path);
    EXPECT_TRUE(dump.complete);
    EXPECT_EQ(dump.dumpType, 0x41u);
    EXPECT_EQ(dump.timeUtc, 1709658249);
    ASSERT_TRUE(dump.fault.has_value());
    EXPECT_EQ(dump.fault->exceptionCode, 0xC0000005u);
    EXPECT_EQ(dump.fault->signal, SIGSEGV);
    EXPECT_EQ(dump.fault->signalCode, SEGV_MAPERR);
    EXPECT_EQ(dump.fault->faultAddress, 0x10u);
    EXPECT_EQ(dump.fault->instructionAddress, 0x401000u);
    EXPECT_EQ(dump.fault->processId, ::getpid());
    EXPECT_EQ(dump.threadName, "Physics");
    EXPECT_EQ(dump.buildVersion, "0.9.1+release.6");
    EXPECT_EQ(dump.frames, frames);
#if defined(__x86_64__)
    EXPECT_EQ(dump.architecture, dumpformat::kArchitectureX64);
    EXPECT_EQ(dump.registers.size(), static_cast<size_t>(NGREG));
#endif
    const std::string self = executablePath();
    EXPECT_TRUE(std::any_of(dump.modules.begin(), dump.modules.end(),
                            [&](const auto& m) { return m.path == self && m.base != 0 && m.size != 0; }));

    // Without a context the writer's own stack is dumped; this frame's local is in it.
    const uint64_t marker = 0x5A17EDC0FFEE1234;
    volatile uint64_t onStack = marker;
    (void)onStack;
    ASSERT_EQ(writeMinidump((folder / "b.dmp").c_str(), DumpType::normal, request()), MinidumpResult::written);
    auto normal = readMinidump(folder / "b.dmp");
    bool found = false;
    for (const auto& m : normal.memory) {
        if (m.kind != MemoryKind::stack) continue;
        for (size_t i = 0; i + 8 <= m.bytes.size() && !found; i += 8) {
            found = std::equal(m.bytes.begin() + i, m.bytes.begin() + i + 8, reinterpret_cast<const uint8_t*>(&marker));
        }
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(bytesOf(normal, MemoryKind::dataSegment), 0u);
    EXPECT_EQ(bytesOf(normal, MemoryKind::referenced), 0u);
}

TEST_F(MinidumpTest, AnExistingFileIsNeverReplaced) {
    const fs::path path = folder / "taken.dmp";
    std::ofstream(path) << "someone else's";
    EXPECT_EQ(writeMinidump(path.c_str(), DumpType::normal, request()), MinidumpResult::fileExists);
    EXPECT_EQ(fs::file_size(path), 14u);
    EXPECT_EQ(writeMinidump((folder / "no" / "such" / "x.dmp").c_str(), DumpType::normal, request()),
              MinidumpResult::createFailed);
}

// Registers and stack words near the top of the address space are not addresses; taking
// them as such once made the writer walk the whole address space.
TEST_F(MinidumpTest, ValuesAtTheTopOfTheAddressSpaceAreNotFollowed) {
#if defined(__x86_64__)
    uint64_t fakeStack[64];
    std::fill(std::begin(fakeStack), std::end(fakeStack), 0xFFFFFFFFFFFFF000ULL);
    ucontext_t context{};
    for (int i = 0; i < NGREG; ++i) context.uc_mcontext.gregs[i] = static_cast<greg_t>(0xFFFFFFFFFFFFFF00ULL);
    context.uc_mcontext.gregs[REG_RSP] = reinterpret_cast<greg_t>(&fakeStack[0]);
    auto r = request();
    r.context = &context;

    const fs::path path = folder / "top.dmp";
    ASSERT_EQ(writeMinidump(path.c_str(), DumpType::withIndirectlyReferencedMemory, r), MinidumpResult::written);
    auto dump = readMinidump(path);
    EXPECT_TRUE(dump.complete);
    EXPECT_EQ(dump.registers[REG_RIP], 0xFFFFFFFFFFFFFF00ULL);
    EXPECT_LE(bytesOf(dump, MemoryKind::referenced), 1024u * 1024u);
#else
    GTEST_SKIP() << "register layout of this architecture not covered";
#endif
}

TEST_F(MinidumpTest, FullMemoryDumpHoldsTheHeap) {
    auto* block = new uint64_t[1024];
    std::fill(block, block + 1024, 0x0DDBA11CAFEF00DULL);
    const fs::path path = folder / "full.dmp";
    ASSERT_EQ(writeMinidump(path.c_str(), DumpType::withFullMemory | DumpType::ignoreInaccessibleMemory, request()),
              MinidumpResult::written);
    auto dump = readMinidump(path);
    EXPECT_TRUE(dump.complete);
    const auto address = reinterpret_cast<uint64_t>(block);
    EXPECT_TRUE(std::any_of(dump.memory.begin(), dump.memory.end(), [&](const auto& m) {
        return m.kind == MemoryKind::region && m.address <= address && address + 8 <= m.address + m.bytes.size();
    }));
    delete[] block;
}

TEST_F(MinidumpTest, ReaderRejectsWhatIsNotADumpAndMarksCutDumps) {
    const fs::path path = folder / "whole.dmp";
    ASSERT_EQ(writeMinidump(path.c_str(), DumpType::normal, request()), MinidumpResult::written);
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    auto writeFile = [&](const std::string& name, const std::string& content) {
        std::ofstream(folder / name, std::ios::binary) << content;
        return folder / name;
    };
    // Cut inside a record: what came before is kept, the dump is marked incomplete.
    auto cut = readMinidump(writeFile("cut.dmp", bytes.substr(0, bytes.size() / 2)));
    EXPECT_FALSE(cut.complete);
    EXPECT_TRUE(cut.fault.has_value());
    EXPECT_EQ(cut.threadName, "Physics");

    struct Case {
        const char* name;
        std::string content;
        const char* error;
    };
    std::string shortFault = bytes.substr(0, 24);
    const uint32_t tag = 1;
    const uint64_t size = 4;
    shortFault.append(reinterpret_cast<const char*>(&tag), 4).append(4, '\0');
    shortFault.append(reinterpret_cast<const char*>(&size), 8).append(4, '\0');
    const Case cases[] = {
        {"empty.dmp", "", "too short for a dump header"},
        {"text.dmp", std::string(64, 'x'), "not a crash dump"},
        {"short-fault.dmp", shortFault, "fault record is too short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            readMinidump(writeFile(c.name, c.content));
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.error), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find(c.name), std::string::npos) << error.what();
        }
    }
    EXPECT_THROW(readMinidump(folder / "missing.dmp"), std::runtime_error);
}

}  // namespace
}  // namespace qv::platform
