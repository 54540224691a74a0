#include <google/protobuf/descriptor.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Options.pb.h"
#include "TyresData.pb.h"
#include "qvProtobuf/DescriptorWalk.h"
#include "qvProtobuf/ProtocRoundTrip.h"

namespace {

using google::protobuf::FieldDescriptor;
using qv::test::bytes;
using qv::test::floatBytes;

TEST(TyresDataSchema, FileFrameAndDeclarationOrder) {
    const auto* file = TyresCompoundData::descriptor()->file();
    EXPECT_EQ(qv::test::dependencyNames(file), (std::vector<std::string>{"Options.proto", "Customization.proto"}));
    ASSERT_EQ(file->enum_type_count(), 1);
    EXPECT_EQ(file->enum_type(0), TyreGeneratorSection_descriptor());
    std::vector<std::string> messages;
    for (int i = 0; i < file->message_type_count(); ++i) messages.push_back(file->message_type(i)->name());
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "TyreInitializerData", "TyreCompoundGeneratorGeneralData",
                            "TyreCompoundGeneratorThermalData", "TyreCompoundGeneratorSpeedSensitivityData",
                            "TyreCompoundGeneratorData", "TyresPressureData", "RollingResistanceData",
                            "TyresGrooveData", "TyresCamberData", "TyresSpeedSensitivityData", "TyresThermalPatchData",
                            "TyresModelData", "TyresData", "TyresCompoundData"}));
    EXPECT_EQ(qv::test::expectAllMessagesRegistered("TyresData.proto"), 14);

    EXPECT_EQ(TyresData::DampingMode_descriptor()->value_count(), 2);
    EXPECT_EQ(static_cast<int>(TyresData::hystereticPelko), 2);
    EXPECT_FALSE(TyresData::DampingMode_IsValid(1));
    EXPECT_EQ(TyresCompoundData::descriptor()->FindFieldByName("tyre_compound")->enum_type()->full_name(),
              "PhysicsTyreCompound");

    const auto* general = TyreCompoundGeneratorGeneralData::descriptor();
    EXPECT_EQ(general->field_count(), 96);
    EXPECT_EQ(general->FindFieldByNumber(12), nullptr);
    EXPECT_EQ(general->FindFieldByNumber(23), nullptr);
    EXPECT_EQ(TyreInitializerData::descriptor()->FindFieldByNumber(5), nullptr);
    EXPECT_EQ(qv::test::declaredNumbers(TyresCompoundData::descriptor()),
              (std::vector<int>{1, 2, 21, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

// Every float prints with "%.5f", every curve path names a ".curve" file that may be empty, the
// generator container hides its three fields from modders; nothing else carries an option.
TEST(TyresDataSchema, EditorOptions) {
    int curves = 0;
    qv::test::forEachField(TyresCompoundData::descriptor()->file(), [&](const FieldDescriptor* field) {
        SCOPED_TRACE(field->full_name());
        EXPECT_FALSE(field->is_repeated());
        EXPECT_EQ(field->containing_oneof(), nullptr);
        const auto& options = field->options();
        if (field->type() == FieldDescriptor::TYPE_FLOAT) {
            EXPECT_EQ(qv::test::optionCount(field), 1);
            EXPECT_EQ(options.GetExtension(format), "%.5f");
        } else if (field->type() == FieldDescriptor::TYPE_STRING && field->containing_type() != TyresCompoundData::descriptor()) {
            ++curves;
            EXPECT_EQ(qv::test::optionCount(field), 3);
            EXPECT_EQ(options.GetExtension(stringSubtype), StringSubtype_ContentPath);
            EXPECT_EQ(options.GetExtension(pathExtension), ".curve");
            EXPECT_TRUE(options.GetExtension(isNullable));
        } else if (field->containing_type() == TyreCompoundGeneratorData::descriptor()) {
            EXPECT_EQ(qv::test::optionCount(field), 1);
            EXPECT_TRUE(options.GetExtension(hideForModders));
        } else {
            EXPECT_EQ(qv::test::optionCount(field), 0);
        }
    });
    EXPECT_EQ(curves, 7);
}

TEST(TyresDataSchema, WireFormOfACompound) {
    TyresCompoundData compound;
    compound.set_name("Soft");
    compound.set_tyre_compound(static_cast<PhysicsTyreCompound>(2));
    compound.mutable_tyredata()->set_progressive_rate(1.5f);
    compound.mutable_tyredata()->set_dampingmode(TyresData::hystereticPelko);
    compound.mutable_modeldata()->set_use_slip_falloff(true);
    EXPECT_EQ(compound.SerializeAsString(), bytes({0x0A, 0x04, 'S', 'o', 'f', 't', 0x1A, 0x09, 0xE8, 0x01, 0x02, 0xE5,
                                                   0x12}) +
                                                floatBytes(1.5f) + bytes({0x22, 0x03, 0xF8, 0x04, 0x01, 0xA8, 0x01, 0x02}));

    // An undeclared damping mode survives; a bad name fails the whole compound.
    TyresData data;
    ASSERT_TRUE(data.ParseFromString(bytes({0xE8, 0x01, 0x01})));
    EXPECT_EQ(static_cast<int>(data.dampingmode()), 1);
    EXPECT_FALSE(TyresCompoundData().ParseFromString(bytes({0x12, 0x01, 0xFF})));
    EXPECT_FALSE(TyresCompoundData().ParseFromString(bytes({0x22, 0x03, 0x72, 0x01, 0xFF})));  // modelData.wearCurve
}

TEST(TyresDataSchema, ProtocFixtureRoundTrips) {
    qv::test::expectProtocRoundTrip("TyresCompoundData", "TyresData.proto", R"pb(
        name: "Medium" shortName: "M"
        tyreData { width: 0.305 radius: 0.34 rate: 260000 progressive_rate: 20000 treadHeightMM: 8 FlatSpotK: 0.2
                   dampingMode: hystereticPelko deflectionDampingFactor: 3 }
        modelData { Dy0: 1.6 Fz0: 4000 new_combined: true use_sr_limit: true wearCurve: "content/tyres/wear.curve"
                    falloff_x_shape: 1.1 }
        thermalData { density: 1100 rolling_factor: 1.2 thermalPerformanceCurve: "content/tyres/perf.curve" }
        pressureData { idealPressure: 27 pressureSpringCurve: "" }
        camberData { dcamber1_x: -0.5 }
        speedSensitivity { mu0T: 0.5 use_master_curve: true t_shift_sens: 2 friction_master_curve: "content/tyres/m.curve" }
        rollingResistance { rr0: 0.01 }
        grooveData { grooveSRFactor: 0.2 }
        pressure: 26
        init_data { width: 305 pressure: 2.1 }
    )pb");
    qv::test::expectProtocRoundTrip("TyreCompoundGeneratorData", "TyresData.proto", R"pb(
        general_data { contact_patch_magic: 1 dy_scale: 1.05 fy_scale_SR: 0.3 wear_curve: "w.curve" falloff_x_shape: 2 }
        thermal_data { termal_conductivity: 0.3 thermal_performance_curve: "t.curve" }
        speed_sens_data { t_ref_mut1x: 90 }
    )pb");
}

}  // namespace
