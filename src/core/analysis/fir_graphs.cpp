// The six graphs of the FIR analysis as canvas-independent point lists.
#include <algorithm>
#include <cmath>

#include "core/analysis/fir_analysis.h"
#include "core/common/number_text.h"

namespace quarnel::core::analysis {
namespace {

// The first of 1, 2, 5, 10, 20, 50, ... times 10^firstExponent that is not below `largest`.
double roundScale(double largest, int firstExponent) {
    // For example, largest 0.37 with firstExponent -4 tries 1E-4, 2E-4, 5E-4, … 0.1, 0.2, then
    // stops at 0.5; if no candidate up to 5·10^308 reaches it, the last candidate is returned.
    double top = 0;
    for (int e = firstExponent; e <= 308; ++e) {
        for (double mantissa : {1.0, 2.0, 5.0}) {
            top = mantissa * std::pow(10.0, e);
            if (top >= largest) return top;
        }
    }
    return top;
}

// Samples on the time axis: 5, doubled until not below the order.
int timeSpan(int order) {
    // For example, order 12 goes 5, 10, 20 and gives 20; order 5 or less keeps 5.
    int span = 5;
    while (order > span)
        span *= 2;
    return span;
}

// Six labels at 0, fs/10, … fs/2 for the five grid columns; each table row moves x by 0.008, so a
// table of 101 rows runs exactly from 0.1 to 0.9.
void frequencyAxis(const FirAnalysis& a, FirGraph& g) {
    for (int k = 0; k <= 5; ++k)
        g.xLabels[k] = singleText(k * a.fs / 10) + " Hz";
    g.axisEnd = a.fs / 2;
    for (std::size_t j = 0; j < a.table.size(); ++j)
        g.x.push_back(0.1 + 0.8 * j / 100.0);
}

// Converts a dB level to linear magnitude, e.g. -20 dB gives 0.1.
double magnitudeOf(const FrequencyRow& row) {
    return std::pow(10.0, row.level / 20.0);
}

}  // namespace

FirGraph firGraph(const FirAnalysis& a, FirGraphChoice choice) {
    FirGraph g;
    switch (choice) {
        case FirGraphChoice::LogMagnitude: {
            g.title = "Magnitude plot in dB";
            // The top is the first step of 20 dB up from -210 that is not below the largest level;
            // e.g. a peak of -3 dB gives -210 + 11·20 = 10, labelled 10, -10, -30, -50 and -70 dB.
            double largest = -210;
            for (const auto& row : a.table)
                largest = std::max(largest, row.level);
            g.top = -210;
            while (g.top < largest)
                g.top += 20;
            for (int i = 0; i < 5; ++i)
                g.yLabels[i] = singleText(g.top - 20 * i) + " dB";
            frequencyAxis(a, g);
            for (const auto& row : a.table) {
                g.values.push_back(row.level);
                // Each dB below the top is 0.01 of the canvas, so the grid holds 80 dB; deeper
                // points are clamped to the bottom edge at 0.9.
                g.y.push_back(std::min(0.1 + 0.01 * (g.top - row.level), 0.9));
            }
            break;
        }
        case FirGraphChoice::LinearMagnitude: {
            g.title = "Magnitude plot in volts";
            double largest = 0;
            for (const auto& row : a.table)
                largest = std::max(largest, magnitudeOf(row));
            // The five labels run from the top down to 0 in quarters, and 0 V maps to the bottom
            // edge 0.9.
            g.top = roundScale(largest, -30);
            for (int i = 0; i < 5; ++i)
                g.yLabels[i] = singleText(g.top * (1.0 - 0.25 * i)) + "  ";
            frequencyAxis(a, g);
            for (const auto& row : a.table) {
                g.values.push_back(magnitudeOf(row));
                g.y.push_back(0.9 - 0.8 * magnitudeOf(row) / g.top);
            }
            break;
        }
        case FirGraphChoice::Phase:
            // ±180 degrees map to 0.1 and 0.9, with 0 in the middle at 0.5.
            g.title = "Phase plot in degrees";
            g.top = 180;
            g.yLabels = {"180", "90", "0", "-90", "-180"};
            frequencyAxis(a, g);
            for (const auto& row : a.table) {
                g.values.push_back(row.phase);
                g.y.push_back(0.5 - 0.4 * row.phase / 180.0);
            }
            break;
        case FirGraphChoice::GroupDelay: {
            g.title = "Group delay in microseconds";
            double largest = 0;
            for (const auto& row : a.table)
                largest = std::max(largest, row.delay);
            g.top = roundScale(largest, -30);
            for (int i = 0; i < 5; ++i)
                g.yLabels[i] = singleText(g.top * (1.0 - 0.25 * i));
            frequencyAxis(a, g);
            for (const auto& row : a.table) {
                g.values.push_back(row.delay);
                g.y.push_back(0.9 - 0.8 * row.delay / g.top);
            }
            break;
        }
        case FirGraphChoice::ImpulseResponse:
        case FirGraphChoice::StepResponse: {
            const bool impulse = choice == FirGraphChoice::ImpulseResponse;
            g.title = impulse ? "Impulse response in volts" : "Step response in volts";
            const int n = a.tapCount();
            // imp(k) and st(k) for k = 1.. beyond the stored 1024: zero and the final sum.
            const auto sample = [&](int k) {
                const auto& values = impulse ? a.impulse : a.step;
                if (k >= 1 && k <= static_cast<int>(values.size())) return values[k - 1];
                return impulse || values.empty() ? 0.0 : values.back();
            };
            // The floor of 1E-10 keeps the scale positive for an all-zero response, so the
            // divisions by g.top below stay finite; roundScale then gives at least 1E-4.
            double largest = 1E-10;
            for (int k = 1; k <= n + 1; ++k)
                largest = std::max(largest, std::fabs(sample(k)));
            g.top = roundScale(largest, -4);
            const double fractions[5] = {1.0, 0.5, 0.0, -0.5, -1.0};
            for (int i = 0; i < 5; ++i)
                g.yLabels[i] = singleText(g.top * fractions[i]) + " V";
            // The axis spans timeSpan samples of 1/fs; e.g. 16 taps give order 15, a span of 20
            // samples, an axis end of 20/fs and labels every 4/fs seconds.
            g.timeSpan = timeSpan(n - 1);
            g.axisEnd = g.timeSpan / a.fs;
            for (int k = 0; k <= 5; ++k) {
                g.xLabels[k] = singleText(k * g.timeSpan / (5.0 * a.fs)) + " Sec";
            }
            // timeSpan + 1 points, the first at x 0.1 and the last at 0.9; beyond the stored
            // samples the lambda supplies zeros or the final step value.
            for (int k = 1; k <= g.timeSpan + 1; ++k) {
                g.values.push_back(sample(k));
                g.x.push_back(0.1 + 0.8 * (k - 1) / g.timeSpan);
                g.y.push_back(0.5 - 0.4 * sample(k) / g.top);
            }
            break;
        }
    }
    return g;
}

}  // namespace quarnel::core::analysis
