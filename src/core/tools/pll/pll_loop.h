// Linear model of a phase-locked loop (`PLL`, "Simple PLL"): a reference Vref divided by R, a
// phase detector of gain Kd (V/rad), a loop filter F(s), a VCO of gain Kvco (rad/(V·s)) and a
// feedback divider N. The open-loop gain is G(s) = K·F(s)/(N·s) with K = Kd·Kvco.
//
// From the component values: the loop's natural frequency, damping and 3 dB bandwidth (the two
// second-order loops), the phase margin at the unity-gain frequency, the gain margin at the
// −180° frequency and the attenuation of the comparison frequency Vref/R by Kd·F; for the two
// second-order loops the component values R1, R2 from a wanted natural frequency, damping or
// bandwidth (Gardner, "Phaselock Techniques", ch. 2: ωn = √(K/(N·τ1)), ζ = ωn·τ2/2 for the
// active integrator; ω3dB = ωn·√(b + √(1 + b²)), b = 1 + 2ζ²).
//
// Frequencies are in Hz where a field shows them and rad/s inside; 2π is the shortened
// 6.28318 of this tool's displays.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace quarnel::core::tools::pll {

// The six loop filters in the window's order (and the order of the file's choice lines).
enum class LoopFilter {
    Passive1 = 0,  // series R1 to a shunt R2–C1 branch
    Passive2 = 1,  // shunt C1 and shunt R1–C2 at the input, R2 to a shunt C3
    Active1 = 2,   // op-amp integrator: R1 input, R2–C1 feedback
    Active2 = 3,   // R1–C1–R2 input network, R3–C2 feedback
    Active3 = 4,   // as Active2 plus an output R4–C3 section
    Active4 = 5,   // R1 input, C1 across R2–C2 feedback, output R3–C3 section
};
inline constexpr int loopFilterCount = 6;

// "Passive Filter 1" … "Active Filter 4".
std::string loopFilterCaption(LoopFilter filter);
// The component fields a filter uses ("R1", "C3", …), in field order R1..R4, C1..C3.
std::vector<std::string> loopFilterComponents(LoopFilter filter);
// The filter's circuit as fixed text lines for the window's schematic area.
std::vector<std::string> loopFilterSchematic(LoopFilter filter);
// The two filters with natural frequency, damping and bandwidth fields.
bool isSecondOrderLoop(LoopFilter filter);

// The loop as the window's fields give it: Hz, ohms, farads.
struct PllParameters {
    double vref = 0;  // reference frequency, Hz
    double r = 0;     // reference divider
    double n = 0;     // feedback divider
    double kd = 0;    // V/rad
    double kvco = 0;  // rad/(V·s)
    double r1 = 0, r2 = 0, r3 = 0, r4 = 0;
    double c1 = 0, c2 = 0, c3 = 0;
    LoopFilter filter = LoopFilter::Active1;
};

// F(s) = a(s)/b(s), coefficients by ascending power of s. The numerator has degree 1; the
// denominator has the filter's degree (1, 3, 1, 2, 3, 3 in filter order), the higher-order
// filters being normalised by their leading denominator coefficient (left unnormalised when
// that coefficient is 0, so that no value turns infinite).
struct FilterPolynomials {
    std::vector<double> a;
    std::vector<double> b;
};
FilterPolynomials loopFilterPolynomials(const PllParameters& p);

// The phase of a polynomial's value at jω as this tool measures it: arctan(Im/Re) in degrees,
// ±90 with the sign of Im when Re = 0, plus 180 when Re < 0, so a value in (−90, 270].
double polynomialPhaseDegrees(const std::vector<double>& c, double omega, double degreesPerRadian);

// |F(jω)| and arg F(jω) = arg a − arg b in degrees (not wrapped).
struct FilterPoint {
    double magnitude = 0;
    double phase = 0;
};
FilterPoint filterResponse(const FilterPolynomials& f, double omega,
                           double degreesPerRadian = 57.295827908797776);

// |G(jω)| = K·|F(jω)|/(N·ω) and arg G = arg F − 90°.
FilterPoint openLoopResponse(const PllParameters& p, const FilterPolynomials& f, double omega,
                             double degreesPerRadian = 57.295827908797776);

// A margin found by a frequency search: the value (degrees or dB) and where (Hz).
struct Margin {
    double value = 0;
    double frequency = 0;
};

