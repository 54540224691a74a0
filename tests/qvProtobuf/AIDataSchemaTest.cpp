#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "AIData.pb.h"
#include "qvProtobuf/DescriptorWalk.h"
#include "qvProtobuf/ProtocRoundTrip.h"

namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using qv::test::bytes;
using qv::test::floatBytes;

std::vector<std::string> names(int count, const std::function<std::string(int)>& nameAt) {
    std::vector<std::string> result;
    for (int i = 0; i < count; ++i) result.push_back(nameAt(i));
    return result;
}

std::vector<int> numbersFrom(int first, int last) {
    std::vector<int> result;
    for (int n = first; n <= last; ++n) result.push_back(n);
    return result;
}

// Sets every field of a message to a non-default value (numbers 1, switches on, sub-messages present).
void setEveryField(google::protobuf::Message* message) {
    const auto* reflection = message->GetReflection();
    const Descriptor* type = message->GetDescriptor();
    for (int i = 0; i < type->field_count(); ++i) {
        const FieldDescriptor* field = type->field(i);
        switch (field->cpp_type()) {
            case FieldDescriptor::CPPTYPE_FLOAT: reflection->SetFloat(message, field, 1.0f); break;
            case FieldDescriptor::CPPTYPE_BOOL: reflection->SetBool(message, field, true); break;
            case FieldDescriptor::CPPTYPE_ENUM: reflection->SetEnumValue(message, field, 1); break;
            case FieldDescriptor::CPPTYPE_MESSAGE: reflection->MutableMessage(message, field); break;
            default: FAIL() << field->full_name();
        }
    }
}

TEST(AIDataSchema, FileFrameAndDeclarationOrder) {
    const auto* file = AISplineData::descriptor()->file();
    EXPECT_EQ(file->syntax(), google::protobuf::FileDescriptor::SYNTAX_PROTO3);
    EXPECT_EQ(file->package(), "");
    EXPECT_EQ(qv::test::dependencyNames(file),
              (std::vector<std::string>{"Math.proto", "CarBehaviour.proto", "LogicScene.proto"}));
    EXPECT_EQ(names(file->message_type_count(), [&](int i) { return file->message_type(i)->name(); }),
              (std::vector<std::string>{"TrackPartData", "TrackSectionData", "TrackSections", "TrackControlPointData",
                                        "TrackControlPoints", "AISplineGenomeData", "AISplineGenomes",
                                        "AISplinePayloadData", "AISplineData", "AIStateData",
                                        "AISplineReferenceDataPayload", "AISplineReferenceData", "AiDebugUiData",
                                        "AiDebugUiNextData", "TrackControlPointInsertCommand",
                                        "TrackControlPointRemoveCommand", "UpdateMergedPitlaneSplineCommand",
                                        "AITrackFinetuning", "AISplineAccuracy"}));
    EXPECT_EQ(names(file->enum_type_count(), [&](int i) { return file->enum_type(i)->name(); }),
              (std::vector<std::string>{"CornerSectionDef", "TrackControlPointTags"}));
    EXPECT_EQ(qv::test::expectAllMessagesRegistered("AIData.proto"), 26);

    const Descriptor* tuning = AITrackFinetuning::descriptor();
    EXPECT_EQ(names(tuning->nested_type_count(), [&](int i) { return tuning->nested_type(i)->name(); }),
              (std::vector<std::string>{"ApexDefinition", "ApexEvaluation", "EvalResult"}));
    const Descriptor* accuracy = AISplineAccuracy::descriptor();
    EXPECT_EQ(accuracy->field_count(), 0);
    EXPECT_EQ(names(accuracy->enum_type_count(), [&](int i) { return accuracy->enum_type(i)->name(); }),
              (std::vector<std::string>{"ResultType", "OffsetErrorState"}));
    EXPECT_EQ(names(accuracy->nested_type_count(), [&](int i) { return accuracy->nested_type(i)->name(); }),
              (std::vector<std::string>{"Sequence", "Result"}));

    // Out-of-order declarations that the stored format keeps.
    std::vector<int> controlPoint = numbersFrom(1, 22);
    controlPoint.erase(controlPoint.begin() + 10, controlPoint.begin() + 12);
    controlPoint.insert(controlPoint.begin() + 6, {11, 12});
    EXPECT_EQ(qv::test::declaredNumbers(TrackControlPointData::descriptor()), controlPoint);
    std::vector<int> payload = {1, 2, 3, 4, 24, 25};
    for (int n : numbersFrom(5, 23)) payload.push_back(n);
    for (int n : {26, 27, 28}) payload.push_back(n);
    EXPECT_EQ(qv::test::declaredNumbers(AISplinePayloadData::descriptor()), payload);
    EXPECT_EQ(qv::test::declaredNumbers(AISplineReferenceData::descriptor()), (std::vector<int>{1, 2, 4, 5}));

    // No options anywhere in the file.
    EXPECT_EQ(file->options().ByteSizeLong(), 0u);
    qv::test::forEachField(file, [](const FieldDescriptor* field) {
        EXPECT_EQ(qv::test::optionCount(field), 0) << field->full_name();
        EXPECT_EQ(field->containing_oneof(), nullptr) << field->full_name();
    });
}

