#include "qvCommon/CommonUtils.h"

#include "support/CapturedLog.h"
#include "support/FileTestSupport.h"
#include "qvCommon/ResourceManager.h"

#include <gflags/gflags.h>
#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

DECLARE_bool(editor_modder);

namespace qv {
namespace {

namespace fs = std::filesystem;

TEST(StartupServerStringTest, AcceptsHostPortsAndPassword) {
    struct Case {
        const char* text;
        StartupServer expected;
        const char* shows;
    } cases[] = {
        {"example.net:9600", {"example.net", 9600, 9600, ""}, "UDP port defaults to the TCP port"},
        {"10.0.0.1:9600:9601|secret", {"10.0.0.1", 9601, 9600, "secret"}, "both ports and a password"},
        {"h:9600|pa:ss|x", {"h", 9600, 9600, "pa:ss|x"}, "the password keeps its own ':' and '|'"},
        {"h:9600:|pw", {"h", 9600, 9600, "pw"}, "an empty UDP text takes the TCP port"},
        {"h:9600|pw:9601", {"h", 9600, 9600, "pw:9601"}, "a UDP port after the password belongs to it"},
        {"h:70000", {"h", 70000, 70000, ""}, "no range check beyond 32 bits"},
        {"h:2147483647", {"h", 2147483647, 2147483647, ""}, "largest 32-bit port"},
        {"h:0009600", {"h", 9600, 9600, ""}, "leading zeros"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        test::CapturedLog log;
        const auto server = parseStartupServerString(c.text);
        ASSERT_TRUE(server.has_value());
        EXPECT_EQ(server->host, c.expected.host);
        EXPECT_EQ(server->tcpPort, c.expected.tcpPort);
        EXPECT_EQ(server->udpPort, c.expected.udpPort);
        EXPECT_EQ(server->password, c.expected.password);
        EXPECT_TRUE(log.lines().empty());
    }
}

TEST(StartupServerStringTest, RejectsMalformedTextWithOneErrorAndNoPassword) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"", "Invalid startup server string '': expected format <ip>:<tcpport>[:<udpport>][|<password>]"},
        {"hostonly", "Invalid startup server string 'hostonly': expected format <ip>:<tcpport>[:<udpport>][|<password>]"},
        {"hostonly|secret",
         "Invalid startup server string 'hostonly|***': expected format <ip>:<tcpport>[:<udpport>][|<password>]"},
        {":9600", "Invalid startup server string ':9600': empty server ip/host"},
        {":9600|secret", "Invalid startup server string ':9600|***': empty server ip/host"},
        {"h:96a0", "Invalid TCP port in startup server string 'h:96a0': 96a0"},
        {"h:", "Invalid TCP port in startup server string 'h:': "},
        {"h:|secret", "Invalid TCP port in startup server string 'h:|***': "},
        {"h:-1", "Invalid TCP port in startup server string 'h:-1': -1"},
        {"h:12345678901", "Invalid TCP port in startup server string 'h:12345678901': 12345678901"},
        {"h:2147483648", "Invalid TCP port in startup server string 'h:2147483648': 2147483648"},
        {"h:9600:x1|secret", "Invalid UDP port in startup server string 'h:9600:x1|***': x1"},
        {"h:9600:9601:9602", "Invalid UDP port in startup server string 'h:9600:9601:9602': 9601:9602"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        test::CapturedLog log;
        EXPECT_FALSE(parseStartupServerString(c.text).has_value());
        const auto lines = log.lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].logger, "gameplay");
        EXPECT_EQ(lines[0].level, spdlog::level::err);
        EXPECT_EQ(lines[0].message, c.message);
        EXPECT_EQ(lines[0].message.find("secret"), std::string::npos);
    }
}

TEST(CommonUtilsTest, ShowroomNames) {
    EXPECT_EQ(makeShowroomName(3), "showroom_3");
    EXPECT_EQ(makeShowroomName(-1), "showroom_-1");
    EXPECT_EQ(makeShowroomName(std::numeric_limits<int32_t>::min()), "showroom_-2147483648");
}