// The analysis run after every edit: each figure is absent when its step cannot run (a zero
// divider, a search that does not end); the window then keeps the box's previous text.
struct LoopAnalysis {
    std::optional<double> referenceAttenuation;  // dB; 999 when Kd·|F| ≤ 0
    std::optional<Margin> phaseMargin;           // degrees, at the unity-gain frequency
    std::optional<Margin> gainMargin;            // dB, at the −180° frequency
    bool phaseNeverReaches180 = false;           // no −180° crossing below 1e12 Hz
};
LoopAnalysis analyzeLoop(const PllParameters& p);

// The loop counts as stable when its gain margin is above 0 (or the phase never reaches
// −180°) and its phase margin is above 0.
bool isStable(const LoopAnalysis& analysis);

// The result boxes' texts: "<dB> dB", "<deg> degrees at <f> Hz", "<dB> dB at <f> Hz" or
// "Phase never reaches -180 degrees"; empty when the figure is absent.
std::string referenceAttenuationText(const LoopAnalysis& analysis);
std::string phaseMarginText(const LoopAnalysis& analysis);
std::string gainMarginText(const LoopAnalysis& analysis);
inline constexpr const char* phaseNeverReachesMessage = "Phase never reaches -180 degrees";

// Natural frequency, damping and 3 dB bandwidth of the two second-order loops (Hz, Hz, —).
// Absent for the other filters and when R1, C1, N, Kd or Kvco is 0.
struct LoopFigures {
    double naturalFrequency = 0;  // fn, Hz
    double damping = 0;           // ζ
    double bandwidth = 0;         // f3dB, Hz
};
std::optional<LoopFigures> loopFigures(const PllParameters& p);

// ω3dB/ωn of the active integrator loop, √(b + √(1 + b²)) with b = 1 + 2ζ².
double activeBandwidthRatio(double damping);
// ω3dB/ωn of the passive lag loop, √(a + √(1 + a²)) with a = 1 + 2ζ² − x(4ζ − x), x = ωn·N/K.
double passiveBandwidthRatio(double damping, double omegaN, double n, double k);

// What the synthesis on leaving the natural-frequency, damping or bandwidth field fills in:
// the new R1 and R2 (ohms), C1 when it was 0 (then 1e-8 F), and the figure it recomputed.
struct LoopSynthesis {
    // Set when the wanted loop needs a negative resistor (a passive lag loop cannot be damped
    // less than ωn·N/(2K)); nothing else is valid then.
    std::optional<std::string> refusal;
    double r1 = 0;
    double r2 = 0;
    std::optional<double> c1;                // set when C1 was 0
    std::optional<double> naturalFrequency;  // Hz, when recomputed
    std::optional<double> bandwidth;         // Hz, when recomputed
};

// The wanted loop figures as the fields hold them.
struct LoopTargets {
    double naturalFrequency = 0;  // Hz
    double damping = 0;
    double bandwidth = 0;  // Hz
};

inline constexpr const char* negativeR2Message =
    "This damping is too low for this natural frequency: R2 would be negative";
inline constexpr const char* negativeR1Message =
    "This natural frequency is too high for this C1: R1 would be negative";

// The passive bandwidth iteration stops after this many steps when it has not settled.
inline constexpr int bandwidthIterationCap = 200;

// Leaving "Loop Natural Frequency in Hz": the bandwidth from fn and ζ, then R2 and R1.
std::optional<LoopSynthesis> synthesizeFromNaturalFrequency(const PllParameters& p,
                                                            const LoopTargets& t);
// Leaving "Damping Factor": the active loop keeps the bandwidth and moves fn; the passive loop
// keeps fn and recomputes the bandwidth.
std::optional<LoopSynthesis> synthesizeFromDamping(const PllParameters& p, const LoopTargets& t);
// Leaving "Loop Bandwidth in Hz": fn for the wanted bandwidth (the passive loop by fixed-point
// iteration), then R2 and R1.
std::optional<LoopSynthesis> synthesizeFromBandwidth(const PllParameters& p, const LoopTargets& t);

// The shortened constants of this tool's displays and searches.
inline constexpr double pllTwoPi = 6.28318;
inline constexpr double pllPi = 3.14159;
inline constexpr double pllDegreesPerRadian = 57.295827908797776;

}  // namespace quarnel::core::tools::pll
