#include <google/protobuf/descriptor.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "CarDataCache.pb.h"
#include "Options.pb.h"
#include "qvProtobuf/DescriptorWalk.h"
#include "qvProtobuf/ProtocRoundTrip.h"

namespace {

using google::protobuf::FieldDescriptor;
using qv::test::bytes;
using qv::test::floatBytes;

TEST(CarDataCacheSchema, FileFrameAndRegistration) {
    const auto* file = CarElectronicsValues::descriptor()->file();
    EXPECT_EQ(qv::test::dependencyNames(file), (std::vector<std::string>{"LogicScene.proto", "Options.proto"}));
    EXPECT_EQ(file->package(), "");
    EXPECT_EQ(file->message_type_count(), 13);
    EXPECT_EQ(qv::test::expectAllMessagesRegistered("CarDataCache.proto"), 14);
    EXPECT_EQ(CarInstrumentationValues_DisplayIndex::descriptor()->full_name(),
              "CarInstrumentationValues.DisplayIndex");
    EXPECT_EQ(CarTyresRuntimeSettings::descriptor()->FindFieldByName("car_id")->message_type()->full_name(), "PGUID");
}

TEST(CarDataCacheSchema, DeclarationOrderIsNotNumberOrder) {
    EXPECT_EQ(qv::test::declaredNumbers(CarElectronicsValues::descriptor()),
              (std::vector<int>{1, 2, 3, 8, 21, 4, 5, 12, 13, 14, 15, 16, 17, 22, 23, 24, 25, 26, 27, 9, 10, 11}));
    EXPECT_EQ(qv::test::declaredNumbers(CarTyresRuntimeSettings::descriptor()),
              (std::vector<int>{1, 100, 2, 3, 4, 5, 20, 6, 7, 14, 15, 16, 17, 30, 31, 8, 9, 18, 19, 10, 11, 12, 13}));
    EXPECT_EQ(qv::test::declaredNumbers(FakeCarPhysicsState::descriptor()), (std::vector<int>{100, 2, 3, 5, 6, 7}));
    EXPECT_TRUE(CarElectronicsValues::descriptor()->IsReservedNumber(7));
}

// Every electronics value but the switches is an editor slider from 0: levels step by 1 up to 12,
// fractions by 0.05 up to 1, cockpit step indices up to 40, the performance mode up to 5.
TEST(CarDataCacheSchema, ElectronicsValuesCarryTheirSliderOptions) {
    const auto* message = CarElectronicsValues::descriptor();
    for (int i = 0; i < message->field_count(); ++i) {
        const FieldDescriptor* field = message->field(i);
        const auto& options = field->options();
        const std::string& name = field->name();
        SCOPED_TRACE(name);
        if (field->type() == FieldDescriptor::TYPE_BOOL) {
            EXPECT_EQ(qv::test::optionCount(field), 0);
            continue;
        }
        EXPECT_EQ(qv::test::optionCount(field), 4);
        EXPECT_EQ(options.GetExtension(numeric_widget_type), NumericWidgetType_Slider);
        EXPECT_TRUE(options.HasExtension(limit_min));
        EXPECT_EQ(options.GetExtension(limit_min), 0.0f);
        if (field->type() == FieldDescriptor::TYPE_FLOAT) {
            EXPECT_EQ(options.GetExtension(limit_max), 1.0f);
            EXPECT_EQ(options.GetExtension(precision), 0.05f);
            continue;
        }
        ASSERT_EQ(field->type(), FieldDescriptor::TYPE_INT32);
        const bool cockpit = name.rfind("diff_", 0) == 0 || name.find("_damper_level") != std::string::npos;
        const float max = cockpit ? 40.0f : name == "active_performance_mode" ? 5.0f : 12.0f;
        EXPECT_EQ(options.GetExtension(limit_max), max);
        EXPECT_EQ(options.GetExtension(precision), 1.0f);
    }
    // No other message of the file carries options.
    qv::test::forEachField(message->file(), [&](const FieldDescriptor* field) {
        if (field->containing_type() != message) {
            EXPECT_EQ(qv::test::optionCount(field), 0) << field->full_name();
        }
    });
}

TEST(CarDataCacheSchema, WireFormOfListsAndHighNumbers) {
    // Repeated numbers are packed; a reader takes single elements as well.
    CarPitStopValues plan;
    plan.add_tyre_pressure(26.5f);
    plan.add_tyre_pressure(27.0f);
    EXPECT_EQ(plan.SerializeAsString(), bytes({0x3A, 0x08}) + floatBytes(26.5f) + floatBytes(27.0f));

    CarTyresRuntimeSettings settings;
    settings.add_front_compounds_type(3);
    settings.add_front_compounds_type(300);
    settings.set_update_count(1);
    EXPECT_EQ(settings.SerializeAsString(), bytes({0x72, 0x03, 0x03, 0xAC, 0x02, 0xA0, 0x06, 0x01}));
    CarTyresRuntimeSettings unpacked;
    ASSERT_TRUE(unpacked.ParseFromString(bytes({0x70, 0x03, 0x70, 0x05})));
    EXPECT_EQ(unpacked.front_compounds_type_size(), 2);

    // speed_kmh is unsigned: no ten-byte varint for large values; car_id takes a two-byte tag.
    FakeCarPhysicsState state;
    state.set_speed_kmh(3000000000u);
    state.mutable_car_id()->set_a(1);
    EXPECT_EQ(state.SerializeAsString(),
              bytes({0x18, 0x80, 0xBC, 0xC1, 0x96, 0x0B, 0xA2, 0x06, 0x02, 0x08, 0x01}));

    // Compound names are checked as UTF-8: a bad one fails the whole record.
    EXPECT_FALSE(CarTyresRuntimeSettings().ParseFromString(bytes({0x32, 0x01, 0xC3})));
    EXPECT_FALSE(CarPitStopValues().ParseFromString(bytes({0x2A, 0x01, 0xFF})));
}

TEST(CarDataCacheSchema, ProtocFixtureRoundTrips) {
    qv::test::expectProtocRoundTrip("CarRuntimeSettings", "CarDataCache.proto", R"pb(
        electronics_values { tc_level: 3 ebb_level: 2 brake_bias: 0.565 ers_recharge_map: 0.5
                             is_drs_open: true rear_rebound_damper_level: 7 active_performance_mode: 1 }
        assists_values { auto_gear: 1 arcade_stability_control: 0.5 standing_start_assist: 1 damage_rate: -0.5 }
        tyres_settings {
          car_id { a: 17 b: 18446744073709551615 }
          update_count: 4
          front_compound { current_value: 1 max_value: 2 }
          pressures { current_value: 26.5 } pressures { current_value: 27 }
          change_rear_tyres: true
          front_compounds: [ "Soft", "Medium", "Hard" ]
          front_compounds_type: [ 1, 2, 3 ]
          rear_radius_m: 0.33
          front_pressure_range { min_value: 21 opt_min_value: 24 opt_max_value: 30 max_value: 33 }
        }
        instrumentation_values { main_light_stage: 2 warning_lights: true display_indexes { current_page_index: 3 } }
    )pb");
}

}  // namespace
