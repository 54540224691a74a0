#include <google/protobuf/descriptor.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CarSetup.pb.h"
#include "CarSetupLimits.pb.h"
#include "Options.pb.h"
#include "qvProtobuf/DescriptorWalk.h"
#include "qvProtobuf/ProtocRoundTrip.h"

namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using qv::test::bytes;
using qv::test::declaredNumbers;
using qv::test::optionCount;
using qv::test::wireNumbers;
using qv::test::floatBytes;

TEST(CarSetupSchema, FilesDeclareTheirMessagesAndImports) {
    const auto* setup = CarSetupData::descriptor()->file();
    EXPECT_EQ(setup->message_type_count(), 11);
    EXPECT_EQ(setup->enum_type_count(), 0);
    EXPECT_EQ(qv::test::dependencyNames(setup), (std::vector<std::string>{"Options.proto"}));
    EXPECT_EQ(setup->package(), "");

    const auto* limits = CarSetupDataLimits::descriptor()->file();
    EXPECT_EQ(limits->message_type_count(), 23);
    EXPECT_EQ(limits->enum_type_count(), 0);
    EXPECT_EQ(qv::test::dependencyNames(limits), (std::vector<std::string>{"Math.proto", "Options.proto"}));

    EXPECT_EQ(qv::test::expectAllMessagesRegistered("CarSetup.proto"), 11);
    EXPECT_EQ(qv::test::expectAllMessagesRegistered("CarSetupLimits.proto"), 23);
}

// Readers pair a setup value with its limit record and its unit text by field position, so the
// three trees must agree position by position: same names and numbers, a record or a text where
// the setup has a float, a list where it has a list, the twin where it has a nested message.
TEST(CarSetupSchema, LimitsAndUnitsMirrorTheSetupTreeByPosition) {
    const auto* pool = google::protobuf::DescriptorPool::generated_pool();
    auto twinName = [](const Descriptor* setup, const char* suffix) {
        std::string name = setup->name();
        if (name == "SuspensionSettings" || name == "BrakeSettings") name.pop_back();  // "...Setting" + suffix
        if (name == "FuelStrategy") name += "Setting";
        return name + suffix;
    };

    const auto* setupFile = CarSetupData::descriptor()->file();
    for (int m = 0; m < setupFile->message_type_count(); ++m) {
        const Descriptor* setup = setupFile->message_type(m);
        for (const char* suffix : {"Limits", "Units"}) {
            const bool limits = std::string(suffix) == "Limits";
            const Descriptor* twin = pool->FindMessageTypeByName(twinName(setup, suffix));
            ASSERT_NE(twin, nullptr) << twinName(setup, suffix);
            SCOPED_TRACE(twin->full_name());
            // The twin keeps the setup's message order in its own block of the file.
            EXPECT_EQ(twin->index(), (limits ? 1 : 12) + m);

            const bool root = setup == CarSetupData::descriptor();
            const int pairs = root ? 7 : setup->field_count();  // version fields of the root have no twin
            ASSERT_EQ(twin->field_count(), root ? 8 : setup->field_count());
            for (int i = 0; i < pairs; ++i) {
                const FieldDescriptor* value = setup->field(i);
                const FieldDescriptor* bound = twin->field(i);
                SCOPED_TRACE(value->name());
                if (value->name() == "collar_positions_mm") {
                    EXPECT_EQ(bound->name(), "collar_positions");
                } else {
                    EXPECT_EQ(bound->name(), value->name());
                }
                EXPECT_EQ(bound->number(), value->number());
                EXPECT_EQ(bound->is_repeated(), value->is_repeated());
                if (value->type() == FieldDescriptor::TYPE_FLOAT) {
                    if (limits) {
                        EXPECT_EQ(bound->message_type(), SetupSettingLimits::descriptor());
                    } else {
                        EXPECT_EQ(bound->type(), FieldDescriptor::TYPE_STRING);
                    }
                } else {
                    ASSERT_EQ(value->type(), FieldDescriptor::TYPE_MESSAGE);
                    ASSERT_NE(bound->message_type(), nullptr);
                    EXPECT_EQ(bound->message_type()->name(), twinName(value->message_type(), suffix));
                }
            }
            if (root) {
                EXPECT_EQ(twin->field(7)->name(), "use_single_compound");
                EXPECT_EQ(twin->field(7)->number(), 100);
                EXPECT_EQ(twin->field(7)->type(), limits ? FieldDescriptor::TYPE_BOOL : FieldDescriptor::TYPE_STRING);
            }
        }
    }
}

TEST(CarSetupSchema, DeclarationOrderDiffersFromNumberOrderWhereStated) {
    EXPECT_EQ(declaredNumbers(DifferentialSettings::descriptor()), (std::vector<int>{1, 2, 3, 5, 6, 4}));
    EXPECT_EQ(declaredNumbers(ElectronicsSettings::descriptor()),
              (std::vector<int>{1, 2, 3, 6, 11, 4, 5, 7, 8, 9, 10}));
    EXPECT_EQ(declaredNumbers(SetupSettingLimits::descriptor()),
              (std::vector<int>{1, 2, 3, 6, 9, 4, 5, 11, 7, 8, 10}));
    EXPECT_EQ(declaredNumbers(CarSetupData::descriptor()), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 9, 10, 11}));
}

