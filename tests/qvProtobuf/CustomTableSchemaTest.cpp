// CustomTable: the oneofs of tables, lines and values, reserved line numbers and UTF-8 checks.

#include <google/protobuf/stubs/logging.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CustomTable.pb.h"
#include "Options.pb.h"
#include "qvProtobuf/RecordSchemaTestSupport.h"

namespace {

using qv::test::fromHex;
using qv::test::wireOf;

TEST(CustomTableSchema, SettingAMemberDiscardsThePreviousOne) {
    CustomTableData_Value value;
    value.set_int_32(5);
    value.set_string("x");
    EXPECT_EQ(value.value_case(), CustomTableData_Value::kString);
    EXPECT_EQ(value.int_32(), 0);
    EXPECT_EQ(wireOf(value), "42 01 78");

    PresetTableData_Line line;
    line.mutable_car_content()->set_name("car");
    line.mutable_track_content()->set_name("track");
    EXPECT_FALSE(line.has_car_content());
    EXPECT_EQ(line.line_case(), PresetTableData_Line::kTrackContent);

    TableData table;
    table.mutable_preset()->add_lines();
    table.mutable_custom();
    EXPECT_FALSE(table.has_preset());
    EXPECT_EQ(wireOf(table), "1A 00");
    table.clear_table();
    EXPECT_EQ(table.table_case(), TableData::TABLE_NOT_SET);
}

// A zero member is written because it is the set member; an element without one is empty.
TEST(CustomTableSchema, ZeroMemberIsKeptAndAnEmptyElementReadsAsNoValue) {
    CustomTableData_Line line;
    line.add_values()->set_int_32(0);
    line.add_values();
    EXPECT_EQ(wireOf(line), "0A 02 18 00 0A 00");

    CustomTableData_Line back;
    ASSERT_TRUE(back.ParseFromString(line.SerializeAsString()));
    ASSERT_EQ(back.values_size(), 2);
    EXPECT_EQ(back.values(0).value_case(), CustomTableData_Value::kInt32);
    EXPECT_EQ(back.values(1).value_case(), CustomTableData_Value::VALUE_NOT_SET);
}

TEST(CustomTableSchema, MergeTakesTheSourceMemberAndMergesTheSameOne) {
    CustomTableData_Value target;
    target.set_int_32(5);
    CustomTableData_Value source;
    source.set_string("x");
    target.MergeFrom(source);
    EXPECT_EQ(target.value_case(), CustomTableData_Value::kString);

    target.mutable_vector_3()->set_x(1.0f);
    source.mutable_vector_3()->set_y(2.0f);
    target.MergeFrom(source);
    EXPECT_FLOAT_EQ(target.vector_3().x(), 1.0f);
    EXPECT_FLOAT_EQ(target.vector_3().y(), 2.0f);

    target.MergeFrom(CustomTableData_Value());
    EXPECT_EQ(target.value_case(), CustomTableData_Value::kVector3);
}

TEST(CustomTableSchema, ReservedLineNumbersReadAsNoMemberAndSurvive) {
    for (const char* hex : {"1A 00", "22 00", "2A 00", "32 00", "A2 01 00", "AA 01 00"}) {
        PresetTableData_Line line;
        ASSERT_TRUE(line.ParseFromString(fromHex(hex))) << hex;
        EXPECT_EQ(line.line_case(), PresetTableData_Line::LINE_NOT_SET) << hex;
        EXPECT_EQ(wireOf(line), hex);
    }
    // Numbers 7 and 18 are neither used nor reserved.
    const auto* line = PresetTableData_Line::descriptor();
    EXPECT_EQ(line->FindFieldByNumber(7), nullptr);
    EXPECT_FALSE(line->IsReservedNumber(7));
    EXPECT_FALSE(line->IsReservedNumber(18));
}

TEST(CustomTableSchema, InvalidUtf8AtAnyDepthFailsTheTable) {
    TableData filter;
    filter.mutable_preset()->add_lines()->mutable_input_filter_data()->set_page_name("\xC3");
    TableData column;
    column.mutable_custom()->add_columns()->set_header("\xFF");
    TableData value;
    value.mutable_custom()->add_lines()->add_values()->set_string("\xE2\x82");
    TableData comment;
    comment.set_comment("\xFF");

    google::protobuf::LogSilencer quiet;
    for (const TableData* table : {&filter, &column, &value, &comment}) {
        TableData parsed;
        EXPECT_FALSE(parsed.ParseFromString(table->SerializeAsString())) << table->ShortDebugString();
    }
}

TEST(CustomTableSchema, OneofsHoldTheirMembersInDeclarationOrder) {
    const auto* line = PresetTableData_Line::descriptor()->FindOneofByName("line");
    ASSERT_NE(line, nullptr);
    std::vector<int> numbers;
    for (int i = 0; i < line->field_count(); ++i) numbers.push_back(line->field(i)->number());
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 19, 22, 23, 24, 25, 26, 27, 28, 29}));

    const auto* value = CustomTableData_Value::descriptor()->FindOneofByName("value");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->field_count(), CustomTableData_Value::descriptor()->field_count());
    EXPECT_EQ(qv::test::declaredNumbers(CustomTableData_Value::descriptor()),
              (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 20, 21, 22, 23, 24, 25}));
    const auto& path = CustomTableData_Value::descriptor()->FindFieldByName("content_path")->options();
    EXPECT_EQ(path.GetExtension(stringSubtype), StringSubtype_ContentPath);
    EXPECT_TRUE(path.GetExtension(isNullable));

    const auto* table = TableData::descriptor();
    EXPECT_EQ(table->field(0)->containing_oneof(), nullptr);
    EXPECT_EQ(table->FindFieldByName("custom")->containing_oneof(), table->FindOneofByName("table"));
    EXPECT_EQ(qv::test::nestedTypeNames(CustomTableData::descriptor()),
              (std::vector<std::string>{"Value", "Line", "Column"}));
    EXPECT_EQ(qv::test::messageNames(table->file()),
              (std::vector<std::string>{"CustomTableData", "PresetTableData", "TableData", "InputFilterData",
                                        "InputActionSorting", "InputAxisSorting"}));
    EXPECT_EQ(qv::test::declaredNumbers(InputFilterData::descriptor()),
              (std::vector<int>{1, 100, 2, 3, 7, 9, 10, 4, 5, 6}));
}

TEST(CustomTableSchema, InputListsArePackedAndReadOneByOne) {
    InputFilterData filter;
    filter.add_allowed_input_actions(static_cast<InputAction>(1));
    filter.add_allowed_input_actions(static_cast<InputAction>(2));
    EXPECT_EQ(wireOf(filter), "1A 02 01 02");

    InputFilterData unpacked;
    ASSERT_TRUE(unpacked.ParseFromString(fromHex("48 03 48 04")));
    EXPECT_EQ(unpacked.allowed_input_axii_size(), 2);
    EXPECT_EQ(wireOf(unpacked), "4A 02 03 04");
}

}  // namespace
