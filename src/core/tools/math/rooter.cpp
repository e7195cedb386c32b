/*
 * Turns a coefficient text, one coefficient per line with x^0 first, into polynomial roots and the
 * text the window shows for them. calculateRoots reads the text through coefficientsOf and checks,
 * in order, that the order is not too high, not too low, not all zero and not a constant once zero
 * top coefficients are dropped. It then calls the shared root finder, rejects roots too large to
 * list, and formats the rest with rootsText. verifyText multiplies a solution back out for
 * checking. polynomialFileText and parsePolynomialFile write and read the ".pol" layout.
 */
#include "core/tools/math/rooter.h"

#include <cmath>

#include "core/common/number_text.h"
#include "core/common/text_columns.h"
#include "core/common/text_lines.h"

namespace quarnel::core::tools::math {

namespace {

// Print columns (1-based) of the result text.
constexpr std::size_t realColumn = 6;
constexpr std::size_t imaginaryColumn = 21;
constexpr std::size_t verifyValueWidth = 18;

}  // namespace

std::vector<double> coefficientsOf(std::string_view coefficientText) {
    std::vector<double> coefficients;
    for (const auto& line : splitLines(coefficientText))
        coefficients.push_back(numericValue(line));
    return coefficients;
}

RooterOutcome calculateRoots(std::string_view coefficientText) {
    RooterOutcome outcome;
    const auto coefficients = coefficientsOf(coefficientText);
    // No lines gives order -1 and one line gives 0; both reach the too-low message below.
    const int order = static_cast<int>(coefficients.size()) - 1;
    // The too-high check comes first, so 42 lines (order 41) is refused as too high before any
    // other check.
    if (order > maximumRootOrder) {
        outcome.message = orderTooHighMessage;
        return outcome;
    }
    if (order < 1) {
        outcome.message = orderTooLowMessage;
        return outcome;
    }
    // This check must come before the trimming loop: that loop only stops on a nonzero
    // coefficient, so an all-zero vector would index below 0.
    bool allZero = true;
    for (double c : coefficients)
        allZero = allZero && c == 0;
    if (allZero) {
        outcome.message = notEnoughDataMessage;
        return outcome;
    }
    // Only a constant left once the zero highest coefficients are dropped: no roots to find.
    int trimmed = order;
    // For {5, 0, 0} the order is 2 but trimming stops at index 0, so the message is too-low. For
    // {1, 2, 0} it stops at 1 and the full, untrimmed vector is passed on.
    while (coefficients[static_cast<std::size_t>(trimmed)] == 0)
        --trimmed;
    if (trimmed < 1) {
        outcome.message = orderTooLowMessage;
        return outcome;
    }
    outcome.roots = findPolynomialRoots(coefficients);
    if (!outcome.roots) {
        outcome.message = beyondRangeMessage;
        return outcome;
    }
    // The roots are shown in single precision. Large coefficients are no fault as such (a
    // polynomial whose roots spread over decades has them); the check that multiplies the
    // roots out again writes "Overflow" where a coefficient passes single precision.
    for (const auto& root : outcome.roots->roots) {
        // The comparison is negated so that a NaN part also fails it. On failure the roots are
        // cleared, leaving only the message in the outcome.
        if (!(std::fabs(root.real()) <= largestRootCoefficient &&
              std::fabs(root.imag()) <= largestRootCoefficient)) {
            outcome.roots.reset();
            outcome.message = rootsTooLargeMessage;
            return outcome;
        }
    }
    outcome.text = rootsText(*outcome.roots);
    return outcome;
}

std::string rootsText(const PolynomialRoots& roots) {
    std::vector<std::string> lines;
    lines.push_back(std::string(10, ' ') + " THE ROOTS ARE");
    // Each heading is placed one column to the right of the column its values start in.
    lines.push_back(atColumn(atColumn("", realColumn + 1, "REAL"), imaginaryColumn + 1,
                             "IMAGINARY"));
    bool anyUnsettled = false;
    for (std::size_t i = 0; i < roots.roots.size(); ++i) {
        const auto r = roots.roots[i];
        std::string line = atColumn(atColumn("", realColumn, singleText(r.real())),
                                    imaginaryColumn, singleText(r.imag()));
        // settled is read at the same index as the root, so it must be as long as roots.
        if (!roots.settled[i]) {
            line += "  *";
            anyUnsettled = true;
        }
        lines.push_back(line);
    }
    if (anyUnsettled) {
        lines.push_back("");
        lines.push_back("* not settled in " + fieldText(newtonLimit) +
                        " Newton steps: the point of least residual is shown");
    }
    return joinLines(lines);
}

std::string verifyText(const PolynomialRoots& roots) {
    std::vector<std::string> lines{"The Reconstruced Coefficients Are"};
    // product[k] is the coefficient of x^k, scaled by the leading coefficient lead.
    const auto product = multiplyOutRoots(roots.roots, roots.lead);
    for (std::size_t k = 0; k < product.size(); ++k) {
        // Roots that did not settle can multiply out beyond single precision.
        const double value = product[k].real();
        const std::string text =
            std::isfinite(static_cast<float>(value)) ? singleText(value) : " Overflow";
        lines.push_back(padToColumn(text, verifyValueWidth) + " X^" +
                        numberText(static_cast<double>(k)));
    }
    return joinLines(lines);
}

std::string polynomialFileText(std::string_view coefficientText) {
    const auto lines = splitLines(coefficientText);
    // The order line is the line count less one: three coefficient lines write "2".
    std::vector<std::string> file{numberText(static_cast<double>(lines.size()) - 1)};
    file.insert(file.end(), lines.begin(), lines.end());
    return joinLines(file);
}

std::optional<PolynomialFile> parsePolynomialFile(const std::vector<std::string>& lines) {
    if (lines.empty()) return std::nullopt;
    // A fractional order is truncated, so "2.7" reads as 2. The negated test also rejects NaN.
    const double order = std::trunc(numericValue(lines.front()));
    if (!(order >= 1) || order > maximumRootOrder) return std::nullopt;
    PolynomialFile file;
    file.order = static_cast<int>(order);
    // One order line plus order + 1 coefficient lines are needed. Any lines after them are
    // ignored.
    if (lines.size() < static_cast<std::size_t>(file.order) + 2) return std::nullopt;
    std::vector<std::string> coefficients(lines.begin() + 1, lines.begin() + file.order + 2);
    file.coefficientText = joinLines(coefficients);
    // joinLines ends every line with "\n". The text is never empty here, since the order is at
    // least 1.
    file.coefficientText.pop_back();  // no line break after the last coefficient
    return file;
}

}  // namespace quarnel::core::tools::math
