// The Tchebyscheff polynomial generator's model (`Tcheb`): the polynomials of the first to
// fourth kind in the power basis, their text, samples over an interval and the plot.
//
// All four kinds share the recurrence P(j+1) = 2w·P(j) − P(j−1) with P(0) = 1 and differ in
// P(1): first kind T1 = w, second kind U1 = 2w, third kind V1 = 2w − 1, fourth kind
// W1 = 2w + 1 (Mason and Handscomb, "Chebyshev Polynomials", ch. 1). Coefficients are exact
// integers up to order 40 (|P| < 2^53).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/plot/drawing_list.h"

namespace quarnel::core::tools::math {

enum class TchebKind { First = 0, Second = 1, Third = 2, Fourth = 3 };

inline constexpr int maximumTchebOrder = 40;
inline constexpr std::size_t tchebSampleCount = 1000;

inline constexpr const char* orderTooLargeMessage = "Order must be 40 or less";
inline constexpr const char* orderNotPositiveMessage = "Order must be positive integer.";
inline constexpr const char* orderNotIntegerMessage = "Order must be an integer.";

// Every message the order text earns (too large, not positive, not an integer, in that
// order); empty when it is a whole number from 1 to 40. A text that is not a number
// (engineering_number.h: "1e", "5x") earns the one refusal message naming the order.
std::vector<std::string> tchebOrderMessages(std::string_view orderText);

// The coefficients of the polynomial of order n >= 0 of the kind, index = power of w.
std::vector<double> tchebyscheffCoefficients(TchebKind kind, int n);

// The polynomial as the window writes it, highest power first, zero terms left out; each
// coefficient c and power K in the number text form: " " c " * w^" K " " for the first
// positive term, " + " c " * w^" K " " for later positive ones, " " c " * w^" K " " for
// negative ones, and the constant as " + " c or " " c. {0, -1, 0, 2} gives
// "  2 * w^ 2  -1".
std::string tchebyscheffText(const std::vector<double>& coefficients);

// The coefficient text handed to the root finder: one coefficient per line, w^0 first, in the
// number text form, lines joined by "\n".
std::string rootFinderText(const std::vector<double>& coefficients);

// tchebSampleCount values of the polynomial at w = initial + i·(final − initial)/999.
struct TchebSamples {
    std::vector<double> w;
    std::vector<double> y;
};
TchebSamples tchebyscheffSamples(const std::vector<double>& coefficients, double initial,
                                 double final);

// The plot: a 5 × 4 grid in the frame 0.1..0.9 of the canvas, the samples in the graph
// colour scaled to the 1-2-5 full scale A not below max |y|, vertical labels A, A/2, 0,
// −A/2, −A with the caption "Amplitude", horizontal labels at initial + m·(final −
// initial)/5, m = 0..5.
plot::DrawingList tchebyscheffPlot(const TchebSamples& samples, plot::CanvasSize size);

}  // namespace quarnel::core::tools::math
