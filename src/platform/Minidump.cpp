#include "platform/Minidump.h"

#include "platform/MemoryMap.h"
#include "platform/MinidumpFormat.h"
#include "platform/SafeMemory.h"

#include <fcntl.h>
#include <link.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace qv::platform {
namespace {

using namespace dumpformat;

constexpr size_t kPageSize = 4096;
constexpr size_t kScratchSize = 64 * 1024;
constexpr uintptr_t kRedZone = 128;                   // below the stack pointer, still the frame's
constexpr uintptr_t kMaxStackBytes = 1024 * 1024;     // innermost part kept of a deep stack
constexpr uintptr_t kMaxSegmentBytes = 256ULL << 20;  // per data segment
constexpr uintptr_t kMaxRegionBytes = 1ULL << 30;     // larger mappings are reservations
constexpr uintptr_t kReferencedWindow = 1024;
constexpr size_t kMaxReferencedWindows = 1024;
constexpr uintptr_t kLowestPointer = 0x10000;
// Values above the user half of the address space are not addresses of this process.
#if defined(__x86_64__)
constexpr uintptr_t kHighestPointer = uintptr_t{1} << 47;
#else
constexpr uintptr_t kHighestPointer = uintptr_t{1} << 48;
#endif

class DumpFile {
public:
    explicit DumpFile(int fd) : fd_(fd) {}

    bool ok() const { return ok_; }

    void write(const void* data, size_t size) {
        auto* bytes = static_cast<const char*>(data);
        while (ok_ && size > 0) {
            ssize_t n = ::write(fd_, bytes, size);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                ok_ = false;
                return;
            }
            bytes += n;
            size -= static_cast<size_t>(n);
        }
    }

    void record(RecordTag tag, const void* head, size_t headSize, const void* tail = nullptr, size_t tailSize = 0) {
        RecordHeader header{static_cast<uint32_t>(tag), 0, headSize + tailSize};
        write(&header, sizeof(header));
        write(head, headSize);
        if (tailSize) write(tail, tailSize);
    }

    void text(RecordTag tag, std::string_view value) { record(tag, value.data(), value.size()); }

private:
    int fd_;
    bool ok_ = true;
};

struct Writer {
    DumpFile& file;
    char* scratch;

    // Copies [start, end) in records of what could be read; unreadable pages are skipped.
    void memory(MemoryKind kind, uintptr_t start, uintptr_t end) {
        uintptr_t cursor = start;
        while (file.ok() && cursor < end) {
            size_t chunk = static_cast<size_t>(std::min<uintptr_t>(kScratchSize, end - cursor));
            size_t got = readMemory(scratch, cursor, chunk);
            if (got == 0) {
                uintptr_t nextPage = (cursor | (kPageSize - 1)) + 1;
                if (nextPage <= cursor) return;  // the top of the address space
                cursor = nextPage;
                continue;
            }
            MemoryHeader header{static_cast<uint32_t>(kind), 0, cursor};
            file.record(RecordTag::memory, &header, sizeof(header), scratch, got);
            cursor += got;
        }
    }
};

struct Registers {
    uint32_t architecture = 0;
    uint32_t count = 0;
    uint64_t values[40] = {};
    uintptr_t stackPointer = 0;
};

Registers readRegisters(const ucontext_t& context) {
    Registers registers;
#if defined(__x86_64__)
    registers.architecture = kArchitectureX64;
    registers.count = NGREG;
    for (int i = 0; i < NGREG; ++i) registers.values[i] = static_cast<uint64_t>(context.uc_mcontext.gregs[i]);
    registers.stackPointer = static_cast<uintptr_t>(context.uc_mcontext.gregs[REG_RSP]);
#elif defined(__aarch64__)
    registers.architecture = kArchitectureArm64;
    registers.count = 34;
    for (int i = 0; i < 31; ++i) registers.values[i] = context.uc_mcontext.regs[i];
    registers.values[31] = context.uc_mcontext.sp;
    registers.values[32] = context.uc_mcontext.pc;
    registers.values[33] = context.uc_mcontext.pstate;
    registers.stackPointer = context.uc_mcontext.sp;
#endif
    return registers;
}

void writeModules(DumpFile& file) {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            uintptr_t low = UINTPTR_MAX, high = 0;
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const auto& segment = info->dlpi_phdr[i];
                if (segment.p_type != PT_LOAD) continue;
                low = std::min<uintptr_t>(low, info->dlpi_addr + segment.p_vaddr);
                high = std::max<uintptr_t>(high, info->dlpi_addr + segment.p_vaddr + segment.p_memsz);
            }
            if (low == UINTPTR_MAX) return 0;
            low &= ~uintptr_t{kPageSize - 1};
            char self[PATH_MAX];
            const char* name = info->dlpi_name;
            size_t length = name ? std::strlen(name) : 0;
            if (length == 0) {
                ssize_t n = ::readlink("/proc/self/exe", self, sizeof(self));
                name = self;
                length = n > 0 ? static_cast<size_t>(n) : 0;
            }
            ModuleHeader header{low, high - low};
            static_cast<DumpFile*>(data)->record(RecordTag::module, &header, sizeof(header), name, length);
            return 0;
        },
        &file);
}

void writeDataSegments(Writer& writer) {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto& w = *static_cast<Writer*>(data);
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const auto& segment = info->dlpi_phdr[i];
                if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_W)) continue;
                uintptr_t start = info->dlpi_addr + segment.p_vaddr;
                uintptr_t size = std::min<uintptr_t>(segment.p_memsz, kMaxSegmentBytes);
                w.memory(MemoryKind::dataSegment, start, start + size);
            }
            return 0;
        },
        &writer);
}

