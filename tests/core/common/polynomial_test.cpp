#include "core/common/polynomial.h"
#include "core/tools/math/tchebyscheff_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace {

using quarnel::core::findPolynomialRoots;
using quarnel::core::multiplyOutRoots;
using quarnel::core::tools::math::TchebKind;
using quarnel::core::tools::math::tchebyscheffCoefficients;
using Complex = std::complex<double>;

// |p(r)| relative to Σ|c_k|·|r|^k, the size of the terms that cancel at a root: a root is
// as good as the arithmetic allows when this is a small multiple of the rounding unit.
double relativeResidual(const std::vector<double>& c, Complex r) {
    Complex value = 0;
    double scale = 0;
    for (std::size_t k = c.size(); k-- > 0;) {
        value = value * r + c[k];
        scale = scale * std::abs(r) + std::abs(c[k]);
    }
    return std::abs(value) / scale;
}

// Every expected root matched by a distinct found root within `tolerance` (relative to the
// root's size, at least 1).
void expectSameRoots(std::vector<Complex> found, const std::vector<Complex>& expected,
                     double tolerance) {
    ASSERT_EQ(found.size(), expected.size());
    for (const Complex e : expected) {
        const auto nearest = std::min_element(
            found.begin(), found.end(),
            [e](Complex a, Complex b) { return std::abs(a - e) < std::abs(b - e); });
        EXPECT_LE(std::abs(*nearest - e), tolerance * std::max(1.0, std::abs(e)))
            << "root " << e << " found as " << *nearest;
        found.erase(nearest);
    }
}

std::vector<double> fromRoots(const std::vector<Complex>& roots, double lead) {
    std::vector<double> c;
    for (const Complex v : multiplyOutRoots(roots, lead))
        c.push_back(v.real());
    return c;
}

