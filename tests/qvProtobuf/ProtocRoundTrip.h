#pragma once
// Helpers for schema tests: run the protobuf compiler over the schema sources, compare messages,
// and build wire bytes by hand.

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <google/protobuf/text_format.h>
#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include "support/FileTestSupport.h"

namespace qv::test {

inline std::filesystem::path schemaRoot() {
    if (const char* source = std::getenv("QV_SOURCE_DIR")) return std::filesystem::path(source) / "src" / "qvProtobuf";
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "src" / "qvProtobuf";
}

// Runs "protoc -I <schema root> <mode>=<type> <file>" with `input` on standard input and returns
// what it wrote; a failing run fails the test with protoc's own error text.
inline std::string runProtoc(const std::string& mode, const std::string& type, const std::string& file,
                             const std::string& input) {
    TempFolder folder;
    writeFile(folder / "in", input);
    const std::string command = "protoc -I '" + schemaRoot().string() + "' " + mode + "=" + type + " " + file + " < '" +
                                (folder / "in").string() + "' > '" + (folder / "out").string() + "' 2> '" +
                                (folder / "err").string() + "'";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command << "\n" << readFile(folder / "err");
    return readFile(folder / "out");
}

inline std::string protocEncode(const std::string& type, const std::string& file, const std::string& text) {
    return runProtoc("--encode", type, file, text);
}

inline std::string protocDecode(const std::string& type, const std::string& file, const std::string& bytes) {
    return runProtoc("--decode", type, file, bytes);
}

// A fresh message of the named type from the generated pool, or null.
inline std::unique_ptr<google::protobuf::Message> newMessage(const std::string& type) {
    const auto* descriptor = google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName(type);
    if (!descriptor) return nullptr;
    const auto* prototype = google::protobuf::MessageFactory::generated_factory()->GetPrototype(descriptor);
    return prototype ? std::unique_ptr<google::protobuf::Message>(prototype->New()) : nullptr;
}

inline bool sameMessage(const google::protobuf::Message& a, const google::protobuf::Message& b, std::string* report) {
    google::protobuf::util::MessageDifferencer differencer;
    differencer.ReportDifferencesToString(report);
    return differencer.Compare(a, b);
}

inline std::string bytes(std::initializer_list<std::uint8_t> values) {
    return std::string(values.begin(), values.end());
}

// Little-endian bytes of a float, as fixed32 puts them on the wire.
inline std::string floatBytes(float value) {
    std::uint32_t bits = 0;
    static_assert(sizeof bits == sizeof value);
    std::memcpy(&bits, &value, sizeof bits);
    return bytes({static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
                  static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)});
}

// A text fixture encoded by protoc parses in the program equal to the same text parsed by the
// program, and what the program writes back decodes with protoc to an equal message.
inline void expectProtocRoundTrip(const std::string& type, const std::string& file, const std::string& text) {
    SCOPED_TRACE(type);
    auto expected = newMessage(type);
    ASSERT_NE(expected, nullptr) << type << " is not in the generated pool";
    ASSERT_TRUE(google::protobuf::TextFormat::ParseFromString(text, expected.get()));

    auto parsed = newMessage(type);
    ASSERT_TRUE(parsed->ParseFromString(protocEncode(type, file, text)));
    std::string report;
    EXPECT_TRUE(sameMessage(*expected, *parsed, &report)) << report;

    const std::string decodedText = protocDecode(type, file, parsed->SerializeAsString());
    auto decoded = newMessage(type);
    ASSERT_TRUE(google::protobuf::TextFormat::ParseFromString(decodedText, decoded.get())) << decodedText;
    report.clear();
    EXPECT_TRUE(sameMessage(*expected, *decoded, &report)) << report;
}

// Every message type of a schema file (nested ones too) is found by its full name in the
// generated pool at run time and has a generated prototype; returns how many there are.
inline int expectAllMessagesRegistered(const std::string& file) {
    const auto* pool = google::protobuf::DescriptorPool::generated_pool();
    const auto* fileDescriptor = pool->FindFileByName(file);
    EXPECT_NE(fileDescriptor, nullptr) << file;
    if (!fileDescriptor) return 0;
    int count = 0;
    auto visit = [&](const auto& self, const google::protobuf::Descriptor* descriptor) -> void {
        ++count;
        EXPECT_EQ(pool->FindMessageTypeByName(descriptor->full_name()), descriptor);
        EXPECT_NE(newMessage(descriptor->full_name()), nullptr) << descriptor->full_name();
        for (int i = 0; i < descriptor->nested_type_count(); ++i) self(self, descriptor->nested_type(i));
    };
    for (int i = 0; i < fileDescriptor->message_type_count(); ++i) visit(visit, fileDescriptor->message_type(i));
    return count;
}

}  // namespace qv::test
