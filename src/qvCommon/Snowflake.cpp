#include "qvCommon/Snowflake.h"

#include "qvCommonMinimal/Fnv1a.h"

#include "qvCommon/Guid.h"

#include <chrono>
#include <mutex>
#include <stdexcept>

namespace qv {

std::string snowflakeClientId = Guid::generate().toCanonicalString();

namespace {

std::mutex gSnowflakeMutex;
int64_t gLastMs = 0;
int64_t gLastSequence = 0;

int64_t nowSinceEpochMs() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(now).count() - kSnowflakeEpochMs;
}

bool parseDecimal(const std::string& text, uint64_t& value) {
    if (text.empty()) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        if (value > (UINT64_MAX - digit) / 10) return false;
        value = value * 10 + digit;
    }
    return true;
}

}  // namespace

uint64_t snowflakeNodeValue(const std::string& clientId) {
    uint64_t value = 0;
    return parseDecimal(clientId, value) ? value : fnv1a64(clientId);
}

int64_t generateSnowflakeId() {
    if (snowflakeClientId.empty()) throw std::runtime_error("snowflakeClientId is not set");
    const auto node = static_cast<int64_t>(snowflakeNodeValue(snowflakeClientId) & 0x3FF);

    std::lock_guard lock(gSnowflakeMutex);
    int64_t now = nowSinceEpochMs();
    int64_t sequence = 0;
    if (now == gLastMs) {
        sequence = (gLastSequence + 1) & 0xFFF;
        if (sequence == 0) {
            // This millisecond is used up; wait for the next one, holding the lock.
            while ((now = nowSinceEpochMs()) <= gLastMs) {
            }
        }
    }
    gLastMs = now;
    gLastSequence = sequence;
    return (now << 22) | (node << 12) | sequence;
}

}  // namespace qv
