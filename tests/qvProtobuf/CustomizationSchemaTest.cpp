// Customization.proto: file frame and declaration order, editor annotations, wire form,
// map fields, choices, merge and clear, and a round trip through protoc.

#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/stubs/logging.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Customization.pb.h"
#include "Options.pb.h"
#include "qvProtobuf/ProtocRoundTrip.h"
#include "qvProtobuf/RecordSchemaTestSupport.h"

namespace {

namespace pb = google::protobuf;
using qv::test::fromHex;
using qv::test::hexOf;
using qv::test::wireOf;

const char* const kFile = "Customization.proto";

const pb::FileDescriptor* customizationFile() {
    return pb::DescriptorPool::generated_pool()->FindFileByName(kFile);
}

template <typename Visit>
void forEachMessage(const pb::FileDescriptor* file, Visit visit) {
    auto walk = [&](const auto& self, const pb::Descriptor* message) -> void {
        visit(message);
        for (int i = 0; i < message->nested_type_count(); ++i) self(self, message->nested_type(i));
    };
    for (int i = 0; i < file->message_type_count(); ++i) walk(walk, file->message_type(i));
}

template <typename Visit>
void forEachField(const pb::FileDescriptor* file, Visit visit) {
    forEachMessage(file, [&](const pb::Descriptor* message) {
        for (int i = 0; i < message->field_count(); ++i) visit(message->field(i));
    });
}

// Numbers of the options a field carries, known extensions and unknown fields alike.
std::set<int> optionNumbers(const pb::FieldDescriptor* field) {
    std::set<int> numbers;
    std::vector<const pb::FieldDescriptor*> set;
    field->options().GetReflection()->ListFields(field->options(), &set);
    for (const auto* option : set) numbers.insert(option->number());
    const auto& unknown = field->options().unknown_fields();
    for (int i = 0; i < unknown.field_count(); ++i) numbers.insert(unknown.field(i).number());
    return numbers;
}

std::string deterministic(const pb::Message& message) {
    std::string out;
    {
        pb::io::StringOutputStream stream(&out);
        pb::io::CodedOutputStream coded(&stream);
        coded.SetSerializationDeterministic(true);
        message.SerializeToCodedStream(&coded);
    }
    return out;
}

// Collects what the protobuf runtime logs while it is alive.
class CapturedProtobufLog {
public:
    CapturedProtobufLog() : previous_(pb::SetLogHandler(&CapturedProtobufLog::handle)) { lines().clear(); }
    ~CapturedProtobufLog() { pb::SetLogHandler(previous_); }
    CapturedProtobufLog(const CapturedProtobufLog&) = delete;
    CapturedProtobufLog& operator=(const CapturedProtobufLog&) = delete;

    std::string text() const {
        std::string all;
        for (const auto& line : lines()) all += line + "\n";
        return all;
    }

private:
    static std::vector<std::string>& lines() {
        static std::vector<std::string> captured;
        return captured;
    }
    static void handle(pb::LogLevel, const char*, int, const std::string& message) { lines().push_back(message); }

    pb::LogHandler* previous_;
};

// ---------------------------------------------------------------------------------------------
// The file as a whole

TEST(CustomizationSchema, RegistersWithImportsInOrderAndItsDescriptorSize) {
    const auto* file = customizationFile();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->syntax(), pb::FileDescriptor::SYNTAX_PROTO3);
    EXPECT_EQ(file->package(), "");
    EXPECT_EQ(file->service_count(), 0);
    EXPECT_EQ(file->extension_count(), 0);

    std::vector<std::string> imports;
    for (int i = 0; i < file->dependency_count(); ++i) imports.push_back(file->dependency(i)->name());
    EXPECT_EQ(imports, (std::vector<std::string>{"Math.proto", "LogicScene.proto", "Scene.proto", "Options.proto",
                                                 "google/protobuf/descriptor.proto",
                                                 "google/protobuf/any.proto"}));

    pb::FileDescriptorProto proto;
    file->CopyTo(&proto);
    EXPECT_FALSE(proto.has_options());
    // Any field added, dropped, renamed or re-annotated moves this number.
    EXPECT_EQ(proto.ByteSizeLong(), 36780u);
}

