#include "qvCommon/MessagePacking.h"

#include "qvCommonMinimal/Exceptions.h"

#include <google/protobuf/stubs/strutil.h>
#include <zlib.h>

namespace qv {
namespace {

constexpr std::size_t kPrefixSize = 4;

// Decodes, checks the prefix and inflates; returns the n-byte buffer and the byte count
// the stream actually produced.
std::string inflatePacked(const std::string& packed, uLongf& produced) {
    std::string decoded;
    if (!google::protobuf::Base64Unescape(packed, &decoded)) throw DataException("Failed to decode base64 data");
    // The prefix is outside input: a text too short to hold it or announcing an absurd
    // size is refused before anything is allocated from it.
    if (decoded.size() < kPrefixSize) throw DataException("Failed to decompress data");
    const auto* p = reinterpret_cast<const unsigned char*>(decoded.data());
    const std::uint32_t n = (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) |
                            (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
    if (n > kMaxUnpackedMessageSize) throw DataException("Failed to decompress data");

    std::string out(n, '\0');
    produced = n;
    // zlib needs a valid pointer even for zero bytes of room.
    Bytef dummy = 0;
    Bytef* dest = n == 0 ? &dummy : reinterpret_cast<Bytef*>(out.data());
    const int rc = uncompress(dest, &produced, p + kPrefixSize, static_cast<uLong>(decoded.size() - kPrefixSize));
    if (rc != Z_OK) throw DataException("Failed to decompress data");
    return out;
}

}  // namespace

bool serializeMessageToString(const google::protobuf::Message& message, std::string& bytes) {
    bytes.resize(message.ByteSizeLong());
    return message.SerializeToArray(bytes.data(), static_cast<int>(bytes.size()));
}

bool parseMessageFromBytes(const std::string& bytes, google::protobuf::Message& message) {
    return message.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()));
}

std::string packMessage(const google::protobuf::Message& message) {
    std::string bytes;
    if (!serializeMessageToString(message, bytes)) throw DataException("Failed to serialize message to binary array");
    const auto n = static_cast<uLong>(bytes.size());
    std::string buffer(compressBound(n) + kPrefixSize, '\0');
    uLongf compressedSize = compressBound(n);
    const int rc = compress2(reinterpret_cast<Bytef*>(buffer.data() + kPrefixSize), &compressedSize,
                             reinterpret_cast<const Bytef*>(bytes.data()), n, Z_DEFAULT_COMPRESSION);
    if (rc != Z_OK) throw DataException("Failed to compress message data");
    buffer.resize(kPrefixSize + compressedSize);
    buffer[0] = static_cast<char>((n >> 24) & 0xff);
    buffer[1] = static_cast<char>((n >> 16) & 0xff);
    buffer[2] = static_cast<char>((n >> 8) & 0xff);
    buffer[3] = static_cast<char>(n & 0xff);
    std::string text;
    google::protobuf::Base64Escape(reinterpret_cast<const unsigned char*>(buffer.data()),
                                   static_cast<int>(buffer.size()), &text, false);
    return text;
}

void unpackMessage(const std::string& packed, google::protobuf::Message& message) {
    uLongf produced = 0;
    const std::string bytes = inflatePacked(packed, produced);
    if (!parseMessageFromBytes(bytes, message)) throw DataException("Failed parse message from decompressed data");
}

void unpackMessageBytes(const std::string& packed, std::string& bytes) {
    uLongf produced = 0;
    std::string out = inflatePacked(packed, produced);
    out.resize(produced);
    bytes = std::move(out);
}

}  // namespace qv
