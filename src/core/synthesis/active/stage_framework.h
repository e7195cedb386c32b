// The frame shared by the active synthesis windows (multiple feedback, state variable,
// VCVS, high-Q, single op-amp): the pairing of poles and zeros into first- and second-order
// stages, the automatic stage gain on a 102-point grid, the stage report, the
// frequency-response table and plot data and the standard-resistor report.
//
// A topology contributes only its stage formulas through StageDesigner; the window's model
// that walks the stages is core/app/active_synthesis.h.
#pragma once

#include <array>
#include <complex>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/codes.h"
#include "core/synthesis/netlist.h"
#include "core/workfiles/design_file.h"
#include "core/workfiles/work_folder.h"

namespace quarnel::core::synthesis::active {

// The design as the active windows use it.
struct ActiveDesign {
    design::Design file;      // as read; rewritten with the committed gain at the end
    int numeratorFamily = 0;  // family code, elliptic (3) counted as inverse Tchebyscheff (2)
    double WH = 1;            // normalised span: the grid covers 0..2·WH (band ratio, or 1)
};
ActiveDesign activeDesignFrom(const design::Design& file);

// A stage transfer function in the normalised frequency s (`denorm` maps to 1):
// (N2 s² + n1 s + N0) / (D2 s² + D1 s + D0). First-order stages have D2 = 0.
// q = √D0 / D1 for second-order stages (0 otherwise).
struct StagePolynomial {
    double N2 = 0, n1 = 0, N0 = 0;
    double D2 = 0, D1 = 0, D0 = 0;
    double q = 0;
    bool secondOrder() const { return D2 != 0; }
};

// The polynomial with its numerator multiplied by k (a user gain or the design's magnitude
// factor); the denominator stays.
StagePolynomial scaledNumerator(StagePolynomial p, double k);

enum class StageKind {
    SecondOrderLowpass,
    FirstOrderLowpass,
    Bandpass,
    FirstOrderHighpass,
    SecondOrderHighpass,
    Notch,
    Other,       // a numerator no kind of this list fits (left to topologies that sum numerators)
    ThirdOrder,  // a whole third-order section (never from classifyStage)
    FirstOrderRealZero,  // (n1·s + N0)/(s + D0), both coefficients non-zero (never from
                         // classifyStage: approximation designs' first stage)
};

// The kind, tested in the order of the enumeration.
StageKind classifyStage(const StagePolynomial& p);

// The next pole (IT) and zero (IG) not yet used, 1-based.
struct PairingCursor {
    int IT = 1;
    int IG = 1;
};

// Zero or pole k (1-based) of a list; beyond the list reads as 0.
std::complex<double> entry(const std::vector<std::complex<double>>& list, int k);

// Forms the next stage from the poles in file order. A real pole of a lowpass or highpass
// design gives a first-order stage (no zero used); otherwise poles IT and IT+1 give a
// second-order stage whose numerator follows the band and family: lowpass 1 or s² + |z|²,
// highpass s² or s² + |z|², bandpass s (or s² + |z|² for inverse Tchebyscheff and elliptic
// while the zero count differs from IT), bandstop s² + |z|², with |z|² from zeros IG, IG+1.
// A zero index beyond the list reads as 0.
StagePolynomial formStage(const ActiveDesign& design, PairingCursor& cursor);
// The second-order part of formStage: poles IT, IT+1 and the numerator of the band and family
// from zeros IG, IG+1, whatever the poles are; IT and IG grow by 2.
StagePolynomial secondOrderStage(const ActiveDesign& design, PairingCursor& cursor);

// Number of stages of a design: integer part of (NP + 1) / 2.
int stageTotal(const ActiveDesign& design);

inline constexpr int gridPoints = 102;

// The response grid in normalised rad/s: W(i) = (i − 1)·WH/50 for i = 1..101 (0.00001 added
// at i = 1) and W(102) = 100; w2 holds W².
struct FrequencyGrid {
    std::array<double, gridPoints> W{};
    std::array<double, gridPoints> w2{};
};
FrequencyGrid frequencyGrid(double WH);

// Squared magnitude of a stage on the grid point with W² = w2.
double stageMagnitudeSquared(const StagePolynomial& p, double w2);

// The cumulative squared magnitude of the stages formed so far and the normalising factor F
// left by the last stage (1 at the start).
struct CumulativeResponse {
    std::array<double, gridPoints> M;
    double F = 1;
    CumulativeResponse() { M.fill(1.0); }
};

// Adds a stage to the cascade and returns its gain g: M ← M·F·|stage|², F ← 1/max M, g = √F,
// so the cascade up to this stage, times g², peaks at exactly 1 over the grid (the point
// W = 100 included). A cascade that is zero everywhere keeps g = 1.
double addStageGain(CumulativeResponse& response, const FrequencyGrid& grid,
                    const StagePolynomial& p);

// " THE  QUADRATIC FUNCTION FOR STAGE 1 OF 3 IS ".
std::string stageHeading(int stage, int total);

// The stage polynomial de-normalised to rad/s, every number in single precision:
// " ( 1 S^2+ 2.5E+07 )/( 1 S^2+ 8885.766 S+ 3.947842E+07 )" followed, for second-order stages,
// by "Q= " and q at column 75. `numeratorScale` multiplies the numerator (the stage gain g).
std::string stagePolynomialLine(const StagePolynomial& p, double numeratorScale, double denorm);

// ---- What a topology supplies ----

// Peak levels over the grid of the signal entering a stage (the normalised cascade before it)
// taken through 1/D(s), s/D(s) and s²/D(s): the lowpass, bandpass and highpass nodes of a
// loop of two integrators that realises the stage's denominator. Zero where not computed.
struct NodePeaks {
    double lowpass = 0;
    double bandpass = 0;
    double highpass = 0;
};

// What adding a stage to the cascade gives: its gain g and, for topologies that scale
// internal nodes, the node peaks.
struct StageGain {
    double g = 1;
    NodePeaks peaks;
};

struct StageInput {
    const ActiveDesign& design;
    StagePolynomial polynomial;  // numerator already multiplied by the user gain u
    double g = 1;                // stage gain
    int firstNode = 1;           // the stage's input node
    // R1..R7 (ohms) as held from the previous computation of the same stage (all 0 for a new
    // stage); the standard-capacitor rule looks at them.
    std::span<const double> heldResistors;
    NodePeaks peaks{};  // as StageGain gave them for this stage
    // The design's magnitude factor on its first stage (approximation designs), 1 elsewhere.
    double bigmag = 1;
};

struct StageCircuit {
    StageKind kind = StageKind::Other;
    int variant = 0;                          // schematic variant of the kind (e.g. notch form)
    std::vector<std::string> componentLines;  // the component list printed under the schematic
    std::vector<Element> elements;            // committed to DEFAULT.NET by "&Continue"
    int outputNode = 0;                       // the next stage's input node
    std::vector<double> heldResistors;        // R1..R7 as held after this computation
    std::vector<double> reportResistors;      // "&Std-Res" rows in order (R1.., RA, rb)
    // Names of the report rows when they are not R1..R7, RA, RB (e.g. eight resistors).
    std::vector<std::string> reportNames;
    // Why the stage cannot be built (then there are no elements); "&Continue" refuses it.
    std::string failure;
};

class StageDesigner {
  public:
    virtual ~StageDesigner() = default;
    virtual std::string windowName() const = 0;     // plot requester name, e.g. "Act1"
    virtual std::string commentPrefix() const = 0;  // DEFAULT.NET comment prefix
    virtual std::string tableHeading() const { return "FREQUENCY         MAG            MAG(dB)"; }
    virtual StageCircuit design(const StageInput& input) const = 0;
    // The pairing of poles and zeros into the next stage: formStage by default.
    virtual StagePolynomial formStage(const ActiveDesign& design, PairingCursor& cursor) const;
    // Adds a formed stage to the cascade: addStageGain by default.
    virtual StageGain addStage(CumulativeResponse& response, const FrequencyGrid& grid,
                               const StagePolynomial& p) const;
    // Number of stages of a design: stageTotal by default.
    virtual int stageCount(const ActiveDesign& design) const;
    // The heading and the transfer-function line printed above a stage's schematic:
    // stageHeading and stagePolynomialLine (de-normalised, numerator times g) by default.
    virtual std::string stageHeadingText(int stage, int total) const;
    virtual std::string stageFunctionLine(const ActiveDesign& design, const StagePolynomial& p,
                                          double g) const;
    // Whether the user may set a stage gain (and look at the cascade's table and plots).
    virtual bool hasStageGain() const { return true; }
    // Whether the window realises approximation designs (general numerators, zeros anywhere):
    // only circuits that sum their numerators do. Such a window also keeps the design's
    // magnitude factor in the design file's last item.
    virtual bool acceptsApproximation() const { return false; }
};

// ---- Texts and plot data of the current cascade ----

// The frequency-response table: the heading, then for i = 1..101 a row of frequency (Hz;
// " 0" on row 1), MAG = b·u·P·√(M·g²) and MAG(dB) = 10·log10(b²·u²·P²·M·g²) (−999 when
// u²·P²·M is not positive; b the magnitude factor), single precision, the fields starting at columns 1, 18 and 34.
struct TableInput {
    const FrequencyGrid& grid;
    const CumulativeResponse& response;
    double g = 1;       // current stage gain
    double u = 1;       // current user gain
    double P = 1;       // product of the committed user gains
    double denorm = 1;  // rad/s
    double bigmag = 1;  // the design's magnitude factor (approximation designs)
};
std::string frequencyResponseTable(const std::string& heading, const TableInput& input);

// The cascade's response at the 101 table points, for the magnitude plots.
struct StagePlotData {
    std::vector<double> frequency;  // Hz, 0 .. 2·WH·denorm/2π
    std::vector<double> magnitude;  // volts per volt
    std::vector<double> dB;         // −999 where the magnitude is 0
    double fe = 0;                  // Hz: the axis ends at 2·fe
    double logTop = 0;              // top of the dB scale (−210 + 20k not below the largest dB)
    double linearTop = 0;           // top of the volts scale (1-2-5 progression)
};
StagePlotData stagePlotData(const TableInput& input, double WH);

// "&Std-Res": "   RESISTOR VALUES FOR STAGE n", the heading, then per resistor with
// 0 < R ≤ 10^12 its name and the exact value and its nearest E12, E24 and E96 values at
// columns 7, 22, 38 and 54 (single precision). `resistors` are named by `names` where given,
// otherwise by their place in the order R1..R7, RA, RB.
std::string standardResistorReport(int stage, std::span<const double> resistors,
                                   std::span<const std::string> names = {});
// The name of the resistor at `index` (0-based) of that order: "R1".."R7", "RA", "RB".
std::string standardResistorName(std::size_t index);

}  // namespace quarnel::core::synthesis::active
