#pragma once
// Messages as compact single-line text: serialised bytes, zlib-compressed behind a
// big-endian length prefix, then base64 without padding.

#include <google/protobuf/message.h>

#include <cstdint>
#include <string>

namespace qv {

// Longest uncompressed payload a packed text may announce; anything larger is refused
// before a buffer is allocated for it.
inline constexpr std::uint32_t kMaxUnpackedMessageSize = 256u * 1024u * 1024u;

// Serialises message into bytes (resized to the exact size). Returns the serialiser's success.
bool serializeMessageToString(const google::protobuf::Message& message, std::string& bytes);

// Parses all of bytes into message (cleared first). Returns the parser's success.
bool parseMessageFromBytes(const std::string& bytes, google::protobuf::Message& message);

// Throws DataException when the message cannot be serialised or compressed.
std::string packMessage(const google::protobuf::Message& message);

// Replaces message by the one held in packed (outside input). Throws DataException on a
// text that does not decode, decompress or parse; the message may then be partly filled.
void unpackMessage(const std::string& packed, google::protobuf::Message& message);

// Replaces bytes by the decompressed serialised bytes held in packed, without parsing them.
// Throws DataException and leaves bytes untouched on failure.
void unpackMessageBytes(const std::string& packed, std::string& bytes);

}  // namespace qv