// Windows of memory around values that look like addresses, without repeats.
struct ReferencedWindows {
    uintptr_t starts[kMaxReferencedWindows];
    size_t count = 0;
    uintptr_t skipStart = 0, skipEnd = 0;  // the stack, which is in the dump already

    void add(uintptr_t value) {
        if (value < kLowestPointer || value >= kHighestPointer || count == kMaxReferencedWindows) return;
        if (value >= skipStart && value < skipEnd) return;
        uintptr_t start = (value - kReferencedWindow / 2) & ~uintptr_t{63};
        for (size_t i = 0; i < count; ++i) {
            uintptr_t other = starts[i];
            if (start < other + kReferencedWindow && other < start + kReferencedWindow) return;
        }
        starts[count++] = start;
    }
};

void writeReferencedMemory(Writer& writer, const Registers& registers, uintptr_t stackStart, uintptr_t stackEnd) {
    static ReferencedWindows windows;
    windows.count = 0;
    windows.skipStart = stackStart;
    windows.skipEnd = stackEnd;
    for (uint32_t i = 0; i < registers.count; ++i) windows.add(registers.values[i]);
    for (uintptr_t cursor = stackStart; cursor < stackEnd;) {
        size_t chunk = static_cast<size_t>(std::min<uintptr_t>(kScratchSize, stackEnd - cursor));
        size_t got = readMemory(writer.scratch, cursor, chunk);
        if (got == 0) break;
        for (size_t offset = 0; offset + sizeof(uintptr_t) <= got; offset += sizeof(uintptr_t)) {
            uintptr_t value;
            std::memcpy(&value, writer.scratch + offset, sizeof(value));
            windows.add(value);
        }
        cursor += got;
    }
    for (size_t i = 0; i < windows.count; ++i) {
        writer.memory(MemoryKind::referenced, windows.starts[i], windows.starts[i] + kReferencedWindow);
    }
}

void writeAllRegions(Writer& writer) {
    forEachMapping(
        [](const MemoryMapping& mapping, void* data) {
            if (!mapping.readable) return true;
            if (mapping.fileBacked && !mapping.writable) return true;  // in the module files
            if (mapping.end - mapping.start > kMaxRegionBytes) return true;
            if (mapping.name == "[vvar]" || mapping.name == "[vsyscall]") return true;
            auto& w = *static_cast<Writer*>(data);
            w.memory(MemoryKind::region, mapping.start, mapping.end);
            return w.file.ok();
        },
        &writer);
}

}  // namespace

MinidumpResult writeMinidump(const char* path, uint32_t dumpType, const MinidumpRequest& request) {
    int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return errno == EEXIST ? MinidumpResult::fileExists : MinidumpResult::createFailed;
    DumpFile file(fd);
    // Static, not on the stack: a dump may be written on a small signal stack.
    alignas(16) static char scratch[kScratchSize];
    Writer writer{file, scratch};

    FileHeader header{};
    std::memcpy(header.magic, kMagic, sizeof(kMagic));
    header.version = kVersion;
    header.dumpType = dumpType;
    header.timeUtc = request.timeUtc;
    file.write(&header, sizeof(header));

    FaultRecord fault{.exceptionCode = request.exceptionCode,
                      .signal = request.signal,
                      .signalCode = request.signalCode,
                      .processId = static_cast<int32_t>(::getpid()),
                      .threadId = request.threadId,
                      .reserved = 0,
                      .faultAddress = request.faultAddress,
                      .instructionAddress = request.instructionAddress};
    file.record(RecordTag::fault, &fault, sizeof(fault));
    file.text(RecordTag::threadName, request.threadName);
    file.text(RecordTag::build, request.buildVersion);

    ucontext_t own;
    const ucontext_t* context = static_cast<const ucontext_t*>(request.context);
    if (!context) {
        ::getcontext(&own);
        context = &own;
    }
    Registers registers = readRegisters(*context);
    RegistersHeader registersHeader{registers.architecture, registers.count};
    file.record(RecordTag::registers, &registersHeader, sizeof(registersHeader), registers.values,
                registers.count * sizeof(uint64_t));

    uintptr_t stackStart = 0, stackEnd = 0;
    MemoryMapping stack;
    if (registers.stackPointer && findMapping(registers.stackPointer, stack)) {
        stackStart = std::max(stack.start, registers.stackPointer - kRedZone);
        stackEnd = std::min(stack.end, registers.stackPointer + kMaxStackBytes);
        writer.memory(MemoryKind::stack, stackStart, stackEnd);
    }

    writeModules(file);
    for (const auto& frame : request.frames) file.text(RecordTag::frame, frame);

    const bool full = dumpType & DumpType::withFullMemory;
    if (full || (dumpType & DumpType::withDataSegments)) writeDataSegments(writer);
    if (full || (dumpType & DumpType::withIndirectlyReferencedMemory)) {
        writeReferencedMemory(writer, registers, stackStart, stackEnd);
    }
    if (full) writeAllRegions(writer);

    file.record(RecordTag::end, nullptr, 0);
    bool ok = file.ok();
    if (::close(fd) != 0) ok = false;
    return ok ? MinidumpResult::written : MinidumpResult::writeFailed;
}

}  // namespace qv::platform
