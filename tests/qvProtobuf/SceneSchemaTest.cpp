#include <google/protobuf/descriptor.pb.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Options.pb.h"
#include "Scene.pb.h"
#include "qvProtobuf/ProtocRoundTrip.h"

namespace {

using google::protobuf::Descriptor;
using google::protobuf::EnumDescriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::FileDescriptor;
using qv::test::bytes;
using qv::test::floatBytes;

const FileDescriptor& sceneFile() {
    return *SceneData::descriptor()->file();
}

TEST(SceneSchema, FileFrameAndEmbeddedDescriptorSize) {
    const auto& file = sceneFile();
    EXPECT_EQ(file.name(), "Scene.proto");
    EXPECT_EQ(file.syntax(), FileDescriptor::SYNTAX_PROTO3);
    EXPECT_EQ(file.package(), "");
    EXPECT_EQ(file.service_count(), 0);
    EXPECT_EQ(file.extension_count(), 0);
    EXPECT_EQ(file.options().ByteSizeLong(), 0u);

    const std::vector<std::string> imports = {"Math.proto", "Options.proto", "LogicScene.proto",
                                              "CameraProperties.proto", "google/protobuf/any.proto"};
    ASSERT_EQ(file.dependency_count(), static_cast<int>(imports.size()));
    for (int i = 0; i < file.dependency_count(); ++i) EXPECT_EQ(file.dependency(i)->name(), imports[i]);

    // The descriptor as the generated code embeds it: no JSON names, no source locations.
    google::protobuf::FileDescriptorProto proto;
    file.CopyTo(&proto);
    EXPECT_EQ(proto.ByteSizeLong(), 68325u);
}

// Everything countable about the file, gathered in one walk over its descriptors.
struct Tally {
    int messages = 0;
    int emptyMessages = 0;
    int enums = 0;
    int enumValues = 0;
    int oneofs = 0;
    int oneofMembers = 0;
    int fields = 0;
    int maps = 0;
    int reservedRanges = 0;
    int messagesWithReserved = 0;
    int twoByteTags = 0;
    int threeByteTags = 0;
    int highestNumber = 0;
    std::map<std::string, int> singular;
    std::map<std::string, int> repeated;
    std::map<std::string, int> options;
    int annotatedFields = 0;
    std::set<std::string> annotatedMessages;
    std::vector<std::string> problems;
};

std::string kindOf(const FieldDescriptor& field) {
    if (field.type() == FieldDescriptor::TYPE_MESSAGE) return "message";
    if (field.type() == FieldDescriptor::TYPE_ENUM) return "enum";
    return field.type_name();
}

void tallyField(const FieldDescriptor& field, Tally& tally) {
    ++tally.fields;
    (field.is_repeated() ? tally.repeated : tally.singular)[kindOf(field)]++;
    if (field.is_map()) ++tally.maps;
    if (field.number() >= 16) ++tally.twoByteTags;
    if (field.number() >= 2048) ++tally.threeByteTags;
    tally.highestNumber = std::max(tally.highestNumber, field.number());

    const auto& options = field.options();
    std::vector<const FieldDescriptor*> set;
    options.GetReflection()->ListFields(options, &set);
    if (set.empty()) return;
    ++tally.annotatedFields;
    tally.annotatedMessages.insert(field.containing_type()->full_name());
    for (const auto* option : set) tally.options[option->name()]++;

    // Content paths always carry the three path options together, on strings.
    const bool path = options.HasExtension(stringSubtype);
    if (path != options.HasExtension(pathExtension) || path != options.HasExtension(isNullable) ||
        (path && (field.type() != FieldDescriptor::TYPE_STRING ||
                  options.GetExtension(stringSubtype) != StringSubtype_ContentPath || !options.GetExtension(isNullable))))
        tally.problems.push_back("content path options of " + field.full_name());
    if (options.HasExtension(autoTag) != (field.containing_type() == ActorData::descriptor()))
        tally.problems.push_back("autoTag on " + field.full_name());
    for (const auto& flag : {hideInEditor, open_as_default, globalPrecision})
        if (options.HasExtension(flag) && !options.GetExtension(flag))
            tally.problems.push_back("false flag on " + field.full_name());
}

void tallyEnum(const EnumDescriptor& e, Tally& tally) {
    ++tally.enums;
    tally.enumValues += e.value_count();
    if (e.value(0)->number() != 0) tally.problems.push_back(e.full_name() + " does not start with 0");
}

void tallyMessage(const Descriptor& message, Tally& tally) {
    ++tally.messages;
    if (message.field_count() == 0) ++tally.emptyMessages;
    tally.reservedRanges += message.reserved_range_count();
    if (message.reserved_range_count() > 0) ++tally.messagesWithReserved;
    tally.oneofs += message.oneof_decl_count();
    for (int i = 0; i < message.oneof_decl_count(); ++i) tally.oneofMembers += message.oneof_decl(i)->field_count();
    for (int i = 0; i < message.field_count(); ++i) tallyField(*message.field(i), tally);
    for (int i = 0; i < message.enum_type_count(); ++i) tallyEnum(*message.enum_type(i), tally);
    for (int i = 0; i < message.nested_type_count(); ++i) tallyMessage(*message.nested_type(i), tally);
}

TEST(SceneSchema, CountsOfTheFile) {
    const auto& file = sceneFile();
    Tally tally;
    for (int i = 0; i < file.message_type_count(); ++i) tallyMessage(*file.message_type(i), tally);
    for (int i = 0; i < file.enum_type_count(); ++i) tallyEnum(*file.enum_type(i), tally);

    EXPECT_EQ(file.message_type_count(), 64);
    EXPECT_EQ(tally.messages, 165);
    EXPECT_EQ(tally.emptyMessages, 17);
    EXPECT_EQ(file.enum_type_count(), 26);
    EXPECT_EQ(tally.enums, 48);
    EXPECT_EQ(tally.enumValues, 339);
    EXPECT_EQ(tally.oneofs, 6);
    EXPECT_EQ(tally.oneofMembers, 70);
    EXPECT_EQ(tally.fields, 1264);
    EXPECT_EQ(tally.maps, 0);
    EXPECT_EQ(tally.reservedRanges, 99);
    EXPECT_EQ(tally.messagesWithReserved, 42);
    EXPECT_EQ(tally.highestNumber, 3001);
    EXPECT_EQ(tally.twoByteTags, 532);
    EXPECT_EQ(tally.threeByteTags, 6);

    const std::map<std::string, int> singular = {{"float", 419}, {"message", 357}, {"string", 174}, {"bool", 109},
                                                  {"int32", 54},  {"enum", 37},      {"uint32", 22},  {"fixed64", 9}};
    const std::map<std::string, int> repeated = {
        {"message", 52}, {"string", 18}, {"float", 7}, {"fixed64", 4}, {"enum", 2}};
    EXPECT_EQ(tally.singular, singular);
    EXPECT_EQ(tally.repeated, repeated);

    const std::map<std::string, int> options = {
        {"stringSubtype", 148}, {"pathExtension", 148}, {"isNullable", 148},   {"limit_min", 58},
        {"limit_max", 58},      {"tooltip", 52},        {"vectorSubtype", 41}, {"hideInEditor", 33},
        {"icon", 32},           {"open_as_default", 32}, {"autoTag", 30},      {"precision", 14},
        {"format", 14},         {"globalPrecision", 10}, {"description_field_number", 2}};
    EXPECT_EQ(tally.options, options);
    EXPECT_EQ(tally.annotatedFields, 358);
    EXPECT_EQ(tally.annotatedMessages.size(), 71u);
    EXPECT_TRUE(tally.problems.empty()) << ::testing::PrintToString(tally.problems);
}

TEST(SceneSchema, TopLevelDeclarationOrder) {
    const auto& file = sceneFile();
    const std::vector<std::string> messages = {
        "UpdateCarAnimationCommand", "UpdateCarOptionalAnimationCommand", "StaticMeshData", "InstanceSetData",
        "InstancedStaticMeshData", "InstancedLightData", "ColorDecalData", "NormalDecalData",
        "ColorAndNormalDecalData", "AmbientOcclusionDecalData", "ShadowDecalData", "StartingPositionData",
        "FogVolumeData", "CarExhaustGlowingData", "CarExhaustBackFireData", "GenericRendererAnimation",
        "MovableOscillationData", "MovablePartData", "OldDamagePartData", "DamagePartData",
        "GenericRendererOptionalAnimation", "DriverGenericAnimationBlendings", "CarSpecsData", "CarActorData",
        "DriverActorData", "CarSpawnData", "CarShadingGlobalSetting", "CarShadingDynamicSetting", "TrackLayoutData",
        "SplineData", "SplineActorData", "SurfaceDefinitionActorData", "SceneTrackInfoActorData",
        "ZoneGeometricData", "ZoneData", "IntersectionActorData", "ZoneActorData", "ReflectionProbeShadingSetting",
        "ReflectionProbeRenderingSetting", "ReflectionProbeSetting", "ReflectionProbeActorData",
        "IrradianceVolumeActorData", "MacroIrradianceVolumeActorData", "ZoneSoundData", "ContainerActorData",
        "TerrainActorDataNew", "MarshalData", "ParticleEmitterActorData", "TrafficVehicleData",
        "SplineFollowerLightData", "SplineFollowerSpeedPoint", "SplineFollowerBoundaryAnimation",
        "SplineFollowerAnimationRange", "SplineFollowerScriptingData", "SplineFollowerActorData", "ActorData",
        "ActorBounds", "SceneActorData", "SceneGraphicsSettings", "SceneData", "CameraModuleData",
        "CameraCollectionData", "CameraUiData", "EnvironmentShadingGlobalSetting"};
    ASSERT_EQ(file.message_type_count(), static_cast<int>(messages.size()));
    for (int i = 0; i < file.message_type_count(); ++i) EXPECT_EQ(file.message_type(i)->name(), messages[i]) << i;

    struct TopEnum {
        const char* name;
        int values;
    };
    const TopEnum enums[] = {{"BaseMeshType", 33},
                             {"ComponentType", 18},
                             {"CarAnimationType", 19},
                             {"PoiStatus", 4},
                             {"DriverAnimationType", 11},
                             {"Wheel", 5},
                             {"IndicatorSide", 5},
                             {"IndicatorPosition", 3},
                             {"DamageSide", 5},
                             {"SpecialSide", 5},
                             {"DrivingSide", 3},
                             {"LedLight", 26},
                             {"TransformMode", 3},
                             {"LayerType", 3},
                             {"IndirectLightingRendering", 2},
                             {"IndirectLocalLightingRendering", 2},
                             {"DirectLightingRendering", 4},
                             {"VolumetricsRendering", 2},
                             {"ShadowRendering", 4},
                             {"SkyRendering", 3},
                             {"StartingPositionType", 5},
                             {"CarSpecs_KeyEnum", 21},
                             {"CarSpecs_UnitsEnum", 50},
                             {"RoadPhysicsSurface", 4},
                             {"ZoneSoundType", 2},
                             {"ZoneSoundAreaType", 2}};
    ASSERT_EQ(file.enum_type_count(), static_cast<int>(std::size(enums)));
    for (int i = 0; i < file.enum_type_count(); ++i) {
        EXPECT_EQ(file.enum_type(i)->name(), enums[i].name);
        EXPECT_EQ(file.enum_type(i)->value_count(), enums[i].values) << enums[i].name;
    }
    // A trailing count value numbers the values before it.
    for (const auto* e : {BaseMeshType_descriptor(), ComponentType_descriptor(), CarAnimationType_descriptor(),
                          DriverAnimationType_descriptor()}) {
        const auto* last = e->value(e->value_count() - 1);
        EXPECT_EQ(last->name(), e->name() + "_Count");
        EXPECT_EQ(last->number(), e->value_count() - 1);
    }
}

// Messages whose declaration order differs from their numbering: the order is part of the file.
TEST(SceneSchema, FieldDeclarationOrderWhereItDiffersFromNumbers) {
    struct Case {
        const Descriptor* message;
        std::vector<int> numbers;
    };
    const Case cases[] = {
        {StaticMeshData::descriptor(), {1, 2, 3, 5, 4, 6, 7, 8}},
        {StartingPositionData::descriptor(), {6, 2, 7, 3, 4, 5}},
        {ShadowDecalData::descriptor(), {1, 5, 2, 3, 4, 6}},
        {ZoneActorData::descriptor(), {1000, 30}},
        {IntersectionActorData::descriptor(), {3, 1, 5, 6, 7, 2, 4}},
        {SplineData_Road::descriptor(), {1, 73, 74, 75, 70, 71, 72}},
        {CarSpecsData_Item::descriptor(), {1, 4, 3}},
        {CarShadingGlobalSetting_PhysicalLightProperties::descriptor(), {5, 1, 2, 6, 3, 4}},
        {SceneActorData::descriptor(), {12, 17, 15, 16, 13, 14, 1, 2, 4, 3, 49, 50, 99}},
    };
    for (const auto& c : cases) {
        std::vector<int> numbers;
        for (int i = 0; i < c.message->field_count(); ++i) numbers.push_back(c.message->field(i)->number());
        EXPECT_EQ(numbers, c.numbers) << c.message->full_name();
    }
    // The first actor kinds, and the zone kinds around the descending run 99 to 96.
    const auto* actor = ActorData::descriptor();
    EXPECT_EQ(actor->field(1)->name(), "instanced_static_mesh");
    EXPECT_EQ(actor->field(3)->name(), "instanced_light");
    EXPECT_EQ(actor->field(25)->name(), "Intersection");
    const auto* instance = ZoneData_Instance::descriptor();
    EXPECT_EQ(instance->field(5)->number(), 99);
    EXPECT_EQ(instance->field(8)->number(), 96);
    EXPECT_EQ(ZoneData_Poi_Type_descriptor()->value(9)->name(), "TimeAttack_Start");
}

TEST(SceneSchema, EveryMessageIsRegisteredByFullName) {
    EXPECT_EQ(qv::test::expectAllMessagesRegistered("Scene.proto"), 165);
    const auto* pool = google::protobuf::DescriptorPool::generated_pool();
    EXPECT_EQ(pool->FindMessageTypeByName("ZoneData.Pitlane.SegmentIndexes"),
              ZoneData_Pitlane_SegmentIndexes::descriptor());
    EXPECT_EQ(pool->FindEnumTypeByName("ZoneData.Poi.Type"), ZoneData_Poi_Type_descriptor());
}

TEST(SceneSchema, TagsAndScalarsOnTheWire) {
    EXPECT_EQ(SceneData().SerializeAsString(), "");
    EXPECT_EQ(ActorData().SerializeAsString(), "");

    ActorData mesh;
    mesh.mutable_static_mesh();
    EXPECT_EQ(mesh.SerializeAsString(), bytes({0xA2, 0x06, 0x00}));

    SceneActorData named;
    named.set_name("a");
    EXPECT_EQ(named.SerializeAsString(), bytes({0x0A, 0x01, 'a'}));

    CarSpawnData spawn;
    spawn.mutable_team_final_state();
    EXPECT_EQ(spawn.SerializeAsString(), bytes({0xD2, 0x29, 0x00}));

    CarShadingGlobalSetting shading;
    shading.set_daylight_texture("x");
    EXPECT_EQ(shading.SerializeAsString(), bytes({0xCA, 0xBB, 0x01, 0x01, 'x'}));

    // Negative int32 values take ten bytes and come back unchanged.
    ColorDecalData decal;
    decal.set_renderorder(-1);
    const std::string minusOne = bytes({0x20, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01});
    EXPECT_EQ(decal.SerializeAsString(), minusOne);
    ColorDecalData parsed;
    ASSERT_TRUE(parsed.ParseFromString(minusOne));
    EXPECT_EQ(parsed.renderorder(), -1);

    // Fixed64 identifiers are eight little-endian bytes.
    SceneActorData guid;
    guid.set_guid(0x0102030405060708ull);
    EXPECT_EQ(guid.SerializeAsString(), bytes({0x61, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}));
}

TEST(SceneSchema, FieldsAreWrittenInNumberOrder) {
    StaticMeshData mesh;
    mesh.set_physics_movable(true);
    mesh.mutable_collider();
    EXPECT_EQ(mesh.SerializeAsString(), bytes({0x22, 0x00, 0x28, 0x01}));

    ZoneActorData zone;
    zone.mutable_data();
    zone.mutable_debug_options();
    EXPECT_EQ(zone.SerializeAsString(), bytes({0xF2, 0x01, 0x00, 0xC2, 0x3E, 0x00}));

    // The shadow decal numbers lodOut 6 and ao_intensity 5; the other decals number lodOut 5.
    ShadowDecalData shadow;
    shadow.set_lodout(40.0f);
    shadow.set_ao_intensity(1.5f);
    EXPECT_EQ(shadow.SerializeAsString(), bytes({0x2D}) + floatBytes(1.5f) + bytes({0x35}) + floatBytes(40.0f));
    NormalDecalData normal;
    normal.set_lodout(40.0f);
    EXPECT_EQ(normal.SerializeAsString(), bytes({0x2D}) + floatBytes(40.0f));
}

// The runtime tests a float's bits: +0 is skipped, while -0 and NaN are written and merged.
TEST(SceneSchema, FloatsZeroAndNaN) {
    FogVolumeData fog;
    fog.set_density(0.0f);
    EXPECT_EQ(fog.ByteSizeLong(), 0u);
    fog.set_density(-0.0f);
    EXPECT_EQ(fog.SerializeAsString(), bytes({0x15, 0x00, 0x00, 0x00, 0x80}));
    fog.set_density(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(fog.SerializeAsString(), bytes({0x15, 0x00, 0x00, 0xC0, 0x7F}));

    FogVolumeData target;
    target.set_density(2.0f);
    target.set_importance(3.0f);
    FogVolumeData source;
    source.set_density(std::numeric_limits<float>::quiet_NaN());
    source.set_importance(-0.0f);
    target.MergeFrom(source);
    EXPECT_TRUE(std::isnan(target.density()));
    EXPECT_TRUE(std::signbit(target.importance()));
    EXPECT_EQ(target.importance(), 0.0f);
}

TEST(SceneSchema, OpenEnumsAndValidity) {
    ZoneData_Poi poi;
    ASSERT_TRUE(poi.ParseFromString(bytes({0x70, 0x0D})));
    EXPECT_EQ(static_cast<int>(poi.poi_type()), 13);
    ZoneData_Poi copy;
    copy.MergeFrom(poi);
    EXPECT_EQ(copy.SerializeAsString(), bytes({0x70, 0x0D}));

    EXPECT_FALSE(PoiStatus_IsValid(7));
    std::set<int> startingTypes;
    std::set<int> poiTypes;
    for (int n = -1; n <= 101; ++n) {
        if (StartingPositionType_IsValid(n)) startingTypes.insert(n);
        if (ZoneData_Poi_Type_IsValid(n)) poiTypes.insert(n);
    }
    EXPECT_EQ(startingTypes, (std::set<int>{0, 3, 4, 5, 6}));
    EXPECT_EQ(poiTypes, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 50, 51, 52, 53, 80, 81, 82, 100}));
    EXPECT_EQ(ZoneData_Poi_Type_Name(ZoneData_Poi::TimeAttack_Int), "TimeAttack_Int");
    EXPECT_EQ(CarSpecs_UnitsEnum_MAX, CarSpecs_UnitsEnum_ACCELERATION_METERS_PER_SECOND_SQUARED);
}

