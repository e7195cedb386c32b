/*
 * Computes the titles, top and bottom values, and labels of the results plots. Each scale starts
 * from the largest finite value of its curve. Log magnitude uses a top on a 20 dB grid anchored at
 * −210 with a fixed 80 dB span. Linear magnitude and group delay use a top from a 1-2-5
 * progression. Phase has a fixed ±180 scale. All numeric labels are formatted with singleText.
 */
#include "core/design/results_scales.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/common/number_text.h"

namespace quarnel::core::design {
namespace {

constexpr int firstDecade = -30;
constexpr int lastDecade = 30;

double largestOf(const std::vector<double>& values) {
    double largest = -std::numeric_limits<double>::infinity();
    for (double v : values) {
        // NaN and infinities are skipped. With no finite value, or an empty vector, the result is
        // −infinity, which logMagnitudeTop maps to −210 and oneTwoFiveTop maps to 1E-30.
        if (std::isfinite(v)) largest = std::max(largest, v);
    }
    return largest;
}

// A scale from 0 to the 1-2-5 top of the values, labelled at 1, 0.75, 0.5, 0.25 and 0 of it.
PlotScale oneTwoFiveScale(std::string title, const std::vector<double>& values) {
    PlotScale s;
    s.title = std::move(title);
    s.top = oneTwoFiveTop(largestOf(values));
    for (int i = 0; i < 5; ++i)
        s.yLabels[i] = singleText(s.top * (1.0 - 0.25 * i));
    return s;
}

}  // namespace

double logMagnitudeTop(double largestDb) {
    double top = -210;
    if (std::isfinite(largestDb) && largestDb > top)
        top += 20.0 * std::ceil((largestDb - top) / 20.0);
    return top;
}

double oneTwoFiveTop(double largest) {
    double top = 0;
    for (int e = firstDecade; e <= lastDecade; ++e) {
        for (double mantissa : {1.0, 2.0, 5.0}) {
            // Each value from its decade, not by repeated multiplication, so that no rounding
            // drift lifts a largest value of exactly 1 to the next step.
            top = mantissa * std::pow(10.0, e);
            // For largest = 3.2, the values 1 and 2 are passed and 5 is returned. A zero or
            // negative largest value returns 1E-30 at once.
            if (top >= largest) return top;
        }
    }
    // This is reached only when largest exceeds 5E+30; the last value tried is returned.
    return top;
}

PlotScale logMagnitudeScale(const std::vector<double>& magnitudeDb) {
    PlotScale s;
    s.title = "Magnitude plot in dB";
    s.top = logMagnitudeTop(largestOf(magnitudeDb));
    s.bottom = s.top - 80.0;
    for (int i = 0; i < 5; ++i)
        s.yLabels[i] = singleText(s.top - 20.0 * i) + " dB";
    return s;
}

PlotScale linearMagnitudeScale(const std::vector<double>& magnitude) {
    return oneTwoFiveScale("Magnitude plot in volts", magnitude);
}

PlotScale phaseScale() {
    PlotScale s;
    s.title = "Phase plot in degrees";
    s.top = 180;
    s.bottom = -180;
    s.yLabels = {"180", "90", "0", "-90", "-180"};
    return s;
}

PlotScale groupDelayScale(const std::vector<double>& groupDelay) {
    return oneTwoFiveScale("Group delay in microseconds", groupDelay);
}

std::string poleZeroTitle(bool analog) {
    return analog ? "S-Plane Location" : "Z-Plane Location";
}

std::array<std::string, 6> frequencyLabels(double fe) {
    std::array<std::string, 6> labels;
    for (int k = 0; k <= 5; ++k)
        labels[k] = singleText(2.0 * fe * k / 5.0) + " Hz";
    return labels;
}

}  // namespace quarnel::core::design
