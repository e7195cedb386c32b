// Responses of the phase-locked loop (`Pll2`, "Plot Menu"): six closed-loop transfer
// functions, the loop filter and the open loop, as frequency responses (101 points) and as
// impulse and step responses through the partial-fraction inverse Laplace transform; the
// settling time and overshoot of the output frequency after a reference step (a hop to the
// adjacent channel).
//
// Loop model: Ve = Vr − Vn, V1 = Kd·Ve, V2 = F(s)·V1, V3 = V2 + Vm, Vo = Kvco·V3/s, Vn = Vo/N.
// With F = a/b and K = Kd·Kvco every closed-loop function has the denominator
// Δ(s) = K·a(s) + N·s·b(s); numerators: Vo/Vr N·K·a, V1/Vr N·Kd·s·b, V2/Vm −K·a, V3/Vm N·s·b,
// Vo/Vm N·Kvco·b, V2/Vr N·Kd·s·a. Both are divided by the leading coefficient of Δ.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/analysis/inverse_laplace.h"
#include "core/plot/drawing_list.h"
#include "core/tools/pll/pll_loop.h"

namespace quarnel::core::tools::pll {

enum class ResponseGroup { VoVr, V1Vr, V2Vm, V3Vm, VoVm, V2Vr, Filter };
enum class PlotKind { Decibels, Linear, Phase, Impulse, Step };

// One option button of the menu: `Option1` … `Option33`.
struct PlotOption {
    int code = 1;
    ResponseGroup group = ResponseGroup::VoVr;
    PlotKind kind = PlotKind::Decibels;
    bool openLoop = false;  // "Open Loop Phase"/"Open Loop Gain": G = K·F/(N·s) from F
    std::string caption;
};

// The 33 options in code order (index = code − 1).
const std::vector<PlotOption>& plotOptions();
const PlotOption& plotOption(int code);
// The option of a group and kind (the F(s) group: dB only, unless open loop).
std::optional<PlotOption> findPlotOption(ResponseGroup group, PlotKind kind);

// "Vo/Vr", "V1/Vr", …, "F(s)"; and back (case-sensitive, also "F").
std::string groupName(ResponseGroup group);
std::optional<ResponseGroup> groupFromName(const std::string& name);
bool isTimeKind(PlotKind kind);

// A response's coefficients by ascending power of s: numerator order n and denominator order
// d are the table's degrees (the lists hold n + 1 and d + 1 values).
struct ResponseCoefficients {
    std::vector<double> numerator;
    std::vector<double> denominator;
};

// The coefficients of an option's group, or a message when the loop has no proper
// denominator (Δ, or b for the F(s) group, is 0 at its highest power).
struct CoefficientsResult {
    std::optional<std::string> failure;
    ResponseCoefficients coefficients;
};
CoefficientsResult responseCoefficients(const PllParameters& p, ResponseGroup group);

// The frequency window of the menu (Hz).
struct FrequencyWindow {
    double low = 0;
    double high = 10000;
};

// 101 points f_k = fl + k·(fh − fl)/100. Magnitude |N|/|D| (times K/(N·ω) for the open-loop
// gain); phase arg N − arg D (−90 for the open-loop phase), brought once into [−180, 180]
// (185° reads −175°). Where ω = 0 and N0 or D0 is 0 the point is evaluated at 2π·fh/1000.
struct FrequencyValues {
    std::vector<double> frequency;  // Hz
    std::vector<double> value;      // magnitude (volts/volt) or phase (degrees)
};
FrequencyValues frequencyValues(const PllParameters& p, const ResponseCoefficients& c,
                                const PlotOption& option, FrequencyWindow window);

// Fails with a message for a window the plot cannot span (fh ≤ fl).
std::optional<std::string> checkFrequencyWindow(FrequencyWindow window);
inline constexpr const char* frequencyWindowMessage = "High Freq. Must Be Above Low Freq.";

// Time response over [0, T]: the inverse Laplace machinery on N/D (impulse) or N/(s·D) (step)
// with 101 samples at t_k = (k − 1)·T/100. A direct term (numerator as high as the
// denominator) is reported as "K * Unit Impulse" and not sampled.
analysis::InverseLaplaceResult timeResponse(const ResponseCoefficients& c, PlotKind kind,
                                            double time);

// The report of a time response in the equation window (coefficients, poles, expansion, the
// time function and the table of 100 samples). A sample beyond the single-precision range (an
// unstable loop over a long window) reads "Overflow".
std::vector<std::string> timeResponseReport(const ResponseCoefficients& c, PlotKind kind,
                                            const analysis::InverseLaplaceResult& result);

// Settling time to within tol % of the final value N and the peak overshoot in percent, from
// the first 100 step samples of Vo/Vr (sample k at (k − 1)·T/100). Scanning back from the
// last sample, the first one outside the band gives k·T/100. Absent for a final value of 0 or
// fewer than 100 samples.
struct Settling {
    double time = 0;       // seconds; 0 when every sample is inside the band
    double overshoot = 0;  // percent, 0 when the step never exceeds N
};
std::optional<Settling> settlingFromSamples(const std::vector<double>& samples, double finalValue,
                             double tolerancePercent, double time);
// `Text4` and `Text5`: "<t> seconds" and the whole part of the overshoot, or "Unstable".
std::string settlingTimeText(const std::optional<Settling>& s);
std::string overshootText(const std::optional<Settling>& s);
inline constexpr const char* unstableText = "Unstable";
inline constexpr const char* sampleOverflowText = "Overflow";

// The automatic time window: from 5/|σ| (σ the slowest decaying root of Δ), raised to the
// 1-2-5 series from 1e-10 s; divided by 10 while samples 10..20 already sit within 1 % of the
// final sample, doubled while any of samples 90..100 is still more than 1 % away. The window
// is re-chosen at most `settlingWindowRepetitions` times; the last one tried stands then.
inline constexpr int settlingWindowRepetitions = 30;
struct SettlingEstimate {
    std::optional<std::string> failure;  // no proper Δ
    double time = 0;                     // the chosen window T, s
    int repetitions = 0;
    analysis::InverseLaplaceResult step;  // the step response of Vo/Vr over T
    std::optional<Settling> settling;     // absent for an unstable loop
};
SettlingEstimate settlingEstimate(const PllParameters& p, bool stable, double tolerancePercent,
                                  double fallbackTime);

// The menu's first load: the high frequency (the first of 0.002, 0.005, 0.01, … above the loop
// bandwidth for the two second-order loops, else 10000 Hz) and the first time window 10/q,
// q the first of 1e-10, 2e-10, 5e-10, … not below it.
struct FirstLoad {
    double highFrequency = 10000;
    std::string highFrequencyText;  // its whole part ("2000"); below 1 Hz the value itself
    double time = 0;
};
FirstLoad firstLoad(const PllParameters& p);

// The first value of 1e-10, 2e-10, 5e-10, 1e-9, … not below x (x ≤ 1e-10 gives 1e-10).
double seriesNotBelow(double x);

// The equation text of "&Continue" with "Show Equations" for a frequency kind: the loop sketch,
// the group's equation, F(s) lines for the filter group, the coefficient lists and, for the
// two second-order loops, their closed-loop formulas.
std::vector<std::string> equationText(const PllParameters& p, const PlotOption& option,
                                      const ResponseCoefficients& c);
// The loop sketch and the group's three equation lines (what every "&Continue" text starts with).
std::vector<std::string> loopSketch();
std::vector<std::string> groupEquation(ResponseGroup group);
std::vector<std::string> filterEquation(LoopFilter filter);

// The graphs of the plot window: frequency graphs (requester "PLL") and time graphs
// (requester "invlap2").
plot::DrawingList frequencyPlot(const FrequencyValues& values, PlotKind kind,
                                FrequencyWindow window, plot::CanvasSize size);
plot::DrawingList timePlot(const analysis::InverseLaplaceResult& result, PlotKind kind,
                           plot::CanvasSize size);

}  // namespace quarnel::core::tools::pll
