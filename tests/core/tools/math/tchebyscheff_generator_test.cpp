/*
 * Exercises the Chebyshev generator end to end. tchebyscheffCoefficients gives, for each of the
 * four kinds, a vector indexed by power with the constant first, and tchebyscheffText and
 * rootFinderText format that vector. tchebyscheffSamples evaluates it over an interval, and
 * tchebyscheffPlot turns those samples into a labelled drawing list. Order text is checked
 * separately by tchebOrderMessages, which can return several messages for one entry.
 */
#include "core/tools/math/tchebyscheff_generator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "core/common/engineering_number.h"
#include "core/common/number_text.h"

namespace {

namespace math = quarnel::core::tools::math;
using math::TchebKind;
using quarnel::core::refusedNumberMessage;

// Each vector runs lowest power first while the text runs from the highest power down and drops
// zero terms, so T5's {0, 5, 0, -20, 0, 16} reads 16 w^5 -20 w^3 + 5 w^1.
TEST(TchebyscheffGenerator, LowOrdersOfEachKind) {
    // Mason and Handscomb, "Chebyshev Polynomials", §1.2-1.3.
    // clang-format off
    const struct { TchebKind kind; int n; std::vector<double> coefficients; const char* text; } cases[] = {
        {TchebKind::First,  5, {0, 5, 0, -20, 0, 16}, "  16 * w^ 5  -20 * w^ 3  +  5 * w^ 1 "},
        {TchebKind::First,  2, {-1, 0, 2},            "  2 * w^ 2  -1"},
        {TchebKind::Second, 2, {-1, 0, 4},            "  4 * w^ 2  -1"},
        {TchebKind::Third,  1, {-1, 2},               "  2 * w^ 1  -1"},
        {TchebKind::Third,  2, {-1, -2, 4},           "  4 * w^ 2  -2 * w^ 1  -1"},
        {TchebKind::Fourth, 1, {1, 2},                "  2 * w^ 1  +  1"},
        {TchebKind::Fourth, 2, {-1, 2, 4},            "  4 * w^ 2  +  2 * w^ 1  -1"},
    };
    // clang-format on
    for (const auto& c : cases) {
        const auto p = math::tchebyscheffCoefficients(c.kind, c.n);
        EXPECT_EQ(p, c.coefficients) << static_cast<int>(c.kind) << " " << c.n;
        EXPECT_EQ(math::tchebyscheffText(p), c.text) << static_cast<int>(c.kind) << " " << c.n;
    }
}

TEST(TchebyscheffGenerator, EveryOrderMeetsItsTrigonometricForm) {
    // With w = cos θ: Tn = cos nθ, Un = sin((n+1)θ)/sin θ, Vn = cos((n+½)θ)/cos(θ/2),
    // Wn = sin((n+½)θ)/sin(θ/2). Checked at θ = 0.7 for every order, relative to the
    // coefficient sum (the size of the terms that cancel).
    const double t = 0.7, w = std::cos(t);
    for (int n = 1; n <= math::maximumTchebOrder; ++n) {
        const double expected[] = {std::cos(n * t), std::sin((n + 1) * t) / std::sin(t),
                                   std::cos((n + 0.5) * t) / std::cos(t / 2),
                                   std::sin((n + 0.5) * t) / std::sin(t / 2)};
        // Casting 0 to 3 relies on First to Fourth having those values, in the same order as the
        // entries of expected.
        for (int kind = 0; kind < 4; ++kind) {
            const auto p = math::tchebyscheffCoefficients(static_cast<TchebKind>(kind), n);
            ASSERT_EQ(p.size(), static_cast<std::size_t>(n) + 1);
            // With w as both ends of the interval, the first sample is the polynomial's value at w
            // itself.
            const auto samples = math::tchebyscheffSamples(p, w, w);
            // Coefficients roughly double with each order, so a fixed absolute tolerance would
            // fail near order 40; scaling by the sum of their magnitudes follows the rounding of
            // the terms that cancel.
            double scale = 0;
            for (double c : p)
                scale += std::abs(c);
            EXPECT_NEAR(samples.y.front(), expected[kind], 1e-14 * scale)
                << "kind " << kind << " order " << n;
        }
    }
}

// Messages accumulate instead of stopping at the first: 0.5 is both not positive and not an
// integer, and 2e1 passes as order 20.
TEST(TchebyscheffGenerator, OrderTextEarnsEveryMessageItDeserves) {
    // clang-format off
    const struct { const char* text; std::vector<std::string> messages; } cases[] = {
        {"5",    {}},
        {"1 ",   {}},
        {"40",   {}},
        {"1",    {}},
        {"41",   {math::orderTooLargeMessage}},
        {"0",    {math::orderNotPositiveMessage}},
        {"",     {math::orderNotPositiveMessage}},
        {"-3",   {math::orderNotPositiveMessage}},
        {"3.5",  {math::orderNotIntegerMessage}},
        {"0.5",  {math::orderNotPositiveMessage, math::orderNotIntegerMessage}},
        {"40.5", {math::orderTooLargeMessage, math::orderNotIntegerMessage}},
        {"2e1",  {}},
        // Not numbers: refused as such, never read as their leading digits.
        {"1e",   {refusedNumberMessage("Order", "1e")}},
        {"5x",   {refusedNumberMessage("Order", "5x")}},
        {"1e999", {refusedNumberMessage("Order", "1e999")}},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(math::tchebOrderMessages(c.text), c.messages) << '"' << c.text << '"';
}

// The third kind of order 1 is 2w - 1: constant first, one coefficient per line, and a blank where
// a positive number has no sign.
TEST(TchebyscheffGenerator, RootFinderTextHasOneCoefficientPerLine) {
    EXPECT_EQ(math::rootFinderText(math::tchebyscheffCoefficients(TchebKind::Third, 1)),
              "-1\n 2");
}

TEST(TchebyscheffGenerator, SamplesSpanTheInterval) {
    // The polynomial {0, 1} is w itself, so every y must equal its w; the first end is exact and
    // the last is compared within a few units of rounding.
    const auto s = math::tchebyscheffSamples({0, 1}, -2, 3);
    ASSERT_EQ(s.w.size(), math::tchebSampleCount);
    EXPECT_EQ(s.w.front(), -2);
    EXPECT_DOUBLE_EQ(s.w.back(), 3);
    EXPECT_EQ(s.y, s.w);  // the polynomial w
}

TEST(TchebyscheffGenerator, PlotScalesToTheNextOneTwoFiveStep) {
    // T5 on −1..1 peaks at 1; on 0..1.5 at T5(1.5) = 16·7.59375 − 20·3.375 + 7.5 = 61.5.
    // clang-format off
    const struct { double initial, final; const char* top; const char* half; } cases[] = {
        {-1, 1,   " 1",   " .5"},
        {0, 1.5,  " 100", " 50"},
    };
    // clang-format on
    const auto p = math::tchebyscheffCoefficients(TchebKind::First, 5);
    for (const auto& c : cases) {
        const auto list =
            math::tchebyscheffPlot(math::tchebyscheffSamples(p, c.initial, c.final), {640, 480});
        // Labels 0 to 2 are the top, half and zero of the vertical scale, labels 5 and 10 are the
        // interval ends, and label 11 is the vertical axis title.
        EXPECT_EQ(list.labels[0].caption, c.top);
        EXPECT_EQ(list.labels[1].caption, c.half);
        EXPECT_EQ(list.labels[2].caption, " 0");
        EXPECT_EQ(list.labels[5].caption, quarnel::core::numberText(c.initial));
        EXPECT_EQ(list.labels[10].caption, quarnel::core::numberText(c.final));
        EXPECT_EQ(list.labels[11].caption, "Amplitude");
        // The curve stays inside the frame.
        ASSERT_FALSE(list.lines.empty());
        // Line positions are fractions of the canvas, with the frame spanning 0.1 to 0.9
        // vertically and 1e-12 allowed for rounding.
        for (const auto& line : list.lines) {
            EXPECT_GE(line.from.y, 0.1 - 1e-12);
            EXPECT_LE(line.from.y, 0.9 + 1e-12);
        }
    }
}

}  // namespace
