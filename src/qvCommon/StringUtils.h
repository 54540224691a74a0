#pragma once
// String, text-conversion, hash, size, duration, time-stamp and race-time helpers.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <string>
#include <vector>

namespace qv {

// printf-style formatting into a string; throws std::runtime_error("Error during formatting.").
template <typename... Args>
std::string stringFormat(const char* format, Args... args) {
    int length = std::snprintf(nullptr, 0, format, args...);
    if (length < 0) throw std::runtime_error("Error during formatting.");
    std::string result(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(result.data(), result.size(), format, args...);
    result.resize(static_cast<size_t>(length));
    return result;
}

std::vector<std::string> splitString(const std::string& text, const std::string& delimiters);
bool startsWith(const std::string& text, const std::string& prefix);
bool endsWith(const std::string& text, const std::string& suffix);
std::string toLower(const std::string& text);
std::string toUpper(const std::string& text);
std::string trim(const std::string& text);
std::u16string trim(const std::u16string& text);
// Replacements are not scanned again; an empty search text leaves the text unchanged.
std::string replaceAll(const std::string& text, const std::string& search, const std::string& replacement);
std::string toForwardSlashes(const std::string& text);
std::string surround(const std::string& text, const std::string& quote);
std::string escapeQuotes(const std::string& text);
std::string truncateWithSuffix(const std::string& text, size_t maxLength, const std::string& suffix);
bool isAllDigits(const std::string& text);
bool isInteger(const std::string& text);
std::string toTitleWords(const std::string& identifier);
std::string toTitleWordsWithNumber(const std::string& identifier, int n);

// UTF-16 to UTF-8; unpaired surrogates are encoded by their own value.
std::string wideToUtf8(const std::u16string& text);
std::string toUtf8(const char16_t* text);  // empty for a null pointer
std::u16string toWide(const std::string& text);  // each byte, sign-extended, to one unit
void appendUtf8(std::string& text, uint32_t codePoint);

std::string hexDump(const void* data, size_t size, size_t bytesPerLine = 16);

uint32_t crc32(const void* data, size_t length, uint32_t seed = 0);
uint32_t hashStringId(const char* text, size_t length = 0, uint32_t seed = 0);

std::string formatByteSize(uint64_t bytes);
std::string formatDuration(double seconds);

std::string currentTimestamp();                      // UTC "%Y%m%d_%H%M%S"
std::string formatCompactTimestamp(std::time_t time);  // UTC "%Y%m%d%H%M%S"
std::string formatUtcTime(std::time_t time, const char* format);
std::string currentIsoTimestamp();                   // UTC "%FT%TZ"

// Race times; the argument is milliseconds.
std::string formatLapTime(double ms);
std::string formatLapTimeOrEmpty(double ms);
std::string formatSecondsTenths(double ms);
std::string formatSecondsTenthsOrEmpty(double ms);
std::string formatTenths(double ms);
std::string formatMinutesSeconds(double ms);
std::string formatGap(double ms, int decimals);

// Display text of a key code (the program's virtual-key numbering) or a mouse-wheel code.
std::string keyName(int keyCode);

int getProcessorCount();
int getProcessId();
void logMemoryStatus();
void logProcessMemory();

// Pins the calling thread to the processors of the mask (bit n = processor n).
void setThreadAffinity(uint64_t mask);

}  // namespace qv
