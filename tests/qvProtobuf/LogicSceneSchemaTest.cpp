// LogicScene and DateTime: file order, enum sizes, wire form, mod records and the guid map.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "DateTime.pb.h"
#include "LogicScene.pb.h"
#include "Options.pb.h"
#include "qvProtobuf/RecordSchemaTestSupport.h"

namespace {

using qv::test::fromHex;
using qv::test::wireOf;

int declaredIndex(const google::protobuf::EnumDescriptor* descriptor, const std::string& name) {
    const auto* value = descriptor->FindValueByName(name);
    return value ? value->index() : -1;
}

TEST(LogicSceneSchema, DeclaresEnumsThenMessagesInFileOrder) {
    const auto* file = PGUID::descriptor()->file();
    EXPECT_EQ(qv::test::enumNames(file),
              (std::vector<std::string>{
                  "EnergySourceType", "DataSourceType", "ColliderCategory", "ClientCarType",
                  "ClientCarControllerType", "CarSubCategoryEnum", "DriverModelType", "Content_TestStage",
                  "SceneTrackTypeEnum", "CarPartType", "AttachmentType", "CarLightingCategory",
                  "CarLightingFunction", "AudioEventDataType", "AudioGuiEventType", "SkyRules", "ShowroomType",
                  "ShowroomCameraMode", "CarParticleEmitterData_EmitterType", "CarParticleEmitterEnum",
                  "ColliderType"}));
    EXPECT_EQ(qv::test::messageNames(file),
              (std::vector<std::string>{
                  "PGUID", "SurfaceDefinitionData", "TrackLayoutImage", "CarSubCategorizations", "CarContentData",
                  "ModdedCarContentData", "TrackContentData", "TrackContainersContentData", "OpponentsContentData",
                  "CarSetupPreset", "CarSetupContentData", "TrackCarSetupData", "DateTimeLocation",
                  "CarPerformanceIndication", "AiDriverData", "DriverDescriptorData", "DriverCarFinalStateData",
                  "CoordinateData", "SceneTrackInfo", "TransitionUpdate", "TranslatedTimestamp", "LightData",
                  "AudioEventData", "AudioGuiEvents", "ShowroomData", "CarParticleEmitterData_Emitter",
                  "CarParticleEmitterData_EmittersPack", "CarParticleEmitterData", "PostProcessingPreset",
                  "InstanceBrushData", "BrushTableData", "CarHashGUIDData", "WeatherPresetData", "ColliderData",
                  "MechanicalPresetIdData", "FreeRoamSpawnsData"}));
    EXPECT_EQ(qv::test::messageNames(TimePointData::descriptor()->file()),
              (std::vector<std::string>{"TimePointData", "DaylightSavingTimeTransition", "TimezoneRegion",
                                        "TimezoneRegionCollection", "HumanReadableDateTimeData"}));
}

TEST(LogicSceneSchema, EnumsHaveTheirSizeAndDeclarationOrder) {
    const auto* parts = CarPartType_descriptor();
    EXPECT_EQ(parts->value_count(), 133);
    EXPECT_LT(declaredIndex(parts, "CarPartType_Exterior_RearLights"),
              declaredIndex(parts, "CarPartType_Exterior_FrontAirIntakeGrid"));
    EXPECT_GT(declaredIndex(parts, "CarPartType_Mechanics_Differential"),
              declaredIndex(parts, "CarPartType_Mechanics_Muffler"));
    EXPECT_EQ(parts->value(parts->value_count() - 1)->number(), 711);

    const auto* categories = CarSubCategoryEnum_descriptor();
    EXPECT_EQ(categories->value_count(), 39);
    const auto numbers = qv::test::valueNumbers(categories);
    EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
    EXPECT_EQ(declaredIndex(categories, "CarCategoryEnum_concept"), 8);

    const auto zones = qv::test::valueNumbers(TimeZone_descriptor());
    ASSERT_EQ(zones.size(), 18u);
    for (int i = 0; i < 18; ++i) EXPECT_EQ(zones[i], i);

    EXPECT_EQ(qv::test::valueNumbers(ColliderType_descriptor()), (std::vector<int>{0, 3, 1, 2}));
    EXPECT_EQ(qv::test::valueNumbers(ClientCarControllerType_descriptor()), (std::vector<int>{0, 1, 2, 3, 5, 6}));
    EXPECT_EQ(qv::test::valueNumbers(AiDriverData_AggressivnessCategory_descriptor()),
              (std::vector<int>{0, 1, 5, 10, 99}));
    EXPECT_EQ(qv::test::valueNumbers(Content_TestStage_descriptor()), (std::vector<int>{0, 1, 3, 5, 7, 10, 11, 15}));
    EXPECT_EQ(CarLightingFunction_descriptor()->value_count(), 19);
    EXPECT_EQ(AudioGuiEventType_descriptor()->value_count(), 26);
}

TEST(LogicSceneSchema, SerialisesInNumberOrder) {
    struct Case {
        const char* what;
        std::string wire;
        const char* hex;
    };
    PGUID pair;
    pair.set_a(1);
    pair.set_b(2);
    DriverDescriptorData driver;
    driver.mutable_guid()->set_a(1);
    CarContentData car;
    car.set_property_3(CarContentData_Property3_Property3_EV);
    car.set_car_data("c");
    car.set_year(5);
    car.set_display_name("d");
    car.set_brand("b");
    car.set_name("n");
    ShowroomData showroom;
    showroom.add_allowed_in(ShowroomType_Intro);
    showroom.add_is_default_for(ShowroomType_Paintshop);
    showroom.add_is_default_for(ShowroomType_Dealership);
    showroom.set_display_name("s");
    const std::vector<Case> cases = {
        {"zero identifier", wireOf(PGUID()), ""},
        {"identifier", wireOf(pair), "08 01 10 02"},
        {"driver guid 2000", wireOf(driver), "82 7D 02 08 01"},
        {"car row", wireOf(car), "0A 01 6E 22 01 64 28 05 32 01 63 52 01 62 D8 02 01"},
        {"showroom packed kinds after 100", wireOf(showroom), "A2 06 01 73 C2 06 01 01 CA 06 02 00 02"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.wire, c.hex) << c.what;

    EXPECT_EQ(qv::test::declaredNumbers(CarContentData::descriptor()),
              (std::vector<int>{1, 2, 3, 10, 4, 5, 7, 8, 9, 23, 17, 41, 42, 43, 30, 6, 13, 15, 22, 16, 18, 24}));
    EXPECT_EQ(qv::test::declaredNumbers(TrackContainersContentData::descriptor()),
              (std::vector<int>{10, 20, 14, 1, 9, 8, 11, 12, 15, 3, 4, 5, 6, 7, 13, 16, 17, 18, 19, 21}));
    EXPECT_EQ(qv::test::declaredNumbers(ShowroomData::descriptor()),
              (std::vector<int>{100, 101, 1, 10, 11, 15, 16, 12, 14, 24, 23, 25, 26, 27, 28, 30, 31, 32, 105, 104}));
    EXPECT_EQ(qv::test::declaredNumbers(ShowroomData_SceneCameraOptions::descriptor()),
              (std::vector<int>{11, 10, 1, 2, 4, 6, 7, 8, 9}));
    EXPECT_EQ(qv::test::declaredNumbers(LightData::descriptor()),
              (std::vector<int>{1, 2, 3, 4, 5, 6, 21, 14, 12, 13, 30, 7, 16, 10, 9, 15, 8, 11, 19, 20, 18, 17, 31}));
    EXPECT_EQ(qv::test::declaredNumbers(OpponentsContentData::descriptor()),
              (std::vector<int>{100, 1, 2, 3, 5, 6, 4, 7, 8, 10}));
    EXPECT_EQ(qv::test::declaredNumbers(DriverDescriptorData::descriptor()), (std::vector<int>{2000, 1, 2, 3, 4, 6, 5, 7}));
}

TEST(LogicSceneSchema, ModRecordBytesReadAsACarRowAndBack) {
    ModdedCarContentData mod;
    mod.set_brand("Brand");
    mod.set_display_name("Car");
    mod.set_year(1999);
    mod.set_is_track_restricted(true);
    mod.set_is_ai_drivable(true);
    mod.add_sub_tags("tag");
    mod.set_property_1(ModdedCarContentData_Property1_Property1_Track);
    mod.set_property_2(ModdedCarContentData_Property2_Property2_Vintage);
    mod.set_property_3(ModdedCarContentData_Property3_Property3_Hybrid);
    mod.add_sub_categories()->add_categories(CarCategoryEnum_gt3);
    mod.add_sub_categories();

    CarContentData row;
    ASSERT_TRUE(row.ParseFromString(mod.SerializeAsString()));
    EXPECT_EQ(row.brand(), "Brand");
    EXPECT_EQ(row.display_name(), "Car");
    EXPECT_EQ(row.year(), 1999);
    EXPECT_TRUE(row.is_track_restricted() && row.is_ai_drivable());
    EXPECT_EQ(row.sub_tags(0), "tag");
    EXPECT_EQ(row.property_1(), CarContentData_Property1_Property1_Track);
    EXPECT_EQ(row.property_2(), CarContentData_Property2_Property2_Vintage);
    EXPECT_EQ(row.property_3(), CarContentData_Property3_Property3_Hybrid);
    ASSERT_EQ(row.sub_categories_size(), 2);
    EXPECT_EQ(row.sub_categories(0).categories(0), CarCategoryEnum_gt3);
    EXPECT_EQ(row.sub_categories(1).categories_size(), 0);
    EXPECT_EQ(row.GetReflection()->GetUnknownFields(row).field_count(), 0);

    // Row-only fields stay as unknown fields of the mod record and come back whole.
    row.set_name("car");
    row.set_car_data("content\\cars\\car\\data\\CarData.car");
    row.set_lod(true);
    row.set_is_mod(true);
    ModdedCarContentData back;
    ASSERT_TRUE(back.ParseFromString(row.SerializeAsString()));
    EXPECT_EQ(back.GetReflection()->GetUnknownFields(back).field_count(), 4);
    CarContentData again;
    ASSERT_TRUE(again.ParseFromString(back.SerializeAsString()));
    EXPECT_EQ(again.SerializeAsString().size(), row.SerializeAsString().size());
    EXPECT_EQ(again.name(), "car");
    EXPECT_TRUE(again.is_mod());
}

TEST(LogicSceneSchema, GuidMapKeepsTheLastEntryOfAKey) {
    const auto* entry = CarHashGUIDData::descriptor()->FindFieldByName("map")->message_type();
    EXPECT_TRUE(entry->options().map_entry());
    EXPECT_EQ(entry->full_name(), "CarHashGUIDData.MapEntry");
    EXPECT_EQ(entry->FindFieldByNumber(1)->type(), google::protobuf::FieldDescriptor::TYPE_UINT64);
    EXPECT_EQ(entry->FindFieldByNumber(2)->message_type(), PGUID::descriptor());

    // Key 7 twice: first with a = 1, then with a = 2.
    CarHashGUIDData map;
    ASSERT_TRUE(map.ParseFromString(fromHex("0A 06 08 07 12 02 08 01 0A 06 08 07 12 02 08 02")));
    ASSERT_EQ(map.map().size(), 1u);
    EXPECT_EQ(map.map().at(7).a(), 2u);
}

TEST(LogicSceneSchema, PackedEnumListsReadEitherWayAndKeepUnknownNumbers) {
    ShowroomData showroom;
    ASSERT_TRUE(showroom.ParseFromString(fromHex("C8 06 02 C8 06 09")));
    ASSERT_EQ(showroom.is_default_for_size(), 2);
    EXPECT_EQ(showroom.is_default_for(1), 9);
    EXPECT_EQ(wireOf(showroom), "CA 06 02 02 09");

    CarSubCategorizations categories;
    ASSERT_TRUE(categories.ParseFromString(fromHex("08 13 08 0F")));
    EXPECT_EQ(wireOf(categories), "0A 02 13 0F");
}

// Every key field of the content rows carries the table-key option, and no other field does.
TEST(LogicSceneSchema, TableKeysAndExplicitOptions) {
    std::set<std::string> keys;
    const auto* file = PGUID::descriptor()->file();
    for (int m = 0; m < file->message_type_count(); ++m) {
        const auto* message = file->message_type(m);
        for (int f = 0; f < message->field_count(); ++f) {
            if (message->field(f)->options().GetExtension(is_table_key)) keys.insert(message->field(f)->full_name());
        }
    }
    EXPECT_EQ(keys, (std::set<std::string>{
                        "CarContentData.name", "OpponentsContentData.last_name", "CarSetupContentData.mechanical",
                        "TrackCarSetupData.track_name", "TrackContentData.name",
                        "TrackContainersContentData.track_name", "WeatherPresetData.name", "FreeRoamSpawnsData.guid",
                        "PostProcessingPreset.name", "InstanceBrushData.name", "BrushTableData.name",
                        "ShowroomData.display_name", "AudioGuiEvents.type"}));

    const auto& preset = MechanicalPresetIdData::descriptor()->FindFieldByName("mechanical_preset")->options();
    EXPECT_TRUE(preset.HasExtension(isNullable));
    EXPECT_FALSE(preset.GetExtension(isNullable));
    EXPECT_TRUE(CarContentData::descriptor()->FindFieldByName("is_mod")->options().GetExtension(hideInEditor));
    EXPECT_EQ(LightData::descriptor()->FindFieldByName("color")->options().GetExtension(vectorSubtype),
              VectorSubtype_Color);
    EXPECT_TRUE(LightData::descriptor()->FindFieldByName("color")->options().HasExtension(vectorSubtype));
    EXPECT_TRUE(AudioEventData::descriptor()->FindFieldByName("transform")->options().GetExtension(globalPrecision));
    EXPECT_EQ(LightData::descriptor()->FindFieldByName("esm_darkening_factor")->options().GetExtension(format), "%.3f");
    const auto& hour = HumanReadableDateTimeData::descriptor()->FindFieldByName("hour")->options();
    EXPECT_FLOAT_EQ(hour.GetExtension(limit_min), 1.0f);
    EXPECT_FLOAT_EQ(hour.GetExtension(limit_max), 24.0f);
}

}  // namespace