TEST(AIDataSchema, ReservedNumbersAreSingleRanges) {
    auto ranges = [](const Descriptor* message) {
        std::vector<std::pair<int, int>> result;
        for (int i = 0; i < message->reserved_range_count(); ++i) {
            result.emplace_back(message->reserved_range(i)->start, message->reserved_range(i)->end);
        }
        return result;
    };
    using Ranges = std::vector<std::pair<int, int>>;
    EXPECT_EQ(ranges(AiDebugUiData::descriptor()), (Ranges{{30, 31}, {31, 32}}));
    EXPECT_EQ(ranges(UpdateMergedPitlaneSplineCommand::descriptor()), (Ranges{{2, 3}, {3, 4}}));
    EXPECT_EQ(ranges(AISplineReferenceData::descriptor()), (Ranges{{3, 4}}));
    EXPECT_EQ(ranges(AITrackFinetuning::descriptor()), Ranges{});
    EXPECT_EQ(ranges(AITrackFinetuning_ApexEvaluation::descriptor()), Ranges{});
    EXPECT_EQ(AiDebugUiData::descriptor()->FindFieldByNumber(1), nullptr);
}

struct Encoding {
    const char* what;
    std::function<std::string()> write;
    std::string expected;
};

TEST(AIDataSchema, GoldenEncodings) {
    const std::string eightBytesOfOne = bytes({0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F});
    const std::string minusOne = bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01});
    const Encoding cases[] = {
        {"empty line", [] { return AISplineData().SerializeAsString(); }, ""},
        {"empty control points",
         [] {
             AISplineData line;
             line.mutable_control_points();
             return line.SerializeAsString();
         },
         bytes({0x3A, 0x00})},
        {"context tags packed, unlisted numbers kept",
         [] {
             TrackControlPointData point;
             for (int tag : {3, 7, 99, 101}) point.add_context_tags(static_cast<TrackControlPointTags>(tag));
             return point.SerializeAsString();
         },
         bytes({0x72, 0x04, 0x03, 0x07, 0x63, 0x65})},
        {"slip angles packed",
         [] {
             AIStateData state;
             state.add_slip_angle(0.5f);
             state.add_slip_angle(0.25f);
             return state.SerializeAsString();
         },
         bytes({0x82, 0x01, 0x08}) + floatBytes(0.5f) + floatBytes(0.25f)},
        {"two-byte tags and negative integers",
         [] {
             AIStateData state;
             state.set_gear(-1);
             state.mutable_acc_g();
             state.set_stance(CarStance_RaceFullSend);
             state.set_attack_state(1);
             state.set_is_brake_target_an_obstacle(true);
             return state.SerializeAsString();
         },
         bytes({0x50}) + minusOne + bytes({0xB2, 0x01, 0x00, 0xE8, 0x01, 0x3F, 0x80, 0x02, 0x01, 0xE0, 0x02, 0x01})},
        {"lap time int32, sample time double",
         [] {
             AISplineReferenceData lap;
             lap.add_payloads()->set_reference_laptime(1.0);
             lap.set_reference_laptime(5);
             return lap.SerializeAsString();
         },
         bytes({0x0A, 0x09, 0x11}) + eightBytesOfOne + bytes({0x28, 0x05})},
        {"one debug flag",
         [] {
             AiDebugUiData flags;
             flags.set_show_steering_stuff_window(true);
             return flags.SerializeAsString();
         },
         bytes({0x70, 0x01})},
        {"pit-lane points then is_start",
         [] {
             UpdateMergedPitlaneSplineCommand command;
             command.set_is_start(true);
             command.add_new_points();
             command.add_new_points();
             return command.SerializeAsString();
         },
         bytes({0x0A, 0x00, 0x0A, 0x00, 0x20, 0x01})},
        {"car names one record each, push values packed",
         [] {
             AITrackFinetuning run;
             run.add_car_names("a");
             run.add_car_names("b");
             run.add_push_values(-1);
             return run.SerializeAsString();
         },
         bytes({0x2A, 0x01, 'a', 0x2A, 0x01, 'b', 0x32, 0x0A}) + minusOne},
        {"accuracy container", [] { return AISplineAccuracy().SerializeAsString(); }, ""},
        {"sequence errors packed",
         [] {
             AISplineAccuracy_Sequence sequence;
             sequence.add_error_values(1.0f);
             return sequence.SerializeAsString();
         },
         bytes({0x62, 0x04}) + floatBytes(1.0f)},
        {"builder command outside its enum",
         [] {
             AISplineData_BuilderCommand command;
             EXPECT_TRUE(command.ParseFromString(bytes({0x08, 0x02})));
             EXPECT_EQ(static_cast<int>(command.command()), 2);
             return command.SerializeAsString();
         },
         bytes({0x08, 0x02})},
    };
    for (const auto& c : cases) EXPECT_EQ(c.write(), c.expected) << c.what;

    // Every payload field set: written by number, so fields 24 and 25 follow walls_1 (23).
    AISplinePayloadData payload;
    setEveryField(&payload);
    const std::string wire = payload.SerializeAsString();
    EXPECT_EQ(qv::test::wireNumbers(wire), numbersFrom(1, 28));
    const auto walls1 = wire.find(bytes({0xBD, 0x01}));
    ASSERT_NE(walls1, std::string::npos);
    EXPECT_EQ(wire.substr(walls1 + 6, 2), bytes({0xC5, 0x01}));
}