TEST(CarSetupSchema, EditorOptionsSitOnTheStatedFieldsOnly) {
    // Every float of the setup prints with "%.5f", except four electronics values.
    const auto* setupFile = CarSetupData::descriptor()->file();
    for (int m = 0; m < setupFile->message_type_count(); ++m) {
        const Descriptor* message = setupFile->message_type(m);
        for (int i = 0; i < message->field_count(); ++i) {
            const FieldDescriptor* field = message->field(i);
            const auto& options = field->options();
            const std::string& name = field->name();
            const bool bare = message == ElectronicsSettings::descriptor() &&
                              (name == "ebb" || name == "ers_deployment_map" || name == "ers_recharge_lv" ||
                               name == "ers_heat_charging");
            const bool formatted = field->type() == FieldDescriptor::TYPE_FLOAT && !bare;
            EXPECT_EQ(options.HasExtension(format), formatted) << field->full_name();
            if (formatted) {
                EXPECT_EQ(options.GetExtension(format), "%.5f") << field->full_name();
            }
            const bool path = name == "final_state_name";
            EXPECT_EQ(optionCount(field), formatted ? 1 : path ? 2 : 0) << field->full_name();
        }
    }
    const auto& path = CarSetupData::descriptor()->FindFieldByName("final_state_name")->options();
    EXPECT_EQ(path.GetExtension(stringSubtype), StringSubtype_ContentPath);
    EXPECT_TRUE(path.GetExtension(isNullable));
    EXPECT_FALSE(path.HasExtension(pathExtension));

    // In the limits file only the setting record carries options.
    const auto* limitsFile = CarSetupDataLimits::descriptor()->file();
    for (int m = 0; m < limitsFile->message_type_count(); ++m) {
        const Descriptor* message = limitsFile->message_type(m);
        if (message == SetupSettingLimits::descriptor()) continue;
        for (int i = 0; i < message->field_count(); ++i) {
            EXPECT_EQ(optionCount(message->field(i)), 0) << message->field(i)->full_name();
        }
    }
    const Descriptor* record = SetupSettingLimits::descriptor();
    for (const char* name : {"step", "min", "max"}) {
        EXPECT_EQ(record->FindFieldByName(name)->options().GetExtension(format), "%.5f") << name;
    }
    const auto& lut = record->FindFieldByName("lut")->options();
    EXPECT_EQ(lut.GetExtension(stringSubtype), StringSubtype_ContentPath);
    EXPECT_EQ(lut.GetExtension(pathExtension), ".curve");
    EXPECT_TRUE(lut.GetExtension(isNullable));
    EXPECT_TRUE(record->FindFieldByName("curve")->options().GetExtension(hideInEditor));
    EXPECT_EQ(record->FindFieldByName("curve")->message_type()->full_name(), "CurveDataEx");
    for (const char* name : {"is_modifiable", "hide_value", "is_negative", "unit", "fractional_digits",
                             "treat_as_boolean"}) {
        EXPECT_EQ(optionCount(record->FindFieldByName(name)), 0) << name;
    }
}

TEST(CarSetupSchema, EmptyTreesWriteNoBytes) {
    EXPECT_EQ(CarSetupData().SerializeAsString(), "");
    EXPECT_EQ(CarSetupDataLimits().SerializeAsString(), "");
    EXPECT_EQ(CarSetupDataUnits().SerializeAsString(), "");

    CarSetupDataLimits limits;
    ASSERT_TRUE(limits.ParseFromString(""));
    EXPECT_FALSE(limits.use_single_compound());
    EXPECT_FALSE(limits.mechanical_balance().brakes().front_bias().is_modifiable());
}

TEST(CarSetupSchema, SettingRecordWritesFieldsInNumberOrder) {
    SetupSettingLimits record;
    record.set_step(0.5f);
    record.set_min(2.0f);
    record.set_max(8.0f);
    record.set_lut("a.curve");
    record.mutable_curve();
    record.set_is_modifiable(true);
    record.set_hide_value(true);
    record.set_is_negative(true);
    record.set_unit("mm");
    record.set_fractional_digits(-1);
    record.set_treat_as_boolean(true);

    const std::string expected = bytes({0x0D}) + floatBytes(0.5f) + bytes({0x15}) + floatBytes(2.0f) +
                                 bytes({0x1D}) + floatBytes(8.0f) + bytes({0x20, 0x01, 0x28, 0x01}) +
                                 bytes({0x32, 0x07}) + "a.curve" + bytes({0x3A, 0x02}) + "mm" +
                                 bytes({0x40, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}) +
                                 bytes({0x4A, 0x00, 0x50, 0x01, 0x58, 0x01});
    EXPECT_EQ(record.SerializeAsString(), expected);

    CarSetupDataLimits limits;
    limits.mutable_fuel_strategy()->mutable_fuel()->set_max(100.0f);
    limits.set_use_single_compound(true);
    EXPECT_EQ(wireNumbers(limits.SerializeAsString()), (std::vector<int>{7, 100}));
    const std::string wire = limits.SerializeAsString();
    EXPECT_EQ(wire.substr(wire.size() - 3), bytes({0xA0, 0x06, 0x01}));
}