TEST(CustomizationSchema, DeclaresMessagesAndEnumsInFileOrder) {
    const auto* file = customizationFile();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(qv::test::messageNames(file),
              (std::vector<std::string>{
                  "MultilayerChannelCustomization", "SinglelayerChannelCustomization", "CustomizableMaterial",
                  "DesignData", "PhysicsTyreCompoundGeneratorData", "TyreCompoundData", "BrandData",
                  "TyreTexturesData", "TyreMeshData", "RimMeshData", "CarPartData", "CarKitData", "MaterialFinish",
                  "OemMultilayerColorData", "OemSinglelayerColorData", "GraphicsCompoundData", "FinalCompoundData",
                  "CompatibleTyresData", "CompatibleRimData", "CompatiblePartData", "CarDesignData",
                  "MultilayerChannelCustomizationState", "MultilayerMaterialCustomizationState",
                  "SinglelayerChannelCustomizationState", "SinglelayerMaterialCustomizationState",
                  "CarPartCustomizationState", "MechanicalCarPresetData", "NumberDecalIndexes",
                  "VisualCarPresetData", "CarCustomizationData", "CarFinalStates", "CarFinalStateData",
                  "ExternalLiveryData", "FinalStateExport", "Consumable_Body", "Consumable_Generic",
                  "Consumable_Tyreset", "CarConsumableStatus", "UpdateConsumable", "DriverPartData",
                  "DriverKitData", "DriverPresetData", "DriverPartCustomizationState", "VisualDriverPresetData",
                  "DriverFinalStates", "DriverFinalStateData", "DriverFinalState_StreetData",
                  "DriverFinalState_RacingData", "DriverFinalStateEditorPartData", "DriverFinalStateEditorData"}));
    EXPECT_EQ(qv::test::enumNames(file),
              (std::vector<std::string>{
                  "CustomizationResult", "ChannelCustomizationMode", "ChannelCustomizationEnum",
                  "PhysicsTyreCompound", "ModdedTyreCompound", "TyreCompound", "CarCustomizationCategory",
                  "DriverMainStreetPartType", "DriverHeadAdditiveStreetPartType",
                  "DriverHandsAdditiveStreetPartType", "DriverTorsoAdditiveStreetPartType",
                  "DriverMainRacingPartType", "DriverAdditiveRacingPartType", "DriverPartType"}));

    int messages = 0;
    int mapEntries = 0;
    int packedNumbers = 0;
    std::vector<std::string> nestedEnums;
    std::vector<std::string> oneofs;
    forEachMessage(file, [&](const pb::Descriptor* message) {
        ++messages;
        if (message->options().map_entry()) ++mapEntries;
        for (int i = 0; i < message->enum_type_count(); ++i) nestedEnums.push_back(message->enum_type(i)->full_name());
        for (int i = 0; i < message->oneof_decl_count(); ++i) oneofs.push_back(message->oneof_decl(i)->full_name());
        for (int i = 0; i < message->field_count(); ++i) {
            if (message->field(i)->is_packed()) ++packedNumbers;
        }
    });
    EXPECT_EQ(messages, 105);
    EXPECT_EQ(mapEntries, 24);
    EXPECT_EQ(packedNumbers, 4);
    EXPECT_EQ(nestedEnums, (std::vector<std::string>{"CustomizableMaterial.Key", "CarPartData.LumirankPart.InfoCycle",
                                                     "CarPartData.GearBoxPart.ShifterBlendingType",
                                                     "CompatiblePartData.AttachmentType",
                                                     "DriverPartData.AttachmentType"}));
    EXPECT_EQ(oneofs, (std::vector<std::string>{"CustomizableMaterial.material", "CarPartData.specialization",
                                                "DriverFinalStateData.driver"}));
}

TEST(CustomizationSchema, NestedTypesFollowTheirDeclarationAndMapFieldPlaces) {
    EXPECT_EQ(qv::test::nestedTypeNames(CarCustomizationData::descriptor()),
              (std::vector<std::string>{"Global", "MultilayerColorsEntry", "SinglelayerColorsEntry", "CarPartsEntry",
                                        "CarDesignsEntry", "DesignsEntry", "CompatiblePartsEntry", "VisualsEntry",
                                        "CompatibleRimsEntry", "RimsEntry", "KitsEntry", "CompatibleTyresEntry",
                                        "TyresEntry", "Set", "Part", "PartSetsEntry"}));
    EXPECT_EQ(qv::test::nestedTypeNames(CarCustomizationData_Global::descriptor()),
              (std::vector<std::string>{"ChannelPresetsEntry", "MechanicalsEntry", "TyresTexturesEntry"}));
    EXPECT_EQ(qv::test::nestedTypeNames(CarPartData::descriptor()),
              (std::vector<std::string>{"NoSpecialization", "LightPart", "SuspensionPart", "DigitalDashPart",
                                        "AnalogDashPart", "LumirankPart", "EnginePart", "TurboPart", "GearBoxPart",
                                        "ExhaustPart", "CarLogicPartData"}));
    EXPECT_EQ(qv::test::nestedTypeNames(CarPartData_LumirankPart::descriptor()),
              (std::vector<std::string>{"Rules", "Input", "Output"}));
    EXPECT_EQ(qv::test::nestedTypeNames(DriverFinalState_StreetData::descriptor()),
              (std::vector<std::string>{"SteetCustomTexturesEntry"}));

    // Map entries carry key = 1 and value = 2 and the map-entry option.
    const auto* entry = CarCustomizationData_Global::descriptor()->FindNestedTypeByName("TyresTexturesEntry");
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->options().map_entry());
    EXPECT_EQ(entry->FindFieldByNumber(1)->type(), pb::FieldDescriptor::TYPE_INT32);
    EXPECT_EQ(entry->FindFieldByNumber(2)->type(), pb::FieldDescriptor::TYPE_STRING);
}

TEST(CustomizationSchema, DeclarationOrderDiffersFromWireOrder) {
    EXPECT_EQ(qv::test::declaredNumbers(CarFinalStateData::descriptor()),
              (std::vector<int>{1, 2, 10, 20, 30, 50, 70, 71, 72, 74, 51, 52}));

    CarFinalStateData state;
    state.set_car_data("c");
    state.set_actor_data("a");
    state.mutable_body();
    state.mutable_rims();
    state.add_parts();
    (*state.mutable_custom_textures())["k"] = "v";
    state.set_performance_index(1.0f);
    state.set_ballast(1);
    state.set_restrictor(1.0f);
    state.set_default_car_number(7);
    state.mutable_number_decal_indexes();
    state.mutable_livery_linker();
    pb::UnknownFieldSet wire;
    ASSERT_TRUE(wire.ParseFromString(state.SerializeAsString()));
    std::vector<int> numbers;
    for (int i = 0; i < wire.field_count(); ++i) numbers.push_back(wire.field(i).number());
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 10, 20, 30, 50, 51, 52, 70, 71, 72, 74}));

    // The choice stands between car_lighting_functions and is_optional; is_external comes first.
    const auto* material = CustomizableMaterial::descriptor();
    EXPECT_EQ(qv::test::declaredNumbers(material),
              (std::vector<int>{202, 1, 2, 3, 20, 200, 13, 201, 21, 6, 7, 9, 11, 12}));
    EXPECT_EQ(material->FindFieldByName("singlelayer")->containing_oneof()->name(), "material");
}

