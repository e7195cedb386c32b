// What the PLL window shows for its fields, decided once for the window and the command line:
// the loop figures of the second-order loops, the margins and the reference attenuation, and
// the synthesis that runs on leaving the natural-frequency, damping or bandwidth field.
#pragma once

#include <optional>
#include <string>

#include "core/tools/pll/pll_file.h"
#include "core/tools/pll/pll_loop.h"
#include "core/tools/pll/pll_responses.h"

namespace quarnel::core::tools::pll {

// The fields a loop is computed from, read as numeric fields: a text that is not a number
// (engineering_number.h), a negative value or a value whose size is outside 1E-15 to 1E+12
// (0 is taken) gives a message naming the field, such as
//   Kd: "1e300" is out of range. Type 0 or a value between 1E-15 and 1E+12.
// Outside those sizes the loop's coefficients leave double precision. nullopt when every
// field is usable.
std::optional<std::string> pllFieldProblem(const PllFields& fields);

// The longest time window of the time responses, s.
inline constexpr double longestPllTime = 1E+06;

// Texts of the result boxes; an absent text leaves the box as it was.
struct PllDisplay {
    // pllFieldProblem's message; nothing else is computed when it is set.
    std::optional<std::string> fieldProblem;
    std::optional<std::string> naturalFrequency;  // Hz
    std::optional<std::string> damping;
    std::optional<std::string> bandwidth;  // Hz
    std::string referenceAttenuation;      // "" when Vref or R is 0
    std::string phaseMargin;
    std::string gainMargin;
    LoopAnalysis analysis;
    bool stable = false;
};

// The loop-parameter computation and the analysis of the fields as they stand.
PllDisplay pllDisplay(const PllFields& fields);

// The three fields whose leaving runs a synthesis.
enum class SynthesisField { NaturalFrequency, Damping, Bandwidth };

// Runs the synthesis of the field on the fields' values and writes what it computed back
// (R1, R2, C1 when it was 0, and the recomputed fn or bandwidth). `ran` is false when the
// synthesis does not run (ζ ≤ 0, fn ≤ 0, a loop other than the two second-order ones, K or
// N of 0) and `message` is set when the wanted loop needs a negative resistor; the fields are
// unchanged in both cases.
struct SynthesisOutcome {
    bool ran = false;
    std::optional<std::string> message;
};
SynthesisOutcome applySynthesis(PllFields& fields, SynthesisField field);

// "&Continue" of the plot menu: the selected option evaluated for the loop of the fields.
struct PlotMenuRequest {
    int option = 1;                 // Option1..Option33
    FrequencyWindow window;         // Low Freq., High Freq. (Hz)
    double time = 0;                // Time in Seconds
    double tolerancePercent = 10;   // the settling band
    bool showEquations = false;
};

struct PlotMenuResult {
    std::optional<std::string> failure;  // nothing else is set
    PlotOption option;
    bool stable = false;
    ResponseCoefficients coefficients;
    // The equation window: its caption ("Equation", "Time Domain Response (impulse)" or
    // "(step)") and text, set with "Show Equations".
    std::string equationCaption;
    std::vector<std::string> equationText;
    std::optional<FrequencyValues> frequency;   // frequency kinds without "Show Equations"
    std::optional<analysis::InverseLaplaceResult> time;  // time kinds
    // "Step Response of Vo/Vr": settling time and overshoot texts ("Unstable" when unstable).
    std::optional<std::string> settlingTime;
    std::optional<std::string> overshoot;
    // The plot window's drawing: frequency graphs of a stable loop, every time graph; absent
    // with "Show Equations".
    bool draw = false;
};

PlotMenuResult continuePlotMenu(const PllFields& fields, const PlotMenuRequest& request);

// The settling estimate of "&Plot", the first load and a new tolerance, with the texts of the
// time window and the two settling boxes.
struct SettlingDisplay {
    std::optional<std::string> failure;
    std::string time;  // Time in Seconds, single precision
    std::string settlingTime;
    std::string overshoot;
    SettlingEstimate estimate;
};
SettlingDisplay settlingDisplay(const PllFields& fields, double tolerancePercent,
                                double fallbackTime);

}  // namespace quarnel::core::tools::pll
