#include "qvCommon/Curve.h"

#include "support/CapturedLog.h"
#include "support/ExpectError.h"
#include "support/FileTestSupport.h"

#include "Math.pb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

using qv::Curve;
using qv::test::CapturedLog;
using qv::test::TempFolder;
using qv::test::errorOf;
using qv::test::readFile;
using qv::test::writeFile;

Curve curveOf(const std::vector<std::pair<float, float>>& points) {
    Curve curve;
    for (const auto& [x, y] : points) curve.addPoint(x, y);
    return curve;
}

std::vector<std::pair<float, float>> pointsOf(const Curve& curve) {
    std::vector<std::pair<float, float>> points;
    for (size_t i = 0; i < curve.getCount(); ++i) points.emplace_back(curve.getXValues()[i], curve.getYValues()[i]);
    return points;
}

TEST(Curve, LinearLookupsClampOrExtendTheEnds) {
    const Curve curve = curveOf({{0, 0}, {10, 100}});
    struct Case {
        const char* what;
        float (Curve::*lookup)(float) const;
        float x;
        float expected;
    };
    const Case cases[] = {
        {"below the first point holds it", &Curve::getValue, -5, 0},
        {"between points", &Curve::getValue, 5, 50},
        {"on the last point", &Curve::getValue, 10, 100},
        {"past the last point holds it", &Curve::getValue, 20, 100},
        {"NaN gives the last value", &Curve::getValue, std::nanf(""), 100},
        {"extrapolated above", &Curve::getValueExtrapolated, 20, 200},
        {"extrapolated below", &Curve::getValueExtrapolated, -5, -50},
        {"extrapolated inside is linear", &Curve::getValueExtrapolated, 2.5f, 25},
        {"extrapolated NaN gives 0", &Curve::getValueExtrapolated, std::nanf(""), 0},
        {"inverse", &Curve::getInverseValue, 50, 5},
        {"inverse past the end holds it", &Curve::getInverseValue, 500, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ((curve.*c.lookup)(c.x), c.expected);
    }
}

TEST(Curve, SinglePointAndDuplicateKeys) {
    const Curve single = curveOf({{3, 7}});
    for (float x : {-100.0f, 3.0f, 100.0f}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(single.getValue(x), 7);
        EXPECT_EQ(single.getValueExtrapolated(x), 7);
        // One point has no line to follow: its value holds instead of 0 / 0.
        EXPECT_EQ(single.getValueCatmullRom(x), 7);
    }

    const Curve duplicates = curveOf({{0, 1}, {0, 2}, {1, 3}});
    EXPECT_EQ(duplicates.getValue(0), 1);
    EXPECT_FLOAT_EQ(duplicates.getValue(0.5f), 2.5f);
}

TEST(Curve, CatmullRomPassesThroughThePointsAndEndsStraight) {
    const Curve curve = curveOf({{0, 0}, {1, 1}, {2, 4}, {3, 9}});
    EXPECT_EQ(curve.getValueCatmullRom(-1), 0);
    EXPECT_FLOAT_EQ(curve.getValueCatmullRom(1), 1);
    EXPECT_FLOAT_EQ(curve.getValueCatmullRom(1.5f), 2.25f);
    EXPECT_FLOAT_EQ(curve.getValueCatmullRom(2.5f), 6.5f);  // last interval: straight line
    EXPECT_FLOAT_EQ(curve.getValueCatmullRom(4), 14);
}

TEST(Curve, EmptyCurveAnswersZeroAndNamesItselfOnInverseLookup) {
    TempFolder folder;
    const auto missing = folder / "missing.lut";
    CapturedLog log;
    Curve curve;
    curve.loadLut(missing);
    EXPECT_EQ(curve.getCount(), 0u);
    EXPECT_EQ(curve.getValue(3), 0);
    EXPECT_EQ(curve.getValueCatmullRom(3), 0);
    EXPECT_EQ(curve.getValueUniform(3), 0);
    EXPECT_EQ(curve.getSplineValue(3), 0);
    EXPECT_EQ(curve.getInverseValue(3), 0);

    const auto dataUtils = log.messagesOf("dataUtils");
    ASSERT_EQ(dataUtils.size(), 2u);
    EXPECT_EQ(dataUtils[0], std::make_pair(int32_t{spdlog::level::info}, "Loading lut " + missing.string()));
    EXPECT_EQ(dataUtils[1], std::make_pair(int32_t{spdlog::level::err}, "Lut file not found " + missing.string()));
    const auto others = log.messagesOf("others");
    ASSERT_EQ(others.size(), 1u);  // getValue and the others stay silent
    EXPECT_EQ(others[0].second, "EMPTY CURVE, RETURNING ZERO (" + missing.string() + ")");
}

TEST(Curve, PointAccessOutsideTheTablesGivesZero) {
    const Curve curve = curveOf({{1, 2}, {3, 4}});
    EXPECT_EQ(curve.getPoint(1), qv::Vector2(3, 4));
    EXPECT_EQ(curve.getPoint(-1), qv::Vector2(0, 0));
    EXPECT_EQ(curve.getPoint(2), qv::Vector2(0, 0));
    EXPECT_EQ(curve.getLastX(), 3);
    EXPECT_EQ(Curve().getLastX(), 0);
}

TEST(Curve, NaturalCubicSpline) {
    Curve curve = curveOf({{0, 0}, {1, 1}});
    EXPECT_EQ(curve.getSplineValue(0.5f), 0);  // two points make no spline

    curve.addPoint(2, 0);
    EXPECT_FLOAT_EQ(curve.getSplineValue(0.5f), 0.6875f);
    EXPECT_FLOAT_EQ(curve.getSplineValue(1), 1);
    EXPECT_FLOAT_EQ(curve.getSplineValue(1.5f), 0.6875f);
    const auto& segments = curve.getSpline().getSegments();
    ASSERT_EQ(segments.size(), 2u);
    const float expected[2][5] = {{0, 0, 1.5f, 0, -0.5f}, {1, 1, 0, -1.5f, 0.5f}};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(segments[i].x, expected[i][0]);
        EXPECT_FLOAT_EQ(segments[i].a, expected[i][1]);
        EXPECT_FLOAT_EQ(segments[i].b, expected[i][2]);
        EXPECT_NEAR(segments[i].c, expected[i][3], 1e-6);
        EXPECT_FLOAT_EQ(segments[i].d, expected[i][4]);
    }
    // Outside the points the end cubics continue.
    EXPECT_FLOAT_EQ(curve.getSplineValue(-1), -1.0f);  // 1.5 (-1) - 0.5 (-1)^3
}