TEST(CommonUtilsTest, LayoutDataPathGoesToTheGrandparentsFolder) {
    struct Case {
        const char* source;
        const char* extension;
        const char* expected;
    } cases[] = {
        {"a/b/c/d.ext", ".trackcontrolpoints", "a/b/layouts/d.trackcontrolpoints"},
        {"a/b/c/d.two.ext", ".trackcontrolpoints", "a/b/layouts/d.trackcontrolpoints"},  // second dot replaced too
        {"a/b/c/d.ext", ".pitlane.aisplinedata", "a/b/layouts/d.pitlane.aisplinedata"},
        {"a/b/c/d.ext", "trackcontrolpoints", "a/b/layouts/d.trackcontrolpoints"},  // dot added
        {"/root/c/d", ".ideal_line.aisplinedata", "/root/layouts/d.ideal_line.aisplinedata"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(makeLayoutDataPath(c.source, "layouts", c.extension), fs::path(c.expected));
    }
}

class LayoutMatchingFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"Track_A.trackcontrolpoints", "track_a_rev.trackcontrolpoints",
                                 "track_a.TRACKCONTROLPOINTS", "track_b.trackcontrolpoints", "tra.trackcontrolpoints",
                                 "track_a.aisplinedata"}) {
            test::writeFile(root / "track" / "layouts" / name, "x");
        }
    }

    test::TempFolder root;
    ResourceManager resources{{}};
};

TEST_F(LayoutMatchingFilesTest, MatchesStemIgnoringCaseAndExtensionExactly) {
    const auto files = listLayoutMatchingFiles(resources, root / "track" / "data" / "TRACK_A.kn5", "layouts",
                                               ".trackcontrolpoints");
    const fs::path layouts = root / "track" / "layouts";
    EXPECT_EQ(files, (std::vector<fs::path>{layouts / "Track_A.trackcontrolpoints",
                                            layouts / "track_a_rev.trackcontrolpoints"}));
}

TEST_F(LayoutMatchingFilesTest, MissingFolderLogsAndGivesNothing) {
    test::CapturedLog log;
    EXPECT_TRUE(listLayoutMatchingFiles(resources, root / "track" / "data" / "track_a.kn5", "missing", ".x").empty());
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].logger, "gameplay");
    EXPECT_EQ(lines[0].level, spdlog::level::err);
    EXPECT_EQ(lines[0].message, "LayoutMatchingFiles path doesn't exist: " + (root / "track" / "missing").string());
}

TEST(CommonUtilsTest, EditorModderModeFollowsItsFlag) {
    EXPECT_FALSE(isEditorModderMode());
    FLAGS_editor_modder = true;
    EXPECT_TRUE(isEditorModderMode());
    FLAGS_editor_modder = false;
}

TEST(CommonUtilsTest, GammaConversionsKeepAlphaAndRoundTrip) {
    const Float4Color color{0.5f, 0.0f, 1.0f, 0.25f};
    const Float4Color linear = gammaToLinear(color);
    EXPECT_FLOAT_EQ(linear.r, 0.21763763f);
    EXPECT_EQ(linear.g, 0.0f);
    EXPECT_EQ(linear.b, 1.0f);
    EXPECT_EQ(linear.a, 0.25f);

    const Float4Color back = linearToGamma(linear);
    EXPECT_NEAR(back.r, 0.5f, 1e-6f);
    EXPECT_EQ(back.a, 0.25f);

    // The gamma exponent is the float just below the one nearest 1/2.2; tiny values tell them apart.
    EXPECT_FLOAT_EQ(linearToGamma({1e-30f, 0.0f, 0.0f, 0.0f}).r, 2.3101322693978507e-14f);

    const Float4Color negative{-0.5f, 0.5f, 0.5f, -1.0f};
    for (const Float4Color& result : {gammaToLinear(negative), linearToGamma(negative)}) {
        EXPECT_TRUE(std::isnan(result.r));
        EXPECT_FALSE(std::isnan(result.g));
        EXPECT_EQ(result.a, -1.0f);
    }
}

