#pragma once
// Small helpers for the record and logic-scene schema tests: wire bytes as hexadecimal text and
// the declaration order of a descriptor's members.

#include "DescriptorWalk.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <cstdio>
#include <string>
#include <vector>

namespace qv::test {

// "08 03 10 C8 01": upper-case byte pairs separated by blanks.
inline std::string hexOf(const std::string& data) {
    std::string text;
    char pair[4];
    for (unsigned char byte : data) {
        std::snprintf(pair, sizeof pair, "%02X", byte);
        if (!text.empty()) text += ' ';
        text += pair;
    }
    return text;
}

// The inverse of hexOf; blanks are optional.
inline std::string fromHex(const std::string& text) {
    std::string data;
    int high = -1;
    for (char c : text) {
        int value;
        if (c >= '0' && c <= '9') value = c - '0';
        else if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
        else continue;
        if (high < 0) {
            high = value;
        } else {
            data += static_cast<char>(high * 16 + value);
            high = -1;
        }
    }
    return data;
}

inline std::string wireOf(const google::protobuf::Message& message) {
    return hexOf(message.SerializeAsString());
}

// Field numbers of a message in declaration order.
inline std::vector<std::string> nestedTypeNames(const google::protobuf::Descriptor* descriptor) {
    std::vector<std::string> names;
    for (int i = 0; i < descriptor->nested_type_count(); ++i) names.push_back(descriptor->nested_type(i)->name());
    return names;
}

inline std::vector<std::string> messageNames(const google::protobuf::FileDescriptor* file) {
    std::vector<std::string> names;
    for (int i = 0; i < file->message_type_count(); ++i) names.push_back(file->message_type(i)->name());
    return names;
}

inline std::vector<std::string> enumNames(const google::protobuf::FileDescriptor* file) {
    std::vector<std::string> names;
    for (int i = 0; i < file->enum_type_count(); ++i) names.push_back(file->enum_type(i)->name());
    return names;
}

inline std::vector<int> valueNumbers(const google::protobuf::EnumDescriptor* descriptor) {
    std::vector<int> numbers;
    for (int i = 0; i < descriptor->value_count(); ++i) numbers.push_back(descriptor->value(i)->number());
    return numbers;
}

}  // namespace qv::test
