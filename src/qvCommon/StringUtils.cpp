// String search and case helpers, UTF-16 conversion, hex dumps and the CRC-32 hashes.

#include "qvCommon/StringUtils.h"

#include <fmt/format.h>

#include <array>
#include <cctype>
#include <cstring>

namespace qv {

namespace {

bool isTrimmed(uint32_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

template <typename String>
String trimImpl(const String& text) {
    size_t first = 0;
    size_t last = text.size();
    while (first < last && isTrimmed(static_cast<uint32_t>(text[first]))) ++first;
    while (last > first && isTrimmed(static_cast<uint32_t>(text[last - 1]))) --last;
    return text.substr(first, last - first);
}

constexpr std::array<uint32_t, 256> makeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
        table[i] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kCrcTable = makeCrcTable();

inline uint32_t crcStep(uint32_t crc, uint8_t byte) {
    return kCrcTable[(crc ^ byte) & 0xFFu] ^ (crc >> 8);
}

}  // namespace

std::vector<std::string> splitString(const std::string& text, const std::string& delimiters) {
    std::vector<std::string> pieces;
    // Only the text before an embedded zero byte counts, as with a C string.
    const char* begin = text.c_str();
    const size_t length = std::strlen(begin);
    std::string piece;
    for (size_t i = 0; i < length; ++i) {
        if (delimiters.find(begin[i]) != std::string::npos) {
            if (!piece.empty()) pieces.push_back(std::move(piece));
            piece.clear();
        } else {
            piece.push_back(begin[i]);
        }
    }
    if (!piece.empty()) pieces.push_back(std::move(piece));
    return pieces;
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string toLower(const std::string& text) {
    std::string result = text;
    for (char& c : result)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return result;
}

std::string toUpper(const std::string& text) {
    std::string result = text;
    for (char& c : result)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return result;
}

std::string trim(const std::string& text) { return trimImpl(text); }

std::u16string trim(const std::u16string& text) { return trimImpl(text); }

std::string replaceAll(const std::string& text, const std::string& search, const std::string& replacement) {
    // An empty search text would never advance; the text is returned unchanged.
    if (search.empty()) return text;
    std::string result = text;
    size_t pos = 0;
    while ((pos = result.find(search, pos)) != std::string::npos) {
        result.replace(pos, search.size(), replacement);
        pos += replacement.size();
    }
    return result;
}

std::string toForwardSlashes(const std::string& text) {
    std::string result = text;
    for (char& c : result)
        if (c == '\\') c = '/';
    return result;
}

std::string surround(const std::string& text, const std::string& quote) { return quote + text + quote; }

std::string escapeQuotes(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        if (c == '"' || c == '\\') result.push_back('\\');
        result.push_back(c);
    }
    return result;
}

std::string truncateWithSuffix(const std::string& text, size_t maxLength, const std::string& suffix) {
    if (text.size() <= maxLength) return text;
    if (suffix.size() < maxLength) return text.substr(0, maxLength - suffix.size()) + suffix;
    return text.substr(0, maxLength);
}

bool isAllDigits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

bool isInteger(const std::string& text) {
    if (!isAllDigits(text)) return false;
    size_t first = text.find_first_not_of('0');
    if (first == std::string::npos) return true;  // all zeros
    const std::string digits = text.substr(first);
    constexpr std::string_view kMax = "2147483647";
    if (digits.size() != kMax.size()) return digits.size() < kMax.size();
    return digits <= kMax;
}

std::string toTitleWords(const std::string& identifier) {
    std::vector<std::string> words;
    std::string word;
    auto endWord = [&] {
        if (!word.empty()) words.push_back(std::move(word));
        word.clear();
    };
    for (char c : identifier) {
        if (c == '_' || std::isspace(static_cast<unsigned char>(c))) {
            endWord();
        } else if (c >= 'A' && c <= 'Z') {
            endWord();
            word.push_back(c);
        } else {
            word.push_back(c);
        }
    }
    endWord();

    std::string result;
    for (std::string& w : words) {
        if (w[0] >= 'a' && w[0] <= 'z') w[0] = static_cast<char>(w[0] - 'a' + 'A');
        if (!result.empty()) result.push_back(' ');
        result += w;
    }
    return result;
}

std::string toTitleWordsWithNumber(const std::string& identifier, int n) {
    return toTitleWords(identifier) + " " + std::to_string(n);
}

void appendUtf8(std::string& text, uint32_t codePoint) {
    auto put = [&](uint32_t byte) { text.push_back(static_cast<char>(byte)); };
    if (codePoint < 0x80) {
        put(codePoint);
    } else if (codePoint < 0x800) {
        put(0xC0 | (codePoint >> 6));
        put(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        put(0xE0 | (codePoint >> 12));
        put(0x80 | ((codePoint >> 6) & 0x3F));
        put(0x80 | (codePoint & 0x3F));
    } else if (codePoint <= 0x10FFFF) {
        put(0xF0 | (codePoint >> 18));
        put(0x80 | ((codePoint >> 12) & 0x3F));
        put(0x80 | ((codePoint >> 6) & 0x3F));
        put(0x80 | (codePoint & 0x3F));
    } else {
        text += "\xEF\xBF\xBD";
    }
}

std::string wideToUtf8(const std::u16string& text) {
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            uint32_t low = text[++i];
            appendUtf8(result, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        } else {
            appendUtf8(result, unit);
        }
    }
    return result;
}

std::string toUtf8(const char16_t* text) {
    if (text == nullptr) return {};
    return wideToUtf8(std::u16string(text));
}

std::u16string toWide(const std::string& text) {
    std::u16string result;
    result.reserve(text.size());
    for (char c : text)
        result.push_back(static_cast<char16_t>(static_cast<int16_t>(static_cast<int8_t>(c))));
    return result;
}

std::string hexDump(const void* data, size_t size, size_t bytesPerLine) {
    if (bytesPerLine == 0) bytesPerLine = 16;
    const auto* bytes = static_cast<const uint8_t*>(data);
    std::string result;
    for (size_t line = 0; line < size; line += bytesPerLine) {
        result += fmt::format("{:08x}: ", line);
        for (size_t i = 0; i < bytesPerLine; ++i) {
            if (line + i < size)
                result += fmt::format("{:02x} ", bytes[line + i]);
            else
                result += "   ";
        }
        result.push_back(' ');
        for (size_t i = 0; i < bytesPerLine && line + i < size; ++i) {
            uint8_t b = bytes[line + i];
            result.push_back(b >= 32 && b <= 126 ? static_cast<char>(b) : '.');
        }
        result.push_back('\n');
    }
    return result;
}

uint32_t crc32(const void* data, size_t length, uint32_t seed) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    uint32_t crc = ~seed;
    for (size_t i = 0; i < length; ++i) crc = crcStep(crc, bytes[i]);
    return ~crc;
}

uint32_t hashStringId(const char* text, size_t length, uint32_t seed) {
    if (length == 0) length = std::strlen(text);
    uint32_t crc = ~seed;
    for (size_t i = 0; i < length; ++i) {
        // "###" marks where the significant part of an id starts.
        if (text[i] == '#' && i + 2 < length && text[i + 1] == '#' && text[i + 2] == '#') crc = ~seed;
        crc = crcStep(crc, static_cast<uint8_t>(text[i]));
    }
    return ~crc;
}

}  // namespace qv