TEST(CarSetupSchema, UnitsWriteInNumberOrderNotDeclarationOrder) {
    CarSetupDataUnits units;
    units.set_use_single_compound("abc");
    EXPECT_EQ(units.SerializeAsString(), bytes({0xA2, 0x06, 0x03}) + "abc");

    DifferentialSettingsUnits differential;
    for (int i = 0; i < DifferentialSettingsUnits::descriptor()->field_count(); ++i) {
        differential.GetReflection()->SetString(&differential, DifferentialSettingsUnits::descriptor()->field(i),
                                                "u");
    }
    EXPECT_EQ(wireNumbers(differential.SerializeAsString()), (std::vector<int>{1, 2, 3, 4, 5, 6}));

    // Empty entries of a list are written; an empty singular text is not.
    BrakeSettingUnits brakes;
    brakes.add_brake_ducts("");
    brakes.add_brake_ducts("");
    brakes.set_front_bias("");
    EXPECT_EQ(brakes.SerializeAsString(), bytes({0x1A, 0x00, 0x1A, 0x00}));
}

TEST(CarSetupSchema, SetupFloatListsArePackedAndReadEitherWay) {
    CarSetupData setup;
    setup.mutable_aero()->add_collar_positions_mm(1.5f);
    setup.mutable_aero()->add_collar_positions_mm(-2.0f);
    EXPECT_EQ(setup.aero().SerializeAsString(), bytes({0x0A, 0x08}) + floatBytes(1.5f) + floatBytes(-2.0f));

    AeroSettings unpacked;
    ASSERT_TRUE(unpacked.ParseFromString(bytes({0x0D}) + floatBytes(1.5f) + bytes({0x0D}) + floatBytes(-2.0f)));
    ASSERT_EQ(unpacked.collar_positions_mm_size(), 2);
    EXPECT_EQ(unpacked.collar_positions_mm(1), -2.0f);
}

TEST(CarSetupSchema, InvalidUtf8FailsTheWholeParse) {
    const std::string bad = bytes({0xFF});
    struct Case {
        google::protobuf::Message* message;
        std::string wire;
    };
    CarSetupData setup;
    SetupSettingLimits lut;
    SetupSettingLimits unit;
    CarSetupDataUnits units;
    FuelStrategySettingUnits fuel;
    const Case cases[] = {
        {&setup, bytes({0x4A, 0x01}) + bad},  // final_state_name
        {&lut, bytes({0x32, 0x01}) + bad},
        {&unit, bytes({0x3A, 0x01}) + bad},
        {&units, bytes({0xA2, 0x06, 0x01}) + bad},
        {&fuel, bytes({0x0A, 0x01}) + bad},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(c.message->ParseFromString(c.wire)) << c.message->GetTypeName();
    }
}

TEST(CarSetupSchema, ProtocFixturesRoundTrip) {
    qv::test::expectProtocRoundTrip("CarSetupData", "CarSetup.proto", R"pb(
        mechanical_balance {
          arbs: [ 3, 4 ]
          steer_ratio: 12.5
          brakes { front_bias: 57.5 brake_ducts: [ 1, 2 ] }
          differential { power: 0.4 coast_ramp_deg: 45 friction_faces: 8 }
        }
        suspensions { wheel_rate: 120000 bump_stop_up { range: 0.01 rate: 500000 } helper_range: 0.002 }
        dampers { slow_bump: 3 fast_rebound: 4500 }
        alignments { pressure: 26.5 camber: -3.2 toe: 0.1 static_camber: -2.9 compound: 1 }
        electronics { tc1: 2 esc: 1 ebb: 3 ers_heat_charging: 1 }
        aero { collar_positions_mm: [ 10, 11, 12, 13 ] front_wing_angle: 4 }
        fuel_strategy { fuel: 55 }
        final_state_name: "content/cars/a/final.carfinalstate"
        version: 1
        is_setup_shared: true
    )pb");
    qv::test::expectProtocRoundTrip("CarSetupDataLimits", "CarSetupLimits.proto", R"pb(
        mechanical_balance { brakes { front_bias { step: 0.5 min: 50 max: 70 is_modifiable: true unit: "%" } } }
        suspensions { bump_stop_down { rate { lut: "content/curves/x.curve" curve { points { t: 1 value: 2 } } } } }
        electronics { ebb { hide_value: true is_negative: true fractional_digits: -2 treat_as_boolean: true } }
        aero { collar_positions { max: 30 } collar_positions { max: 31 } }
        use_single_compound: true
    )pb");
}

}  // namespace