TEST(CustomizationSchema, EnumsKeepTheirDeclarationOrderAndNumbers) {
    const auto* compounds = TyreCompound_descriptor();
    ASSERT_EQ(compounds->value_count(), 121);
    EXPECT_EQ(compounds->value(0)->name(), "TyreCompound_Racing_Michelin_Cup");
    EXPECT_EQ(compounds->value(35)->name(), "TyreCompound_Racing_Bridgestone_F1_Slick");
    auto follows = [&](const char* earlier, const char* later) {
        const auto* a = compounds->FindValueByName(earlier);
        const auto* b = compounds->FindValueByName(later);
        return a && b && a->index() + 1 == b->index();
    };
    EXPECT_TRUE(follows("TyreCompound_Racing_Pirelli_F1_Wet", "TyreCompound_Racing_Pirelli_F1_SuperSoft_2026"));
    EXPECT_TRUE(follows("TyreCompound_Racing_Bridgestone_F1_Hard", "TyreCompound_Hypercar_Pirelli_Trofeo"));
    EXPECT_TRUE(follows("TyreCompound_Eco_Pirelli", "TyreCompound_Eco_Generic"));
    EXPECT_TRUE(follows("TyreCompound_Special_Pirelli", "TyreCompound_Special_Pirelli_2"));
    EXPECT_EQ(compounds->value(120)->number(), 5010);
    std::set<int> distinct;
    for (int i = 0; i < compounds->value_count(); ++i) distinct.insert(compounds->value(i)->number());
    EXPECT_EQ(distinct.size(), 121u);

    EXPECT_EQ(qv::test::valueNumbers(DriverPartType_descriptor()),
              (std::vector<int>{0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 100, 101, 103, 104, 102, 105}));
    EXPECT_EQ(qv::test::valueNumbers(PhysicsTyreCompound_descriptor()),
              (std::vector<int>{0, 1, 2, 3, 21, 31, 102, 201, 202, 203, 204, 205}));
    EXPECT_EQ(ModdedTyreCompound_descriptor()->value_count(), 10);
    EXPECT_EQ(CustomizableMaterial_Key_descriptor()->value(0)->name(), "None");
    EXPECT_EQ(CustomizableMaterial_Key_descriptor()->value_count(), 11);
}

// ---------------------------------------------------------------------------------------------
// Editor annotations

TEST(CustomizationSchema, EditorAnnotationsHaveTheirCountsAndRules) {
    const auto* file = customizationFile();
    ASSERT_NE(file, nullptr);
    std::map<int, int> counts;
    int contentPaths = 0;
    int nullableWithoutExtension = 0;
    int extensionWithoutSubtype = 0;
    int unpairedLimits = 0;
    std::set<std::string> extensions;
    std::vector<std::string> meshPathsWithoutNullable;
    forEachField(file, [&](const pb::FieldDescriptor* field) {
        const auto numbers = optionNumbers(field);
        for (int number : numbers) ++counts[number];
        const auto& options = field->options();
        if (options.HasExtension(stringSubtype)) {
            EXPECT_EQ(options.GetExtension(stringSubtype), StringSubtype_ContentPath) << field->full_name();
            EXPECT_EQ(field->type(), pb::FieldDescriptor::TYPE_STRING) << field->full_name();
            ++contentPaths;
        }
        if (options.HasExtension(pathExtension)) {
            extensions.insert(options.GetExtension(pathExtension));
            if (!options.HasExtension(stringSubtype)) ++extensionWithoutSubtype;
            if (!options.HasExtension(isNullable)) meshPathsWithoutNullable.push_back(field->full_name());
        } else if (options.HasExtension(isNullable)) {
            ++nullableWithoutExtension;
        }
        if (options.HasExtension(limit_min) != options.HasExtension(limit_max)) ++unpairedLimits;
        if (options.HasExtension(limit_min)) {
            EXPECT_EQ(options.GetExtension(limit_min), 0.0f);
            EXPECT_EQ(options.GetExtension(limit_max), 1.0f);
        }
        if (options.HasExtension(vectorSubtype)) {
            EXPECT_EQ(options.GetExtension(vectorSubtype), VectorSubtype_Color);
        }
        if (options.HasExtension(description_field_number)) {
            EXPECT_EQ(options.GetExtension(description_field_number), 1);
        }
        if (options.HasExtension(tooltip)) {
            const std::string& text = options.GetExtension(tooltip);
            EXPECT_FALSE(text.empty() || text.back() == '\n') << field->full_name();
        }
    });
    // Every annotation is one of the registered options, none is left unparsed.
    EXPECT_EQ(counts, (std::map<int, int>{{50000, 87}, {50006, 76}, {50018, 71}, {50014, 55}, {50011, 17},
                                          {50012, 17}, {50002, 11}, {50021, 7}, {50017, 5}, {50020, 5},
                                          {50025, 4}, {50007, 3}, {50001, 3}}));
    EXPECT_EQ(contentPaths, 87);
    EXPECT_EQ(extensions.size(), 28u);
    EXPECT_EQ(extensionWithoutSubtype, 0);
    EXPECT_EQ(nullableWithoutExtension, 0);
    EXPECT_EQ(unpairedLimits, 0);
    EXPECT_EQ(meshPathsWithoutNullable,
              (std::vector<std::string>{"TyreMeshData.mesh_path", "RimMeshData.left_mesh_path",
                                        "RimMeshData.right_mesh_path", "RimMeshData.left_blur_mesh_path",
                                        "RimMeshData.right_blur_mesh_path"}));

    // A tooltip of several lines is one string with line feeds between the lines.
    const auto& finishKey = MaterialFinish::descriptor()->FindFieldByName("key")->options();
    EXPECT_EQ(finishKey.GetExtension(tooltip),
              "This table is for the UI only, offers material presets for carpaint colours for the player,\n"
              "will not be used in content custom files");
    const auto* channel = SinglelayerMaterialCustomizationState::descriptor()->FindFieldByName("channel_state");
    EXPECT_TRUE(channel->options().GetExtension(open_as_default));
    const auto* primary = CustomizableMaterial_Multilayer::descriptor()->FindFieldByName("primary_channel");
    ASSERT_TRUE(primary->options().HasExtension(open_as_default));
    EXPECT_FALSE(primary->options().GetExtension(open_as_default));
}

