#include "qvCommon/ReflectionHelpers.h"

#include "CarData.pb.h"
#include "Math.pb.h"

#include <google/protobuf/struct.pb.h>
#include <gtest/gtest.h>

namespace qv {
namespace {

namespace gpb = google::protobuf;

TEST(FieldPathTest, ComparisonsAndConcatenation) {
  const FieldPath path{{2, -1}, {7, 3}};
  EXPECT_TRUE(startsWith(path, path));
  EXPECT_TRUE(endsWith(path, path));
  EXPECT_TRUE(endsWith(path, FieldPath{}));
  EXPECT_TRUE(startsWith(path, FieldPath{{2, -1}}));
  EXPECT_FALSE(startsWith(path, FieldPath{{2, 0}}));  // the index counts
  EXPECT_TRUE(endsWith(path, FieldPath{{7, 3}}));
  EXPECT_FALSE(startsWith(FieldPath{{2, -1}}, path));  // a prefix longer than the path

  EXPECT_TRUE(startsWith(path, {2}));
  EXPECT_TRUE(endsWith(path, {7}));
  EXPECT_TRUE(equalsFieldNumbers(path, {2, 7}));
  EXPECT_FALSE(equalsFieldNumbers(path, {2}));
  EXPECT_FALSE(endsWith(path, {2, 7, 7}));

  EXPECT_TRUE(frontEquals(path, {2, -1}));
  EXPECT_TRUE(backEquals(path, {7, 3}));
  EXPECT_FALSE(frontEquals(FieldPath{}, {0, -1}));
  EXPECT_FALSE(backEquals(FieldPath{}, {0, -1}));

  FieldPath built = FieldPath{{2, -1}} + FieldPathStep{7, 3};
  EXPECT_EQ(built, path);
  EXPECT_NE((built + FieldPath{{1, 0}}), path);
  built += FieldPath{{1, 0}};
  built += FieldPathStep{4, -1};
  EXPECT_TRUE(equalsFieldNumbers(built, {2, 7, 1, 4}));
}

TEST(FieldPathTest, IdIsCrc32OfLittleEndianSteps) {
  // Values from Python: zlib.crc32(struct.pack('<iiii', 2, -1, 7, 3)) and
  // zlib.crc32(struct.pack('<ii', 2, -1), 0x1234).
  EXPECT_EQ(fieldPathId({{2, -1}, {7, 3}}), 0xf741f151u);
  EXPECT_EQ(fieldPathId({{2, -1}}, 0x1234), 0x087a2897u);
  // Continuing from a prefix's id gives the whole path's id.
  EXPECT_EQ(fieldPathId({{7, 3}}, fieldPathId({{2, -1}})), fieldPathId({{2, -1}, {7, 3}}));
  EXPECT_EQ(fieldPathId({}, 0xdeadbeef), 0xdeadbeefu);
}

TEST(ReflectionHelpersTest, AnyRoundTripAndRefusals) {
  EXPECT_EQ(typeUrlOf(Vector3Data::descriptor()), "type.googleapis.com/Vector3Data");
  EXPECT_EQ(typeUrlOf(gpb::Value::descriptor()), "type.googleapis.com/google.protobuf.Value");

  Vector3Data vector;
  vector.set_y(2.5f);
  gpb::Any any;
  any.set_type_url(typeUrlOf(Vector3Data::descriptor()));
  any.set_value(vector.SerializeAsString());
  std::unique_ptr<gpb::Message> unpacked = unpackAny(any);
  ASSERT_NE(unpacked, nullptr);
  ASSERT_EQ(unpacked->GetDescriptor(), Vector3Data::descriptor());
  EXPECT_EQ(static_cast<Vector3Data&>(*unpacked).y(), 2.5f);

  any.set_type_url("Vector3Data");  // a bare name is found too
  EXPECT_NE(unpackAny(any), nullptr);

  gpb::Any unknown = any;
  unknown.set_type_url("type.googleapis.com/NoSuchMessage");
  EXPECT_EQ(unpackAny(unknown), nullptr);

  gpb::Any garbage = any;
  garbage.set_value("\xff\xff\xff");
  EXPECT_EQ(unpackAny(garbage), nullptr);
}

TEST(ReflectionHelpersTest, PopulateCreatesSingularSubMessagesAndOptionallyElements) {
  TransformData transform;
  populateSubMessages(&transform, false);
  EXPECT_TRUE(transform.has_position() && transform.has_rotation() && transform.has_scale());

  // Each oneof member is created in turn; the last declared one stays.
  DamperVariantProto variant;
  populateSubMessages(&variant, false);
  EXPECT_EQ(variant.type_case(), DamperVariantProto::kDamperLutData);

  gpb::ListValue list;
  populateSubMessages(&list, false);
  EXPECT_EQ(list.values_size(), 0);
  populateSubMessages(&list, true);
  populateSubMessages(&list, true);
  EXPECT_EQ(list.values_size(), 2);
}

TEST(ReflectionHelpersTest, RecursiveTypesEnd) {
  // Value -> ListValue -> repeated Value (and Value -> Struct -> map of Value) would recurse
  // without end; the type already being filled is created but not descended into.
  gpb::Value value;
  populateSubMessages(&value, true);
  EXPECT_EQ(value.kind_case(), gpb::Value::kListValue);  // the last message member
  ASSERT_EQ(value.list_value().values_size(), 1);
  EXPECT_EQ(value.list_value().values(0).kind_case(), gpb::Value::KIND_NOT_SET);

  EXPECT_FALSE(containsContentPath(gpb::Value::descriptor()));
}

TEST(ReflectionHelpersTest, ContainsContentPathSearchesNestedTypes) {
  EXPECT_TRUE(containsContentPath(DamperLutData::descriptor()));
  EXPECT_TRUE(containsContentPath(DamperVariantProto::descriptor()));  // through a oneof member
  EXPECT_FALSE(containsContentPath(TransformData::descriptor()));
}

TEST(ReflectionHelpersTest, HasTrueBoolFieldLooksAtOwnFieldsOnly) {
  gpb::Value value;
  EXPECT_FALSE(hasTrueBoolField(value));
  value.set_bool_value(true);
  EXPECT_TRUE(hasTrueBoolField(value));

  gpb::Value nested;
  nested.mutable_list_value()->add_values()->set_bool_value(true);
  EXPECT_FALSE(hasTrueBoolField(nested));
}

TEST(ReflectionHelpersTest, FindMessageByPath) {
  // Value.list_value = 6, ListValue.values = 1, Value.struct_value = 5.
  gpb::Value root;
  root.mutable_list_value()->add_values()->set_number_value(4.0);

  const gpb::Message* element = findMessage({{6, -1}, {1, 0}}, root);
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(static_cast<const gpb::Value*>(element)->number_value(), 4.0);
  EXPECT_EQ(findMessage({}, root), &root);

  struct BadPath {
    const char* what;
    FieldPath path;
  };
  const BadPath badPaths[] = {
      {"index past the end", {{6, -1}, {1, 1}}},
      {"negative index", {{6, -1}, {1, -1}}},
      {"unknown field number", {{99, -1}}},
      {"scalar field", {{2, -1}}},
  };
  for (const BadPath& bad : badPaths) {
    SCOPED_TRACE(bad.what);
    EXPECT_EQ(findMessage(bad.path, root), nullptr);
    EXPECT_EQ(findMutableMessage(bad.path, &root), nullptr);
  }

  gpb::Value empty;
  const gpb::Message* read = findMessage({{5, -1}}, empty);
  ASSERT_NE(read, nullptr);
  EXPECT_FALSE(empty.has_struct_value());  // reading creates nothing

  gpb::Message* written = findMutableMessage({{5, -1}}, &empty);
  EXPECT_TRUE(empty.has_struct_value());
  EXPECT_EQ(written, &empty.struct_value());
}

}  // namespace
}  // namespace qv
