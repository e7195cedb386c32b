/*
 * Turns the loop model into the response window's content: closed-loop ratios of six signal pairs,
 * frequency sweeps, inverse-Laplace time responses, settling estimates, and the text reports and
 * graphs built from them. responseCoefficients is the hub. It puts each ratio over the
 * characteristic polynomial Δ = K·a + N·s·b and makes the denominator monic. frequencyValues,
 * timeResponse, settlingEstimate and equationText all work from its coefficients. The plot option
 * table is built once and shared, and a code is its 1-based position. Sweeps give 101 points and
 * time responses are read as 101 samples; the frequency graph uses the last 100 of them and the
 * time graph the first 100.
 */
#include "core/tools/pll/pll_responses.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>

#include "core/common/number_text.h"
#include "core/common/polynomial.h"
#include "core/common/text_columns.h"
#include "core/plot/line_graph.h"
#include "core/plot/results_plots.h"

namespace quarnel::core::tools::pll {

using analysis::InverseLaplaceResult;

namespace {

// 20/ln 10 for the frequency graphs.
constexpr double decibelsPerNeper = 8.685908850072527;
constexpr double settledFraction = 0.01;  // the time window's 1 % test

std::string s(double v) {
    return singleText(v == 0 ? 0.0 : v);
}

// Multiplies every coefficient by k; used for the loop gains and for dividing through by Δ's top
// coefficient.
std::vector<double> scaled(const std::vector<double>& c, double k) {
    std::vector<double> out;
    for (double v : c)
        out.push_back(k * v);
    return out;
}

// Multiplies a polynomial by s: with ascending coefficients each one moves up a power, e.g. {1, 2}
// (1 + 2s) becomes {0, 1, 2}.
std::vector<double> timesS(const std::vector<double>& c) {
    std::vector<double> out{0.0};
    out.insert(out.end(), c.begin(), c.end());
    return out;
}

// Adds ascending coefficient lists of any lengths, padding the first operand with zeros so each
// power lines up; x is taken by value and returned.
std::vector<double> sum(std::vector<double> x, const std::vector<double>& y) {
    if (x.size() < y.size()) x.resize(y.size(), 0.0);
    for (std::size_t i = 0; i < y.size(); ++i)
        x[i] += y[i];
    return x;
}

// These captions serve both the option texts and groupFromName's lookup, so changing one also
// changes the names accepted.
const char* groupText(ResponseGroup g) {
    switch (g) {
        case ResponseGroup::VoVr: return "Vo/Vr";
        case ResponseGroup::V1Vr: return "V1/Vr";
        case ResponseGroup::V2Vm: return "V2/Vm";
        case ResponseGroup::V3Vm: return "V3/Vm";
        case ResponseGroup::VoVm: return "Vo/Vm";
        case ResponseGroup::V2Vr: return "V2/Vr";
        case ResponseGroup::Filter: return "F(s)";
    }
    return "";
}

// Assigns codes 1..33 in window order: five kinds (dB, linear, phase, impulse, step) for each of
// the six groups, with the F(s) dB option inserted as code 11 before the V2/Vm row, and the two
// open-loop options last as 32 and 33. Codes are positions, so plotOption depends on this order.
std::vector<PlotOption> buildOptions() {
    std::vector<PlotOption> options;
    const std::array<ResponseGroup, 6> rows{ResponseGroup::VoVr, ResponseGroup::V1Vr,
                                            ResponseGroup::V2Vm, ResponseGroup::V3Vm,
                                            ResponseGroup::VoVm, ResponseGroup::V2Vr};
    const std::array<PlotKind, 5> kinds{PlotKind::Decibels, PlotKind::Linear, PlotKind::Phase,
                                        PlotKind::Impulse, PlotKind::Step};
    const std::array<const char*, 5> prefixes{"Magnitude Response (dB) of ", "Magnitude Response of ",
                                              "Phase Response of ", "Impulse Response of ",
                                              "Step Response of "};
    int code = 1;
    for (auto group : rows) {
        if (group == ResponseGroup::V2Vm) {
            // Option11 sits between the V1/Vr and V2/Vm rows.
            options.push_back({code++, ResponseGroup::Filter, PlotKind::Decibels, false,
                               "Magnitude Response in dB of F(s)"});
        }
        for (std::size_t k = 0; k < kinds.size(); ++k) {
            std::string caption = prefixes[k] + std::string(groupText(group));
            if (group == ResponseGroup::V2Vm && k == 0) caption = "Magnitude Response (db) of V2/Vm";
            options.push_back({code++, group, kinds[k], false, caption});
        }
    }
    // Open-loop options carry the Filter group, so they use F(s)'s own coefficients;
    // frequencyValues then applies the −90° and K/(N·ω) of the VCO integrator and divider.
    options.push_back({code++, ResponseGroup::Filter, PlotKind::Phase, true, "Open Loop Phase"});
    options.push_back({code++, ResponseGroup::Filter, PlotKind::Decibels, true, "Open Loop Gain"});
    return options;
}

// Writes one line per ascending power: the value padded to column 17, then " S^k".
void appendCoefficients(std::vector<std::string>& text, const char* heading,
                        const std::vector<double>& c) {
    text.push_back(heading);
    for (std::size_t k = 0; k < c.size(); ++k)
        text.push_back(padToColumn(s(c[k]), 17) + " S^" + numberText(static_cast<double>(k)));
}

// Gives n! as a double; n below 2 gives 1, which a simple pole's t^0/0! coefficient uses.
double factorial(int n) {
    double f = 1;
    for (int i = 2; i <= n; ++i)
        f *= i;
    return f;
}

// The time function in closed form, one text with every term preceded by "+".
std::string timeFunction(const analysis::PartialFractions& pf) {
    std::string out;
    for (const auto& t : pf.terms) {
        const double sigma = t.root.real();
        const std::string decay = "*exp(" + s(sigma) + "*t)";
        // A real pole σ of multiplicity m with residue a contributes a·t^(m−1)/(m−1)!·e^(σt); for
        // example, m = 2 with residue 3 gives 3·t·e^(σt).
        if (!t.quadratic) {
            if (t.exponent == 1) {
                out += "+" + s(t.a) + decay;
            } else {
                out += "+" + s(t.a / factorial(t.exponent - 1)) + "*t^(" + s(t.exponent - 1) + ")" +
                       decay;
            }
            continue;
        }
        // A quadratic term (b·s + c)/((s − σ)² + ω²) is rewritten as b·(s − σ) + (c + σ·b) over
        // the same factor. That inverts to b·e^(σt)·cos ωt + (c + σb)/ω·e^(σt)·sin ωt, and k holds
        // c + σb.
        const double omega = t.root.imag();
        const std::string w = s(omega);
        const double k = t.c + sigma * t.b;
        if (t.exponent == 1) {
            out += "+" + s(t.b) + decay + "*COS(" + w + "*t)";
            out += "+" + s(k / omega) + decay + "*SIN(" + w + "*t)";
        } else if (t.exponent == 2) {
            const std::string e = "e^(" + s(sigma) + "*t)";
            out += "+" + s(t.b / (2 * omega)) + "t*" + e + "*SIN(" + w + "*t)";
            out += "+" + s(k / (2 * omega * omega * omega)) + e + "*[SIN(" + w + "*t)-" + w +
                   "*t*COS(" + w + "*t)]";
        }
    }
    return out;
}

}  // namespace

// Built on first use and returned by reference after that, so every caller sees the same table and
// the same codes.
const std::vector<PlotOption>& plotOptions() {
    static const std::vector<PlotOption> options = buildOptions();
    return options;
}

// Clamps rather than fails: code 0 or below gives option 1, and a code past the end gives the last
// (33), so any integer maps to some option.
const PlotOption& plotOption(int code) {
    const auto& all = plotOptions();
    return all.at(static_cast<std::size_t>(std::clamp(code, 1, static_cast<int>(all.size())) - 1));
}

// Returns the first closed-loop option of that group and kind; open-loop options are never
// returned, so Filter with Phase finds nothing while Filter with Decibels gives code 11.
std::optional<PlotOption> findPlotOption(ResponseGroup group, PlotKind kind) {
    for (const auto& o : plotOptions())
        if (o.group == group && o.kind == kind && !o.openLoop) return o;
    return std::nullopt;
}

std::string groupName(ResponseGroup group) {
    return groupText(group);
}

// Tries each integer from 0 up to Filter's value as a group, then also accepts the short name "F"
// for the filter.
std::optional<ResponseGroup> groupFromName(const std::string& name) {
    for (int g = 0; g <= static_cast<int>(ResponseGroup::Filter); ++g) {
        const auto group = static_cast<ResponseGroup>(g);
        if (name == groupText(group)) return group;
    }
    if (name == "F") return ResponseGroup::Filter;
    return std::nullopt;
}

bool isTimeKind(PlotKind kind) {
    return kind == PlotKind::Impulse || kind == PlotKind::Step;
}

// Each ratio is put over the common polynomial Δ = K·a + N·s·b, which is b times N·s + K·F(s);
// e.g. V3/Vm = N·s/(N·s + K·F) becomes N·s·b/Δ. Numerator and Δ are then divided by Δ's top
// coefficient so the denominator is monic.
CoefficientsResult responseCoefficients(const PllParameters& p, ResponseGroup group) {
    CoefficientsResult out;
    const auto f = loopFilterPolynomials(p);
    if (group == ResponseGroup::Filter) {
        // A zero top denominator coefficient arises when the components forming it are 0 (the
        // filter polynomials are then left unnormalised), and the filter response is refused.
        if (f.b.back() == 0) {
            out.failure = "The loop filter has no denominator: check its components";
            return out;
        }
        out.coefficients = {f.a, f.b};
        return out;
    }
    const double k = p.kd * p.kvco;
    // For Active1, F = (R2·C1·s + 1)/(R1·C1·s) makes Δ proportional to N·R1·C1·s² + K·R2·C1·s + K.
    // Divided by its top coefficient, it becomes s² + 2ζωn·s + ωn², with ωn² = K/(N·R1·C1) and ζ =
    // ωn·R2·C1/2.
    const auto delta = sum(scaled(f.a, k), scaled(timesS(f.b), p.n));
    std::vector<double> numerator;
    switch (group) {
        // At s = 0, s·b vanishes, so with a nonzero constant a0, Vo/Vr is N·K·a0/(K·a0) = N: the
        // DC gain the step response settles on.
        case ResponseGroup::VoVr: numerator = scaled(f.a, p.n * k); break;
        case ResponseGroup::V1Vr: numerator = scaled(timesS(f.b), p.n * p.kd); break;
        case ResponseGroup::V2Vm: numerator = scaled(f.a, -k); break;
        case ResponseGroup::V3Vm: numerator = scaled(timesS(f.b), p.n); break;
        case ResponseGroup::VoVm: numerator = scaled(f.b, p.n * p.kvco); break;
        case ResponseGroup::V2Vr: numerator = scaled(timesS(f.a), p.n * p.kd); break;
        case ResponseGroup::Filter: break;
    }
    // Δ's top coefficient is N times b's top, since N·s·b outranks K·a; it is 0 when either is 0,
    // and non-finite for infinite or NaN inputs.
    const double lead = delta.back();
    if (lead == 0 || !std::isfinite(lead)) {
        out.failure = "The closed loop has no characteristic polynomial: check N and the loop filter";
        return out;
    }
    out.coefficients = {scaled(numerator, 1 / lead), scaled(delta, 1 / lead)};
    return out;
}

// Equal bounds fail as well as reversed ones, and the isfinite tests reject NaN and infinite
// bounds.
std::optional<std::string> checkFrequencyWindow(FrequencyWindow w) {
    if (!(w.high > w.low) || !std::isfinite(w.high) || !std::isfinite(w.low))
        return std::string(frequencyWindowMessage);
    return std::nullopt;
}

// Samples 101 evenly spaced frequencies from low to high in hundredths of the window; e.g. 0 to
// 1000 Hz gives 0, 10, …, 1000 Hz, each evaluated at ω = 6.28318·f.
FrequencyValues frequencyValues(const PllParameters& p, const ResponseCoefficients& c,
                                const PlotOption& option, FrequencyWindow w) {
    FrequencyValues out;
    // A zero constant coefficient makes the value at ω = 0 either zero or a division by zero with
    // no phase, and the open loop's 1/(N·ω) is infinite there. In those cases ω = 0 is replaced by
    // a thousandth of the top angular frequency: a 1000 Hz top gives ω = 6.28318.
    const bool zeroAtDc = c.numerator.front() == 0 || c.denominator.front() == 0;
    const double dcStandIn = pllTwoPi * w.high / 1000;
    for (int k = 0; k <= 100; ++k) {
        const double f = w.low + k * (w.high - w.low) / 100;
        double omega = pllTwoPi * f;
        if (omega == 0 && (zeroAtDc || option.openLoop)) omega = dcStandIn;
        double value = 0;
        // The phase is the numerator's phase minus the denominator's, minus 90° for the open
        // loop's 1/s. Each phase lies in (−90, 270], so one wrap by 360 brings the result into
        // [−180, 180].
        if (option.kind == PlotKind::Phase) {
            value = polynomialPhaseDegrees(c.numerator, omega, pllDegreesPerRadian) -
                    polynomialPhaseDegrees(c.denominator, omega, pllDegreesPerRadian);
            if (option.openLoop) value -= 90;
            if (value > 180) value -= 360;
            if (value < -180) value += 360;
        } else {
            const std::complex<double> jw{0.0, omega};
            value = std::abs(polynomialValue(c.numerator, jw)) /
                    std::abs(polynomialValue(c.denominator, jw));
            // Multiplying |F| by K/(N·ω) gives the open-loop gain |G| = K·|F|/(N·ω).
            if (option.openLoop) value *= p.kd * p.kvco / (p.n * omega);
        }
        out.frequency.push_back(f);
        out.value.push_back(value);
    }
    return out;
}

InverseLaplaceResult timeResponse(const ResponseCoefficients& c, PlotKind kind, double time) {
    analysis::LaplaceInput in;
    in.numerator = c.numerator;
    in.denominator = c.denominator;
    // Step mode inverts the ratio times a unit step's 1/s; impulse mode inverts the ratio itself.
    in.mode = kind == PlotKind::Step ? analysis::LaplaceMode::Step : analysis::LaplaceMode::Impulse;
    in.time = time;
    return analysis::inverseLaplace(in);
}

std::vector<std::string> timeResponseReport(const ResponseCoefficients& c, PlotKind kind,
                                            const InverseLaplaceResult& r) {
    const bool step = kind == PlotKind::Step;
    std::vector<std::string> text;
    text.push_back("                              INVERSE LAPLACE TRANSFORM");
    appendCoefficients(text, "The numerator coefficients are", c.numerator);
    // A step input is 1/s, so the transform actually inverted has the denominator times s, and the
    // report lists that product.
    appendCoefficients(text, "The denominator coefficients are",
                       step ? timesS(c.denominator) : c.denominator);
    if (r.failure) {
        text.push_back(r.failure->text);
        return text;
    }
    const auto& pf = r.expansion;
    text.push_back("");
    text.push_back("The poles are");
    text.push_back(" Real             Imaginary");
    for (const auto& root : pf.roots)
        text.push_back(padToColumn(s(root.real()), 17) + s(root.imag()));
    text.push_back("");
    text.push_back("The denominator terms in the partial fraction expansion are");
    if (pf.directTerm) text.push_back("1");
    for (const auto& t : pf.terms) {
        std::string q;
        // A complex pair σ ± jω is shown as its real quadratic s² − 2σ·s + σ² + ω², e.g. −3 ± 4j
        // gives S^2 + 6 S + 25; a real root r is shown as S + (−r).
        if (t.quadratic) {
            const double sigma = t.root.real(), omega = t.root.imag();
            q = "S^2   + " + s(-2 * sigma) + " S  +" + s(sigma * sigma + omega * omega);
        } else {
            q = "S + " + s(-t.root.real());
        }
        text.push_back(t.exponent > 1 ? "( " + q + " ) ^ " + numberText(t.exponent) : q);
    }
    text.push_back("");
    text.push_back("The respective residues are");
    if (pf.directTerm) text.push_back(s(*pf.directTerm));
    for (const auto& t : pf.terms)
        text.push_back(t.quadratic ? s(t.b) + "S + " + s(t.c) : s(t.a));
    text.push_back("");
    text.push_back(step ? "The step response for t > 0 is" : "The impulse response for t > 0 is");
    if (pf.directTerm) {
        text.push_back("");
        text.push_back(s(*pf.directTerm) + " * Unit Impulse");
    }
    text.push_back(timeFunction(pf));
    text.push_back("");
    text.push_back(std::string("Time      ") + (step ? " Step Response" : " Impulse Response"));
    // k + 1 < size drops the last sample, so 101 samples list indices 0 to 99. Times shorter than
    // 11 characters are padded to that column; longer ones get one space.
    for (std::size_t k = 0; k + 1 < r.samples.size(); ++k) {
        std::string t = s(r.times[k]);
        t = t.size() < 11 ? padToColumn(t, 11) : t + " ";
        // A growing (unstable) response leaves the single-precision range within the window.
        const bool fits = std::isfinite(static_cast<float>(r.samples[k]));
        text.push_back(t + (fits ? s(r.samples[k]) : std::string(sampleOverflowText)));
    }
    return text;
}

// Needs a nonzero final value and at least 100 samples, and reads only the first 100. It scans
// backward for the last sample outside ±tolerance % of the final value. Tolerance 2 % on a final
// value of 10 gives a band of 0.2; if sample 87 is the last outside, the time is 0.87·time. With
// no sample outside, the time keeps Settling's default.
std::optional<Settling> settlingFromSamples(const std::vector<double>& y, double finalValue,
                                            double tolerancePercent, double time) {
    if (finalValue == 0 || y.size() < 100) return std::nullopt;
    const double band = tolerancePercent / 100 * std::fabs(finalValue);
    Settling out;
    for (int k = 100; k >= 1; --k) {
        if (std::fabs(y[k - 1] - finalValue) > band) {
            out.time = k * time / 100;
            break;
        }
    }
    // Overshoot takes the largest of the first 100 samples, starting from 0, as a percentage over
    // the final value: a peak of 1.25 against 1 gives 25, and a peak below the final value gives
    // 0.
    double peak = 0;
    for (int k = 0; k < 100; ++k)
        peak = std::max(peak, y[k]);
    out.overshoot = std::max(0.0, 100 * peak / finalValue - 100);
    return out;
}

std::string settlingTimeText(const std::optional<Settling>& st) {
    return st ? fieldSingle(st->time) + " seconds" : std::string(unstableText);
}

std::string overshootText(const std::optional<Settling>& st) {
    // The overshoot percentage is truncated toward zero, so 25.9 reads as 25.
    return st ? fieldText(std::trunc(st->overshoot)) : std::string(unstableText);
}

// Floors the value at 1e-10, so zero or negative input never reaches plot::oneTwoFiveTop, and
// returns that function's top for the single value.
double seriesNotBelow(double x) {
    const std::array<double, 1> v{std::max(x, 1e-10)};
    return plot::oneTwoFiveTop(v);
}

// Sizes the step window for the closed loop Vo/Vr by trial. It starts from five time constants of
// the slowest decaying pole, or from fallbackTime, and reruns the step response until the last
// samples lie within 1 % of the end value while samples 10..20 do not.
SettlingEstimate settlingEstimate(const PllParameters& p, bool stable, double tolerancePercent,
                                  double fallbackTime) {
    SettlingEstimate out;
    const auto c = responseCoefficients(p, ResponseGroup::VoVr);
    if (c.failure) {
        out.failure = c.failure;
        return out;
    }
    // The slowest decaying root of Δ sets the first window: five of its time constants.
    double slowest = 0;
    for (const auto& root : polynomialRoots(analysis::trimLeadingZeros(c.coefficients.denominator)))
        if (root.real() < 0 && (slowest == 0 || root.real() > slowest)) slowest = root.real();
    double time = slowest < 0 ? 5 / std::fabs(slowest) : fallbackTime;
    // A non-positive, NaN or infinite starting window becomes 1 s.
    if (!(time > 0) || !std::isfinite(time)) time = 1;
    for (out.repetitions = 0;; ++out.repetitions) {
        time = seriesNotBelow(time);
        out.step = timeResponse(c.coefficients, PlotKind::Step, time);
        const auto& y = out.step.samples;
        // Stops without a settled window when the solver failed, returned fewer than 101 samples,
        // or gave an infinite or NaN end sample, or when the repetition cap is reached; the window
        // last tried is kept.
        if (out.step.failure || y.size() < 101 || out.repetitions == settlingWindowRepetitions ||
            !std::isfinite(y[100]))
            break;
        const double last = y[100];
        // near(k) tests 1-based sample k against the end sample y[100], using the 1 % band.
        const auto near = [&](int k) { return std::fabs(y[k - 1] - last) <= settledFraction * std::fabs(last); };
        bool early = true, late = true;
        for (int k = 10; k <= 20; ++k)
            early = early && near(k);
        for (int k = 90; k <= 100; ++k)
            late = late && near(k);
        // Settled already by samples 10..20 means the transient fills under a fifth of the window,
        // so the window shrinks tenfold. Not settled over samples 90..100 means the window is too
        // short, so it doubles. Otherwise the window fits.
        if (early) {
            time /= 10;
        } else if (!late) {
            time *= 2;
        } else {
            break;
        }
    }
    out.time = time;
    // The band is measured around N, Vo/Vr's DC gain; an unstable loop gets no settling figures.
    if (stable) out.settling = settlingFromSamples(out.step.samples, p.n, tolerancePercent, time);
    return out;
}

// For the two second-order loops with valid figures, the graph's top frequency is the first 2-5-10
// step strictly above the 3 dB bandwidth; e.g. a 340 Hz bandwidth passes 200 and stops at 500 Hz.
FirstLoad firstLoad(const PllParameters& p) {
    FirstLoad out;
    const auto figures = loopFigures(p);
    if (isSecondOrderLoop(p.filter) && figures) {
        // The first of 0.002, 0.005, 0.01, 0.02, … strictly above the bandwidth.
        double high = 0;
        // e < 300 bounds the search; a bandwidth beyond its range leaves high at 0.
        for (int e = -3; e < 300 && high == 0; ++e) {
            for (double m : {2.0, 5.0, 10.0}) {
                const double v = m * std::pow(10.0, e);
                if (v > figures->bandwidth) {
                    high = v;
                    break;
                }
            }
        }
        out.highFrequency = high;
    }
    // At 1 Hz and above, the top frequency is truncated to whole hertz in both text and value;
    // below 1 Hz the value keeps its fraction.
    out.highFrequencyText = out.highFrequency >= 1 ? fieldText(std::trunc(out.highFrequency))
                                                   : fieldSingle(out.highFrequency);
    if (out.highFrequency >= 1) out.highFrequency = std::trunc(out.highFrequency);
    // Ten periods of the top frequency, after rounding through seriesNotBelow, whose 1e-10 floor
    // keeps a zero top frequency from dividing by zero.
    out.time = static_cast<float>(10 / seriesNotBelow(out.highFrequency));
    return out;
}

std::vector<std::string> loopSketch() {
    return {
        "                     LINEAR MODEL OF THE PHASE-LOCKED LOOP",
        "",
        "            +---+ Vr   +-----+ Ve  +----+ V1  +------+ V2  +-----+ V3  +-----+  Vo",
        " Vref ----->| R |----->| SUM |---->| KD |---->| F(s) |---->| SUM |---->| VCO |---+--->",
        "            +---+      +-----+     +----+     +------+     +-----+     +-----+   |",
        "                        - ^                                 + ^                  |",
        "                          |                                   |                  |",
        "                          |                                   Vm                 |",
        "                          |  Vn          +---+                                   |",
        "                          +--------------| N |<----------------------------------+",
        "                                         +---+",
    };
}

// Text forms of the closed-loop ratios that responseCoefficients builds; Filter has no closed-loop
// equation.
std::vector<std::string> groupEquation(ResponseGroup group) {
    switch (group) {
        case ResponseGroup::VoVr:
            return {"Vo    N Kd Kvco F(s)", "-- =  ------------------", "Vr    N S + Kd Kvco F(s)"};
        case ResponseGroup::V1Vr:
            return {"V1    N S Kd", "-- =  ------------------", "Vr    N S + Kd Kvco F(s)"};
        case ResponseGroup::V2Vm:
            return {"V2    - Kd Kvco F(s)", "-- =  ------------------", "Vm    N S + Kd Kvco F(s)"};
        case ResponseGroup::V3Vm:
            return {"V3           N*S", "-- =  ------------------", "Vm    N*S + Kd*Kvco*F(s)"};
        case ResponseGroup::VoVm:
            return {"Vo         N*Kvco ", "-- =  ------------------", "Vm    N*S + Kd*Kvco*F(s)"};
        case ResponseGroup::V2Vr:
            return {"V2    - N*S*Kd*F(s)", "-- =  ------------------", "Vr    N*S + Kd*Kvco*F(s)"};
        case ResponseGroup::Filter: return {};
    }
    return {};
}

std::vector<std::string> filterEquation(LoopFilter filter) {
    switch (filter) {
        case LoopFilter::Passive1:
            return {"          R2*C1*S + 1", "F(s) =  ------------------", "        (R1 + R2)*C1*S + 1"};
        case LoopFilter::Passive2:
            return {"                                  R1*C2*S + 1",
                    "F(s) =  " + std::string(82, '-'),
                    "         R1*R2*C1*C2*C3*S^3 + (R1*C1*C2+R2*C2*C3+R2*C1*C3+R1*C2*C3]*S^2 + (C1 + "
                    "C2 + C3)*S"};
        case LoopFilter::Active1:
            return {"          C1*R2*S + 1", "F(s) =  ----------------", "            R1*C1*S"};
        case LoopFilter::Active2:
            return {"                 R2                C2*R3*S + 1",
                    "F(s) = ----------------------     ------------",
                    "       R1*R2*C2*S + (R1 + R2)       R2*C2*S"};
        case LoopFilter::Active3:
            return {"                 R2                C2*R3*S + 1        1",
                    "F(s) = ----------------------     ------------   -----------",
                    "       R1*R2*C2*S + (R1 + R2)       R2*C2*S      R4*C3*S + 1"};
        case LoopFilter::Active4:
            return {"         R2*(C1 + C2)*S + 1      1        1     ",
                    "F(s) = -----------------------   -   -----------",
                    "       S*R1*R2*C1*C2 + R1*C2     S   S*C3*R3 + 1"};
    }
    return {};
}

std::vector<std::string> equationText(const PllParameters& p, const PlotOption& option,
                                      const ResponseCoefficients& c) {
    // Stacks the loop sketch, the ratio's equation, F(s)'s circuit equation for the filter group,
    // and the coefficients actually used. Only Passive1 and Active1 then get the second-order
    // closed-loop formulas with their definitions.
    auto text = loopSketch();
    for (auto& line : groupEquation(option.group))
        text.push_back(line);
    text.push_back("");
    text.push_back("");
    if (option.group == ResponseGroup::Filter)
        for (auto& line : filterEquation(p.filter))
            text.push_back(line);
    appendCoefficients(text, "The numerator coefficients are", c.numerator);
    appendCoefficients(text, "The denominator coefficients are", c.denominator);
    const std::vector<std::string> definitions{"wn = natural frequency in radians/second",
                                               "df = damping factor",
                                               "w3db = 3 dB closed loop bandwidth in radians/second"};
    std::vector<std::string> formula;
    if (p.filter == LoopFilter::Passive1) {
        // The passive lag loop's s term carries the extra −N·ωn²/K, which the active loop's
        // numerator lacks; the same ωn·N/K appears in x.
        formula = {"Vo       N*[s*(2*df*wn-N*wn^2/(Kd*Kvco) ) + wn^2]",
                   "--   =  -----------------------------------------",
                   "Vr            s^2 + 2*df*wn*s + wn^2 ",
                   "",
                   "wn = sqr[kd*kvco/(N*t1)]",
                   "df = 0.5*sqr[kd*kvco/(N*t1)]*(t2+N/(kd*kvco))   ",
                   "t1 = (R1+R2)*C1",
                   "t2 = R2*C1",
                   "x = 2*df^2+1 - wn/(kd*kvco/n)*(4*df - wn/(kd*kvco/n))",
                   "w3db = wn*sqr(x + sqr(x^2 + 1))"};
    } else if (p.filter == LoopFilter::Active1) {
        formula = {"Vo       N*[s*(2*df*wn) + wn^2]",
                   "--   =  --------------------------",
                   "Vr       s^2 + 2*df*wn*s + wn^2 ",
                   "",
                   "wn = sqr[kd*kvco/(N*t1)]",
                   "df = 0.5*t2*sqr[kd*kvco/(N*t1)]   ",
                   "t1 = R1*C1",
                   "t2 = R2*C1",
                   "w3db = wn*sqr(2*df^2 + 1 + SQR((2*df^2 + 1)^2 + 1))"};
    }
    if (!formula.empty()) {
        text.push_back("");
        text.insert(text.end(), formula.begin(), formula.end());
        text.insert(text.end(), definitions.begin(), definitions.end());
    }
    return text;
}

plot::DrawingList frequencyPlot(const FrequencyValues& v, PlotKind kind, FrequencyWindow w,
                                plot::CanvasSize size) {
    // Needs at least 3 points and a valid window; otherwise it draws nothing.
    if (v.value.size() < 3 || checkFrequencyWindow(w)) return {};
    plot::LineGraph g;
    // The point at the low edge stands in for a frequency that may have been moved off zero;
    // the curve runs over points 1..100.
    g.x.assign(v.frequency.begin() + 1, v.frequency.end());
    g.xSpan = {w.low, w.high};
    for (int k = 0; k <= 5; ++k)
        g.xLabels.push_back(singleText(w.low + k * (w.high - w.low) / 5) + " Hz");
    switch (kind) {
        case PlotKind::Decibels: {
            for (std::size_t k = 1; k < v.value.size(); ++k)
                g.y.push_back(decibelsPerNeper * std::log(v.value[k]));  // −∞ at 0: bottom line
            const double top = plot::logMagnitudeTop(g.y);
            // The dB scale spans 80 dB below the top that logMagnitudeTop picks from the curve.
            g.ySpan = {top - 80, top};
            const auto labels = plot::logMagnitudeLabels(top);
            g.yLabels.assign(labels.begin(), labels.end());
            g.title = plot::logMagnitudeTitle;
            g.holdAtBottom = true;
            break;
        }
        case PlotKind::Linear: {
            g.y.assign(v.value.begin() + 1, v.value.end());
            const double top = plot::oneTwoFiveTop(g.y);
            g.ySpan = {0, top};
            const auto labels = plot::linearScaleLabels(top);
            g.yLabels.assign(labels.begin(), labels.end());
            g.title = plot::linearMagnitudeTitle;
            break;
        }
        default:
            g.y.assign(v.value.begin() + 1, v.value.end());
            g.ySpan = {-180, 180};
            g.yLabels = {"180", "90", "0", "-90", "-180"};
            g.title = plot::phaseTitle;
            break;
    }
    return plot::lineGraph(g, size);
}

plot::DrawingList timePlot(const InverseLaplaceResult& r, PlotKind kind, plot::CanvasSize size) {
    // Needs all 101 samples and a positive window. It plots the first 100 samples against times
    // from 0 to the window length, on a scale symmetric about 0 so responses of either sign fit.
    if (r.samples.size() < 101 || !(r.time > 0)) return {};
    plot::LineGraph g;
    g.x.assign(r.times.begin(), r.times.begin() + 100);
    g.y.assign(r.samples.begin(), r.samples.begin() + 100);
    std::vector<double> magnitudes;
    for (double y : g.y)
        magnitudes.push_back(std::fabs(y));
    const double top = plot::oneTwoFiveTop(magnitudes);
    g.xSpan = {0, r.time};
    g.ySpan = {-top, top};
    g.yLabels = {singleText(top), singleText(top / 2), singleText(0), singleText(-top / 2),
                 singleText(-top)};
    for (int k = 0; k <= 5; ++k)
        g.xLabels.push_back(singleText(k * r.time / 5) + " Sec");
    g.title = kind == PlotKind::Step ? "Step Response" : "Impulse Response";
    return plot::lineGraph(g, size);
}

}  // namespace quarnel::core::tools::pll
