// Bode analysis (`Bode`): a rational transfer function, typed as coefficients or loaded from a
// transfer-function file, evaluated over a frequency grid for magnitude, phase and group delay;
// successive analyses cascaded point by point; the table of `Bodetabl`.
//
// Window contract: the window reads its fields into a BodeRequest, shows the first message of
// validateBodeRequest, else evaluates evaluateBode (and cascadeBode when armed) and shows
// bodeTable / bodePlot (bode_plots.h). Files go through bodeFunctionFromFile and
// bodeCoefficientFile.
//
// Units: the grid and the reported frequencies are in Hz or rad/s as chosen; the evaluation runs
// in rad/s; phase in degrees in (−180, 180]; group delay in microseconds. Digital functions are
// polynomials in z^-1 with the sampling frequency fs in Hz.
#pragma once

#include <complex>
#include <optional>
#include <string>
#include <vector>

#include "core/workfiles/tfl_file.h"

namespace quarnel::core::analysis {

enum class TransferKind { Analog = 0, Digital = 1 };
enum class FrequencyUnit { Hertz = 0, Radians = 1 };

// A rational transfer function N/D: coefficients constant term first, in powers of s (analog)
// or z^-1 (digital).
struct RationalFunction {
    TransferKind kind = TransferKind::Analog;
    double fs = 0;  // Hz, digital only
    std::vector<double> numerator;
    std::vector<double> denominator;
};

// The function the Bode window evaluates. With pole-zero data (a designed filter's file) the
// response is G·Π(x − zero)/Π(x − pole) at x = jω/Ωn (analog) or x = e^(−jωT) (digital);
// otherwise G·N/D. G is |file gain|; a negative file gain turns into a phase correction of
// 180°.
struct BodeFunction {
    RationalFunction function;
    double gain = 1;
    double phaseCorrection = 0;  // degrees, subtracted from the phase
    std::optional<workfiles::TflPoleZeroData> poleZero;
};

// One point of a response: |H|, the phase in radians (not wrapped) and the group delay
// −dφ/dω in seconds. Pure evaluation for other tools (closed loops, compensators).
struct ResponsePoint {
    double magnitude = 0;
    double phase = 0;
    double groupDelay = 0;
};

// H at the angular frequency omega (rad/s) from the coefficients. A factor that vanishes at
// omega adds no group delay (its derivative term is skipped).
ResponsePoint coefficientResponse(const RationalFunction& function, double omega);

// H from poles and zeros (each listed with multiplicity), gain and Ωn, as described at
// BodeFunction; the phase is Σ zero angles − Σ pole angles.
ResponsePoint poleZeroResponse(const workfiles::TflPoleZeroData& data, double gain,
                               TransferKind kind, double fs, double omega);

// The fields `Bode` checks.
enum class BodeField { Fs, NumeratorOrder, DenominatorOrder, Low, High, Increment };

struct BodeMessage {
    std::string text;
    BodeField field = BodeField::Low;
};

struct BodeRange {
    double low = 0;
    double high = 0;
    double increment = 0;  // 0 (a blank field): 100 steps over the range
    FrequencyUnit unit = FrequencyUnit::Hertz;
};

struct BodeRequest {
    TransferKind kind = TransferKind::Analog;
    double fs = 0;
    int numeratorOrder = 0;
    int denominatorOrder = 0;
    BodeRange range;
    // The kind of the previous analysis when a cascade is armed.
    std::optional<TransferKind> cascadeWith;
};

inline constexpr int bodeMaximumOrder = 99;
// More points than this are refused ("Too Many Increments").
inline constexpr int bodeMaximumSteps = 401;

// The first failed check, in the window's order, or nullopt.
std::optional<BodeMessage> validateBodeRequest(const BodeRequest& request);

// The grid in rad/s: P = Int(1 + (ωhigh − ωlow)/Δω) points from ωlow, Δω apart. In Hz the
// ends are multiplied by 6.283185308 and the step by 6.283185.
std::vector<double> bodeGrid(const BodeRange& range);

struct BodePoint {
    double frequency = 0;   // Hz or rad/s (the range's unit); below 1e-4 stored as 0
    double magnitude = 0;   // |H|
    double phase = 0;       // degrees, (−180, 180], within ±1e-4 stored as 0
    double groupDelay = 0;  // microseconds
};

struct BodeResponse {
    TransferKind kind = TransferKind::Analog;
    FrequencyUnit unit = FrequencyUnit::Hertz;
    std::vector<BodePoint> points;
};

// The response over the grid; a point at ω = 0 is evaluated at ω = 0.001 rad/s.
BodeResponse evaluateBode(const BodeFunction& function, const BodeRange& range);

// The check of an evaluated (or cascaded) response before it is shown: every frequency,
// magnitude, phase and group delay must be a finite number in the table's single precision.
// A frequency that is not names the high frequency limit; a magnitude, phase or delay that is
// not names the numerator (coefficients too large or too small for the range).
std::optional<BodeMessage> checkBodeResponse(const BodeResponse& response);

// The current analysis cascaded after the previous one: magnitudes multiplied, phases and
// group delays added point by point (same index), phases wrapped into (−180, 180]. Points
// beyond the previous analysis stay as they are.
BodeResponse cascadeBode(const BodeResponse& previous, const BodeResponse& current);

// dB of every point, 20·log10|H|. A zero magnitude is shown 50 dB below its neighbour (the
// previous point, for the first point the next one with a finite value); with no finite
// neighbour at all, −400 dB.
std::vector<double> bodeDecibels(const BodeResponse& response);

// The text of `Bodetabl`: heading (first column "F" in Hz, "W" in rad/s) and one line per
// point in the single-precision number text form at fixed columns.
std::string bodeTable(const BodeResponse& response);

// Reading and writing the window's data as transfer-function files.
BodeFunction bodeFunctionFromFile(const workfiles::TransferFunctionFile& file);
// The coefficient form with gain 1.
workfiles::TransferFunctionFile bodeCoefficientFile(const RationalFunction& function);

// The range proposed after a file is opened: 0..fs/2 for a digital file (fs from its pole-zero
// data, 0 when it has none), 0..2·min(band frequencies) for an analog one (nullopt when the
// file gives no band frequencies).
struct ProposedRange {
    double low = 0;
    double high = 0;
    std::optional<double> fs;
};
std::optional<ProposedRange> proposedRange(const workfiles::TransferFunctionFile& file);

inline constexpr const char* bodeCascadeMixMessage =
    "Cannot Mix Analog and Digital Filters in a Cascade";
inline constexpr const char* bodeCascadeText =
    "This function allows the results of the next analysis to be cascaded with the previous "
    "analysis. Please continue by selecting the input file/data and pressing the Calculate "
    "command button. The process may be stopped at any time and reset with the Clear command "
    "button. The cascade function is automatically turned off if not specified immediately "
    "before the input file/data is selected.";

}  // namespace quarnel::core::analysis
