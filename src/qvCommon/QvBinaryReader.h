#pragma once
// Range-checked reading of flat little-endian records written by QvBinaryWriter.
// Nothing throws: a read past the end is logged on "messages" and yields a neutral value.

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace qv {

class QvBinaryReader {
public:
    explicit QvBinaryReader(const std::vector<uint8_t>& data);  // keeps its own copy

    // The next sizeof(T) bytes as a T, or a value-initialised T (position unchanged) when
    // fewer are left. Callers that must tell a failure from a real zero check canRead first.
    template <typename T>
    T read() {
        static_assert(std::is_trivially_copyable_v<T>, "only raw values can be read");
        if (!canRead(sizeof(T))) {
            logReadOutOfRange();
            return T{};
        }
        T value;
        std::memcpy(&value, data_.data() + position_, sizeof(T));
        position_ += static_cast<uint32_t>(sizeof(T));
        return value;
    }

    uint8_t readByte() { return read<uint8_t>(); }

    // Copies count bytes to destination; when fewer are left nothing is copied.
    void readBytes(void* destination, uint32_t count);

    // A one-byte length and that many bytes; "<err>" when the bytes are not all there.
    std::string readString();

    // Any position from 0 on is taken, also past the end; a negative one is refused.
    void seek(int32_t position);

    uint32_t getPosition() const { return position_; }
    size_t getSize() const { return data_.size(); }
    bool canRead(uint32_t count) const { return uint64_t{position_} + count <= data_.size(); }
    bool isAtEnd() const { return position_ >= data_.size(); }

private:
    void logReadOutOfRange() const;

    std::vector<uint8_t> data_;
    uint32_t position_ = 0;
};

}  // namespace qv