Vector4Data vector4(float x, float y, float z, float w) {
    Vector4Data v;
    v.set_x(x);
    v.set_y(y);
    v.set_z(z);
    v.set_w(w);
    return v;
}

TEST(CommonUtilsTest, Vector4EqualComparesFloats) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        Vector4Data a, b;
        bool equal;
        const char* shows;
    } cases[] = {
        {vector4(1, 2, 3, 4), vector4(1, 2, 3, 4), true, "same values"},
        {vector4(1, 2, 3, 4), vector4(1, 2, 3, 5), false, "w alone differs"},
        {vector4(0.0f, 0, 0, 0), vector4(-0.0f, 0, 0, -0.0f), true, "0 equals -0"},
        {vector4(nan, 0, 0, 0), vector4(nan, 0, 0, 0), false, "NaN equals nothing, itself included"},
        {Vector4Data{}, vector4(0, 0, 0, 0), true, "unset fields are zeros"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        EXPECT_EQ(vector4Equal(c.a, c.b), c.equal);
        EXPECT_EQ(vector4Equal(c.b, c.a), c.equal);
    }
}

TEST(CommonUtilsTest, ColorFromBytesScalesWithoutClamping) {
    EXPECT_TRUE(vector4Equal(colorFromBytes(255, 0, 51), vector4(1.0f, 0.0f, 0.2f, 1.0f)));
    EXPECT_TRUE(vector4Equal(colorFromBytes(-255, 510, 128), vector4(-1.0f, 2.0f, 128.0f / 255.0f, 1.0f)));
}

TEST(CommonUtilsTest, Vector3DataConversions) {
    const Vector3Data data = vector3DataFromFloat3({1.5f, -2.0f, 1e-30f});
    EXPECT_EQ(float3FromVector3Data(data), glm::vec3(1.5f, -2.0f, 1e-30f));
    EXPECT_EQ(float3FromVector3Data(Vector3Data{}), glm::vec3(0.0f));

    const Vector3Data rounded = vector3DataFromDouble3({0.1, 1e40, -1.0 / 3.0});
    EXPECT_EQ(rounded.x(), 0.1f);
    EXPECT_TRUE(std::isinf(rounded.y()));
    EXPECT_EQ(rounded.z(), -1.0f / 3.0f);
}

// Every interpolated field set to base + its rank, so a swapped field shows.
WeatherData weatherWith(float base) {
    WeatherData weather;
    weather.mutable_sun_position()->CopyFrom(vector3DataFromFloat3({base + 1, base + 2, base + 3}));
    weather.mutable_wind_direction()->CopyFrom(vector3DataFromFloat3({base + 4, base + 5, base + 6}));
    weather.set_ambient_temperature_c(base + 7);
    weather.set_wind_speed(base + 8);
    weather.set_wind_gust(base + 9);
    weather.set_cloud_coverage(base + 10);
    weather.set_fog(base + 11);
    weather.set_precipitation(base + 12);
    weather.set_humidity(base + 13);
    weather.set_pressure_psi(static_cast<int32_t>(base) + 14);
    return weather;
}

void expectInterpolatedFields(const WeatherData& actual, const WeatherData& expected) {
    for (const auto& [a, e] : {std::pair{actual.sun_position(), expected.sun_position()},
                               std::pair{actual.wind_direction(), expected.wind_direction()}}) {
        EXPECT_FLOAT_EQ(a.x(), e.x());
        EXPECT_FLOAT_EQ(a.y(), e.y());
        EXPECT_FLOAT_EQ(a.z(), e.z());
    }
    EXPECT_FLOAT_EQ(actual.ambient_temperature_c(), expected.ambient_temperature_c());
    EXPECT_FLOAT_EQ(actual.wind_speed(), expected.wind_speed());
    EXPECT_FLOAT_EQ(actual.wind_gust(), expected.wind_gust());
    EXPECT_FLOAT_EQ(actual.cloud_coverage(), expected.cloud_coverage());
    EXPECT_FLOAT_EQ(actual.fog(), expected.fog());
    EXPECT_FLOAT_EQ(actual.precipitation(), expected.precipitation());
    EXPECT_FLOAT_EQ(actual.humidity(), expected.humidity());
    EXPECT_EQ(actual.pressure_psi(), expected.pressure_psi());
}