// ---------------------------------------------------------------------------------------------
// Wire form

struct GoldenCase {
    const char* what;
    std::function<std::string()> wire;
    const char* hex;
};

TEST(CustomizationSchema, WritesTheGoldenBytes) {
    const std::vector<GoldenCase> cases = {
        {"BrandData.brand",
         [] {
             BrandData m;
             m.set_brand("abc");
             return m.SerializeAsString();
         },
         "0A 03 61 62 63"},
        {"BrandData.foundation_year -1",
         [] {
             BrandData m;
             m.set_foundation_year(-1);
             return m.SerializeAsString();
         },
         "18 FF FF FF FF FF FF FF FF FF 01"},
        {"MaterialFinish.roughness 0.5",
         [] {
             MaterialFinish m;
             m.set_roughness(0.5f);
             return m.SerializeAsString();
         },
         "25 00 00 00 3F"},
        // The library writes a float holding -0.0 (its bits are not all zero).
        {"MaterialFinish.roughness -0.0",
         [] {
             MaterialFinish m;
             m.set_roughness(-0.0f);
             return m.SerializeAsString();
         },
         "25 00 00 00 80"},
        {"MultilayerChannelCustomization metalness before roughness",
         [] {
             MultilayerChannelCustomization m;
             m.set_allow_roughness_picker(true);
             m.set_allow_metalness_picker(true);
             return m.SerializeAsString();
         },
         "60 01 68 01"},
        {"CustomizableMaterial.car_lighting_functions packed, is_external last",
         [] {
             CustomizableMaterial m;
             m.set_is_external(true);
             m.set_slot("a");
             m.add_car_lighting_functions(CarLightingFunction_light_lowbeam);
             m.add_car_lighting_functions(CarLightingFunction_light_highbeam);
             return m.SerializeAsString();
         },
         "0A 01 61 AA 01 02 01 02 D0 0C 01"},
        {"CarPartData.no_specialization empty",
         [] {
             CarPartData m;
             m.mutable_no_specialization();
             return m.SerializeAsString();
         },
         "AA 03 00"},
        {"CarPartData two-byte tags",
         [] {
             CarPartData m;
             m.mutable_light();
             m.add_logic_parts();
             m.set_brand("x");
             m.set_is_gforce_influenced(true);
             m.set_is_temperature_influenced(true);
             m.set_shadow_decal_ao_intensity(0.5f);
             return m.SerializeAsString();
         },
         "B2 04 00 B2 06 00 CA 06 01 78 C0 0C 01 C8 0C 01 CD 22 00 00 00 3F"},
        {"CarPartData.digital_dash / exhaust tags",
         [] {
             CarPartData a;
             a.mutable_digital_dash();
             CarPartData b;
             b.mutable_exhaust();
             return a.SerializeAsString() + b.SerializeAsString();
         },
         "B2 03 00 A2 05 00"},
        {"CarKitData",
         [] {
             CarKitData m;
             m.set_brand("a");
             m.add_car_part_paths("b");
             return m.SerializeAsString();
         },
         "52 01 62 CA 06 01 61"},
        {"TyreCompoundData Lindra / Mod_10",
         [] {
             TyreCompoundData a;
             a.set_tyre_compound(TyreCompound_Supercar_Pirelli_Lindra);
             TyreCompoundData b;
             b.set_tyre_compound(TyreCompound_Mod_10);
             return a.SerializeAsString() + b.SerializeAsString();
         },
         "08 3D 08 92 27"},
        {"CompatibleTyresData physic before graphic",
         [] {
             CompatibleTyresData m;
             m.add_graphic_compounds()->set_tyre_compound(TyreCompound_Road_Pirelli);
             m.add_physic_compounds()->set_tyre_compound(TyreCompound_Road_Pirelli);
             return m.SerializeAsString();
         },
         "12 03 08 AD 02 1A 03 08 AD 02"},
        {"TyreTexturesData.brand",
         [] {
             TyreTexturesData m;
             m.set_brand("x");
             return m.SerializeAsString();
         },
         "B2 06 01 78"},
        {"TyreMeshData.shadow_decal_scale_z_m",
         [] {
             TyreMeshData m;
             m.set_shadow_decal_scale_z_m(1.0f);
             return m.SerializeAsString();
         },
         "55 00 00 80 3F"},
        {"RimMeshData.physics_part_paths",
         [] {
             RimMeshData m;
             m.add_physics_part_paths("a");
             return m.SerializeAsString();
         },
         "AA 06 01 61"},
        {"FinalCompoundData.rear_tyre_data_paths is one string",
         [] {
             FinalCompoundData m;
             m.set_rear_tyre_data_paths("a");
             return m.SerializeAsString();
         },
         "1A 01 61"},
        {"CompatibleRimData offset and empty showroom_data",
         [] {
             CompatibleRimData m;
             m.set_front_offset_m(0.05f);
             m.mutable_showroom_data();
             return m.SerializeAsString();
         },
         "15 CD CC 4C 3D 52 00"},
        {"CompatiblePartData",
         [] {
             CompatiblePartData m;
             m.set_attachment_type(CompatiblePartData::AttachmentType_Additive);
             m.mutable_attachment_relative_transform();
             m.mutable_showroom_data();
             m.add_optional_car_animation_override();
             return m.SerializeAsString();
         },
         "10 01 2A 00 32 00 5A 00"},
        {"CompatiblePartData animations",
         [] {
             CompatiblePartData_CarAnimation a;
             a.set_car_animation_type(CarAnimationType_Hood);
             CompatiblePartData_OptionalCarAnimation b;
             b.mutable_animation();
             return a.SerializeAsString() + b.SerializeAsString();
         },
         "08 01 1A 00"},
        {"MechanicalCarPresetData.ignored_performance_modes [-1]",
         [] {
             MechanicalCarPresetData m;
             m.add_ignored_performance_modes(-1);
             return m.SerializeAsString();
         },
         "7A 0A FF FF FF FF FF FF FF FF FF 01"},
        {"CarCustomizationData tags 2000 and 31",
         [] {
             CarCustomizationData m;
             m.add_oem_compatible_rims("");
             m.add_tyre_compounds(TyreCompound_Racing_Michelin_Cup_Wet);
             return m.SerializeAsString();
         },
         "FA 01 01 01 82 7D 00"},
        {"Consumable_Body odometer before identity",
         [] {
             Consumable_Body m;
             m.set_hundred_meters(123);
             m.mutable_pguid()->set_a(1);
             return m.SerializeAsString();
         },
         "A0 01 7B A2 06 02 08 01"},
        {"Consumable_Body fuel / front_damage",
         [] {
             Consumable_Body a;
             a.set_fuel(1.0f);
             Consumable_Body b;
             b.set_front_damage(-1);
             return a.SerializeAsString() + b.SerializeAsString();
         },
         "C5 02 00 00 80 3F 08 FF FF FF FF FF FF FF FF FF 01"},
        {"CarConsumableStatus with empty body",
         [] {
             CarConsumableStatus m;
             m.mutable_body();
             return m.SerializeAsString();
         },
         "0A 00"},
        {"map entry with empty key and value",
         [] {
             CarCustomizationData m;
             (*m.mutable_part_sets())[""];
             (*m.mutable_global()->mutable_tyres_textures())[0];
             return m.SerializeAsString();
         },
         "CA 01 04 0A 00 12 00 A2 1F 06 4A 04 08 00 12 00"},
    };
    for (const auto& c : cases) EXPECT_EQ(hexOf(c.wire()), c.hex) << c.what;
}

