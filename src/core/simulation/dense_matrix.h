// Small dense linear algebra for the circuit simulators: a row-major real matrix, its LU
// factors with partial pivoting, the reduction of a square matrix to upper Hessenberg form
// by Householder reflections, and the O(s²) solution of a shifted complex Hessenberg system
// (G. H. Golub and C. F. Van Loan, "Matrix Computations", 4th ed., sections 3.2, 3.4.6 and
// 7.4.3).
#pragma once

#include <complex>
#include <cstddef>
#include <vector>

namespace quarnel::core::simulation {

class Matrix {
  public:
    Matrix() = default;
    Matrix(std::size_t rows, std::size_t cols) : rows_(rows), cols_(cols), a_(rows * cols) {}

    std::size_t rows() const { return rows_; }
    std::size_t cols() const { return cols_; }
    double& operator()(std::size_t i, std::size_t j) { return a_[i * cols_ + j]; }
    double operator()(std::size_t i, std::size_t j) const { return a_[i * cols_ + j]; }
    const std::vector<double>& data() const { return a_; }

    // The rows×cols block starting at (row, col).
    Matrix block(std::size_t row, std::size_t col, std::size_t rows, std::size_t cols) const;
    std::vector<double> times(const std::vector<double>& x) const;            // A·x
    std::vector<double> transposedTimes(const std::vector<double>& x) const;  // Aᵀ·x

  private:
    std::size_t rows_ = 0, cols_ = 0;
    std::vector<double> a_;
};

// LU factors of a square matrix, rows equilibrated (each scaled to a largest entry of 1)
// before elimination with partial pivoting.
class LuFactors {
  public:
    // False when a pivot falls below 1E-13 of its row scale (the matrix is singular to
    // working precision); solve() must not be called then.
    bool factor(Matrix a);
    bool singular() const { return singular_; }
    void solve(std::vector<double>& b) const;  // b ← A⁻¹·b

  private:
    Matrix lu_;
    std::vector<std::size_t> pivot_;
    std::vector<double> scale_;
    bool singular_ = false;
};

// Reduces a square matrix in place to upper Hessenberg form H and returns the orthogonal Q
// with A = Q·H·Qᵀ.
Matrix reduceToHessenberg(Matrix& a);

// Solves a·x = b in place (b ← x) for an s×s upper Hessenberg complex matrix stored
// row-major in `a` (overwritten), by elimination with partial pivoting between neighbouring
// rows. False when a pivot is exactly zero.
bool solveHessenberg(std::vector<std::complex<double>>& a, std::vector<std::complex<double>>& b,
                     std::size_t s);

}  // namespace quarnel::core::simulation
