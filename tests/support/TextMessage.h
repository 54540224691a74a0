#pragma once
// Builds a message from protobuf text format; a text that does not parse fails the test.

#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include <string>

namespace qv::test {

template <typename T>
T parse(const std::string& text) {
    T message;
    EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &message)) << text;
    return message;
}

}  // namespace qv::test
