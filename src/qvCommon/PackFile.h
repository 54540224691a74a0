#pragma once
// The content package format. A package is one file ending in a fixed-size file table of
// 256-byte slots; each slot names a file or folder, its path hash, and where its bytes lie
// in the package. The table, and the entries flagged as encrypted, are stored XORed with a
// repeating 64-bit key. All integers are little-endian.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

namespace packfile {
constexpr uint64_t kSlotSize = 256;
constexpr uint64_t kSlotCount = 262144;
constexpr uint64_t kTableSize = kSlotSize * kSlotCount;  // 64 MiB, the last bytes of the file

// Field offsets inside a decrypted slot.
constexpr size_t kNameOffset = 0;
constexpr size_t kNameCapacity = 228;
constexpr size_t kIsDirectoryOffset = 228;
constexpr size_t kEncryptedOffset = 229;
constexpr size_t kNameLengthOffset = 230;
constexpr size_t kHashOffset = 232;  // 0 ends the table
constexpr size_t kSizeOffset = 240;
constexpr size_t kDataOffsetOffset = 248;
}  // namespace packfile

// One table entry as the resource manager indexes it.
struct PackIndexEntry {
    uint64_t hash = 0;
    uint64_t size = 0;    // bytes of the entry
    uint64_t offset = 0;  // position of its first byte in the package file
    uint8_t isDirectory = 0;
    uint8_t encrypted = 0;
    int32_t packNumber = 0;  // position of the package in the manager's mount list
};

// (parent lookup path, lookup path) of a packed file or folder.
struct PackedPath {
    std::string parent;
    std::string path;
};

// What one package's table holds, in slot order.
struct PackTable {
    std::vector<PackIndexEntry> entries;
    std::vector<PackedPath> files;
    std::vector<PackedPath> directories;
};

// XORs the bytes with the key, byte i with key byte (phase + i) mod 8, byte 0 being the
// key's least significant. Its own inverse. The phase lets a range that starts inside an
// encrypted entry line up with the key cycle that began at the entry's first byte.
void xorWithPackKey(uint64_t key, uint8_t* bytes, size_t count, uint64_t phase = 0);

// FNV-1a 64 over the UTF-16LE form of a lookup path (normalizeResourcePath). Bytes that are
// not valid UTF-8 count as one code unit each, so any text hashes without failing.
uint64_t hashLookupPath(std::string_view lookupPath);

// Reads and decrypts the table of the package and indexes its entries under packNumber.
// Throws ResourceException "Couldn't read file table from packfile" when the file cannot
// be opened or is shorter than the table, and another ResourceException naming the
// package and slot when an entry's name is too long or not UTF-8.
PackTable readPackTable(const std::filesystem::path& package, uint64_t key, int32_t packNumber);

}  // namespace qv
