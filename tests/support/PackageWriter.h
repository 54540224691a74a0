#pragma once
// Writes content packages for tests, from the format alone and sharing no code with the
// reader: entry bytes from the start of the file, then the 64 MiB file table as its last
// bytes, table and encrypted entries XORed with the key. What is never written stays a
// hole, so a package costs little disk.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv::test {

struct PackageEntry {
    std::string name;   // as stored in the table
    std::string bytes;  // the file's bytes (nothing for a folder)
    bool encrypted = false;
    bool isDirectory = false;
    std::optional<uint64_t> hash = std::nullopt;    // instead of the hash of the name's lookup form
    std::optional<uint64_t> offset = std::nullopt;  // instead of where the bytes were written
    std::optional<uint64_t> size = std::nullopt;    // instead of the number of bytes
};

// FNV-1a 64 over UTF-16LE of the name trimmed, with ASCII lowered and "/" as "\" (names
// here hold no "." or ".." and no doubled separators). Names are ASCII or two- and
// three-byte UTF-8.
inline uint64_t packagePathHash(std::string_view name) {
    const size_t first = name.find_first_not_of(" \t\r\n\v\f");
    const size_t last = name.find_last_not_of(" \t\r\n\v\f");
    name = first == std::string_view::npos ? std::string_view() : name.substr(first, last - first + 1);
    uint64_t hash = 0xcbf29ce484222325ull;
    auto add = [&hash](uint32_t unit) {
        for (uint32_t byte : {unit & 0xFF, unit >> 8}) hash = (hash ^ byte) * 0x100000001b3ull;
    };
    for (size_t i = 0; i < name.size(); ++i) {
        auto c = static_cast<unsigned char>(name[i]);
        if (c == '/') c = '\\';
        if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c + 32);
        if (c < 0x80) {
            add(c);
        } else if ((c & 0xE0) == 0xC0) {
            add(((c & 0x1Fu) << 6) | (static_cast<unsigned char>(name[++i]) & 0x3Fu));
        } else {
            uint32_t unit = (c & 0x0Fu) << 12;
            unit |= (static_cast<unsigned char>(name[++i]) & 0x3Fu) << 6;
            unit |= static_cast<unsigned char>(name[++i]) & 0x3Fu;
            add(unit);
        }
    }
    return hash;
}

inline void xorBytes(std::string& bytes, uint64_t key, uint64_t startPhase = 0) {
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(bytes[i] ^ static_cast<char>(key >> (8 * ((startPhase + i) % 8))));
    }
}

inline std::string littleEndian64(uint64_t value) {
    std::string bytes(8, '\0');
    for (int i = 0; i < 8; ++i) bytes[static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
    return bytes;
}

// terminated false fills no end slot: the table must then hold all 262,144 slots itself.
inline void writePackage(const std::filesystem::path& file, uint64_t key, const std::vector<PackageEntry>& entries,
                         bool terminated = true) {
    constexpr uint64_t kTableSize = 256ull * 262144ull;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);

    std::vector<uint64_t> offsets;
    uint64_t end = 0;
    for (const auto& entry : entries) {
        std::string stored = entry.bytes;
        if (entry.encrypted) xorBytes(stored, key);
        offsets.push_back(end);
        out.write(stored.data(), static_cast<std::streamsize>(stored.size()));
        end += stored.size();
    }

    const uint64_t tableStart = end;
    for (size_t i = 0; i <= entries.size(); ++i) {
        std::string slot(256, '\0');
        if (i < entries.size()) {
            const PackageEntry& entry = entries[i];
            slot.replace(0, entry.name.size(), entry.name);
            slot[228] = entry.isDirectory ? 1 : 0;
            slot[229] = entry.encrypted ? 1 : 0;
            slot[230] = static_cast<char>(entry.name.size());
            slot.replace(232, 8, littleEndian64(entry.hash.value_or(packagePathHash(entry.name))));
            slot.replace(240, 8, littleEndian64(entry.size.value_or(entry.bytes.size())));
            slot.replace(248, 8, littleEndian64(entry.offset.value_or(offsets[i])));
        } else if (!terminated) {
            break;
        }
        xorBytes(slot, key);  // every slot starts on the key's cycle
        out.seekp(static_cast<std::streamoff>(tableStart + 256 * i));
        out.write(slot.data(), static_cast<std::streamsize>(slot.size()));
    }
    out.close();
    std::filesystem::resize_file(file, tableStart + kTableSize);
}

}  // namespace qv::test
