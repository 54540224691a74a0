#include "qvCommon/QvBinaryWriter.h"

#include "qvCommonMinimal/Log.h"

namespace qv {

void QvBinaryWriter::writeBytes(const void* source, int32_t count) {
    if (count < 0) {
        // A negative count would turn into a huge copy.
        getMessagesLogger()->error("QvBinaryWriter::writeBytes called with negative size {}", count);
        return;
    }
    if (count == 0) return;
    const auto* bytes = static_cast<const uint8_t*>(source);
    buffer_.insert(buffer_.end(), bytes, bytes + count);
}

void QvBinaryWriter::writeString(const std::string& text) {
    if (text.size() > 255) {
        getMessagesLogger()->error("QvBinaryWriter::writeString called with string length over 255: {}",
                                   text.size());
        return;
    }
    write(static_cast<uint8_t>(text.size()));
    writeBytes(text.data(), static_cast<int32_t>(text.size()));
}

}  // namespace qv