TEST(SceneSchema, RepeatedScalarsPackedOrNot) {
    // positions (2): a packed run, then two single values, then another packed run.
    const std::string mixed = bytes({0x12, 0x08}) + floatBytes(1.0f) + floatBytes(2.0f) + bytes({0x15}) +
                              floatBytes(3.0f) + bytes({0x15}) + floatBytes(4.0f) + bytes({0x12, 0x04}) +
                              floatBytes(5.0f);
    InstanceSetData set;
    ASSERT_TRUE(set.ParseFromString(mixed));
    EXPECT_EQ(std::vector<float>(set.positions().begin(), set.positions().end()),
              (std::vector<float>{1.0f, 2.0f, 3.0f, 4.0f, 5.0f}));
    EXPECT_EQ(set.SerializeAsString(), bytes({0x12, 0x14}) + floatBytes(1.0f) + floatBytes(2.0f) + floatBytes(3.0f) +
                                           floatBytes(4.0f) + floatBytes(5.0f));

    // Container guids (26) are packed fixed64; a single unpacked value reads the same.
    ZoneData_Poi poi;
    poi.add_discovery_container_guid(5);
    EXPECT_EQ(poi.SerializeAsString(), bytes({0xD2, 0x01, 0x08, 5, 0, 0, 0, 0, 0, 0, 0}));
    ZoneData_Poi unpacked;
    ASSERT_TRUE(unpacked.ParseFromString(bytes({0xD1, 0x01, 5, 0, 0, 0, 0, 0, 0, 0})));
    EXPECT_EQ(unpacked.discovery_container_guid_size(), 1);
    EXPECT_EQ(unpacked.discovery_container_guid(0), 5u);

    StartingPositionData start;
    start.add_types(StartingPositionType_Grid);
    start.add_types(StartingPositionType_Grid);
    EXPECT_EQ(start.SerializeAsString(), bytes({0x32, 0x02, 0x03, 0x03}));
}