TEST(Curve, SplineFollowsEveryChangeOfThePoints) {
    Curve curve = curveOf({{0, 0}, {1, 1}, {2, 0}});
    ASSERT_FLOAT_EQ(curve.getSplineValue(0.5f), 0.6875f);

    curve.scaleValues(2);
    EXPECT_FLOAT_EQ(curve.getSplineValue(0.5f), 1.375f);
    curve.scaleKeys(2);
    EXPECT_FLOAT_EQ(curve.getSplineValue(1), 1.375f);

    CurveDataEx data;
    for (float t : {0.0f, 1.0f, 2.0f, 3.0f}) {
        auto* point = data.add_points();
        point->set_t(t);
        point->set_value(t);
        point->mutable_anchor_left()->set_y(9);  // anchors play no part
    }
    curve.loadCurveDataEx(data);
    EXPECT_EQ(curve.getCount(), 4u);
    EXPECT_FLOAT_EQ(curve.getSplineValue(1.5f), 1.5f);
}

TEST(Curve, UniformLookupInterpolatesWithinEachStep) {
    TempFolder folder;
    writeFile(folder / "uniform.lut", "10|0\n11|10\n12|0\n");
    Curve curve;
    curve.loadLut(folder / "uniform.lut");
    ASSERT_EQ(curve.getStep(), 1);
    struct Case {
        float x;
        float expected;
    };
    const Case cases[] = {
        {10.5f, 5}, {11, 10}, {11.5f, 5},  // each step between its own two points
        {9, 0},     {12, 0},  {20, 0},     // the end values outside
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_FLOAT_EQ(curve.getValueUniform(c.x), c.expected);
    }
}

TEST(Curve, FindMaxScaleAndResample) {
    Curve curve = curveOf({{0, 1}, {1, 5}, {2, 5}, {3, 2}});
    float x = -1;
    float y = -1;
    EXPECT_EQ(curve.findMaxY(x, y), 4u);
    EXPECT_EQ(x, 1);  // the first of equal maxima
    EXPECT_EQ(y, 5);
    x = y = -1;
    EXPECT_EQ(Curve().findMaxY(x, y), 0u);
    EXPECT_EQ(x, -1);

    Curve line = curveOf({{0, 0}, {10, 100}});
    line.resample(2.5f, 0, 10);
    EXPECT_EQ(pointsOf(line), (std::vector<std::pair<float, float>>{{0, 0}, {2.5f, 25}, {5, 50}, {7.5f, 75}, {10, 100}}));

    for (float step : {0.0f, -1.0f, std::nanf("")}) {
        SCOPED_TRACE(step);
        EXPECT_THROW(line.resample(step, 0, 10), std::invalid_argument);
        EXPECT_EQ(line.getCount(), 5u);
    }
    // A step lost in the precision of the start ends the sampling instead of looping forever.
    line.resample(1.0f, 1.0e9f, 2.0e9f);
    EXPECT_EQ(line.getCount(), 1u);
}

