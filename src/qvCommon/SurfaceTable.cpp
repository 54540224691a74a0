#include "qvCommon/SurfaceTable.h"

#include "qvCommonMinimal/Exceptions.h"

#include "Math.pb.h"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace qv {
namespace {

// Cell index along one axis: the truncated sample position, 0 below 1 (and for NaN from a
// table of zero extent), at most the last cell.
int64_t cellIndex(float position, int64_t lastCell) {
    if (!(position >= 1.0f)) return 0;
    if (position > static_cast<float>(lastCell)) return lastCell;
    return static_cast<int64_t>(position);
}

// Coefficients of the bilinear function through f00 (x0, y0), f10 (x0 + dx, y0),
// f11 (x0 + dx, y0 + dy) and f01 (x0, y0 + dy), written out. An axis of zero extent
// averages the samples across it.
std::array<float, 4> closedFormCoefficients(float x0, float y0, float dx, float dy, float f00, float f10, float f11,
                                            float f01) {
    if (dx == 0.0f && dy == 0.0f) return {(f00 + f10 + f11 + f01) / 4.0f, 0.0f, 0.0f, 0.0f};
    if (dx == 0.0f) {
        const float bottom = (f00 + f10) / 2.0f;
        const float top = (f01 + f11) / 2.0f;
        const float c2 = (top - bottom) / dy;
        return {bottom - c2 * y0, 0.0f, c2, 0.0f};
    }
    if (dy == 0.0f) {
        const float left = (f00 + f01) / 2.0f;
        const float right = (f10 + f11) / 2.0f;
        const float c1 = (right - left) / dx;
        return {left - c1 * x0, c1, 0.0f, 0.0f};
    }
    const float c3 = (f00 - f10 + f11 - f01) / (dx * dy);
    const float c1 = (f10 - f00) / dx - c3 * y0;
    const float c2 = (f01 - f00) / dy - c3 * x0;
    const float c0 = f00 - c1 * x0 - c2 * y0 - c3 * x0 * y0;
    return {c0, c1, c2, c3};
}

}  // namespace

float getSurfaceValue(const Surface3dData& surface, float x, float y) {
    const int64_t sizeX = surface.sizex();
    const int64_t sizeY = surface.sizey();
    if (sizeX < 2 || sizeY < 2) return 0.0f;

    const float dx = (surface.maxx() - surface.minx()) / static_cast<float>(sizeX - 1);
    const float dy = (surface.maxy() - surface.miny()) / static_cast<float>(sizeY - 1);
    if (x > surface.maxx()) x = surface.maxx();
    if (x < surface.minx()) x = surface.minx();
    if (y > surface.maxy()) y = surface.maxy();
    if (y < surface.miny()) y = surface.miny();

    const int64_t ix = cellIndex((x - surface.minx()) / dx, sizeX - 2);
    const int64_t iy = cellIndex((y - surface.miny()) / dy, sizeY - 2);
    const int64_t first = 4 * (iy * (sizeX - 1) + ix);
    if (first + 4 > surface.interp_coefs_size()) return 0.0f;

    const auto at = [&](int64_t offset) { return surface.interp_coefs(static_cast<int>(first + offset)); };
    return at(0) + at(1) * x + at(2) * y + at(3) * x * y;
}

void computeSurfaceCoefficients(Surface3dData& surface) {
    const int64_t sizeX = surface.sizex();
    const int64_t sizeY = surface.sizey();
    if (sizeX < 2 || sizeY < 2) {
        throw DataException(fmt::format("Surface table needs at least 2 x 2 samples, has {} x {}", sizeX, sizeY));
    }
    if (surface.values_size() < sizeX * sizeY) {
        throw DataException(fmt::format("Surface table of {} x {} samples holds only {} values", sizeX, sizeY,
                                        surface.values_size()));
    }

    const float minX = surface.minx();
    const float minY = surface.miny();
    const float dx = (surface.maxx() - minX) / static_cast<float>(sizeX - 1);
    const float dy = (surface.maxy() - minY) / static_cast<float>(sizeY - 1);
    const auto value = [&](int64_t ix, int64_t iy) { return surface.values(static_cast<int>(iy * sizeX + ix)); };

    std::vector<float> coefficients;
    coefficients.reserve(static_cast<size_t>(4 * (sizeX - 1) * (sizeY - 1)));
    for (int64_t iy = 0; iy + 1 < sizeY; ++iy) {
        for (int64_t ix = 0; ix + 1 < sizeX; ++ix) {
            const float x0 = static_cast<float>(ix) * dx + minX;
            const float x1 = static_cast<float>(ix + 1) * dx + minX;
            const float y0 = static_cast<float>(iy) * dy + minY;
            const float y1 = static_cast<float>(iy + 1) * dy + minY;
            std::array<std::array<float, 4>, 4> matrix = {{
                {1.0f, x0, y0, x0 * y0},
                {1.0f, x1, y0, x1 * y0},
                {1.0f, x1, y1, x1 * y1},
                {1.0f, x0, y1, x0 * y1},
            }};
            const std::array<float, 4> rhs = {value(ix, iy), value(ix + 1, iy), value(ix + 1, iy + 1),
                                              value(ix, iy + 1)};
            std::array<float*, 4> rows = {matrix[0].data(), matrix[1].data(), matrix[2].data(), matrix[3].data()};
            std::array<float, 4> cell{};
            if (!solveLinearSystem(rows.data(), cell.data(), rhs.data(), 4, 0.001f)) {
                cell = closedFormCoefficients(x0, y0, x1 - x0, y1 - y0, rhs[0], rhs[1], rhs[2], rhs[3]);
            }
            coefficients.insert(coefficients.end(), cell.begin(), cell.end());
        }
    }
    for (float c : coefficients) surface.add_interp_coefs(c);
}

bool luDecompose(float** rows, int32_t n, float tolerance, int32_t* permutation) {
    for (int32_t i = 0; i < n; ++i) permutation[i] = i;
    for (int32_t i = 0; i < n; ++i) {
        int32_t pivot = i;
        float largest = std::fabs(rows[i][i]);
        for (int32_t k = i + 1; k < n; ++k) {
            if (std::fabs(rows[k][i]) > largest) {
                largest = std::fabs(rows[k][i]);
                pivot = k;
            }
        }
        if (!(largest >= tolerance)) return false;
        std::swap(rows[i], rows[pivot]);
        std::swap(permutation[i], permutation[pivot]);
        for (int32_t j = i + 1; j < n; ++j) {
            rows[j][i] /= rows[i][i];
            for (int32_t k = i + 1; k < n; ++k) rows[j][k] -= rows[j][i] * rows[i][k];
        }
    }
    return true;
}

void luSolve(float* const* rows, const int32_t* permutation, const float* rhs, int32_t n, float* result) {
    for (int32_t i = 0; i < n; ++i) {
        float sum = rhs[permutation[i]];
        for (int32_t k = 0; k < i; ++k) sum -= rows[i][k] * result[k];
        result[i] = sum;
    }
    for (int32_t i = n - 1; i >= 0; --i) {
        float sum = result[i];
        for (int32_t k = i + 1; k < n; ++k) sum -= rows[i][k] * result[k];
        result[i] = sum / rows[i][i];
    }
}

bool solveLinearSystem(float** rows, float* result, const float* rhs, int32_t n, float tolerance) {
    if (n <= 0) return n == 0;
    std::vector<int32_t> permutation(static_cast<size_t>(n));
    const bool regular = luDecompose(rows, n, tolerance, permutation.data());
    luSolve(rows, permutation.data(), rhs, n, result);
    return regular;
}

}  // namespace qv