TEST(SceneSchema, RepeatedOccurrencesOfSingularFields) {
    // A sub-message read twice is merged; a string read twice keeps the last value.
    SceneGraphicsSettings settings;
    const std::string pigmentTwice = bytes({0x22, 0x02, 0x18, 0x01}) + bytes({0x22, 0x05, 0x12, 0x03, 'p', '.', 't'});
    ASSERT_TRUE(settings.ParseFromString(bytes({0x1A, 0x01, 'a', 0x1A, 0x01, 'b'}) + pigmentTwice));
    EXPECT_EQ(settings.graphicssettingsoverride(), "b");
    EXPECT_TRUE(settings.pigment().world_align());
    EXPECT_EQ(settings.pigment().texture(), "p.t");
}

TEST(SceneSchema, UnknownAndReservedNumbersStayUnknown) {
    // Reserved kind number 107 and free number 113 of ActorData, then the static mesh kind written
    // as a varint: none of them chooses a kind, and all come back after the known fields.
    const std::string reserved = bytes({0xDA, 0x06, 0x00});
    const std::string free = bytes({0x8A, 0x07, 0x00});
    const std::string wrongWireType = bytes({0xA0, 0x06, 0x01});
    ActorData actor;
    ASSERT_TRUE(actor.ParseFromString(reserved + free + wrongWireType));
    EXPECT_EQ(actor.actorType_case(), ActorData::ACTORTYPE_NOT_SET);
    EXPECT_EQ(actor.SerializeAsString(), reserved + free + wrongWireType);

    actor.mutable_light();
    EXPECT_EQ(actor.SerializeAsString(), bytes({0xAA, 0x06, 0x00}) + reserved + free + wrongWireType);
}

