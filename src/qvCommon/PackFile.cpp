#include "qvCommon/PackFile.h"

#include "qvCommonMinimal/Fnv1a.h"

#include "qvCommon/PathForms.h"
#include "qvCommon/ReadOnlyFile.h"
#include "qvCommonMinimal/Exceptions.h"
#include "qvCommonMinimal/FileSystem.h"

#include <fmt/format.h>

#include <cstring>
#include <memory>

namespace fs = std::filesystem;

namespace qv {
namespace {

// The table is read a slice at a time and reading stops at the slot that ends it, so a
// package with few entries costs little more than its entries.
constexpr uint64_t kSlotsPerSlice = 4096;

uint64_t readLittleEndian64(const uint8_t* bytes) {
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = (value << 8) | bytes[i];
    return value;
}

// Decodes one UTF-8 sequence at text[position]; the code point, or -1 when the bytes there
// are not a valid, shortest-form sequence. Advances position past what was consumed.
int32_t decodeUtf8(std::string_view text, size_t& position) {
    const auto lead = static_cast<uint8_t>(text[position++]);
    if (lead < 0x80) return lead;
    int length = 0;
    uint32_t codePoint = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 1;
        codePoint = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 2;
        codePoint = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 3;
        codePoint = lead & 0x07;
    } else {
        return -1;
    }
    if (position + static_cast<size_t>(length) > text.size()) return -1;
    for (int i = 0; i < length; ++i) {
        const auto next = static_cast<uint8_t>(text[position + static_cast<size_t>(i)]);
        if ((next & 0xC0) != 0x80) return -1;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    constexpr uint32_t kShortest[] = {0, 0x80, 0x800, 0x10000};
    if (codePoint < kShortest[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        return -1;
    }
    position += static_cast<size_t>(length);
    return static_cast<int32_t>(codePoint);
}

bool isValidUtf8(std::string_view text) {
    size_t position = 0;
    while (position < text.size()) {
        if (decodeUtf8(text, position) < 0) return false;
    }
    return true;
}

// Paths hash as UTF-16LE: each code unit low byte first.
void hashCodeUnit(uint64_t& hash, uint16_t unit) {
    const uint8_t bytes[2] = {static_cast<uint8_t>(unit & 0xFF), static_cast<uint8_t>(unit >> 8)};
    hash = fnv1a64Append(hash, bytes, sizeof(bytes));
}

// The name without its last component and the separators before it.
std::string_view parentOf(std::string_view name) {
    const size_t separator = name.find_last_of("\\/");
    if (separator == std::string_view::npos) return {};
    const size_t end = name.find_last_not_of("\\/", separator);
    return end == std::string_view::npos ? std::string_view() : name.substr(0, end + 1);
}

}  // namespace

void xorWithPackKey(uint64_t key, uint8_t* bytes, size_t count, uint64_t phase) {
    uint8_t keyBytes[8];
    for (int i = 0; i < 8; ++i) keyBytes[i] = static_cast<uint8_t>(key >> (8 * i));
    size_t i = 0;
    // Byte by byte up to the key's cycle start, then eight at a time.
    for (; i < count && (phase + i) % 8 != 0; ++i) bytes[i] ^= keyBytes[(phase + i) % 8];
    uint64_t word = 0;
    std::memcpy(&word, keyBytes, 8);
    for (; i + 8 <= count; i += 8) {
        uint64_t chunk = 0;
        std::memcpy(&chunk, bytes + i, 8);
        chunk ^= word;
        std::memcpy(bytes + i, &chunk, 8);
    }
    for (; i < count; ++i) bytes[i] ^= keyBytes[(phase + i) % 8];
}

uint64_t hashLookupPath(std::string_view lookupPath) {
    uint64_t hash = kFnv1aOffsetBasis;
    size_t position = 0;
    while (position < lookupPath.size()) {
        const size_t start = position;
        const int32_t codePoint = decodeUtf8(lookupPath, position);
        if (codePoint < 0) {
            position = start + 1;
            hashCodeUnit(hash, static_cast<uint8_t>(lookupPath[start]));
        } else if (codePoint < 0x10000) {
            hashCodeUnit(hash, static_cast<uint16_t>(codePoint));
        } else {
            const uint32_t offset = static_cast<uint32_t>(codePoint) - 0x10000;
            hashCodeUnit(hash, static_cast<uint16_t>(0xD800 + (offset >> 10)));
            hashCodeUnit(hash, static_cast<uint16_t>(0xDC00 + (offset & 0x3FF)));
        }
    }
    return hash;
}

PackTable readPackTable(const fs::path& package, uint64_t key, int32_t packNumber) {
    using namespace packfile;
    const ReadOnlyFile file(normalizePath(package));
    if (!file.isOpen() || file.size() < kTableSize) throw ResourceException("Couldn't read file table from packfile");
    const uint64_t tableStart = file.size() - kTableSize;

    PackTable table;
    const auto slice = std::make_unique_for_overwrite<uint8_t[]>(kSlotsPerSlice * kSlotSize);
    for (uint64_t first = 0; first < kSlotCount; first += kSlotsPerSlice) {
        if (!file.readAt(slice.get(), kSlotsPerSlice * kSlotSize, tableStart + first * kSlotSize)) {
            throw ResourceException("Couldn't read file table from packfile");
        }
        xorWithPackKey(key, slice.get(), kSlotsPerSlice * kSlotSize);
        for (uint64_t i = 0; i < kSlotsPerSlice; ++i) {
            const uint8_t* slot = slice.get() + i * kSlotSize;
            PackIndexEntry entry;
            entry.hash = readLittleEndian64(slot + kHashOffset);
            if (entry.hash == 0) return table;
            entry.size = readLittleEndian64(slot + kSizeOffset);
            entry.offset = readLittleEndian64(slot + kDataOffsetOffset);
            entry.isDirectory = slot[kIsDirectoryOffset];
            entry.encrypted = slot[kEncryptedOffset];
            entry.packNumber = packNumber;

            const size_t nameLength = slot[kNameLengthOffset];
            if (nameLength > kNameCapacity) {
                throw ResourceException(fmt::format("Packfile {} has a name of {} bytes in slot {}", package.string(),
                                                    nameLength, first + i));
            }
            const std::string_view name(reinterpret_cast<const char*>(slot + kNameOffset), nameLength);
            if (!isValidUtf8(name)) {
                throw ResourceException(
                    fmt::format("Packfile {} has a name that is not UTF-8 in slot {}", package.string(), first + i));
            }
            PackedPath packed{normalizeResourcePath(parentOf(name)), normalizeResourcePath(name)};
            (entry.isDirectory ? table.directories : table.files).push_back(std::move(packed));
            table.entries.push_back(entry);
        }
    }
    return table;
}

}  // namespace qv
