/*
 * Implements the Matrix's block copy and products, an LU factorisation with row equilibration and
 * partial pivoting, a Householder reduction to upper Hessenberg form, and a complex Hessenberg
 * solver. LuFactors::factor keeps the factors, row scales and pivot list, and solve reuses them
 * for each right-hand side, so factor must have succeeded first. reduceToHessenberg and
 * solveHessenberg are independent of LuFactors; the latter eliminates only the one subdiagonal,
 * which keeps its cost at O(s²).
 */
#include "core/simulation/dense_matrix.h"

#include <cmath>
#include <utility>

namespace quarnel::core::simulation {

namespace {
// Compared against pivots after every row is scaled to a largest entry of 1.
constexpr double pivotTolerance = 1e-13;
}  // namespace

// Indices are not checked: the block must lie inside the matrix.
Matrix Matrix::block(std::size_t row, std::size_t col, std::size_t rows, std::size_t cols) const {
    Matrix b(rows, cols);
    for (std::size_t i = 0; i < rows; ++i)
        for (std::size_t j = 0; j < cols; ++j)
            b(i, j) = (*this)(row + i, col + j);
    return b;
}

// x must have cols() entries; the result has rows().
std::vector<double> Matrix::times(const std::vector<double>& x) const {
    std::vector<double> y(rows_);
    for (std::size_t i = 0; i < rows_; ++i) {
        double sum = 0;
        for (std::size_t j = 0; j < cols_; ++j)
            sum += (*this)(i, j) * x[j];
        y[i] = sum;
    }
    return y;
}

// Walks the matrix row by row and accumulates into y, which starts zeroed, so Aᵀ·x is formed
// without building the transpose.
std::vector<double> Matrix::transposedTimes(const std::vector<double>& x) const {
    std::vector<double> y(cols_);
    for (std::size_t i = 0; i < rows_; ++i)
        for (std::size_t j = 0; j < cols_; ++j)
            y[j] += (*this)(i, j) * x[i];
    return y;
}

// Eliminates in its own copy of the matrix, which becomes the stored factors on success; on
// failure the earlier factors are left as they were.
bool LuFactors::factor(Matrix a) {
    const std::size_t n = a.rows();
    scale_.assign(n, 1.0);
    pivot_.resize(n);
    singular_ = false;
    for (std::size_t i = 0; i < n; ++i) {
        double largest = 0;
        for (std::size_t j = 0; j < n; ++j)
            largest = std::max(largest, std::abs(a(i, j)));
        // An all-zero row marks the matrix singular at once, before any elimination.
        if (largest == 0) {
            singular_ = true;
            return false;
        }
        // A row [0, 4, −8] gets scale 1/8 and becomes [0, 0.5, −1]; solve scales b by the same
        // factors.
        scale_[i] = 1 / largest;
        for (std::size_t j = 0; j < n; ++j)
            a(i, j) *= scale_[i];
    }
    for (std::size_t k = 0; k < n; ++k) {
        std::size_t p = k;
        // Takes the row with the largest magnitude in column k; ties keep the earlier row.
        for (std::size_t i = k + 1; i < n; ++i)
            if (std::abs(a(i, k)) > std::abs(a(p, k))) p = i;
        pivot_[k] = p;
        if (std::abs(a(p, k)) < pivotTolerance) {
            singular_ = true;
            return false;
        }
        // Whole rows are swapped, multipliers already stored left of column k included, so L's
        // rows move with their pivots.
        if (p != k)
            for (std::size_t j = 0; j < n; ++j)
                std::swap(a(k, j), a(p, j));
        for (std::size_t i = k + 1; i < n; ++i) {
            const double f = a(i, k) / a(k, k);
            // A zero multiplier leaves the row as it is, its column-k entry already zero.
            if (f == 0) continue;
            // The multiplier replaces the eliminated entry, giving L below the diagonal (unit
            // diagonal implied) and U on and above it.
            a(i, k) = f;
            for (std::size_t j = k + 1; j < n; ++j)
                a(i, j) -= f * a(k, j);
        }
    }
    lu_ = std::move(a);
    return true;
}

void LuFactors::solve(std::vector<double>& b) const {
    const std::size_t n = lu_.rows();
    for (std::size_t i = 0; i < n; ++i)
        b[i] *= scale_[i];
    // The row exchanges moved whole rows (multipliers included), so they all apply first.
    for (std::size_t k = 0; k < n; ++k)
        std::swap(b[k], b[pivot_[k]]);
    // Forward substitution with the unit lower triangle.
    for (std::size_t k = 0; k < n; ++k)
        for (std::size_t i = k + 1; i < n; ++i)
            b[i] -= lu_(i, k) * b[k];
    // The decrement sits in the test so k runs from n−1 down to 0 without an unsigned index
    // wrapping below zero.
    for (std::size_t k = n; k-- > 0;) {
        double sum = b[k];
        for (std::size_t j = k + 1; j < n; ++j)
            sum -= lu_(k, j) * b[j];
        b[k] = sum / lu_(k, k);
    }
}

Matrix reduceToHessenberg(Matrix& a) {
    const std::size_t n = a.rows();
    Matrix q(n, n);
    for (std::size_t i = 0; i < n; ++i)
        q(i, i) = 1;
    std::vector<double> v(n);
    // Columns 0 to n−3 are reduced; a matrix of size 2 or less is already Hessenberg and comes
    // back unchanged with Q = I.
    for (std::size_t k = 0; k + 2 < n; ++k) {
        // Householder vector annihilating a(k+2.., k).
        double norm = 0;
        for (std::size_t i = k + 1; i < n; ++i)
            norm += a(i, k) * a(i, k);
        norm = std::sqrt(norm);
        // A column already zero below the diagonal needs no reflection.
        if (norm == 0) continue;
        // alpha takes the sign opposite a(k+1, k) so v's first entry adds magnitudes instead of
        // cancelling them.
        const double alpha = a(k + 1, k) > 0 ? -norm : norm;
        double vnorm2 = 0;
        for (std::size_t i = k + 1; i < n; ++i) {
            v[i] = a(i, k) - (i == k + 1 ? alpha : 0.0);
            vnorm2 += v[i] * v[i];
        }
        if (vnorm2 == 0) continue;
        const double beta = 2 / vnorm2;
        // A ← (I − βvvᵀ)·A
        for (std::size_t j = 0; j < n; ++j) {
            double dot = 0;
            for (std::size_t i = k + 1; i < n; ++i)
                dot += v[i] * a(i, j);
            dot *= beta;
            for (std::size_t i = k + 1; i < n; ++i)
                a(i, j) -= dot * v[i];
        }
        // A ← A·(I − βvvᵀ), Q ← Q·(I − βvvᵀ)
        for (Matrix* m : {&a, &q}) {
            for (std::size_t i = 0; i < n; ++i) {
                double dot = 0;
                for (std::size_t j = k + 1; j < n; ++j)
                    dot += (*m)(i, j) * v[j];
                dot *= beta;
                for (std::size_t j = k + 1; j < n; ++j)
                    (*m)(i, j) -= dot * v[j];
            }
        }
        // Sets exact zeros below the subdiagonal, where the reflection leaves only rounding-level
        // values.
        for (std::size_t i = k + 2; i < n; ++i)
            a(i, k) = 0;
    }
    return q;
}

bool solveHessenberg(std::vector<std::complex<double>>& a, std::vector<std::complex<double>>& b,
                     std::size_t s) {
    const auto at = [&a, s](std::size_t i, std::size_t j) -> std::complex<double>& {
        return a[i * s + j];
    };
    for (std::size_t k = 0; k + 1 < s; ++k) {
        // Only rows k and k+1 can trade, since rows below k+1 are already zero in column k; the
        // swap starts at column k because everything to its left is zero.
        if (std::abs(at(k + 1, k)) > std::abs(at(k, k))) {
            for (std::size_t j = k; j < s; ++j)
                std::swap(at(k, j), at(k + 1, j));
            std::swap(b[k], b[k + 1]);
        }
        // The test is for an exact zero; tiny pivots are still divided by.
        if (at(k, k) == 0.0) return false;
        const auto f = at(k + 1, k) / at(k, k);
        if (f == 0.0) continue;
        for (std::size_t j = k + 1; j < s; ++j)
            at(k + 1, j) -= f * at(k, j);
        b[k + 1] -= f * b[k];
    }
    // Back substitution on the upper triangle left by the elimination, k counting down to 0.
    for (std::size_t k = s; k-- > 0;) {
        if (at(k, k) == 0.0) return false;
        auto sum = b[k];
        for (std::size_t j = k + 1; j < s; ++j)
            sum -= at(k, j) * b[j];
        b[k] = sum / at(k, k);
    }
    return true;
}

}  // namespace quarnel::core::simulation