TEST(SceneSchema, MalformedInputFailsTheParse) {
    SceneData scene;
    // A scene actor whose name is not UTF-8, one level down.
    EXPECT_FALSE(scene.ParseFromString(bytes({0x12, 0x03, 0x0A, 0x01, 0xFF})));
    EXPECT_FALSE(scene.ParseFromString(bytes({0x12, 0x05, 0x0A, 0x01})));  // length past the end
    EXPECT_FALSE(scene.ParseFromString(bytes({0x9A})));                    // tag cut short
    EXPECT_FALSE(scene.ParseFromString(bytes({0x00})));                    // tag 0
    ZoneData_Instance instance;
    EXPECT_FALSE(instance.ParseFromString(bytes({0xFA, 0x07, 0x02, 0x1A, 0x01})));  // poi whose name runs out

    // Writing a string that is not UTF-8 still succeeds.
    SceneActorData actor;
    actor.set_name(bytes({0xFF}));
    EXPECT_EQ(actor.SerializeAsString(), bytes({0x0A, 0x01, 0xFF}));
}

TEST(SceneSchema, ActorKindChoice) {
    ActorData actor;
    actor.mutable_static_mesh()->set_mesh_path("a.mesh");
    EXPECT_EQ(actor.actorType_case(), ActorData::kStaticMesh);

    // Choosing another kind destroys the held record.
    actor.mutable_container()->set_scene_path("c.scene");
    EXPECT_EQ(static_cast<int>(actor.actorType_case()), 121);
    EXPECT_FALSE(actor.has_static_mesh());
    EXPECT_EQ(&actor.static_mesh(), &StaticMeshData::default_instance());
    EXPECT_EQ(actor.container().scene_path(), "c.scene");

    // Choosing the held kind keeps its record.
    actor.mutable_container()->set_loaded_on_demand(true);
    EXPECT_EQ(actor.container().scene_path(), "c.scene");

    actor.clear_actorType();
    EXPECT_EQ(actor.actorType_case(), ActorData::ACTORTYPE_NOT_SET);
    actor.clear_actorType();
    EXPECT_EQ(actor.ByteSizeLong(), 0u);

    actor.mutable_light();
    actor.Clear();
    EXPECT_FALSE(actor.has_light());
    EXPECT_EQ(actor.actorType_case(), ActorData::ACTORTYPE_NOT_SET);

    // Handing over a record replaces the held one; a null record leaves no kind.
    actor.mutable_car();
    auto* marshal = new MarshalData;
    marshal->set_checkered_flag(true);
    actor.set_allocated_marshal(marshal);
    EXPECT_EQ(actor.actorType_case(), ActorData::kMarshal);
    EXPECT_FALSE(actor.has_car());
    actor.set_allocated_spline(nullptr);
    EXPECT_EQ(actor.actorType_case(), ActorData::ACTORTYPE_NOT_SET);

    actor.mutable_zones();
    std::unique_ptr<ZoneActorData> released(actor.release_zones());
    EXPECT_NE(released, nullptr);
    EXPECT_EQ(actor.actorType_case(), ActorData::ACTORTYPE_NOT_SET);
    EXPECT_EQ(actor.release_zones(), nullptr);
}

