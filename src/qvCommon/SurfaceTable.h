#pragma once
// Two-dimensional lookup table f(x, y) over a regular grid (Surface3dData): every cell holds
// the four coefficients of f = c0 + c1 x + c2 y + c3 x y through its corner samples, in
// absolute coordinates. Also the small dense LU solver that computes them.

#include <cstdint>

class Surface3dData;

namespace qv {

// The table at (x, y), each clamped to the table's rectangle. 0 for a table whose sizes are
// below 2 or whose coefficients do not cover the cell.
float getSurfaceValue(const Surface3dData& surface, float x, float y);

// Appends the coefficients of every cell, row by row in y, to interp_coefs. A cell whose
// system is too ill-conditioned for the solver gets the closed-form bilinear coefficients
// (constant along an axis of zero extent).
// Throws DataException when a size is below 2 or the samples do not fill the grid.
void computeSurfaceCoefficients(Surface3dData& surface);

// Solves rows * result = rhs for n unknowns; the rows (n pointers to n floats) are
// overwritten by their LU factors and may be reordered. Returns false when a pivot falls
// below tolerance (the matrix is taken as singular; result is then not meaningful).
bool solveLinearSystem(float** rows, float* result, const float* rhs, int32_t n, float tolerance);

// LU decomposition with partial pivoting, rows exchanged by swapping their pointers.
bool luDecompose(float** rows, int32_t n, float tolerance, int32_t* permutation);
void luSolve(float* const* rows, const int32_t* permutation, const float* rhs, int32_t n, float* result);

}  // namespace qv