TEST(PolynomialRoots, KnownRootsAreFound) {
    // clang-format off
    const struct {
        const char* name;
        std::vector<double> coefficients;  // constant first
        std::vector<Complex> roots;
    } cases[] = {
        {"x^2 - 3x + 2",             {2, -3, 1},        {1.0, 2.0}},
        {"linear 4x - 2",            {-2, 4},           {0.5}},
        {"x^2 + 1",                  {1, 0, 1},         {{0, 1}, {0, -1}}},
        {"x^3 - 1 (unit circle)",    {-1, 0, 0, 1},     {1.0, {-0.5, std::sqrt(3.0) / 2}, {-0.5, -std::sqrt(3.0) / 2}}},
        // Roots far from 1 both ways: the scaling brings them to the start point's size.
        {"roots 1e-6 and 2e-6",      {2e-12, -3e-6, 1}, {1e-6, 2e-6}},
        {"roots 1e6 and -3e6",       {-3e12, 2e6, 1},   {1e6, -3e6}},
        {"lead not 1",               {-12, 0, 3},       {2.0, -2.0}},
        // Coefficients whose ratio overflows a double, roots that do not.
        {"roots ±1e300 j",           {1e300, 0, 1e-300}, {{0, 1e300}, {0, -1e300}}},
        {"root -1e-300",             {1e-150, 1e150},   {-1e-300}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = findPolynomialRoots(c.coefficients);
        ASSERT_TRUE(result);
        EXPECT_TRUE(result->allSettled());
        EXPECT_EQ(result->order, static_cast<int>(c.roots.size()));
        expectSameRoots(result->roots, c.roots, 1e-9);
    }
}

// Roots that defeat a plain Newton search with deflation: clusters (where deflating by a
// slightly wrong root moves its neighbours), multiple roots at 0 beside others, and a degree-30
// polynomial whose roots spread over six decades (the coefficients over ninety). Every root
// must come back once, each matched by its own found root, within the accuracy the power basis
// allows for it (relative to the root's size, at least 1): the coefficients, rounded once when
// multiplied out, move a root by about eps·Σ|c_k||r|^k/|p'(r)| (relative to |r|: 8e-7 for the real cluster, 7e-7 for the pairs,
// 2e-15 and 8e-14 for the wide spreads, 3e-3 for thirty roots crowded into one sector near
// the unit circle). The tolerances are about ten times that bound, and well below the spacing
// of the roots, so that two found roots cannot stand for one; numpy.roots (companion-matrix
// eigenvalues) stays within them on every row.
std::vector<Complex> withConjugates(const std::vector<Complex>& upper) {
    std::vector<Complex> all;
    for (const Complex r : upper) {
        all.push_back(r);
        if (r.imag() != 0) all.push_back(std::conj(r));
    }
    return all;
}

std::vector<Complex> spiral(int pairs, double lowDecade, double highDecade) {
    std::vector<Complex> roots;
    for (int k = 0; k < pairs; ++k) {
        const double t = static_cast<double>(k) / (pairs - 1);
        roots.push_back(
            std::polar(std::pow(10.0, lowDecade + (highDecade - lowDecade) * t), 1.7 + 1.3 * t));
    }
    return withConjugates(roots);
}

TEST(PolynomialRoots, HardCasesAreFoundEachOnce) {
    // clang-format off
    const struct { const char* name; std::vector<Complex> roots; double tolerance; } cases[] = {
        {"real cluster 0.999..1.002",     {0.999, 1.0, 1.001, 1.002, -2.0},                      1e-5},
        // Pairs crowding the jω axis near 1, as the poles of a steep elliptic lowpass.
        {"pairs crowding j near the axis", withConjugates({{-1e-4, 0.9990}, {-3e-4, 0.9995},
                                           {-1e-3, 0.9980}, {-5e-3, 0.9900}, {-0.02, 0.95}, -0.4}),
                                                                                                1e-5},
        {"triple root at 0 beside others", {0.0, 0.0, 0.0, 2.0, -3.0},                           1e-12},
        {"zero beside a pair",             {0.0, {-1, 2}, {-1, -2}},                             1e-12},
        // (s + 1e4)(s + 2e4)(s² + 2e3 s + 1e8): roots from 1e3 to 2e4 in magnitude.
        {"pair and reals of 1e4",          {-1e4, -2e4, {-1e3, 9949.874371066200}, {-1e3, -9949.874371066200}},
                                                                                                1e-13},
        {"degree 30 over six decades",     spiral(15, -3, 3),                                    1e-12},
        {"degree 30 in one sector",        spiral(15, -0.1, 0.1),                                3e-2},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto coefficients = fromRoots(c.roots, 1.0);
        const auto result = findPolynomialRoots(coefficients);
        ASSERT_TRUE(result);
        EXPECT_TRUE(result->allSettled());
        expectSameRoots(result->roots, c.roots, c.tolerance);
    }
}

TEST(PolynomialRoots, RootsOnAnAxisComeOutExactlyOnIt) {
    // A real polynomial's real roots are real, and x² + 1 or x⁴ − 1 have roots on the
    // imaginary axis: rounding noise off the axis is removed, not shown as 1e-17.
    // clang-format off
    const std::vector<std::vector<double>> cases = {
        {2, -3, 1}, {1, 0, 1}, {-1, 0, 0, 0, 1}, {4, 0, 5, 0, 1},  // (x² + 1)(x² + 4)
    };
    // clang-format on
    for (const auto& c : cases) {
        const auto result = findPolynomialRoots(c);
        ASSERT_TRUE(result);
        for (const Complex r : result->roots)
            EXPECT_TRUE(r.real() == 0 || r.imag() == 0) << r << " of order " << c.size() - 1;
    }
}

TEST(PolynomialRoots, ZeroHighestCoefficientsLowerTheOrder) {
    const auto result = findPolynomialRoots({2, -3, 1, 0, 0});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->order, 2);
    EXPECT_EQ(result->lead, 1.0);
    expectSameRoots(result->roots, {1.0, 2.0}, 1e-9);
}

TEST(PolynomialRoots, ZeroConstantGivesTheRootZeroExactly) {
    // x^3 − x = x(x − 1)(x + 1): the first root is 0 without iteration, exactly.
    const auto result = findPolynomialRoots({0, -1, 0, 1});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->roots.front(), Complex{});
    expectSameRoots(result->roots, {0.0, 1.0, -1.0}, 1e-9);
    // x^3 alone: every root is 0.
    const auto cube = findPolynomialRoots({0, 0, 0, 5});
    ASSERT_TRUE(cube);
    for (const Complex r : cube->roots)
        EXPECT_EQ(r, Complex{});
}

