#include "qvCommon/InterpolatingSpline.h"

#include "Math.pb.h"
#include "support/PythonOracle.h"
#include "qvCommon/QvBinaryReader.h"
#include "qvCommon/QvBinaryWriter.h"
#include "qvCommonMinimal/Exceptions.h"
#include "qvProtobuf/ProtocRoundTrip.h"
#include "support/FileTestSupport.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace qv {
namespace {

InterpolatingSpline lineAlongX(int32_t count, double spacing, bool closed = false) {
    InterpolatingSpline spline;
    for (int32_t i = 0; i < count; ++i) spline.addPoint(Vector3d(i * spacing, 0.0, 0.0));
    spline.setClosed(closed);
    spline.setMode(InterpolatingSpline::Linear);
    return spline;
}

InterpolatingSpline circle(int32_t count, double radius) {
    InterpolatingSpline spline;
    for (int32_t i = 0; i < count; ++i) {
        const double angle = i * 2.0 * M_PI / count;
        spline.addPoint(Vector3d(radius * std::cos(angle), 0.0, radius * std::sin(angle)));
    }
    spline.setClosed(true);
    spline.setMode(InterpolatingSpline::Linear);
    spline.recomputeLengths();
    return spline;
}

TEST(SplineGridTest, StraightLineGridCellsAndLookup) {
    InterpolatingSpline spline = lineAlongX(101, 1.0);
    spline.buildGrid();
    ASSERT_TRUE(spline.isGridBuilt());
    EXPECT_EQ(spline.getMinExtreme().x, -350.0f);
    EXPECT_EQ(spline.getMaxExtreme().x, 450.0f);
    EXPECT_EQ(spline.getMinExtreme().z, -350.0f);
    EXPECT_EQ(spline.getMaxExtreme().z, 350.0f);
    const auto& rows = spline.getGridRows();
    ASSERT_EQ(rows.size(), 80u);
    ASSERT_EQ(rows[40].size(), 70u);
    // Cell (40, 35) has its centre at (55, 0, 5): 51..59 and the first of the equally far 50 and 60.
    EXPECT_EQ(rows[40][35], (std::vector<int32_t>{55, 54, 56, 53, 57, 52, 58, 51, 59, 50}));

    double distance = 0.0;
    EXPECT_EQ(spline.findNearestIndex(Vector3d(55.2, 0, 3), &distance), 55);
    EXPECT_NEAR(distance, std::sqrt(9.04), 1e-12);
    // Outside the grid the full search answers.
    EXPECT_EQ(spline.findNearestIndex(Vector3d(2000, 0, 0), &distance), 100);
    EXPECT_NEAR(distance, 1900.0, 1e-9);
    EXPECT_EQ(spline.findNearestIndexInGrid(Vector3d(90.4, 0, -360), &distance), 90);
    EXPECT_NEAR(distance, std::sqrt(0.16 + 360.0 * 360.0), 1e-9);
}

TEST(SplineGridTest, RebuildingKeepsTheSameGrid) {
    InterpolatingSpline spline = lineAlongX(101, 1.0);
    spline.buildGrid();
    const auto rows = spline.getGridRows();
    spline.buildGrid();
    spline.buildGrid();
    EXPECT_EQ(spline.getMinExtreme().x, -350.0f);
    EXPECT_EQ(spline.getMaxExtreme().z, 350.0f);
    EXPECT_EQ(spline.getGridRows(), rows);

    // Moved points give a grid over their new extent.
    InterpolatingSpline moved = lineAlongX(101, 1.0);
    moved.buildGrid();
    for (uint32_t i = 0; i < moved.size(); ++i) moved.setPointPosition(i, Vector3d(i, 0.0, 1000.0));
    moved.buildGrid();
    EXPECT_EQ(moved.getMinExtreme().z, 650.0f);
    EXPECT_EQ(moved.getGridRows().size(), 80u);

    InterpolatingSpline empty;
    empty.buildGrid();
    EXPECT_TRUE(empty.isGridBuilt());
    EXPECT_TRUE(empty.getGridRows().empty());
}

TEST(SplineGridTest, SearchTiesFarPointsAndBadPositions) {
    InterpolatingSpline spline;
    spline.addPoints({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}});
    double distance = 0.0;
    EXPECT_EQ(spline.findNearestIndexBySearch(Vector3d(5, 0, 0), &distance), 0);  // lower index wins
    EXPECT_EQ(spline.findNearestIndexBySearch(Vector3d(15, 0, 0), &distance), 1);
    EXPECT_EQ(spline.findNearestIndexBySearch(Vector3d(0, 0, 5000), &distance), 0);
    EXPECT_NEAR(distance, std::sqrt(9999999.0), 1e-9);
    distance = -1.0;
    EXPECT_EQ(spline.findNearestIndexBySearch(Vector3d(19, 0, std::numeric_limits<double>::quiet_NaN()), &distance), 0);
    EXPECT_EQ(spline.findNearestIndexBySearch(Vector3d(19, 0, INFINITY), &distance), 0);
    EXPECT_EQ(distance, -1.0);

