#include "qvCommon/LogFormat.h"

#include "support/CapturedLog.h"

#include "LogicScene.pb.h"

#include <google/protobuf/any.pb.h>
#include <google/protobuf/type.pb.h>
#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include <sstream>

namespace qv {
namespace {

template <typename T>
std::string streamed(const T& value) {
    std::ostringstream os;
    os << value;
    return os.str();
}

// The stream text and fmt's text must be the same.
template <typename T>
void expectText(const T& value, const std::string& text) {
    EXPECT_EQ(streamed(value), text);
    EXPECT_EQ(fmt::format("{}", value), text);
}

TEST(LogFormat, VectorsPrintShortestComponents) {
    expectText(glm::vec3(1.0f, 2.5f, -0.0f), "(1,2.5,-0)");
    expectText(glm::vec2(0.1f, 1e-7f), "(0.1,1e-07)");
    expectText(glm::vec4(1, 2, 3, 4), "(1,2,3,4)");
    expectText(glm::dvec2(0.1, 1.0 / 3.0), "(0.1,0.3333333333333333)");
    expectText(glm::dvec3(-1, 0, 1e300), "(-1,0,1e+300)");
    expectText(glm::dvec4(0.5), "(0.5,0.5,0.5,0.5)");
    expectText(glm::ivec2(-3, 7), "(-3,7)");
    expectText(glm::ivec3(INT32_MIN, 0, INT32_MAX), "(-2147483648,0,2147483647)");
    expectText(glm::ivec4(1, 2, 3, 4), "(1,2,3,4)");
    expectText(glm::uvec2(0, UINT32_MAX), "(0,4294967295)");
    expectText(glm::uvec3(1, 2, 3), "(1,2,3)");
    expectText(glm::uvec4(9), "(9,9,9,9)");
}

TEST(LogFormat, QuaternionInStorageOrder) {
    glm::quat q;
    for (int i = 0; i < 4; ++i) q[i] = static_cast<float>(i + 1) / 2;
    expectText(q, "(0.5,1,1.5,2)");
}

TEST(LogFormat, MatricesOneBracketPerStoredVector) {
    glm::mat2 m2;
    m2[0] = {1, 2};
    m2[1] = {3, 4};
    expectText(m2, "([1,2], [3,4])");
    expectText(glm::mat3(2.0f), "([2,0,0], [0,2,0], [0,0,2])");
    const glm::mat4 moved = glm::translate(glm::mat4(1.0f), glm::vec3(5, 6, -0.25f));
    expectText(moved, "([1,0,0,0], [0,1,0,0], [0,0,1,0], [5,6,-0.25,1])");
}

TEST(LogFormat, GuidUsesItsShortForm) {
    expectText(Guid{1, 0xabc}, "0000000000000001-0000000000000abc");

    PGUID id;
    id.set_a(1);
    id.set_b(0xabc);
    expectText(id, "0000000000000001-0000000000000abc");  // not the message's JSON
}

TEST(LogFormat, LoggerCallsUseTheSameText) {
    PGUID id;
    id.set_a(4);
    id.set_b(5);
    test::CapturedLog log;
    getCategoryLogger(LogCategory::others)->info("at {} id {} {}", glm::vec3(1, 2.5f, -0.0f), Guid{2, 3}, id);
    EXPECT_EQ(log.messages(), std::vector<std::string>{"at (1,2.5,-0) id 0000000000000002-0000000000000003 "
                                                       "0000000000000004-0000000000000005"});
}

TEST(LogFormat, MessagesAsCompactJsonWithDefaults) {
    EXPECT_EQ(streamed(static_cast<const google::protobuf::Message*>(nullptr)), "(null)");
    EXPECT_EQ(fmt::format("{}", logText(nullptr)), "(null)");

    // Every primitive field printed, enums by name, field names as in the schema.
    google::protobuf::Field field;
    const std::string defaults =
        R"({"kind":"TYPE_UNKNOWN","cardinality":"CARDINALITY_UNKNOWN","number":0,"name":"",)"
        R"("type_url":"","oneof_index":0,"packed":false,"options":[],"json_name":"","default_value":""})";
    EXPECT_EQ(streamed(&field), defaults);
    EXPECT_EQ(fmt::format("{}", logText(&field)), defaults);

    field.set_kind(google::protobuf::Field::TYPE_STRING);
    field.set_type_url("x/y");
    field.set_number(4);
    const std::string text = streamed(&field);
    EXPECT_NE(text.find(R"("kind":"TYPE_STRING")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("number":4,)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("type_url":"x/y")"), std::string::npos) << text;

    google::protobuf::Any unknown;
    unknown.set_type_url("type.googleapis.com/no.such.Type");
    unknown.set_value("\x08\x01");  // a payload of a type nobody knows cannot be printed
    EXPECT_EQ(streamed(static_cast<const google::protobuf::Message*>(&unknown)),
              "<Error while serializing: Invalid type URL, unknown type: no.such.Type>");
}

TEST(LogFormat, LogMatrixShowsStoredVectorsAsColumns) {
    test::CapturedLog log;
    logMatrix(LogCategory::rendering, "identity", glm::mat4(1.0f));
    logMatrix(LogCategory::rendering, "moved", glm::translate(glm::mat4(1.0f), glm::vec3(5, 6, 7)));
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].logger, "rendering");
    EXPECT_EQ(lines[0].level, spdlog::level::info);
    EXPECT_EQ(lines[0].message, "identity\n1 0 0 0\n0 1 0 0\n0 0 1 0\n0 0 0 1");
    EXPECT_EQ(lines[1].message, "moved\n1 0 0 5\n0 1 0 6\n0 0 1 7\n0 0 0 1");
}

}  // namespace
}  // namespace qv
