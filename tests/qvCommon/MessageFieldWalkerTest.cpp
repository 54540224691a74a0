#include "qvCommon/MessageFieldWalker.h"

#include "qvCommon/FieldPath.h"
#include "qvCommonMinimal/Exceptions.h"

#include "Math.pb.h"

#include <google/protobuf/struct.pb.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv {
namespace {

using Walker = MessageFieldWalker;

// "<kind> <field>[element] @depth" per entry.
std::vector<std::string> walk(Walker walker) {
  static const char* const kKinds[] = {"V", "MB", "ME", "RB", "RE", "OB", "OE"};
  std::vector<std::string> out;
  for (; !walker.atEnd(); walker.advance()) {
    const Walker::Entry& e = walker.current();
    std::string line = std::string(kKinds[e.kind]) + " " + e.field->name();
    if (e.elementIndex >= 0) {
      line += "[" + std::to_string(e.elementIndex) + "]";
    }
    out.push_back(line + " @" + std::to_string(e.depth));
  }
  return out;
}

TEST(MessageFieldWalkerTest, VisitsSetAndUnsetSubMessages) {
  TransformData transform;
  transform.mutable_position()->set_x(1);
  const std::vector<std::string> expected = {
      "V position @1", "MB position @1", "V x @2", "V y @2", "V z @2", "ME position @1",
      // unset sub-messages are not entered
      "V rotation @1", "MB rotation @1", "ME rotation @1", "V scale @1", "MB scale @1", "ME scale @1"};
  EXPECT_EQ(walk(Walker(&transform)), expected);
}

TEST(MessageFieldWalkerTest, RepeatedFieldsAndOneofs) {
  google::protobuf::Value empty;
  EXPECT_EQ(walk(Walker(&empty)), (std::vector<std::string>{"OB null_value @1", "OE list_value @1"}));

  google::protobuf::Value root;
  root.mutable_list_value()->add_values()->set_number_value(1);
  root.mutable_list_value()->add_values();
  const std::vector<std::string> expected = {
      "OB null_value @1", "V list_value @2", "MB list_value @2",
      "RB values @3",
      "V values[0] @3", "MB values[0] @3", "OB null_value @4", "V number_value @5", "OE list_value @4", "ME values[0] @3",
      "V values[1] @3", "MB values[1] @3", "OB null_value @4", "OE list_value @4", "ME values[1] @3",
      "RE values @3",
      "ME list_value @2", "OE list_value @1"};
  EXPECT_EQ(walk(Walker(&root)), expected);

  google::protobuf::ListValue emptyList;
  EXPECT_EQ(walk(Walker(&emptyList)), (std::vector<std::string>{"RB values @1", "RE values @1"}));
}

TEST(MessageFieldWalkerTest, IdsAreStableAndFollowTheExpansion) {
  google::protobuf::ListValue list;
  list.add_values();
  list.add_values();
  std::vector<uint32_t> first;
  for (Walker w(&list, 77); !w.atEnd(); w.advance()) {
    first.push_back(w.current().id);
  }
  std::vector<uint32_t> second;
  for (Walker w(&list, 77); !w.atEnd(); w.advance()) {
    second.push_back(w.current().id);
  }
  EXPECT_EQ(first, second);

  Walker w(&list, 77);
  const uint32_t beginId = w.current().id;
  EXPECT_EQ(beginId, fieldPathId({{1, -1}}, 77));
  w.advance();
  EXPECT_EQ(w.current().elementIndex, 0);
  EXPECT_EQ(w.current().id, fieldPathId({{1, 0}}, beginId));  // from the begin entry, not the root
}

TEST(MessageFieldWalkerTest, SkipsReadsAndWrites) {
  TransformData transform;
  transform.mutable_position()->set_x(1);
  transform.mutable_rotation()->set_y(2);
  Walker w(&transform);
  ASSERT_TRUE(w.current().isMessageOf(Vector3Data::descriptor()));
  w.skipMessage();
  w.advance();  // position's sub-entries skipped
  EXPECT_EQ(w.current().field->name(), "rotation");
  EXPECT_TRUE(w.current().hasValue());
  w.advance();
  w.advance();
  w.advance();  // rotation.y
  ASSERT_TRUE(w.current().isFloat());
  EXPECT_FALSE(w.current().isDouble());
  EXPECT_EQ(w.current().getFloat(), 2.0f);
  w.current().setFloat(5.0f);
  EXPECT_EQ(transform.rotation().y(), 5.0f);

  for (; !w.atEnd() && (!w.current().isValue() || w.current().field->name() != "scale"); w.advance()) {
  }
  ASSERT_FALSE(w.atEnd());
  EXPECT_FALSE(w.current().hasValue());
  w.current().mutableMessage();
  EXPECT_TRUE(transform.has_scale());
  w.current().remove();
  EXPECT_FALSE(transform.has_scale());

  google::protobuf::ListValue list;
  list.add_values()->set_string_value("kept");
  Walker lw(&list);
  lw.skipElements();
  lw.advance();
  EXPECT_TRUE(lw.current().isRepeatedEnd());
  Walker element(&list);
  element.advance();
  EXPECT_THROW(element.current().remove(), DataException);
  EXPECT_EQ(list.values_size(), 1);
}

TEST(MessageFieldWalkerTest, SingleFieldWalks) {
  TransformData transform;
  EXPECT_EQ(walk(Walker(&transform, 0, 3)), (std::vector<std::string>{"V scale @1", "MB scale @1", "ME scale @1"}));
  EXPECT_TRUE(Walker(&transform, 0, 99).atEnd());
  EXPECT_TRUE(Walker(&transform, 0, Vector3Data::descriptor()->field(0)).atEnd());  // another type's field
}

}  // namespace
}  // namespace qv