    EXPECT_EQ(spline.findNearestIndexInRanges(Vector3d(1, 0, 0), {{1, 2}}, &distance), 1);
    EXPECT_NEAR(distance, 9.0, 1e-12);
    EXPECT_EQ(spline.findNearestIndexInRanges(Vector3d(19, 0, 0), {{0, 0}, {1, 1}}), 1);
    EXPECT_EQ(spline.findNearestIndexInRanges(Vector3d(19, 0, 0), {}), 0);

    // A cleared spline keeps the built flag but no rows: queries fall back to the search.
    spline.buildGrid();
    spline.clear();
    EXPECT_TRUE(spline.isGridBuilt());
    spline.addPoints({{0, 0, 0}, {10, 0, 0}});
    EXPECT_EQ(spline.findNearestIndex(Vector3d(9, 0, 0)), 1);
}

TEST(SplineGridTest, QueriesBesideAGridWithoutCellsTakeTheSearch) {
    // Built with cells wider than the extent: no rows, or rows without cells.
    const auto builtWith = [](InterpolatingSpline spline, float density) {
        spline.setSamplingDensity(density);
        spline.buildGrid();
        return spline;
    };
    // Stored grids from -350 on x and z that hold no rows, or one row without cells.
    const auto streamedWithoutRows = [] {
        QvBinaryWriter w;
        w.write<int32_t>(1);
        for (float v : {350.0f, 0.0f, 350.0f, -350.0f, 0.0f, -350.0f}) w.write<float>(v);
        w.write<int32_t>(10);
        w.write<float>(10.0f);
        w.write<int32_t>(0);
        InterpolatingSpline spline = lineAlongX(101, 1.0);
        QvBinaryReader reader(w.getBuffer());
        spline.readGrid(reader);
        return spline;
    };
    const auto stored = [](int rows) {
        InterpolatingSplineData data;
        lineAlongX(101, 1.0).saveToData(data);
        auto* grid = data.mutable_grid();
        grid->set_sampling_density(10.0);
        grid->mutable_min_extreme()->set_x(-350);
        grid->mutable_min_extreme()->set_z(-350);
        for (int r = 0; r < rows; ++r) grid->add_rows();
        InterpolatingSpline spline;
        spline.loadFromData(data);
        return spline;
    };
    struct Case {
        const char* name;
        std::function<InterpolatingSpline()> make;
        Vector3d q;  // just below the first row or cell: truncation gives index 0
    };
    const Case cases[] = {
        {"built, no rows", [&] { return builtWith(lineAlongX(3, 10.0), 1000.0f); }, {-355, 0, 0}},
        {"built, rows without cells", [&] { return builtWith(lineAlongX(101, 1.0), 750.0f); }, {50, 0, -360}},
        {"stream without rows", streamedWithoutRows, {-355, 0, 0}},
        {"message without rows", [&] { return stored(0); }, {-355, 0, 0}},
        {"message with an empty row", [&] { return stored(1); }, {-345, 0, -355}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const InterpolatingSpline spline = c.make();
        ASSERT_TRUE(spline.isGridBuilt());
        double searched = 0.0;
        const int32_t expected = spline.findNearestIndexBySearch(c.q, &searched);
        double distance = -1.0;
        EXPECT_EQ(spline.findNearestIndex(c.q, &distance), expected);
        EXPECT_EQ(distance, searched);
    }
}

TEST(SplineGridTest, ProjectPointOnAnOpenLine) {
    const InterpolatingSpline spline = lineAlongX(10, 10.0);
    for (int32_t k : {0, 4, 9}) {
        SCOPED_TRACE(k);
        EXPECT_FLOAT_EQ(spline.projectPoint(spline.getPoint(static_cast<uint32_t>(k))), spline.getNormalizedPosition(k));
    }
    // Beside the middle of segment 4..5.
    EXPECT_NEAR(spline.projectPoint(Vector3d(45, 0, 2)), 0.5f, 1e-6f);
    EXPECT_NEAR(spline.projectPoint(Vector3d(45, 0, 2), 5), 0.5f, 1e-6f);
    // A hint that names no point is taken as no hint.
    EXPECT_NEAR(spline.projectPoint(Vector3d(45, 0, 2), 99), 0.5f, 1e-6f);
    int32_t badHint = 99;
    EXPECT_NEAR(spline.projectPointTracked(Vector3d(45, 0, 2), badHint), 0.5, 1e-6);
    EXPECT_EQ(badHint, 4);
    EXPECT_NEAR(spline.projectPointOnChords(Vector3d(47, 0, -3)), 47.0f / 90.0f, 1e-6f);
    // Beyond the ends it stays in [0, 1].
    EXPECT_EQ(spline.projectPoint(Vector3d(-20, 0, 0)), 0.0f);
    EXPECT_EQ(spline.projectPoint(Vector3d(200, 0, 0)), 1.0f);
}

TEST(SplineGridTest, ProjectPointNearTheSeamOfAClosedLine) {
    const InterpolatingSpline spline = circle(10, 100.0);
    const double angle = -0.05;  // just before point 0, coming from the last point
    const float t = spline.projectPoint(Vector3d(100.0 * std::cos(angle), 0.0, 100.0 * std::sin(angle)));
    EXPECT_GT(t, 0.98f);
    EXPECT_LE(t, 1.0f);
    const float after = spline.projectPoint(Vector3d(100.0 * std::cos(0.05), 0.0, 100.0 * std::sin(0.05)));
    EXPECT_GT(after, 0.0f);
    EXPECT_LT(after, 0.01f);
}

TEST(SplineGridTest, ProjectPointBisectsWhenNeighboursCoincide) {
    // A closed line of two points: both neighbours of a point are the same point.
    InterpolatingSpline spline;
    spline.addPoints({{0, 0, 0}, {100, 0, 0}});
    spline.setClosed(true);
    spline.setMode(InterpolatingSpline::Linear);
    spline.recomputeLengths();
    const float t = spline.projectPoint(Vector3d(30, 0, 1), 0);
    EXPECT_NEAR(spline.getPointAt(t).x, 30.0, 2.0);
}

TEST(SplineGridTest, TrackedProjectionMovesTheHintOnePointOrSearchesAfterAJump) {
    const InterpolatingSpline spline = lineAlongX(101, 5.0);
    int32_t hint = 20;  // 200 from the car
    spline.projectPointTracked(Vector3d(300, 0, 1), hint);
    EXPECT_EQ(hint, 60);
    // Just past the next point, nearer still to the one after: one step only.
    spline.projectPointTracked(Vector3d(308.5, 0, 0), hint);
    EXPECT_EQ(hint, 61);
    const double t = spline.projectPointTracked(Vector3d(307, 0, 0), hint);
    EXPECT_NEAR(t, 307.0 / 500.0, 1e-6);
    hint = -1;
    spline.projectPointTracked(Vector3d(101, 0, 0), hint);
    EXPECT_EQ(hint, 20);
}

TEST(SplineGridTest, OffsetsAndSegmentFeet) {
    InterpolatingSpline spline;
    spline.addPoints({{0, 0, 0}, {0, 0, 10}, {0, 0, 20}});
    spline.setMode(InterpolatingSpline::Linear);
    EXPECT_NEAR(spline.getSignedOffset(Vector3d(1, 0, 0), 0.0), 1.0, 1e-9);
    EXPECT_NEAR(spline.getSignedOffset(Vector3d(-1, 0, 0), 0.0), -1.0, 1e-9);
    const Vector3d foot = spline.projectOnSegment(Vector3d(3, 7, 25), 2);  // the end uses the previous point
    EXPECT_NEAR(foot.x, 0.0, 1e-12);
    EXPECT_NEAR(foot.y, 0.0, 1e-12);
    EXPECT_NEAR(foot.z, 25.0, 1e-12);
}

TEST(SplineGridTest, RayDistance) {
    InterpolatingSpline spline;
    spline.addPoints({{-50, 0, 10}, {50, 0, 10}});
    EXPECT_NEAR(spline.rayDistance(Vector3d(0, 0, 0), Vector3d(0, 0, 1)), 10.0, 1e-4);
    EXPECT_NEAR(spline.rayDistance(Vector3d(0, 0, 0), Vector3d(0.6, 0, 0.8)), 12.5, 1e-4);
    EXPECT_EQ(spline.rayDistance(Vector3d(0, 0, 0), Vector3d(0, 0, -1)), 40.0);
    EXPECT_EQ(spline.rayDistance(Vector3d(0, 0, -35), Vector3d(0, 0, 1)), 40.0);  // crossing beyond 40

    EXPECT_TRUE(segmentsIntersect2D({0, 0}, {0, 2}, {1, 1}, {-1, 1}) ||
                segmentsIntersect2D({0, 0}, {0, 2}, {-1, 1}, {1, 1}));
    EXPECT_FALSE(segmentsIntersect2D({0, 0}, {0, 2}, {1, 3}, {-1, 3}) ||
                 segmentsIntersect2D({0, 0}, {0, 2}, {-1, 3}, {1, 3}));
}

// A small grid: three points, 100 m cells.
InterpolatingSpline smallGridSpline() {
    InterpolatingSpline spline = lineAlongX(3, 10.0);
    spline.setSamplingDensity(100.0f);
    spline.buildGrid();
    return spline;
}

TEST(SplineGridTest, StreamFormDecodesAsLittleEndianRecords) {
    const InterpolatingSpline spline = smallGridSpline();
    QvBinaryWriter writer;
    spline.writeGrid(writer);
    test::TempFolder folder;
    const std::vector<uint8_t>& bytes = writer.getBuffer();
    test::writeFile(folder / "grid.bin", std::string(bytes.begin(), bytes.end()));

    const std::string decoded = test::runPython(R"(import struct, sys
data = open(sys.argv[1], 'rb').read()
built, = struct.unpack_from('<i', data, 0)
mx = struct.unpack_from('<3f', data, 4)
mn = struct.unpack_from('<3f', data, 16)
neighbours, density, rows = struct.unpack_from('<ifi', data, 28)
pos = 40
cells = []
for r in range(rows):
    count, = struct.unpack_from('<i', data, pos); pos += 4
    for c in range(count):
        n, = struct.unpack_from('<i', data, pos); pos += 4
        cells.append(list(struct.unpack_from('<%di' % n, data, pos))); pos += 4 * n
assert pos == len(data), (pos, len(data))
print(built, mx, mn, neighbours, density, rows, len(cells), cells[0])
)",
                                                folder / "grid.bin");
    const auto& rows = spline.getGridRows();
    ASSERT_EQ(rows.size(), 7u);  // x from -350 to 370 in 100 m cells
    ASSERT_EQ(rows[0].size(), 7u);
    // The max extreme comes first.
    EXPECT_EQ(decoded, fmt::format("1 (370.0, 0.0, 350.0) (-350.0, 0.0, -350.0) 10 100.0 7 49 [{}, {}, {}]\n",
                                   rows[0][0][0], rows[0][0][1], rows[0][0][2]))
        << decoded;
}