TEST(SceneSchema, ActorKindChoiceWhenParsingMergingAndCopying) {
    // A later kind on the wire wins; the same kind twice is merged.
    ActorData parsed;
    ASSERT_TRUE(parsed.ParseFromString(bytes({0xA2, 0x06, 0x03, 0x0A, 0x01, 'm'}) + bytes({0xCA, 0x07, 0x02, 0x18, 0x01}) +
                                       bytes({0xCA, 0x07, 0x03, 0x0A, 0x01, 's'})));
    EXPECT_EQ(parsed.actorType_case(), ActorData::kContainer);
    EXPECT_EQ(parsed.container().scene_path(), "s");
    EXPECT_TRUE(parsed.container().loaded_on_demand());

    ActorData target;
    target.mutable_light()->set_intensity(4.0f);
    target.MergeFrom(ActorData());
    EXPECT_EQ(target.light().intensity(), 4.0f);
    target.MergeFrom(parsed);
    EXPECT_EQ(target.actorType_case(), ActorData::kContainer);
    EXPECT_EQ(target.container().scene_path(), "s");

    ActorData copy(target);
    EXPECT_EQ(copy.container().scene_path(), "s");
    copy.CopyFrom(copy);
    EXPECT_EQ(copy.actorType_case(), ActorData::kContainer);
    copy.CopyFrom(ActorData());
    EXPECT_EQ(copy.actorType_case(), ActorData::ACTORTYPE_NOT_SET);
}

