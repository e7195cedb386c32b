/*
 * Builds the four Tchebyscheff kinds' power-basis coefficients and shows them as text, as
 * root-finder input, as samples and as a plot. tchebOrderMessages checks the order text.
 * tchebyscheffCoefficients runs the shared recurrence from each kind's first-order polynomial. The
 * other functions all take that coefficient vector, index = power of w. tchebyscheffPlot expects
 * the samples made by tchebyscheffSamples.
 */
#include "core/tools/math/tchebyscheff_generator.h"

#include <algorithm>
#include <cmath>

#include "core/common/engineering_number.h"
#include "core/common/number_text.h"
#include "core/common/text_lines.h"
#include "core/plot/plot_builders.h"

namespace quarnel::core::tools::math {

std::vector<std::string> tchebOrderMessages(std::string_view orderText) {
    const auto number = parseEngineeringNumber(orderText);
    if (number.refused()) return {refusedNumberMessage("Order", orderText)};
    const double n = number.value;
    std::vector<std::string> messages;
    // The checks are independent, so one text can earn several messages: 0.5 earns both
    // not-positive and not-integer.
    if (n > maximumTchebOrder) messages.push_back(orderTooLargeMessage);
    if (n < 1) messages.push_back(orderNotPositiveMessage);
    if (n != std::trunc(n)) messages.push_back(orderNotIntegerMessage);
    return messages;
}

std::vector<double> tchebyscheffCoefficients(TchebKind kind, int n) {
    std::vector<double> previous{1.0};
    // Order 0 and any negative order give the constant 1 for every kind.
    if (n <= 0) return previous;
    std::vector<double> current;
    switch (kind) {
        case TchebKind::First: current = {0.0, 1.0}; break;
        case TchebKind::Second: current = {0.0, 2.0}; break;
        case TchebKind::Third: current = {-1.0, 2.0}; break;
        case TchebKind::Fourth: current = {1.0, 2.0}; break;
    }
    // This runs n − 1 times. For the first kind with n = 2, 2w·{0, 1} gives {0, 0, 2}, and
    // subtracting {1} gives {-1, 0, 2}, that is 2w² − 1.
    for (int j = 1; j < n; ++j) {
        std::vector<double> next(current.size() + 1, 0.0);
        for (std::size_t k = 0; k < current.size(); ++k)
            next[k + 1] = 2.0 * current[k];
        for (std::size_t k = 0; k < previous.size(); ++k)
            next[k] -= previous[k];
        // previous must take current before current is replaced by next.
        previous = std::move(current);
        current = std::move(next);
    }
    return current;
}

std::string tchebyscheffText(const std::vector<double>& coefficients) {
    std::string text;
    bool first = true;
    // Counting down with k-- > 0 reaches index 0 without unsigned wraparound.
    for (std::size_t k = coefficients.size(); k-- > 0;) {
        const double c = coefficients[k];
        // A skipped zero term leaves first unchanged, so the first nonzero term still gets the
        // leading form.
        if (c == 0) continue;
        if (k == 0) {
            // The constant takes " + " whenever it is positive, even as the only term.
            text += (c > 0 ? " + " : " ") + numberText(c);
        } else {
            const std::string term = numberText(c) + " * w^" + numberText(static_cast<double>(k)) + " ";
            text += (c > 0 && !first ? " + " : " ") + term;
        }
        first = false;
    }
    return text;
}

std::string rootFinderText(const std::vector<double>& coefficients) {
    std::vector<std::string> lines;
    for (double c : coefficients)
        lines.push_back(numberText(c));
    std::string text = joinLines(lines);
    // The guard keeps an empty coefficient vector from popping an empty string.
    if (!text.empty()) text.pop_back();
    return text;
}

TchebSamples tchebyscheffSamples(const std::vector<double>& coefficients, double initial,
                                 double final) {
    TchebSamples samples;
    // Dividing by count − 1 puts the last sample exactly at final. Equal ends give a step of 0.
    const double step = (final - initial) / static_cast<double>(tchebSampleCount - 1);
    for (std::size_t i = 0; i < tchebSampleCount; ++i) {
        const double w = initial + static_cast<double>(i) * step;
        double y = 0;
        // Horner's rule from the highest power, so each sample costs one multiply and add per
        // coefficient.
        for (std::size_t k = coefficients.size(); k-- > 0;)
            y = y * w + coefficients[k];
        samples.w.push_back(w);
        samples.y.push_back(y);
    }
    return samples;
}

plot::DrawingList tchebyscheffPlot(const TchebSamples& samples, plot::CanvasSize size) {
    plot::DrawingList list;
    const plot::Frame frame{};  // 0.1 .. 0.9 of the canvas both ways
    plot::addFramedGrid(list, frame, 5, 4);
    std::vector<double> magnitudes;
    for (double y : samples.y)
        magnitudes.push_back(std::abs(y));
    const double a = plot::oneTwoFiveTop(magnitudes);
    // Without samples the list holds only the frame and grid.
    if (samples.w.empty()) return list;
    const double initial = samples.w.front();
    const double final = samples.w.back();
    plot::addPolyline(list, frame, samples.w, samples.y, {initial, final}, {-a, a});
    plot::setVerticalLabels(list, frame,
                            {numberText(a), numberText(a / 2), numberText(0),
                             numberText(-a / 2), numberText(-a)},
                            size);
    std::vector<std::string> horizontal;
    // Six labels mark the five equal divisions, both ends included.
    for (int m = 0; m <= 5; ++m)
        horizontal.push_back(numberText(initial + m * (final - initial) / 5));
    plot::setHorizontalLabels(list, frame, horizontal, size);
    plot::setTitle(list, frame, "Amplitude", size);
    return list;
}

}  // namespace quarnel::core::tools::math
