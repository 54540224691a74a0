#include "qvCommon/MessageDump.h"

#include "LogicScene.pb.h"
#include "Math.pb.h"

#include <google/protobuf/empty.pb.h>
#include <google/protobuf/field_mask.pb.h>
#include <google/protobuf/struct.pb.h>
#include <gtest/gtest.h>

namespace qv {
namespace {

std::string dumped(const google::protobuf::Message& message, int indent = 0) {
  std::string out;
  dumpMessage(message, out, indent);
  return out;
}

TEST(MessageDumpTest, TransformWithUnsetSubMessages) {
  TransformData transform;
  transform.mutable_position()->set_x(1);
  transform.mutable_position()->set_y(2);
  transform.mutable_position()->set_z(3);
  EXPECT_EQ(dumped(transform),
            "{\n"
            "\tposition : message(\"Vector3Data\",{\n\t\tx : 1.000000,\n\t\ty : 2.000000,\n\t\tz : 3.000000\n\t}),\n"
            "\trotation : message(\"Vector3Data\",{\n\t\tx : 0.000000,\n\t\ty : 0.000000,\n\t\tz : 0.000000\n\t}),\n"
            "\tscale : message(\"Vector3Data\",{\n\t\tx : 0.000000,\n\t\ty : 0.000000,\n\t\tz : 0.000000\n\t})\n"
            "}");
}

TEST(MessageDumpTest, AppendsAndIndents) {
  std::string out = "head";
  dumpMessage(google::protobuf::Empty(), out, 0);
  EXPECT_EQ(out, "head{\n\n}");
  EXPECT_EQ(dumped(google::protobuf::Empty(), 2), "{\n\n\t\t}");
}

TEST(MessageDumpTest, RepeatedFields) {
  CarSubCategorizations categories;
  EXPECT_EQ(dumped(categories), "{\n\tcategories : []\n}");
  categories.add_categories(CarCategoryEnum_rwd);
  categories.add_categories(CarCategoryEnum_awd);
  EXPECT_EQ(dumped(categories),
            "{\n\tcategories : [\n\tcategories : \"CarCategoryEnum_rwd\",\n\tcategories : \"CarCategoryEnum_awd\"]\n}");

  google::protobuf::FieldMask mask;
  mask.add_paths("a\\b");
  mask.add_paths("c");
  EXPECT_EQ(dumped(mask), "{\n\tpaths : [\n\t\"a/b\",\n\t\"c\"]\n}");

  google::protobuf::ListValue list;
  list.add_values()->set_bool_value(true);
  const std::string text = dumped(list);
  EXPECT_EQ(text.rfind("{\n\tvalues : [\n\tmessage(\"Value\",{\n\t\tnull_value : \"NULL_VALUE\",\n", 0), 0u) << text;
  EXPECT_NE(text.find("\t\tbool_value : true,\n"), std::string::npos) << text;
  EXPECT_EQ(text.substr(text.size() - 6), "\t})]\n}");
}

TEST(MessageDumpTest, ScalarsAndOneofMembers) {
  struct Case {
    const char* what;
    google::protobuf::Value value;
    const char* expected;  // a line that must appear
  };
  Case cases[3];
  cases[0] = {"double keeps all integer digits", {}, "\tnumber_value : 100000000000000000000.000000,\n"};
  cases[0].value.set_number_value(1e20);
  cases[1] = {"backslash becomes slash, quote and line break stay", {}, "\tstring_value : \"a/b\"c\nd\",\n"};
  cases[1].value.set_string_value("a\\b\"c\nd");
  // Every member of the oneof is written, the unset ones with defaults.
  cases[2] = {"unset oneof members", {}, "\tstruct_value : message(\"Struct\",{\n\t\tfields : []\n\t}),\n"};
  cases[2].value.set_bool_value(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = dumped(c.value);
    EXPECT_NE(text.find(c.expected), std::string::npos) << text;
  }

  Vector2Data vector;
  vector.set_x(0.1f);
  EXPECT_EQ(dumped(vector), "{\n\tx : 0.100000,\n\ty : 0.000000\n}");
}

TEST(MessageDumpTest, DeepSetChain) {
  google::protobuf::Value root;
  google::protobuf::Value* at = &root;
  for (int i = 0; i < 200; ++i) {
    at = at->mutable_list_value()->add_values();
  }
  at->set_string_value("bottom");
  const std::string text = dumped(root);
  EXPECT_NE(text.find("string_value : \"bottom\""), std::string::npos);
}

}  // namespace
}  // namespace qv