TEST(CustomizationSchema, EmptyRecordsWriteNothingAndReadAsDefaults) {
    EXPECT_EQ(CarCustomizationData().ByteSizeLong(), 0u);
    EXPECT_EQ(FinalStateExport().ByteSizeLong(), 0u);
    EXPECT_EQ(DriverFinalStateData().ByteSizeLong(), 0u);
    EXPECT_EQ(UpdateConsumable().ByteSizeLong(), 0u);

    CarFinalStateData parsed;
    parsed.set_car_data("stale");
    ASSERT_TRUE(parsed.ParseFromString(""));
    std::string report;
    EXPECT_TRUE(qv::test::sameMessage(parsed, CarFinalStateData::default_instance(), &report)) << report;
    EXPECT_FALSE(parsed.has_body());
    EXPECT_EQ(parsed.body().path(), "");
    EXPECT_EQ(parsed.body().pguid().a(), 0u);
}

TEST(CustomizationSchema, ReadsBothListFormsAndLaterValues) {
    CustomizableMaterial material;
    ASSERT_TRUE(material.ParseFromString(fromHex("A8 01 01 A8 01 02")));
    EXPECT_EQ(material.car_lighting_functions_size(), 2);
    ASSERT_TRUE(material.ParseFromString(fromHex("AA 01 01 01 A8 01 02")));
    ASSERT_EQ(material.car_lighting_functions_size(), 2);
    EXPECT_EQ(material.car_lighting_functions(1), CarLightingFunction_light_highbeam);
    EXPECT_EQ(wireOf(material), "AA 01 02 01 02");

    BrandData brand;
    ASSERT_TRUE(brand.ParseFromString(fromHex("18 FF FF FF FF 0F 0A 01 61 0A 01 62")));
    EXPECT_EQ(brand.foundation_year(), -1);
    EXPECT_EQ(brand.brand(), "b");

    // A repeated string keeps empty elements.
    CarKitData kit;
    ASSERT_TRUE(kit.ParseFromString(fromHex("52 00 52 00")));
    EXPECT_EQ(kit.car_part_paths_size(), 2);
    EXPECT_EQ(wireOf(kit), "52 00 52 00");

    // A zero tag or a cut input fails the read.
    EXPECT_FALSE(brand.ParseFromString(fromHex("0A 01 61 00")));
    EXPECT_FALSE(brand.ParseFromString(fromHex("0A 02 61")));
}

