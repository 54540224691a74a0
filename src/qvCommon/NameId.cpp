#include "qvCommon/NameId.h"

#include <mutex>
#include <unordered_map>
#include <vector>

namespace qv {

namespace {

constexpr size_t kReservedNames = 10'000'000;

struct NameTable {
    std::mutex mutex;
    std::vector<std::string> names;
    std::unordered_map<std::string, uint32_t> index;
};

// Built on first use: module constants intern names from static initialisers.
NameTable& table() {
    static NameTable instance;
    return instance;
}

}  // namespace

NameId::NameId(const char* text) : id_(lookup(text).id_) {}

NameId NameId::fromString(const std::string& text) { return lookup(text); }

NameId NameId::lookup(const std::string& text) {
    thread_local std::unordered_map<std::string, uint32_t> cache;
    if (auto it = cache.find(text); it != cache.end()) return NameId(it->second);
    const NameId id = intern(text);
    cache.emplace(text, id.id_);
    return id;
}

NameId NameId::intern(const std::string& text) {
    NameTable& t = table();
    std::lock_guard lock(t.mutex);
    auto [it, added] = t.index.try_emplace(text, static_cast<uint32_t>(t.names.size()));
    if (added) t.names.push_back(text);
    return NameId(it->second);
}

NameId NameId::empty() { return intern(std::string()); }

bool NameId::isEmpty(NameId id) { return id == empty(); }

std::string NameId::toString(NameId id) {
    NameTable& t = table();
    std::lock_guard lock(t.mutex);
    return t.names[id.id_];
}

void NameId::reserve() {
    NameTable& t = table();
    std::lock_guard lock(t.mutex);
    if (t.names.capacity() < kReservedNames) t.names.reserve(kReservedNames);
}

}  // namespace qv