TEST(SplineGridTest, StreamRoundTripAndBuildOnZero) {
    const InterpolatingSpline source = smallGridSpline();
    QvBinaryWriter writer;
    source.writeGrid(writer);

    InterpolatingSpline target = lineAlongX(3, 10.0);
    QvBinaryReader reader(writer.getBuffer());
    target.readGrid(reader);
    EXPECT_TRUE(reader.isAtEnd());
    EXPECT_TRUE(target.isGridBuilt());
    EXPECT_EQ(target.getGridRows(), source.getGridRows());
    EXPECT_EQ(target.getMinExtreme(), source.getMinExtreme());
    EXPECT_EQ(target.getMaxExtreme(), source.getMaxExtreme());
    EXPECT_EQ(target.getSamplingDensity(), 100.0f);
    EXPECT_EQ(target.getNeighboursConsidered(), 10);

    QvBinaryWriter none;
    InterpolatingSpline().writeGrid(none);
    ASSERT_EQ(none.getSize(), 4u);
    InterpolatingSpline built = lineAlongX(101, 1.0);
    QvBinaryReader zero(none.getBuffer());
    built.readGrid(zero);
    EXPECT_TRUE(built.isGridBuilt());
    EXPECT_EQ(built.getGridRows().size(), 80u);
}