TEST(SceneSchema, ZoneKindChoice) {
    ZoneData_Instance none;
    EXPECT_EQ(none.SerializeAsString(), "");

    // An empty kind survives the wire as a zero-length field.
    ZoneData_Instance drs;
    drs.mutable_drs_zone();
    EXPECT_EQ(drs.SerializeAsString(), bytes({0xB2, 0x07, 0x00}));
    ZoneData_Instance back;
    ASSERT_TRUE(back.ParseFromString(drs.SerializeAsString()));
    EXPECT_EQ(back.type_case(), ZoneData_Instance::kDrsZone);

    // Pit lane then pit box: the pit box wins. Pit lane twice: both are merged.
    const std::string pitlaneMain = bytes({0xAA, 0x06, 0x02, 0x08, 0x03});
    const std::string pitlaneSegment = bytes({0xAA, 0x06, 0x04, 0x12, 0x02, 0x08, 0x01});
    const std::string pitbox = bytes({0xB2, 0x06, 0x02, 0x08, 0x07});
    ZoneData_Instance instance;
    ASSERT_TRUE(instance.ParseFromString(pitlaneMain + pitbox));
    EXPECT_EQ(instance.type_case(), ZoneData_Instance::kPitbox);
    EXPECT_EQ(instance.pitbox().slot(), 7);
    EXPECT_FALSE(instance.has_pitlane());
    ASSERT_TRUE(instance.ParseFromString(pitlaneMain + pitlaneSegment));
    EXPECT_EQ(instance.pitlane().pitlane_type(), ZoneData_Pitlane::Main);
    EXPECT_EQ(instance.pitlane().entering_of_zone_segments_size(), 1);

    // Merging an instance without a kind leaves the pit lane; merging a kind replaces it.
    instance.MergeFrom(ZoneData_Instance());
    EXPECT_EQ(instance.type_case(), ZoneData_Instance::kPitlane);
    instance.MergeFrom(drs);
    EXPECT_EQ(instance.type_case(), ZoneData_Instance::kDrsZone);
    EXPECT_EQ(instance.pitlane().entering_of_zone_segments_size(), 0);

    instance.mutable_poi()->set_name("Garage");
    instance.clear_type();
    EXPECT_EQ(instance.type_case(), ZoneData_Instance::TYPE_NOT_SET);
    EXPECT_FALSE(instance.has_poi());
    EXPECT_EQ(instance.ByteSizeLong(), 0u);
}

