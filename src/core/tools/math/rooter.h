// The polynomial root finder's model (`Rooter`): the coefficient text in, the roots as the
// window lists them, the multiplied-out check ("&Verify"), and the ".pol" file layout.
//
// The coefficient text holds one real coefficient per line, the coefficient of x^0 first;
// each line is read as the number it begins with (a line without one reads as 0).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/tools/math/polynomial_roots.h"

namespace quarnel::core::tools::math {

inline constexpr const char* orderTooHighMessage = "Polynomial Order Is Too High";
inline constexpr const char* orderTooLowMessage = "Polynomial Order Is Too Low";
inline constexpr const char* notEnoughDataMessage = "Not Enough Data Has Been Entered";
// Roots larger than this would be listed beyond single precision.
inline constexpr double largestRootCoefficient = 1E+30;
inline constexpr const char* rootsTooLargeMessage =
    "The Roots Are Larger Than 1E+30: Scale The Coefficients";
inline constexpr const char* beyondRangeMessage =
    "The Roots Lie Beyond The Range Of Double Precision Numbers";

// The coefficients of a coefficient text, index = power.
std::vector<double> coefficientsOf(std::string_view coefficientText);

// "&Calculate". On success `roots` holds the solution and `text` the result text; otherwise
// `message` holds the message to show (the window is then cleared).
struct RooterOutcome {
    std::optional<std::string> message;
    std::optional<PolynomialRoots> roots;
    std::string text;
};
RooterOutcome calculateRoots(std::string_view coefficientText);

// The result text: the heading " THE ROOTS ARE" and the column heads, then one line per root
// with its real part from column 6 and its imaginary part from column 21, in single
// precision. A root whose search did not settle is marked with "*" and explained below.
std::string rootsText(const PolynomialRoots& roots);

// "&Verify": the real parts of lead·Π(x − r_k) under "The Reconstruced Coefficients Are", one
// line per power 0..order: the value in single precision in an 18-character field, " X^" and
// the power. A value beyond single precision (roots that did not settle) reads " Overflow".
std::string verifyText(const PolynomialRoots& roots);

// The ".pol" file of a coefficient text: the order (lines − 1) on the first line, then the
// coefficient lines as they are. Lines end in "\n".
std::string polynomialFileText(std::string_view coefficientText);

// A ".pol" file read back: the order from the first line and the next order + 1 lines joined
// by "\n". Empty when the file holds no order of at least 1 or fewer coefficient lines than
// it announces.
struct PolynomialFile {
    int order = 0;
    std::string coefficientText;
};
std::optional<PolynomialFile> parsePolynomialFile(const std::vector<std::string>& lines);

}  // namespace quarnel::core::tools::math
