#include "qvCommon/CommonUtils.h"

#include "support/CapturedLog.h"
#include "support/FileTestSupport.h"
#include "qvCommon/ResourceManager.h"

#include <gflags/gflags.h>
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

}  // namespace
}  // namespace qv