TEST(CustomizationSchema, KeepsUnknownFieldsAndUnnamedEnumNumbers) {
    CarFinalStateData state;
    ASSERT_TRUE(state.ParseFromString(fromHex("98 06 01 D0 04 07")));  // 99 = 1, then 74 = 7
    EXPECT_EQ(state.default_car_number(), 7);
    EXPECT_EQ(wireOf(state), "D0 04 07 98 06 01");

    BrandData brand;  // brand arriving as a varint does not reach the field
    ASSERT_TRUE(brand.ParseFromString(fromHex("08 05 18 02")));
    EXPECT_EQ(brand.brand(), "");
    EXPECT_EQ(wireOf(brand), "18 02 08 05");

    CarCustomizationData model;
    model.set_selected_tyre_compound(static_cast<TyreCompound>(999));
    CarCustomizationData back;
    ASSERT_TRUE(back.ParseFromString(model.SerializeAsString()));
    EXPECT_EQ(back.selected_tyre_compound(), 999);

    Consumable_Generic generic;
    ASSERT_TRUE(generic.ParseFromString(fromHex("A8 06 E7 07")));  // type = 999
    EXPECT_EQ(generic.type(), 999);
    EXPECT_EQ(wireOf(generic), "A8 06 E7 07");

    DriverFinalStates part;
    part.set_type(0xFFFFFFFFu);
    DriverFinalStates partBack;
    ASSERT_TRUE(partBack.ParseFromString(part.SerializeAsString()));
    EXPECT_EQ(partBack.type(), 0xFFFFFFFFu);
}

TEST(CustomizationSchema, InvalidUtf8FailsTheReadAndIsWrittenWithAReport) {
    struct Case {
        const char* what;
        std::function<bool()> parse;
        const char* name;
    };
    const std::vector<Case> cases = {
        {"string field", [] { return BrandData().ParseFromString(fromHex("0A 01 FF")); }, "BrandData.brand"},
        {"map key",
         [] { return CarCustomizationData().ParseFromString(fromHex("CA 01 05 0A 01 FF 12 00")); },
         "CarCustomizationData.PartSetsEntry.key"},
        {"string map value",
         [] { return CarFinalStateData().ParseFromString(fromHex("92 03 05 0A 00 12 01 FF")); },
         "CarFinalStateData.CustomTexturesEntry.value"},
        {"int32-keyed map value",
         [] { return CarCustomizationData_Global().ParseFromString(fromHex("4A 05 08 05 12 01 FF")); },
         "CarCustomizationData.Global.TyresTexturesEntry.value"},
        {"nested record", [] { return CarFinalStates().ParseFromString(fromHex("0A 01 FF")); }, "CarFinalStates.path"},
    };
    for (const auto& c : cases) {
        CapturedProtobufLog log;
        EXPECT_FALSE(c.parse()) << c.what;
        EXPECT_NE(log.text().find(c.name), std::string::npos) << c.what << ": " << log.text();
        EXPECT_NE(log.text().find("parsing"), std::string::npos) << c.what;
    }

    CapturedProtobufLog log;
    BrandData brand;
    brand.set_brand("\xFF");
    EXPECT_EQ(wireOf(brand), "0A 01 FF");
    EXPECT_NE(log.text().find("BrandData.brand"), std::string::npos) << log.text();
    EXPECT_NE(log.text().find("serializing"), std::string::npos) << log.text();
}

// ---------------------------------------------------------------------------------------------
// Map fields

TEST(CustomizationSchema, MapEntriesReadByTheirRules) {
    CarCustomizationData model;
    // Only a key; only a value; value before key; an extra field 3 inside the entry.
    ASSERT_TRUE(model.ParseFromString(fromHex("CA 01 03 0A 01 61"     // "a" -> empty part
                                              "CA 01 04 12 02 20 01"  // "" -> installed part
                                              "CA 01 07 12 02 28 01 0A 01 62"  // "b" -> forced
                                              "CA 01 07 0A 01 63 18 05 12 00")));  // "c", field 3 skipped
    const auto& sets = model.part_sets();
    ASSERT_EQ(sets.size(), 4u);
    EXPECT_FALSE(sets.at("a").is_installed());
    EXPECT_TRUE(sets.at("").is_installed());
    EXPECT_TRUE(sets.at("b").is_forced());
    ASSERT_TRUE(sets.count("c"));
    CarCustomizationData onlyC;
    ASSERT_TRUE(onlyC.ParseFromString(fromHex("CA 01 07 0A 01 63 18 05 12 00")));
    EXPECT_EQ(wireOf(onlyC), "CA 01 05 0A 01 63 12 00");  // the extra field is not written back

    // A later entry of the same key replaces the earlier value whole.
    CarCustomizationData designs;
    ASSERT_TRUE(designs.ParseFromString(fromHex("E2 3E 08 0A 01 61 12 03 12 01 64"  // "a" -> description "d"
                                                "E2 3E 07 0A 01 61 12 02 1A 00")));  // "a" -> one material
    ASSERT_EQ(designs.designs().size(), 1u);
    EXPECT_EQ(designs.designs().at("a").description(), "");
    EXPECT_EQ(designs.designs().at("a").customizable_materials_size(), 1);

    // The int32 key of tyres_textures: absent key is 0.
    CarCustomizationData_Global global;
    ASSERT_TRUE(global.ParseFromString(fromHex("4A 03 12 01 78")));
    EXPECT_EQ(global.tyres_textures().at(0), "x");
}