TEST(PolynomialRoots, NothingToSolveGivesNoResult) {
    // clang-format off
    const std::vector<std::vector<double>> cases = {
        {}, {3}, {0, 0, 0}, {5, 0, 0},          // no polynomial of order 1 or more
        {1, NAN, 1}, {1, 2, INFINITY},           // coefficients that are not numbers
        {1e-300, 1e300},                         // the root −1e-600 underflows
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_FALSE(findPolynomialRoots(c)) << c.size();
}

TEST(PolynomialRoots, ChebyshevRootsAreTheCosines) {
    // Tn in the power basis has the roots cos((2k − 1)π/(2n)), crowded near ±1, and
    // coefficients up to 2^(n−1) that cancel there: the power basis itself limits how well
    // any method finds them. The tolerances follow that conditioning (numpy.roots, by
    // companion-matrix eigenvalues, reaches 2.5e-11 at order 20, 4.8e-8 at 30 and 1.2e-4 at
    // 40); order 40 still pins that all forty roots are found, each near its own cosine.
    // clang-format off
    const struct { int n; double tolerance; } cases[] = {
        {5, 1e-13}, {10, 1e-12}, {20, 1e-9}, {30, 1e-6}, {40, 2e-3},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        const auto tn = tchebyscheffCoefficients(TchebKind::First, c.n);
        std::vector<Complex> expected;
        for (int k = 1; k <= c.n; ++k)
            expected.push_back(std::cos((2 * k - 1) * std::numbers::pi / (2 * c.n)));
        const auto result = findPolynomialRoots(tn);
        ASSERT_TRUE(result);
        EXPECT_TRUE(result->allSettled());
        expectSameRoots(result->roots, expected, c.tolerance);
    }
}

TEST(PolynomialRoots, EveryOrderUpTo40SolvesToRoundingLevel) {
    // Roots on a spiral of magnitudes 0.5..2 in conjugate pairs (plus one real root for odd
    // orders): each found root must make the polynomial vanish to rounding level.
    for (int n = 1; n <= 40; ++n) {
        std::vector<Complex> roots;
        for (int k = 0; k < n / 2; ++k) {
            const Complex r = std::polar(0.5 + 1.5 * k / 20.0, 0.3 + 2.7 * k / 20.0);
            roots.push_back(r);
            roots.push_back(std::conj(r));
        }
        if (n % 2 == 1) roots.push_back(-0.7);
        const auto c = fromRoots(roots, 3.0);
        const auto result = findPolynomialRoots(c);
        ASSERT_TRUE(result) << n;
        ASSERT_EQ(result->roots.size(), static_cast<std::size_t>(n));
        for (const Complex r : result->roots)
            EXPECT_LE(relativeResidual(c, r), 1e-13) << "order " << n << " root " << r;
    }
}

TEST(PolynomialRoots, DoubleRootIsFoundToItsConditioning) {
    // (x − 1)^2 (x + 2): a double root limits Newton to about the square root of the
    // rounding unit.
    const auto result = findPolynomialRoots({2, -3, 0, 1});
    ASSERT_TRUE(result);
    expectSameRoots(result->roots, {1.0, 1.0, -2.0}, 1e-7);
}

TEST(PolynomialRoots, MultiplyingOutGivesTheCoefficientsBack) {
    const std::vector<double> c{-6, 11, -6, 1};  // (x − 1)(x − 2)(x − 3)
    const auto result = findPolynomialRoots(c);
    ASSERT_TRUE(result);
    const auto back = multiplyOutRoots(result->roots, result->lead);
    ASSERT_EQ(back.size(), c.size());
    for (std::size_t k = 0; k < c.size(); ++k) {
        EXPECT_NEAR(back[k].real(), c[k], 1e-12) << k;
        EXPECT_NEAR(back[k].imag(), 0.0, 1e-12) << k;
    }
}

}  // namespace
