#include "qvCommon/QvBinaryReader.h"

#include "qvCommonMinimal/Log.h"

namespace qv {

QvBinaryReader::QvBinaryReader(const std::vector<uint8_t>& data) : data_(data) {}

void QvBinaryReader::logReadOutOfRange() const {
    if (data_.empty()) {
        getMessagesLogger()->error("QvBinaryReader read out of range: {} but packet is empty", position_);
    } else {
        getMessagesLogger()->error("QvBinaryReader read out of range: {} size {}", position_, data_.size());
    }
}

void QvBinaryReader::readBytes(void* destination, uint32_t count) {
    if (!canRead(count)) {
        getMessagesLogger()->error("QvBinaryReader read out of range: {} size {}, read size {}", position_,
                                   data_.size(), count);
        return;
    }
    if (count == 0) return;  // the destination may be null then
    std::memcpy(destination, data_.data() + position_, count);
    position_ += count;
}

std::string QvBinaryReader::readString() {
    const uint8_t length = readByte();  // a failed read logs and counts as length 0
    if (!canRead(length)) {
        getMessagesLogger()->error("QvBinaryReader::readString: should read {} bytes, pos {}, size {}", length,
                                   position_, data_.size());
        return "<err>";
    }
    std::string text(reinterpret_cast<const char*>(data_.data()) + position_, length);
    position_ += length;
    return text;
}

void QvBinaryReader::seek(int32_t position) {
    if (position < 0) {
        getMessagesLogger()->error("QvBinaryReader::seek called with negative position {}, size {}", position,
                                   data_.size());
        return;
    }
    position_ = static_cast<uint32_t>(position);
}

}  // namespace qv