TEST(CustomizationSchema, DeterministicWritingSortsMapKeys) {
    CarCustomizationData model;
    (*model.mutable_designs())["b"];
    (*model.mutable_designs())["ab"];
    (*model.mutable_designs())["a"];
    std::vector<std::string> keys;
    pb::UnknownFieldSet wire;
    ASSERT_TRUE(wire.ParseFromString(deterministic(model)));
    for (int i = 0; i < wire.field_count(); ++i) {
        pb::UnknownFieldSet entry;
        ASSERT_TRUE(entry.ParseFromString(wire.field(i).length_delimited()));
        keys.push_back(entry.field(0).length_delimited());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "ab", "b"}));

    CarCustomizationData_Global global;
    (*global.mutable_tyres_textures())[5] = "five";
    (*global.mutable_tyres_textures())[-1] = "minus";
    (*global.mutable_tyres_textures())[0] = "zero";
    std::vector<std::string> values;
    wire.Clear();
    ASSERT_TRUE(wire.ParseFromString(deterministic(global)));
    for (int i = 0; i < wire.field_count(); ++i) {
        pb::UnknownFieldSet entry;
        ASSERT_TRUE(entry.ParseFromString(wire.field(i).length_delimited()));
        values.push_back(entry.field(1).length_delimited());
    }
    EXPECT_EQ(values, (std::vector<std::string>{"minus", "zero", "five"}));

    DriverFinalStateEditorData editor;
    (*editor.mutable_parts())[0];
    (*editor.mutable_parts())[-1];
    EXPECT_EQ(hexOf(deterministic(editor)),
              "12 0D 08 FF FF FF FF FF FF FF FF FF 01 12 00 12 04 08 00 12 00");
}

// ---------------------------------------------------------------------------------------------
// Choices, merge and clear

TEST(CustomizationSchema, ChoicesHoldOneMemberAndTheLastReadWins) {
    DriverFinalStateData driver;
    driver.mutable_street()->add_main_street_parts()->set_path("head.mesh");
    EXPECT_EQ(driver.driver_case(), DriverFinalStateData::kStreet);
    driver.mutable_racing();
    EXPECT_EQ(driver.driver_case(), DriverFinalStateData::kRacing);
    EXPECT_FALSE(driver.has_street());
    EXPECT_EQ(driver.street().main_street_parts_size(), 0);

    DriverFinalStateData street;
    street.mutable_street()->add_main_street_parts();
    driver.MergeFrom(street);
    EXPECT_EQ(driver.driver_case(), DriverFinalStateData::kStreet);
    EXPECT_EQ(driver.street().main_street_parts_size(), 1);
    driver.clear_driver();
    EXPECT_EQ(driver.driver_case(), DriverFinalStateData::DRIVER_NOT_SET);
    EXPECT_EQ(driver.ByteSizeLong(), 0u);

    // digital_dash then engine: engine; engine twice merges.
    CarPartData part;
    ASSERT_TRUE(part.ParseFromString(fromHex("B2 03 00 8A 05 03 0A 01 61 8A 05 00")));
    EXPECT_EQ(part.specialization_case(), CarPartData::kEngine);
    EXPECT_EQ(part.engine().script_path(), "a");
    CarPartData none;
    CarPartData empty;
    empty.mutable_no_specialization();
    CarPartData noneBack;
    CarPartData emptyBack;
    ASSERT_TRUE(noneBack.ParseFromString(none.SerializeAsString()));
    ASSERT_TRUE(emptyBack.ParseFromString(empty.SerializeAsString()));
    EXPECT_EQ(noneBack.specialization_case(), CarPartData::SPECIALIZATION_NOT_SET);
    EXPECT_EQ(emptyBack.specialization_case(), CarPartData::kNoSpecialization);

    CustomizableMaterial material;
    material.mutable_multilayer()->add_oem_color_paths("a.oemmultilayercolor");
    material.mutable_singlelayer();
    EXPECT_FALSE(material.has_multilayer());
    EXPECT_EQ(material.material_case(), CustomizableMaterial::kSinglelayer);
}

TEST(CustomizationSchema, MergeAndClearFollowProto3Rules) {
    // A float is copied when its bits are not all zero: NaN and, in this library, -0.0.
    MaterialFinish target;
    target.set_roughness(0.25f);
    target.set_metalness(0.5f);
    target.set_clear_coat(0.75f);
    MaterialFinish source;
    source.set_roughness(-0.0f);
    source.set_metalness(std::numeric_limits<float>::quiet_NaN());
    target.MergeFrom(source);
    EXPECT_TRUE(std::signbit(target.roughness()));
    EXPECT_TRUE(std::isnan(target.metalness()));
    EXPECT_EQ(target.clear_coat(), 0.75f);

    // Map values are replaced whole by the source's, other keys stay.
    CarCustomizationData model;
    auto& mine = (*model.mutable_visuals())["shared.visualcarpreset"];
    mine.set_description("old");
    mine.set_car_number(7);
    (*model.mutable_visuals())["only.visualcarpreset"].set_car_number(3);
    CarCustomizationData other;
    (*other.mutable_visuals())["shared.visualcarpreset"].set_note("new");
    other.add_sorted_oem_rims("r");
    model.MergeFrom(other);
    ASSERT_EQ(model.visuals().size(), 2u);
    EXPECT_EQ(model.visuals().at("shared.visualcarpreset").description(), "");
    EXPECT_EQ(model.visuals().at("shared.visualcarpreset").car_number(), 0);
    EXPECT_EQ(model.visuals().at("shared.visualcarpreset").note(), "new");
    EXPECT_EQ(model.visuals().at("only.visualcarpreset").car_number(), 3);

    // A singular sub-message read twice merges; present-but-empty survives a round trip.
    CompatibleRimData rim;
    ASSERT_TRUE(rim.ParseFromString(fromHex("52 07 0A 05 0D 00 00 80 3F 52 07 12 05 0D 00 00 00 40")));
    EXPECT_EQ(rim.showroom_data().offset().x(), 1.0f);
    EXPECT_EQ(rim.showroom_data().rotation().x(), 2.0f);
    ASSERT_TRUE(rim.ParseFromString(fromHex("52 00")));
    EXPECT_TRUE(rim.has_showroom_data());
    EXPECT_EQ(wireOf(rim), "52 00");

    model.mutable_global()->mutable_final_state()->set_car_data("x.car");
    model.set_selected_tyre_compound(TyreCompound_Mod_1);
    model.Clear();
    EXPECT_FALSE(model.has_global());
    EXPECT_TRUE(model.visuals().empty());
    EXPECT_EQ(model.sorted_oem_rims_size(), 0);
    EXPECT_EQ(model.ByteSizeLong(), 0u);
}

