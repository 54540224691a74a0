#pragma once
// Log text of vectors, matrices, Guids and protobuf messages: stream operators, and fmt
// formatters built on them so that logger->info("{}", value) prints the same text.

#include "qvCommon/Guid.h"
#include "qvCommonMinimal/Log.h"

#include <fmt/format.h>
#include <fmt/ostream.h>
#include <glm/ext/quaternion_float.hpp>
#include <glm/glm.hpp>

#include <concepts>
#include <ostream>
#include <string>
#include <type_traits>

namespace google::protobuf {
class Message;
}
class PGUID;

namespace qv {

template <typename T>
concept LogComponent = std::same_as<T, int32_t> || std::same_as<T, uint32_t> || std::same_as<T, float> ||
                       std::same_as<T, double>;

// Each number in fmt's default text: decimal integers, shortest round-trip floats.
template <typename T>
void writeComponent(std::ostream& os, T value) {
    os << fmt::format("{}", value);
}

std::ostream& operator<<(std::ostream& os, const Guid& guid);

// "(null)" for a null pointer; otherwise the message as compact JSON with every primitive
// field printed, enums by name and the schema's field names, or
// "<Error while serializing: ...>" when the conversion fails.
std::ostream& streamMessage(std::ostream& os, const google::protobuf::Message* message);

// fmt refuses raw pointers, so log calls wrap a message pointer: logger->info("{}", logText(m)).
struct MessageLogText {
    const google::protobuf::Message* message;
};
inline MessageLogText logText(const google::protobuf::Message* message) { return {message}; }
std::ostream& operator<<(std::ostream& os, MessageLogText text);

// Logs the title and four lines; line i holds component i of each stored vector, so a
// matrix stored as X axis, Y axis, Z axis, translation shows them as columns.
void logMatrix(LogCategory category, std::string title, const glm::mat4& matrix);

}  // namespace qv

// The operators live in glm's namespace so that argument-dependent lookup finds them from
// any namespace, fmt's included.
namespace glm {

template <length_t L, typename T, qualifier Q>
    requires qv::LogComponent<T> && (L >= 2 && L <= 4)
std::ostream& operator<<(std::ostream& os, const vec<L, T, Q>& v) {
    os << '(';
    for (length_t i = 0; i < L; ++i) {
        if (i > 0) os << ',';
        qv::writeComponent(os, v[i]);
    }
    return os << ')';
}

template <length_t N, typename T, qualifier Q>
    requires std::same_as<T, float> && (N >= 2 && N <= 4)
std::ostream& operator<<(std::ostream& os, const mat<N, N, T, Q>& m) {
    os << '(';
    for (length_t c = 0; c < N; ++c) {
        os << (c > 0 ? ", [" : "[");
        for (length_t r = 0; r < N; ++r) {
            if (r > 0) os << ',';
            qv::writeComponent(os, m[c][r]);
        }
        os << ']';
    }
    return os << ')';
}

template <typename T, qualifier Q>
    requires std::same_as<T, float>
std::ostream& operator<<(std::ostream& os, const qua<T, Q>& q) {
    os << '(';
    for (length_t i = 0; i < 4; ++i) {
        if (i > 0) os << ',';
        qv::writeComponent(os, q[i]);
    }
    return os << ')';
}

}  // namespace glm

// The Guid's short form. In PGUID's own namespace, the global one, for argument-dependent lookup.
std::ostream& operator<<(std::ostream& os, const PGUID& id);

namespace google::protobuf {

// Stream text of a message pointer; see qv::streamMessage.
inline std::ostream& operator<<(std::ostream& os, const Message* message) { return qv::streamMessage(os, message); }

}  // namespace google::protobuf

template <glm::length_t L, typename T, glm::qualifier Q>
    requires qv::LogComponent<T> && (L >= 2 && L <= 4)
struct fmt::formatter<glm::vec<L, T, Q>> : fmt::ostream_formatter {};

template <glm::length_t N, typename T, glm::qualifier Q>
    requires std::same_as<T, float> && (N >= 2 && N <= 4)
struct fmt::formatter<glm::mat<N, N, T, Q>> : fmt::ostream_formatter {};

template <glm::qualifier Q>
struct fmt::formatter<glm::qua<float, Q>> : fmt::ostream_formatter {};

template <>
struct fmt::formatter<qv::Guid> : fmt::ostream_formatter {};

template <>
struct fmt::formatter<PGUID> : fmt::ostream_formatter {};

template <>
struct fmt::formatter<qv::MessageLogText> : fmt::ostream_formatter {};
