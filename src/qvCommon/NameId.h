#pragma once
// Interned names: a 32-bit handle per distinct text, so renderer and scene code compare and
// hash names without touching the text. Handles are dense and follow the order of first
// interning in the process, so they are not stable across runs.

#include <cstdint>
#include <functional>
#include <string>

namespace qv {

class NameId {
public:
    NameId() = default;  // handle 0, whatever text was interned first
    NameId(const char* text);  // NOLINT: module constants are written as NameId x = "name"
    explicit NameId(uint32_t handle) : id_(handle) {}

    static NameId fromString(const std::string& text);
    // Through the calling thread's cache; only a text new to the thread takes the lock.
    static NameId lookup(const std::string& text);
    // Through the process-wide table, under its lock.
    static NameId intern(const std::string& text);
    static NameId empty();
    static bool isEmpty(NameId id);
    // The handle must come from this table; an index past its end is not checked.
    static std::string toString(NameId id);
    // Room for ten million names, so that interning rarely reallocates.
    static void reserve();

    uint32_t value() const { return id_; }
    bool isEmpty() const { return isEmpty(*this); }
    std::string toString() const { return toString(*this); }

    friend bool operator==(NameId a, NameId b) { return a.id_ == b.id_; }
    friend bool operator<(NameId a, NameId b) { return a.id_ < b.id_; }

private:
    uint32_t id_ = 0;
};

}  // namespace qv

template <>
struct std::hash<qv::NameId> {
    size_t operator()(qv::NameId id) const noexcept { return std::hash<uint32_t>{}(id.value()); }
};