TEST(SplineGridTest, DamagedStreamsAreRefusedAndKeepTheGrid) {
    // Header of a built grid up to and including the row count.
    const auto header = [](int32_t rowCount) {
        QvBinaryWriter w;
        w.write<int32_t>(1);
        for (int i = 0; i < 6; ++i) w.write<float>(0.0f);
        w.write<int32_t>(10);
        w.write<float>(10.0f);
        w.write<int32_t>(rowCount);
        return w;
    };
    QvBinaryWriter negativeRows = header(-1);
    QvBinaryWriter hugeRows = header(1 << 30);
    QvBinaryWriter negativeIndexCount = header(1);
    negativeIndexCount.write<int32_t>(1);
    negativeIndexCount.write<int32_t>(-4);
    QvBinaryWriter shortIndices = header(1);
    shortIndices.write<int32_t>(1);
    shortIndices.write<int32_t>(3);
    shortIndices.write<int32_t>(0);
    shortIndices.write<int32_t>(1);
    QvBinaryWriter shortHeader;
    shortHeader.write<int32_t>(1);
    shortHeader.write<float>(0.0f);
    const QvBinaryWriter empty;

    struct Case {
        const char* name;
        const QvBinaryWriter* stream;
        const char* message;
    };
    const Case cases[] = {
        {"negative row count", &negativeRows, "negative row count (-1)"},
        {"row count beyond the stream", &hugeRows, "row count 1073741824 with only"},
        {"negative index count", &negativeIndexCount, "negative index count (-4)"},
        {"indices cut short", &shortIndices, "index count 3 with only 8 bytes left"},
        {"header cut short", &shortHeader, "ends before its extremes"},
        {"nothing at all", &empty, "ends before its built flag"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InterpolatingSpline spline = smallGridSpline();
        const auto rows = spline.getGridRows();
        QvBinaryReader reader(c.stream->getBuffer());
        try {
            spline.readGrid(reader);
            ADD_FAILURE() << "accepted";
        } catch (const DataException& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_TRUE(spline.isGridBuilt());
        EXPECT_EQ(spline.getGridRows(), rows);
        EXPECT_EQ(spline.getSamplingDensity(), 100.0f);
    }
}

TEST(SplineGridTest, GridsBeyondAnyTrackAreRefusedAndKeepTheGrid) {
    struct Case {
        const char* name;
        std::function<void(InterpolatingSpline&)> damage;
    };
    const Case cases[] = {
        // 1000 km away on both axes: ten billion cells.
        {"one far-off point", [](InterpolatingSpline& s) { s.addPoint(Vector3d(1.0e6, 0.0, 1.0e6)); }},
        {"an infinite point", [](InterpolatingSpline& s) { s.addPoint(Vector3d(INFINITY, 0.0, 0.0)); }},
        // Cells wider than the z extent but millions of rows along x: each empty row still costs.
        {"rows without cells",
         [](InterpolatingSpline& s) {
             s.setSamplingDensity(800.0f);
             s.addPoint(Vector3d(1.0e10, 0.0, 0.0));
         }},
        // Centimetre cells over the 720 m by 700 m extent.
        {"tiny cells", [](InterpolatingSpline& s) { s.setSamplingDensity(0.01f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InterpolatingSpline spline = smallGridSpline();
        const auto rows = spline.getGridRows();
        const Vector3 minExtreme = spline.getMinExtreme();
        const Vector3 maxExtreme = spline.getMaxExtreme();
        c.damage(spline);
        for (bool fromStream : {false, true}) {
            SCOPED_TRACE(fromStream ? "readGrid of a stream without a grid" : "buildGrid");
            try {
                if (fromStream) {
                    QvBinaryWriter none;
                    none.write<int32_t>(0);
                    QvBinaryReader reader(none.getBuffer());
                    spline.readGrid(reader);
                } else {
                    spline.buildGrid();
                }
                ADD_FAILURE() << "built";
            } catch (const DataException& e) {
                EXPECT_NE(std::string(e.what()).find("beyond the 4000000 cells a track can need"), std::string::npos)
                    << e.what();
            }
            EXPECT_TRUE(spline.isGridBuilt());
            EXPECT_EQ(spline.getGridRows(), rows);
            EXPECT_EQ(spline.getMinExtreme(), minExtreme);
            EXPECT_EQ(spline.getMaxExtreme(), maxExtreme);
        }
    }
}

TEST(SplineGridTest, GridTravelsInTheMessage) {
    const InterpolatingSpline source = smallGridSpline();
    InterpolatingSplineData data;
    source.saveToData(data);
    const std::string decoded = test::protocDecode("InterpolatingSplineData", "Math.proto", data.SerializeAsString());
    EXPECT_NE(decoded.find("neighbors_considered_number: 10"), std::string::npos) << decoded;
    EXPECT_NE(decoded.find("sampling_density: 100"), std::string::npos) << decoded;
    EXPECT_NE(decoded.find("min_extreme {\n    x: -350"), std::string::npos) << decoded;

    InterpolatingSpline back;
    back.loadFromData(data);
    EXPECT_TRUE(back.isGridBuilt());
    EXPECT_EQ(back.getGridRows(), source.getGridRows());
    EXPECT_EQ(back.getMaxExtreme(), source.getMaxExtreme());

    // Loading a message without a grid drops the one held.
    InterpolatingSplineData plain;
    lineAlongX(3, 10.0).saveToData(plain);
    InterpolatingSpline again = smallGridSpline();
    again.clear();
    again.loadFromData(plain);
    EXPECT_FALSE(again.isGridBuilt());

    // Stored cells may name points that are not there: they are kept in range.
    InterpolatingSplineData stale;
    lineAlongX(3, 10.0).saveToData(stale);
    auto* grid = stale.mutable_grid();
    grid->set_sampling_density(1000.0);
    grid->mutable_min_extreme()->set_x(-500);
    grid->mutable_min_extreme()->set_z(-500);
    auto* cell = grid->add_rows()->add_cells();
    cell->add_closest_indices(999);
    cell->add_closest_indices(-5);
    InterpolatingSpline clamped;
    clamped.loadFromData(stale);
    EXPECT_EQ(clamped.findNearestIndex(Vector3d(19, 0, 0)), 2);
    EXPECT_EQ(clamped.findNearestIndex(Vector3d(1, 0, 0)), 0);
}

}  // namespace
}  // namespace qv