TEST(Curve, LogsEveryPoint) {
    const Curve curve = curveOf({{0.5f, 2}, {1, -3.25f}});
    CapturedLog log;
    curve.logPoints();
    const auto lines = log.messagesOf("others");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].second, "0.5 : 2");
    EXPECT_EQ(lines[1].second, "1 : -3.25");
}

TEST(CurveLut, ReadsPointsWithEitherLineEnd) {
    struct Case {
        const char* what;
        const char* text;
        std::vector<std::pair<float, float>> points;
        float step;
    };
    const Case cases[] = {
        {"skips blank and three-piece lines", "0|1\n\n2|3|4\n5|6\n", {{0, 1}, {5, 6}}, 5},
        {"CR LF line ends", "0|1\r\n\r\n2|3|4\r\n5|6\r\n", {{0, 1}, {5, 6}}, 5},
        {"a dangling bar before CR LF is one piece", "0|1\r\n5|\r\n7|8", {{0, 1}, {7, 8}}, 7},
        {"runs of bars are one separator", "|1||2|\n3|4\n", {{1, 2}, {3, 4}}, 2},
        {"trailing text after a number is ignored", "1.5abc|2\n", {{1.5f, 2}}, 0},
        {"white space, hexadecimal", "  0x1p3 |\t-2e1\n", {{8, -20}}, 0},
        {"single values are skipped", "4\n|5\n", {}, 0},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(folder / "table.lut", c.text);
        Curve curve;
        curve.loadLut(folder / "table.lut");
        EXPECT_EQ(pointsOf(curve), c.points);
        EXPECT_EQ(curve.getStep(), c.step);
        EXPECT_EQ(curve.getName(), folder / "table.lut");
    }
}

TEST(CurveLut, MalformedNumberEndsTheLoadKeepingEarlierPoints) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"0|1\n2|3\nx|y\n5|6\n", "invalid stof argument"},
        {"0|1\n2|3\n4|\t\n", "invalid stof argument"},
        {"0|1\n2|3\n1e999|4\n", "stof argument out of range"},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        writeFile(folder / "bad.lut", c.text);
        Curve curve;
        if (std::string(c.error) == "invalid stof argument") {
            EXPECT_EQ(errorOf<std::invalid_argument>([&] { curve.loadLut(folder / "bad.lut"); }), c.error);
        } else {
            EXPECT_EQ(errorOf<std::out_of_range>([&] { curve.loadLut(folder / "bad.lut"); }), c.error);
        }
        EXPECT_EQ(pointsOf(curve), (std::vector<std::pair<float, float>>{{0, 1}, {2, 3}}));
        EXPECT_EQ(curve.getStep(), 0);  // not set by a failed load
    }
}

TEST(CurveLut, ReloadReplacesThePointsAndTheSpline) {
    TempFolder folder;
    writeFile(folder / "a.lut", "0|0\n1|1\n2|0\n");
    Curve curve;
    curve.loadLut(folder / "a.lut");
    ASSERT_FLOAT_EQ(curve.getSplineValue(0.5f), 0.6875f);
    curve.loadLut(folder / "missing.lut");
    EXPECT_EQ(curve.getSplineValue(0.5f), 0);  // no stale spline from the earlier points
}

TEST(CurveIni, WritesTheSectionedFile) {
    TempFolder folder;
    curveOf({{0, 1}, {2.5f, 3}}).saveIni(folder / "curve.ini");
    EXPECT_EQ(readFile(folder / "curve.ini"),
              "[HEADER]\nVALUES=2\n\n[VALUE0]\nX=0\nY=1\n\n[VALUE1]\nX=2.5\nY=3\n\n");

    curveOf({{100, 1234567}, {0.0001f, 0.00001f}}).saveIni(folder / "numbers.ini");
    EXPECT_EQ(readFile(folder / "numbers.ini"),
              "[HEADER]\nVALUES=2\n\n[VALUE0]\nX=100\nY=1.23457e+06\n\n[VALUE1]\nX=0.0001\nY=1e-05\n\n");

    // A file that cannot be opened is silently not written.
    EXPECT_NO_THROW(curveOf({{0, 1}}).saveIni(folder / "no-such-folder" / "curve.ini"));
    EXPECT_FALSE(std::filesystem::exists(folder / "no-such-folder"));
}

TEST(CurveLut, LeadingFloatParsing) {
    EXPECT_EQ(qv::parseLeadingFloat(" 12.5e-1xyz"), 1.25f);
    EXPECT_TRUE(std::isinf(qv::parseLeadingFloat("inf")));
    EXPECT_TRUE(std::isnan(qv::parseLeadingFloat("nan")));
    EXPECT_EQ(errorOf<std::invalid_argument>([] { qv::parseLeadingFloat(""); }), "invalid stof argument");
    EXPECT_EQ(errorOf<std::out_of_range>([] { qv::parseLeadingFloat("-1e39"); }), "stof argument out of range");
}

}  // namespace