TEST(CustomizationSchema, UpdateConsumableCarriesAPackedRecord) {
    Consumable_Body body;
    body.set_hundred_meters(5);
    UpdateConsumable update;
    update.mutable_msg()->PackFrom(body);
    EXPECT_EQ(update.msg().type_url(), "type.googleapis.com/Consumable_Body");

    UpdateConsumable back;
    ASSERT_TRUE(back.ParseFromString(update.SerializeAsString()));
    Consumable_Body unpacked;
    ASSERT_TRUE(back.msg().UnpackTo(&unpacked));
    EXPECT_EQ(unpacked.hundred_meters(), 5u);
}

// ---------------------------------------------------------------------------------------------
// Registration and protoc

TEST(CustomizationSchema, EveryMessageIsInTheGeneratedPool) {
    EXPECT_EQ(qv::test::expectAllMessagesRegistered(kFile), 105);
    const auto* pool = pb::DescriptorPool::generated_pool();
    EXPECT_EQ(pool->FindMessageTypeByName("CarFinalStateData.CustomTexturesEntry"),
              CarFinalStateData::descriptor()->FindNestedTypeByName("CustomTexturesEntry"));
    EXPECT_EQ(pool->FindMessageTypeByName("CarCustomizationData.Global"), CarCustomizationData_Global::descriptor());
    EXPECT_EQ(pool->FindMessageTypeByName("CarCustomizationData.Set.Multilayer"),
              CarCustomizationData_Set_Multilayer::descriptor());
}

TEST(CustomizationSchema, ProtocEncodedFixturesRoundTrip) {
    qv::test::expectProtocRoundTrip("CarCustomizationData", kFile, R"pb(
        global {
          final_state { car_data: "content\\cars\\a\\a.car" body { guid: "g" path: "p.mechanicalcarpreset" } }
          channel_presets { key: "gloss" value { key: "Gloss" roughness: 0.25 } }
          channel_presets_list: ""
          channel_presets_list: "gloss"
          tyres_textures { key: -1 value: "t.tyretextures" }
          tyres_textures { key: 301 value: "" }
        }
        designs {
          key: "d.design"
          value {
            brand: "b"
            customizable_materials {
              is_external: true
              slot: "paint"
              car_lighting_functions: [ CarLightingFunction_light_lowbeam, CarLightingFunction_light_brake ]
              multilayer { primary_channel { channel_customization_mode: ChannelCustomization_OemOnly } }
              light_color { x: 1 }
            }
          }
        }
        car_parts {
          key: "p.carpart"
          value {
            shadow_decal_ao_intensity: 0.5
            lumirank {
              max_digits: 3
            }
            logic_parts { tuning_part_path: "t.tuningpart" }
          }
        }
        oem_compatible_rims: "r.compatiblerim"
        tyre_compounds: [ TyreCompound_Mod_10, TyreCompound_Racing_Michelin_Cup, TyreCompound_Eco_Generic ]
        override_tyre_compound_paths: [ "", "x", "" ]
        selected_tyre_compound: TyreCompound_Mod_10
        part_sets {
          key: "p.compatiblepart"
          value { is_installed: true customization_set { multilayer_materials { group: "g" } } }
        }
        selected_number_decal_indexes { roof: 2 }
        livery_linker { a: 18446744073709551615 b: 1 }
    )pb");
    qv::test::expectProtocRoundTrip("DriverFinalStateData", kFile, R"pb(
        racing {
          main_racing_parts {
            type: 4294967295
            path: "helmet.mesh"
            singlelayer_states { key: "visor" value { channel_state { opacity: 0.5 } } }
          }
          racing_custom_textures { key: "k" value: "v" }
        }
    )pb");
    qv::test::expectProtocRoundTrip("CarPartData", kFile, R"pb(
        brand: "x"
        lumirank {
          max_intensity: 2
        }
        kits: ""
    )pb");
    qv::test::expectProtocRoundTrip("UpdateConsumable", kFile, R"pb(
        msg {
          [type.googleapis.com/CarConsumableStatus] {
            body { hundred_meters: 12 fuel: 40 pguid { a: 1 } }
            generics { type: CarPartType_Exterior_Body wear_creep: 0.5 }
            tyreset { status { tread_mm: 8 } status {} }
          }
        }
    )pb");
}

}  // namespace