TEST(AIDataSchema, ReadersTakeBothListFormsAndKeepUnknownRecords) {
    TrackControlPointData point;
    ASSERT_TRUE(point.ParseFromString(bytes({0x70, 0x07, 0x72, 0x02, 0x64, 0x65, 0x70, 0x03})));
    ASSERT_EQ(point.context_tags_size(), 4);
    EXPECT_EQ(static_cast<int>(point.context_tags(0)), 7);
    EXPECT_EQ(static_cast<int>(point.context_tags(3)), 3);
    EXPECT_FALSE(TrackControlPointTags_IsValid(7));
    EXPECT_FALSE(TrackControlPointTags_IsValid(99));
    EXPECT_TRUE(TrackControlPointTags_IsValid(100));
    EXPECT_TRUE(TrackControlPointTags_IsValid(101));

    AIStateData state;
    ASSERT_TRUE(state.ParseFromString(bytes({0x85, 0x01}) + floatBytes(0.5f) + bytes({0x85, 0x01}) + floatBytes(2.0f)));
    EXPECT_EQ(state.slip_angle_size(), 2);

    AITrackFinetuning run;
    ASSERT_TRUE(run.ParseFromString(bytes({0x30, 0x04, 0x30, 0x05, 0x40, 0x05})));
    EXPECT_EQ(run.push_values_size(), 2);
    EXPECT_EQ(static_cast<int>(run.currentstep()), 5);

    AISplineAccuracy_Sequence sequence;
    ASSERT_TRUE(sequence.ParseFromString(bytes({0x65}) + floatBytes(3.0f)));
    EXPECT_EQ(sequence.error_values_size(), 1);

    // Reserved or unknown numbers parse into the unknown fields and are written after the known ones.
    struct Unknown {
        google::protobuf::Message* message;
        std::string in;
        std::string out;
    };
    AISplineReferenceData lap;
    AiDebugUiData flags;
    UpdateMergedPitlaneSplineCommand command;
    AISplineAccuracy accuracy;
    const Unknown unknowns[] = {
        {&lap, bytes({0x1D, 0x00, 0x00, 0x80, 0x3F, 0x28, 0x05}), bytes({0x28, 0x05, 0x1D, 0x00, 0x00, 0x80, 0x3F})},
        {&flags, bytes({0xF0, 0x01, 0x01, 0x10, 0x01}), bytes({0x10, 0x01, 0xF0, 0x01, 0x01})},
        {&command, bytes({0x10, 0x07, 0x20, 0x01}), bytes({0x20, 0x01, 0x10, 0x07})},
        {&accuracy, bytes({0x08, 0x01}), bytes({0x08, 0x01})},
    };
    for (const auto& u : unknowns) {
        ASSERT_TRUE(u.message->ParseFromString(u.in)) << u.message->GetTypeName();
        EXPECT_EQ(u.message->SerializeAsString(), u.out) << u.message->GetTypeName();
    }

    // A NaN is written and reads back as NaN.
    TrackControlPointData nan;
    nan.set_side_left(std::nanf(""));
    TrackControlPointData back;
    ASSERT_TRUE(back.ParseFromString(nan.SerializeAsString()));
    EXPECT_TRUE(std::isnan(back.side_left()));
}

