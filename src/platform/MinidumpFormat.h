#pragma once
// Layout of this program's crash dump files (".dmp"). All numbers are little-endian.
//
//   file   := FileHeader record* ; an intact dump ends with an `end` record
//   record := RecordHeader, then `size` bytes of payload
//
// Payloads by tag:
//   fault      FaultRecord
//   threadName UTF-8 text, the faulting thread's name
//   build      UTF-8 text, the build's version
//   registers  RegistersHeader, then `count` 64-bit values in the order of the
//              platform's signal context (x86-64: the general registers REG_R8 .. REG_CR2)
//   module     ModuleHeader, then the module's path (UTF-8, no terminator)
//   memory     MemoryHeader, then the bytes read at `address`
//   frame      UTF-8 text, one symbolised frame of the faulting thread, innermost first
//   end        nothing
//
// What a dump holds depends on its type (the header's dumpType, in the values of the
// Windows dump types so that the detail levels keep their familiar numbers):
//   0x0      normal: fault, thread, registers, the used part of the faulting thread's
//            stack, the module map and the symbolised frames
//   0x1      + the writable data segments of every module
//   0x41     + 1 KiB of memory around every address found in the registers and on the stack
//   0x20002  + every readable anonymous or writable mapping; unreadable pages are skipped
//            and mappings above 1 GiB (sanitizer shadow, reserved address space) left out

#include <cstdint>

namespace qv::platform::dumpformat {

inline constexpr char kMagic[8] = {'Q', 'V', 'D', 'U', 'M', 'P', '\r', '\n'};
inline constexpr uint32_t kVersion = 1;

namespace DumpType {
inline constexpr uint32_t normal = 0x0;
inline constexpr uint32_t withDataSegments = 0x1;
inline constexpr uint32_t withFullMemory = 0x2;
inline constexpr uint32_t withIndirectlyReferencedMemory = 0x40;
inline constexpr uint32_t ignoreInaccessibleMemory = 0x20000;
}  // namespace DumpType

enum class RecordTag : uint32_t {
    fault = 1,
    threadName = 2,
    build = 3,
    registers = 4,
    module = 5,
    memory = 6,
    frame = 7,
    end = 0xFFFF,
};

enum class MemoryKind : uint32_t {
    stack = 0,
    dataSegment = 1,
    referenced = 2,
    region = 3,
};

inline constexpr uint32_t kArchitectureX64 = 0x8664;
inline constexpr uint32_t kArchitectureArm64 = 0xAA64;

struct FileHeader {
    char magic[8];
    uint32_t version;
    uint32_t dumpType;
    int64_t timeUtc;  // seconds since 1970
};
static_assert(sizeof(FileHeader) == 24);

struct RecordHeader {
    uint32_t tag;
    uint32_t reserved;
    uint64_t size;
};
static_assert(sizeof(RecordHeader) == 16);

struct FaultRecord {
    uint32_t exceptionCode;  // Windows-style code of the failure
    int32_t signal;          // 0 for a C++ exception
    int32_t signalCode;      // si_code
    int32_t processId;
    int32_t threadId;
    uint32_t reserved;
    uint64_t faultAddress;        // the data address of a memory fault
    uint64_t instructionAddress;  // where the failure was raised
};
static_assert(sizeof(FaultRecord) == 40);

struct RegistersHeader {
    uint32_t architecture;
    uint32_t count;
};

struct ModuleHeader {
    uint64_t base;
    uint64_t size;
};

struct MemoryHeader {
    uint32_t kind;  // MemoryKind
    uint32_t reserved;
    uint64_t address;
};

}  // namespace qv::platform::dumpformat
