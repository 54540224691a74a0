#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Options.pb.h"
#include "Weather.pb.h"
#include "qvProtobuf/ProtocRoundTrip.h"

namespace {

using qv::test::bytes;

std::vector<int> declaredNumbers(const google::protobuf::Descriptor* message) {
    std::vector<int> numbers;
    for (int i = 0; i < message->field_count(); ++i) numbers.push_back(message->field(i)->number());
    return numbers;
}

TEST(WeatherSchema, FileFrame) {
    const auto* file = WeatherData::descriptor()->file();
    ASSERT_EQ(file->dependency_count(), 3);
    EXPECT_EQ(file->dependency(0)->name(), "Math.proto");
    EXPECT_EQ(file->dependency(1)->name(), "DateTime.proto");
    EXPECT_EQ(file->dependency(2)->name(), "Options.proto");
    ASSERT_EQ(file->enum_type_count(), 2);
    EXPECT_EQ(file->enum_type(0), WeatherDayDataSliceConditionsEnum_descriptor());
    EXPECT_EQ(file->enum_type(1), CloudCoverageEnum_descriptor());
    const char* messages[] = {"WeatherData",        "WeatherPreset",    "WeatherDayDataSlice",
                              "WeatherDayData",     "WeatherDayDataCollection", "DynamicWeatherData",
                              "WeatherNoiseData",   "WeatherConfigurationData", "CloudSettings",
                              "FogSettings"};
    ASSERT_EQ(file->message_type_count(), static_cast<int>(std::size(messages)));
    for (int i = 0; i < file->message_type_count(); ++i) EXPECT_EQ(file->message_type(i)->name(), messages[i]);
    EXPECT_EQ(qv::test::expectAllMessagesRegistered("Weather.proto"), 12);
}

TEST(WeatherSchema, DeclarationOrderAndReservedNumbers) {
    EXPECT_EQ(declaredNumbers(WeatherData::descriptor()),
              (std::vector<int>{1, 2, 3, 4, 21, 8, 12, 18, 11, 14, 15, 16, 13, 60, 61, 62, 17, 20}));
    for (int number : {5, 6, 7, 9}) EXPECT_TRUE(WeatherData::descriptor()->IsReservedNumber(number)) << number;
    EXPECT_EQ(CloudSettings::descriptor()->field(1)->name(), "weatherMapPath");
}

TEST(WeatherSchema, ConditionCodesAreExactlyTheListedOnes) {
    const auto* conditions = WeatherDayDataSliceConditionsEnum_descriptor();
    EXPECT_EQ(conditions->value_count(), 56);
    for (int number : {0, 200, 232, 321, 504, 622, 762, 781, 804}) {
        EXPECT_TRUE(WeatherDayDataSliceConditionsEnum_IsValid(number)) << number;
    }
    for (int number : {1, 203, 322, 614, 805}) {
        EXPECT_FALSE(WeatherDayDataSliceConditionsEnum_IsValid(number)) << number;
    }
    EXPECT_TRUE(CloudCoverageEnum_IsValid(2));
    EXPECT_FALSE(CloudCoverageEnum_IsValid(3));
}

TEST(WeatherSchema, ConfigurationChoiceTags) {
    WeatherConfigurationData configuration;
    configuration.mutable_static_data();
    EXPECT_EQ(configuration.SerializeAsString(), bytes({0x92, 0x03, 0x00}));
    configuration.mutable_dynamic_data();
    EXPECT_FALSE(configuration.has_static_data());
    EXPECT_EQ(configuration.SerializeAsString(), bytes({0xA2, 0x03, 0x00}));

    WeatherConfigurationData parsed;
    ASSERT_TRUE(parsed.ParseFromString(bytes({0x92, 0x03, 0x00, 0xA2, 0x03, 0x00})));
    EXPECT_EQ(parsed.type_case(), WeatherConfigurationData::kDynamicData);
    parsed.clear_type();
    EXPECT_EQ(parsed.type_case(), WeatherConfigurationData::TYPE_NOT_SET);
    EXPECT_FALSE(WeatherConfigurationData::descriptor()->FindFieldByNumber(51));
}

TEST(WeatherSchema, WireForms) {
    CloudSettings clouds;
    clouds.mutable_erodescale();
    clouds.set_weathermappath("w");
    clouds.set_mapangle(1.0f);
    const std::string wire = clouds.SerializeAsString();
    EXPECT_EQ(wire.substr(0, 1), bytes({0x3D}));           // mapAngle (7) before weatherMapPath (8)
    EXPECT_EQ(wire.substr(5), bytes({0x42, 0x01, 'w', 0x82, 0x02, 0x00}));

    WeatherDayDataCollection collection;
    collection.set_weatherstation("Graz");
    EXPECT_EQ(collection.SerializeAsString(), bytes({0x0A, 0x04, 'G', 'r', 'a', 'z'}));

    WeatherDayDataSlice slice;
    slice.add_conditions(WeatherDayDataSliceConditionsEnum_Fog);
    slice.add_conditions(WeatherDayDataSliceConditionsEnum_None);
    EXPECT_EQ(slice.SerializeAsString(), bytes({0x5A, 0x03, 0xE5, 0x05, 0x00}));  // packed
}

TEST(WeatherSchema, EditorAnnotations) {
    const auto* cloudPath = CloudSettings::descriptor()->FindFieldByName("weatherMapPath");
    EXPECT_EQ(cloudPath->options().GetExtension(pathExtension), ".texture");
    EXPECT_TRUE(cloudPath->options().GetExtension(isNullable));
    const auto* flag = WeatherData::descriptor()->FindFieldByName("is_dynamic_weather");
    EXPECT_TRUE(flag->options().GetExtension(hideInEditor));
    const auto* seed = WeatherNoiseData::descriptor()->FindFieldByName("seed");
    EXPECT_EQ(seed->options().GetExtension(format), "%.5f");
    const auto* fogBase = FogSettings::descriptor()->FindFieldByName("fogBase");
    EXPECT_TRUE(fogBase->options().HasExtension(limit_min));
    EXPECT_FLOAT_EQ(fogBase->options().GetExtension(precision), 0.001f);
}

TEST(WeatherSchema, ProtocRoundTrip) {
    qv::test::expectProtocRoundTrip("WeatherConfigurationData", "Weather.proto", R"(
        initial_date_time { year: 2024 month: 6 day: 21 hour: 14 }
        time_multiplier: 2
        recalc_interval_seconds: -1
        spatial_noise_data { scale: 0.5 order: -2 seed { x: 1 y: 2 } }
        dynamic_data {
          initial_weather {
            now { nanosecondsUtc: 1718972400000000000 }
            sun_position { y: 1 }
            ambient_temperature_c: 21.5
            pressure_psi: -14
            wind_direction { x: 0.5 }
            is_dynamic_weather: true
          }
          dynamic_weather { seed: 42 sine_coefficients: [0.1, -0.2] wind_harmonics: 3 }
        })");
    qv::test::expectProtocRoundTrip("WeatherDayDataCollection", "Weather.proto", R"(
        weatherStation: "Spa"
        lat: 50.437
        lon: -5.971
        days { weather_data { minute_of_the_day: 600 conditions: [WeatherDayDataSliceConditionsEnum_LightRain, 804] } })");
    qv::test::expectProtocRoundTrip("FogSettings", "Weather.proto", R"(
        sunColor { x: 1 y: 0.9 z: 0.8 } hazeTurbidity: 1.5 fogBase: 0.001 ozoneExtinction { })");
}

}  // namespace