TEST(AIDataSchema, InvalidUtf8FailsTheWholeParse) {
    const std::string bad = bytes({0xC3, 0x28});
    TrackSections sections;
    AISplineData line;
    AITrackFinetuning named;
    AITrackFinetuning layout;
    AITrackFinetuning cars;
    AITrackFinetuning results;
    const std::pair<google::protobuf::Message*, std::string> cases[] = {
        {&sections, bytes({0x0A, 0x04, 0x0A, 0x02}) + bad},  // data[0].display_name
        {&line, bytes({0x2A, 0x02}) + bad},                   // layout_path
        {&named, bytes({0x0A, 0x02}) + bad},                  // track_name
        {&layout, bytes({0x12, 0x02}) + bad},                 // track_layout_name
        {&cars, bytes({0x2A, 0x01, 'a', 0x2A, 0x02}) + bad},  // the second car name
        {&results, bytes({0x52, 0x04, 0x0A, 0x02}) + bad},    // EvaluationResults[0].car_name
    };
    for (const auto& [message, wire] : cases) {
        EXPECT_FALSE(message->ParseFromString(wire)) << message->GetTypeName();
    }
    EXPECT_TRUE(cars.ParseFromString(bytes({0x2A, 0x01, 'a', 0x2A, 0x02, 0xC3, 0xA9})));
}

TEST(AIDataSchema, ProtocFixturesRoundTrip) {
    qv::test::expectProtocRoundTrip("AISplineData", "AIData.proto", R"pb(
        spline_data { points { point { x: 1 y: 2 z: 3 } point_length: 10 } length: 5000.5 is_closed: true mode: CatmulRom }
        payloads { speedMS: 55 radius: 10000 sides_with_curbs_0: 3.5 cornerSection: CornerSectionDef_CornerExit
                   normal { y: 1 } effective_track_limits_1: 4 }
        payloads { isPitlane: true walls_0: 80 }
        straight_factor: 0.4
        layout_path: "content/tracks/t/layouts/gp.layout"
        recorded_half_car_width: 1.055
        control_points {
          control_points { ideal_line_position { x: 4 } side_left_wall: 7 context_tags: [ ControlPointTag_Apex, ControlPointTag_AutoGenerated_Runtime ]
                           outside_limits { left: 1 right: 2 } push_multiplier_2: 1.2 }
        }
        track_info { displayName: "Track" ai_spline_intersection_y_protection: 2 pitlane_spline_ignore_intersection_exit: true }
    )pb");
    qv::test::expectProtocRoundTrip("AITrackFinetuning", "AIData.proto", R"pb(
        track_name: "t" car_names: [ "a", "b" ] push_values: [ -3, 4 ] CurrentStep: Process_EvaluatePush
        apex_defs { controlPointIndex: 3 controlPointSplinePos: 0.25 is_slowest_point: true }
        EvaluationResults { car_name: "a" grip_value: 2 apex_evals { latG: 1.9 current_car_apex_push_adjustment: 0.1 } }
    )pb");
}

}  // namespace
