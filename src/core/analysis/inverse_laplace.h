// Inverse Laplace transform by partial fractions (`Levyvb1`): an analog rational function
// N(s)/D(s) of order at most 12 expanded into partial fractions over the numerically found
// roots of D, and its impulse or step response as a closed-form time function and as 101
// samples.
//
// The expansion coefficients come from collocation: the expansion is matched to N/D at d
// points on the real axis, s_q = k·(1 + q/10), q = 1..d (k the root scale of D), and the d×d
// system is solved by Gaussian elimination. Time functions: L⁻¹[A/(s − r)^m] =
// A·t^(m−1)/(m−1)!·e^(rt); L⁻¹[(Bs + C)/Q] = e^(σt)[B·cos ωt + (C + σB)/ω·sin ωt] and, for
// Q², B/(2ω)·t·e^(σt)·sin ωt + (C + σB)/(2ω³)·e^(σt)[sin ωt − ωt·cos ωt], with
// Q = (s − σ)² + ω² (any table of transforms, e.g. Abramowitz & Stegun 29.3).
//
// Pole-zero data of a designed filter are normalised to Ωn: the computation runs on the
// normalised function Hn(p), p = s/Ωn, and every reported root, coefficient, time and sample
// is scaled back to s and seconds.
#pragma once

#include <complex>
#include <optional>
#include <string>
#include <vector>

#include "core/workfiles/tfl_file.h"

namespace quarnel::core::analysis {

enum class LaplaceMode { Expansion, Impulse, Step };

struct LaplaceInput {
    // Coefficients constant term first, in powers of s; orders are the list sizes − 1 (an
    // empty list is a negative order). Highest-power zeros are trimmed before the checks.
    std::vector<double> numerator;
    std::vector<double> denominator;
    LaplaceMode mode = LaplaceMode::Impulse;
    double time = 0;  // seconds of the time axis; 0: the default 100/q
    // From a pole-zero file: Ωn (rad/s) and the normalised poles, used instead of root finding.
    double omegaN = 1;
    std::optional<std::vector<std::complex<double>>> poles;
};

enum class LaplaceField { NumeratorOrder, DenominatorOrder, Time };

struct LaplaceMessage {
    std::string text;
    LaplaceField field = LaplaceField::NumeratorOrder;
};

inline constexpr int laplaceMaximumOrder = 12;
inline constexpr int laplaceSamples = 101;
// The longest time axis, s: far beyond the default of the slowest function (1E+12 s), well
// within the single precision of the report.
inline constexpr double laplaceLongestTime = 1E+15;

// Drops zero coefficients of the highest powers (an all-zero list becomes empty).
std::vector<double> trimLeadingZeros(std::vector<double> coefficients);

// The first failed order check on trimmed lists, or nullopt.
std::optional<LaplaceMessage> validateLaplaceOrders(int numeratorOrder, int denominatorOrder);

// One term of the expansion, in the normalised variable: A/(p − r)^m for a real root r, or
// (B·p + C)/Q(p)^m with Q(p) = p² − 2σp + σ² + ω² for a complex pair σ ± jω.
struct ExpansionTerm {
    bool quadratic = false;
    std::complex<double> root;  // r, or σ + jω (the first root of the pair as found)
    int exponent = 1;
    double a = 0;  // real-root coefficient A
    double b = 0;  // quadratic coefficient B of p
    double c = 0;  // quadratic constant C
};

struct PartialFractions {
    std::optional<double> directTerm;       // K, when the orders were equal
    std::vector<std::complex<double>> roots;  // ordered: each complex root before its conjugate
    std::vector<int> exponents;             // per root: equal roots from its position on
    std::vector<ExpansionTerm> terms;
    std::vector<double> reconstructedDenominator;  // leading coefficient·Π(p − r), by power
    double errorPercent = 0;
    std::vector<std::string> solveMessages;  // the linear system's warnings, report lines
    double scale = 1;                        // the root scale k of the denominator
};

// The expansion of N/D (normalised coefficients, N of lower order than D after the caller
// removed nothing: equal orders give the direct term here). `poles`, when given, are used as
// the roots of D. Never fails: a singular system leaves coefficients at 0 with a message.
PartialFractions partialFractions(std::vector<double> numerator,
                                  const std::vector<double>& denominator,
                                  const std::optional<std::vector<std::complex<double>>>& poles =
                                      std::nullopt);

// Σ terms at normalised time tau (the direct term is not sampled). A complex term of exponent
// above 2 contributes nothing.
double expansionTimeValue(const PartialFractions& expansion, double tau);

struct InverseLaplaceResult {
    std::optional<LaplaceMessage> failure;  // nothing else is set
    int numeratorOrder = 0;                 // after trimming
    int denominatorOrder = 0;
    PartialFractions expansion;
    double front = 1;  // Ωn for impulse responses, 1 for step responses
    double time = 0;   // seconds used (inverse-transform modes)
    std::vector<double> times;    // 101 samples, seconds
    std::vector<double> samples;  // volts
    std::vector<std::string> report;
};

// The default time axis for a normalising frequency: 100/q, q the first of 1E−10, 2E−10,
// 5E−10, 1E−9, … not below Ωn.
double defaultLaplaceTime(double omegaN);

// The whole computation of "&Calculate" with its report. Besides the order checks it fails
// for a time above laplaceLongestTime, naming the time.
InverseLaplaceResult inverseLaplace(const LaplaceInput& input);

// The message for a result whose report or samples hold a number that is not finite (the
// coefficients' scale carries the response beyond double precision), else nullopt. The window
// and the command line show the report only after this check; the PLL, which reads the
// samples itself and writes "Overflow" for them, does not ask.
std::optional<LaplaceMessage> laplaceResultOutOfRange(const InverseLaplaceResult& result);

// A file for the window: analog files only ("Cannot Operate On Digital Files").
struct LaplaceFileData {
    std::optional<std::string> refusal;
    LaplaceInput input;  // coefficients, Ωn and poles (pole-zero files)
    bool normalized = false;
};
LaplaceFileData laplaceInputFromFile(const workfiles::TransferFunctionFile& file);

inline constexpr const char* laplaceDigitalFileMessage = "Cannot Operate On Digital Files";
inline constexpr const char* laplaceNotProperFileMessage = "Not Proper File Type";

}  // namespace quarnel::core::analysis