TEST(SceneSchema, OtherChoices) {
    GenericRendererOptionalAnimation_Wing wing;
    wing.mutable_car_speed_kmh()->add_lut_mapping()->set_x(200.0f);
    wing.mutable_advanced()->set_use_greatest_value(true);
    EXPECT_EQ(wing.type_case(), GenericRendererOptionalAnimation_Wing::kAdvanced);
    EXPECT_EQ(wing.car_speed_kmh().lut_mapping_size(), 0);

    MarshalData marshal;
    marshal.mutable_digital()->add_volumetric_light_guids(9);
    marshal.mutable_pitlane();
    EXPECT_EQ(marshal.actorType_case(), MarshalData::kPitlane);
    EXPECT_EQ(marshal.digital().volumetric_light_guids_size(), 0);

    SplineData_Marker marker;
    marker.mutable_road()->set_camber(1.0f);
    marker.mutable_road_decal();
    marker.clear_type();
    EXPECT_EQ(marker.type_case(), SplineData_Marker::TYPE_NOT_SET);
}

TEST(SceneSchema, ProtocRoundTrip) {
    qv::test::expectProtocRoundTrip("SceneData", "Scene.proto", R"(
        tags: "track"
        scene_actors {
          guid: 1234605616436508552
          name: "Mesh"
          enabled: true
          transform { position { x: 1 y: 2 z: 3 } }
          tags: "starting_lights"
          bounds { bounds_min { x: -1 y: -1 } bounds_max { x: 1 y: 1 } active_distance: 80 }
          actor {
            static_mesh {
              mesh_path: "meshes/a.mesh" surface_id: "asphalt" physics_movable: true
              collider { type: ColliderType_Box } autoplay_speed: 1.5
            }
          }
          temporary { local_transform_cache { scale { x: 1 y: 1 z: 1 } } }
        }
        scene_actors {
          guid: 2
          actor {
            spline {
              data {
                nodes {
                  transform { }
                  type: Free
                  next_anchor { x: 1 }
                  markers {
                    position: 0.5
                    road {
                      camber: 2 interpolation: MarkerInterpolation_Linear physics_surface: RoadPhysicsSurface_Dirt
                      widths { right_widths { lane1_width: 3.5 clearing_width: 1 } }
                      materials { left_materials { clearing_material: "m/dirt.material" } }
                    }
                  }
                  markers { road_decal { size: 2 offset { x: 1 } } }
                }
                is_closed: true
              }
              color { x: 1 w: 1 }
              debug_options { segment_points_count: 20 }
            }
          }
        }
        scene_actors {
          guid: 3
          actor {
            zones {
              data {
                geometrics { points { position { x: 1 } } tags: "pit" compare_index: -1 renderHeight: 6 }
                instances { pitlane { pitlane_type: Main entering_of_zone_segments { segment_a_index: 1 segment_b_index: 2 } } }
                instances { drs_zone { } }
                instances { poi { name: "Garage" poi_type: TimeAttack_Int discovery_container_guid: [5, 6] park_zones { } } }
                instances { event_start { event_path: "e.eventdefinition" } }
              }
              debug_options { node_drawing_size: 1.81 segment_thickness: 20 }
            }
          }
        }
        scene_actors {
          actor {
            starting_position {
              types: [StartingPositionType_Grid, StartingPositionType_Pit] slot_number: 3 group_number: -1
              tags { tags: "a" }
            }
          }
        }
        scene_actors {
          actor {
            marshal {
              start { pos { x: 1 } } checkered_flag: true special_material_index: 2
              human { idle { animations { path: "a.animation" } play_type: Looping lut_normalized_positions: [0, 0.5] } }
            }
          }
        }
        scene_actors {
          actor {
            car {
              base_meshes { body_mesh: "car.mesh" tyre_fl { mesh_path: "t.mesh" showroom_invisible: true } }
              lights { debug_name: "front" light_functions: [CarLightingFunction_light_lowbeam, CarLightingFunction_light_brake] }
              car_animations {
                skip_physics_camber: true
                optional_animations {
                  animation_name: "wing"
                  wing { car_speed_kmh { lut_mapping { x: 0 } lut_mapping { x: 200 y: 1 } } has_drs: true }
                }
              }
              driving_side: DrivingSide_RHS
              lod_in_distances: [10, 20.5]
              number_decal_positions { roof { enabled: true type_id: 1 } }
              preview_tools { showroom { animations { door_FL: 12 } } }
            }
          }
        }
        scene_actors {
          actor {
            Intersection {
              algorithm: IntersectionAlgorithm_qvCsg
              render_connections { road0_localguid: 18446744073709551615 road1_strip: 4 override_material: "x.material" }
            }
          }
        }
        graphics_settings { haze_minimum_altitude: 12.5 is_open_world: true pigment { world_align: true } })");

    qv::test::expectProtocRoundTrip("CarShadingGlobalSetting", "Scene.proto", R"(
        damage_cracks_basecolor { x: 0.5 }
        damage_cracks_clear_coat_level: 0.25
        light_front { color { x: 1 y: 1 z: 1 w: 1 } intensity: 800 outer_angle: 45 }
        vehicleled_distance_fade_enabled: true
        daylight_texture: "content/cars/common_assets/daylight.texture")");

    qv::test::expectProtocRoundTrip("CarSpawnData", "Scene.proto", R"(
        car_spawn_type: Replay
        car_controller_type: ClientCarControllerType_EvaluationAI
        car_final_state { type_url: "type.googleapis.com/PGUID" value: "\010\001" }
        ballast: -5
        restrictor: 0.25)");
}

}  // namespace
