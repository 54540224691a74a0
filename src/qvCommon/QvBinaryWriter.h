#pragma once
// Appends raw little-endian values and one-byte-length strings to a growing byte vector:
// the flat records that QvBinaryReader walks. No header, tag or padding of its own.

#include <bit>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace qv {

// The records are exchanged as the in-memory bytes of their values.
static_assert(std::endian::native == std::endian::little, "records are little-endian");

class QvBinaryWriter {
public:
    QvBinaryWriter() = default;

    template <typename T>
    void write(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>, "only raw values can be written");
        writeBytes(&value, static_cast<int32_t>(sizeof(T)));
    }

    // Appends count bytes, without a length; a negative count is refused and logged.
    void writeBytes(const void* source, int32_t count);

    // One length byte and the bytes; a text over 255 bytes is refused, logged and not written.
    void writeString(const std::string& text);

    const std::vector<uint8_t>& getBuffer() const { return buffer_; }
    size_t getSize() const { return buffer_.size(); }

private:
    std::vector<uint8_t> buffer_;
};

}  // namespace qv
