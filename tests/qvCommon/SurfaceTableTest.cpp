#include "qvCommon/SurfaceTable.h"

#include "qvCommonMinimal/Exceptions.h"

#include "Math.pb.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>

namespace {

Surface3dData tableOf(int sizeX, int sizeY, float minX, float maxX, float minY, float maxY,
                      std::initializer_list<float> values) {
    Surface3dData surface;
    surface.set_sizex(sizeX);
    surface.set_sizey(sizeY);
    surface.set_minx(minX);
    surface.set_maxx(maxX);
    surface.set_miny(minY);
    surface.set_maxy(maxY);
    for (float v : values) surface.add_values(v);
    return surface;
}

TEST(SurfaceTable, BilinearCellThroughItsCorners) {
    Surface3dData surface = tableOf(2, 2, 0, 1, 0, 1, {0, 1, 1, 2});  // f = x + y
    qv::computeSurfaceCoefficients(surface);
    ASSERT_EQ(surface.interp_coefs_size(), 4);
    const float expected[4] = {0, 1, 1, 0};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(surface.interp_coefs(i), expected[i], 1e-6) << i;

    struct Case {
        const char* what;
        float x;
        float y;
        float expected;
    };
    const Case cases[] = {
        {"inside", 0.5f, 0.75f, 1.25f},
        {"beyond maxX holds maxX", 5, 0.5f, 1.5f},
        {"below minY holds minY", 0.25f, -3, 0.25f},
        {"corner", 1, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(qv::getSurfaceValue(surface, c.x, c.y), c.expected, 1e-6);
    }
}

TEST(SurfaceTable, EachCellHasItsOwnCoefficients) {
    // 3 x 2 samples over x in [0, 2]: the first cell rises with x, the second falls.
    Surface3dData surface = tableOf(3, 2, 0, 2, 0, 1, {0, 1, 0, 0, 1, 0});
    qv::computeSurfaceCoefficients(surface);
    ASSERT_EQ(surface.interp_coefs_size(), 8);
    EXPECT_NEAR(surface.interp_coefs(4), 2, 1e-5);   // second cell: f = 2 - x
    EXPECT_NEAR(surface.interp_coefs(5), -1, 1e-5);
    EXPECT_NEAR(qv::getSurfaceValue(surface, 0.5f, 0.5f), 0.5f, 1e-5);
    EXPECT_NEAR(qv::getSurfaceValue(surface, 1.5f, 0.5f), 0.5f, 1e-5);
    EXPECT_NEAR(qv::getSurfaceValue(surface, 2, 0.5f), 0, 1e-5);  // maxX uses the last cell
}

TEST(SurfaceTable, FineAndFlatCellsGetUsableCoefficients) {
    // Cells narrower than the solver's pivot tolerance: f = 1000 x + y.
    Surface3dData fine = tableOf(2, 2, 0, 0.0005f, 0, 1, {0, 0.5f, 1, 1.5f});
    qv::computeSurfaceCoefficients(fine);
    EXPECT_NEAR(qv::getSurfaceValue(fine, 0.00025f, 0.5f), 0.75f, 1e-4);
    EXPECT_NEAR(qv::getSurfaceValue(fine, 0.0005f, 1), 1.5f, 1e-4);

    // A table of no width in x is constant across x.
    Surface3dData flat = tableOf(2, 2, 3, 3, 0, 2, {1, 3, 5, 7});
    qv::computeSurfaceCoefficients(flat);
    for (float c : flat.interp_coefs()) EXPECT_TRUE(std::isfinite(c));
    EXPECT_NEAR(qv::getSurfaceValue(flat, 3, 0), 2, 1e-5);
    EXPECT_NEAR(qv::getSurfaceValue(flat, 100, 1), 4, 1e-5);
}

TEST(SurfaceTable, MalformedTablesAreRefusedOrAnswerZero) {
    struct Case {
        const char* what;
        Surface3dData surface;
    };
    const Case cases[] = {
        {"one column", tableOf(1, 2, 0, 1, 0, 1, {1, 2})},
        {"negative size", tableOf(-2, 2, 0, 1, 0, 1, {1, 2, 3, 4})},
        {"too few samples", tableOf(3, 3, 0, 1, 0, 1, {1, 2, 3, 4})},
        {"absurd size", tableOf(2147483647, 2147483647, 0, 1, 0, 1, {1, 2, 3, 4})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Surface3dData surface = c.surface;
        EXPECT_THROW(qv::computeSurfaceCoefficients(surface), qv::DataException);
        EXPECT_EQ(surface.interp_coefs_size(), 0);
        EXPECT_EQ(qv::getSurfaceValue(surface, 0.5f, 0.5f), 0);
    }

    // Coefficients that do not cover the cell looked up.
    Surface3dData shortCoefficients = tableOf(3, 2, 0, 2, 0, 1, {0, 1, 0, 0, 1, 0});
    for (float c : {1.0f, 2.0f, 3.0f, 4.0f}) shortCoefficients.add_interp_coefs(c);
    EXPECT_EQ(qv::getSurfaceValue(shortCoefficients, 0.5f, 0), 1 + 2 * 0.5f);
    EXPECT_EQ(qv::getSurfaceValue(shortCoefficients, 1.5f, 0), 0);
}

TEST(SurfaceTable, LinearSolverPivotsAndReportsSingularSystems) {
    // The first pivot is 0: the rows must be exchanged.
    std::array<std::array<float, 3>, 3> matrix = {{{0, 2, 1}, {1, 1, 1}, {2, 1, 3}}};
    std::array<float*, 3> rows = {matrix[0].data(), matrix[1].data(), matrix[2].data()};
    const std::array<float, 3> rhs = {7, 6, 13};  // x = (1, 2, 3)
    std::array<float, 3> result{};
    EXPECT_TRUE(qv::solveLinearSystem(rows.data(), result.data(), rhs.data(), 3, 0.001f));
    EXPECT_NEAR(result[0], 1, 1e-5);
    EXPECT_NEAR(result[1], 2, 1e-5);
    EXPECT_NEAR(result[2], 3, 1e-5);

    std::array<std::array<float, 2>, 2> singular = {{{1, 2}, {2, 4}}};
    std::array<float*, 2> singularRows = {singular[0].data(), singular[1].data()};
    const std::array<float, 2> singularRhs = {1, 2};
    std::array<float, 2> ignored{};
    EXPECT_FALSE(qv::solveLinearSystem(singularRows.data(), ignored.data(), singularRhs.data(), 2, 0.001f));
}

}  // namespace