TEST(WeatherInterpolationTest, BlendsTheListedFieldsAndKeepsTheRest) {
    const WeatherData from = weatherWith(0.1f);
    const WeatherData to = weatherWith(100.3f);

    WeatherData kept;  // what the interpolation must not touch
    kept.mutable_now()->set_nanosecondsutc(123456789);
    kept.mutable_moon_position()->CopyFrom(vector3DataFromFloat3({7, 8, 9}));
    kept.set_mean_ambient_temperature_c(21.5f);
    kept.set_gloominess(0.25f);
    kept.set_cloud_pos_x(3);
    kept.set_cloud_pos_y(4);
    kept.set_initial_global_wetness(0.75f);
    kept.set_is_dynamic_weather(true);

    struct Case {
        float t;
        WeatherData expected;
    } cases[] = {
        {0.0f, from},
        {1.0f, to},
        {0.5f, weatherWith(50.2f)},
        {2.0f, weatherWith(200.5f)},  // t is not clamped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "t = " << c.t);
        WeatherData target = kept;
        interpolateWeatherData(from, to, target, c.t);
        expectInterpolatedFields(target, c.expected);

        WeatherData untouched = target;
        untouched.clear_sun_position();
        untouched.clear_wind_direction();
        untouched.clear_ambient_temperature_c();
        untouched.clear_wind_speed();
        untouched.clear_wind_gust();
        untouched.clear_cloud_coverage();
        untouched.clear_fog();
        untouched.clear_precipitation();
        untouched.clear_humidity();
        untouched.clear_pressure_psi();
        EXPECT_TRUE(google::protobuf::util::MessageDifferencer::Equals(untouched, kept))
            << untouched.DebugString();
    }
}

TEST(WeatherInterpolationTest, MissingVectorsCountAsZerosAndAreCreated) {
    WeatherData from;
    WeatherData to;
    to.mutable_sun_position()->CopyFrom(vector3DataFromFloat3({2, 4, -6}));
    WeatherData target;
    interpolateWeatherData(from, to, target, 0.5f);
    ASSERT_TRUE(target.has_sun_position());
    ASSERT_TRUE(target.has_wind_direction());
    EXPECT_EQ(float3FromVector3Data(target.sun_position()), glm::vec3(1, 2, -3));
    EXPECT_EQ(float3FromVector3Data(target.wind_direction()), glm::vec3(0));
    EXPECT_FALSE(from.has_sun_position()) << "the inputs stay as they were";
}

TEST(WeatherInterpolationTest, TargetMayBeAnInput) {
    WeatherData weather = weatherWith(0.0f);
    interpolateWeatherData(weather, weatherWith(10.0f), weather, 0.5f);
    expectInterpolatedFields(weather, weatherWith(5.0f));
}

TEST(WeatherInterpolationTest, PressureIsTruncatedTowardZero) {
    struct Case {
        int32_t from, to;
        float t;
        int32_t expected;
        const char* shows;
    } cases[] = {
        {1013, 1014, 0.5f, 1013, "1013.5 rounds down"},
        {1014, 1013, 0.5f, 1013, "from either side"},
        {-5, -4, 0.5f, -4, "-4.5 goes toward zero"},
        {1000, 1010, 0.99f, 1009, "never rounded up"},
        {0, 1000, 1e30f, INT32_MAX, "far beyond int32 saturates"},
        {0, -1000, 1e30f, INT32_MIN, "and on the negative side"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        WeatherData from;
        WeatherData to;
        from.set_pressure_psi(c.from);
        to.set_pressure_psi(c.to);
        WeatherData target;
        interpolateWeatherData(from, to, target, c.t);
        EXPECT_EQ(target.pressure_psi(), c.expected);
    }
}

}  // namespace
}  // namespace qv
