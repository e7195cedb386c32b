/*
 * Models a phase-locked loop built around one of six loop filters. loopFilterPolynomials turns
 * component values into numerator a and denominator b coefficients, constant term first.
 * filterResponse evaluates them at s = jω, and openLoopResponse multiplies by Kd·Kvco/(N·ω) and
 * subtracts 90° for the VCO's integration. analyzeLoop uses these for the reference attenuation
 * and for two margin searches that double a frequency, then bisect. For the two second-order
 * filters, loopFigures derives fn, ζ and bandwidth from the components, and the synthesize
 * functions run the other way, giving R1 and R2 for a chosen C1.
 */
#include "core/tools/pll/pll_loop.h"

#include <cmath>
#include <complex>

#include "core/common/number_text.h"
#include "core/common/polynomial.h"

namespace quarnel::core::tools::pll {

namespace {

// −20/ln 10 written with the shortened ln 10 of 2.302 (20/2.302 dB per neper).
constexpr double decibelsPerNeper = 8.688097306689835;
// The gain-margin search's own constants: its doubling runs at 6.283125308·f and measures the
// phase with the full degrees per radian.
constexpr double gainSearchTwoPi = 6.283125308;
constexpr double gainSearchDegreesPerRadian = 57.29577950560105;
constexpr double searchStart = 1e-10;        // Hz
constexpr double phaseSearchLimit = 1e12;    // Hz
constexpr double unityGainSearchLimit = 1e15;  // Hz: beyond it G never falls below 1
constexpr double defaultC1 = 1e-8;           // F, when the field is 0

bool finite(double v) {
    return std::isfinite(v);
}

// Halves [low, high] keeping the half where `above` changes from true to false, until the low
// end and the midpoint agree in single precision; returns the midpoint.
template <class Above>
double bisect(double low, double high, Above above) {
    // Assumes above(low) is true and above(high) false. The loop ends when low and mid round to
    // the same float, or after 200 halvings.
    double mid = (low + high) / 2;
    for (int i = 0; i < 200 && static_cast<float>(low) != static_cast<float>(mid); ++i) {
        if (above(mid)) {
            low = mid;
        } else {
            high = mid;
        }
        mid = (low + high) / 2;
    }
    return mid;
}

// Starts at 1e-10 Hz, where the 1/ω term makes the open-loop gain large, and doubles until the
// gain is at most 1. It then bisects between the last two frequencies for the unity-gain crossing.
// The margin is the open-loop phase there plus 180°. N = 0 is refused before the 1/N in the gain.
std::optional<Margin> phaseMarginSearch(const PllParameters& p, const FilterPolynomials& f) {
    if (p.n == 0) return std::nullopt;
    const auto gain = [&](double hz) {
        return openLoopResponse(p, f, pllTwoPi * hz).magnitude;
    };
    double hz = searchStart;
    while (gain(hz) > 1) {
        hz *= 2;
        // Gives up past 1e15 Hz or when the gain stops being a finite number.
        if (hz > unityGainSearchLimit || !finite(gain(hz))) return std::nullopt;
    }
    const double at = bisect(hz / 2, hz, [&](double x) { return gain(x) > 1; });
    const double margin = filterResponse(f, pllTwoPi * at).phase - 90 + 180;
    if (!finite(margin)) return std::nullopt;
    return Margin{margin, at};
}

struct GainSearch {
    std::optional<Margin> margin;
    bool never = false;
};

// Doubles from a tenth of |a1/a0| Hz (0.1 Hz when that ratio is 0) until the open-loop phase
// reaches −180°. It bisects for that crossing and reports −8.688·ln of the gain there. For
// example, a gain of 0.5 gives a margin of about 6.02 dB.
GainSearch gainMarginSearch(const PllParameters& p, const FilterPolynomials& f) {
    GainSearch out;
    if (p.n == 0 || f.a.empty()) return out;
    const double ratio = f.a.size() > 1 && f.a[0] != 0 ? std::fabs(f.a[1] / f.a[0]) : 0;
    double hz = ratio > 0 ? 0.1 * ratio : 0.1;
    const auto phase = [&](double omega) {
        return openLoopResponse(p, f, omega, gainSearchDegreesPerRadian).phase;
    };
    while (phase(gainSearchTwoPi * hz) > -180) {
        hz *= 2;
        // If the phase is still above −180° past 1e12 Hz, `never` is set and no margin is given;
        // isStable then accepts the gain side.
        if (hz > phaseSearchLimit) {
            out.never = true;
            return out;
        }
    }
    const double at = bisect(hz / 2, hz, [&](double x) { return phase(pllTwoPi * x) > -180; });
    const double g = openLoopResponse(p, f, pllTwoPi * at).magnitude;
    const double margin = -decibelsPerNeper * std::log(g);
    // A gain of 0 would give an infinite margin; that case, and any non-finite one, leaves the
    // margin empty.
    if (!finite(margin)) return out;
    out.margin = Margin{margin, at};
    return out;
}

double bandwidthFromNaturalFrequency(LoopFilter filter, double damping, double omegaN, double n,
                                     double k) {
    return filter == LoopFilter::Active1 ? omegaN * activeBandwidthRatio(damping)
                                         : omegaN * passiveBandwidthRatio(damping, omegaN, n, k);
}

// R2 and R1 for the wanted ωn and ζ with the given C1.
std::optional<LoopSynthesis> resistors(const PllParameters& p, double omegaN, double damping,
                                       double c1) {
    // Active1: τ2 = R2·C1 = 2ζ/ωn and ωn² = K/(N·R1·C1). With K = 1e6, N = 100, fn = 1000 Hz, ζ =
    // .707 and C1 = 1e-8, this gives R2 ≈ 22505 and R1 ≈ 25330. Passive1: τ2 = 2ζ/ωn − N/K and ωn²
    // = K/(N·C1·(R1 + R2)), so R1 is what remains after R2.
    const double k = p.kd * p.kvco;
    LoopSynthesis s;
    if (p.filter == LoopFilter::Active1) {
        s.r2 = 2 * damping / (c1 * omegaN);
        s.r1 = k / (p.n * omegaN * omegaN * c1);
    } else {
        const double tau2 = 2 * damping / omegaN - p.n / k;
        s.r2 = tau2 / c1;
        s.r1 = k / (p.n * omegaN * omegaN * c1) - s.r2;
    }
    if (!finite(s.r1) || !finite(s.r2)) return std::nullopt;
    // A negative value is returned as a result that holds only the refusal text; R2 is checked
    // first.
    if (s.r2 < 0 || s.r1 < 0) {
        LoopSynthesis refused;
        refused.refusal = s.r2 < 0 ? negativeR2Message : negativeR1Message;
        return refused;
    }
    // C1 appears in the result only when the field was 0 and the default was used.
    if (p.c1 == 0) s.c1 = c1;
    return s;
}

bool canSynthesize(const PllParameters& p) {
    // Only the two second-order filters can be synthesized, and both N and K appear as divisors in
    // the formulas.
    return isSecondOrderLoop(p.filter) && p.n != 0 && p.kd * p.kvco != 0;
}

}  // namespace

std::string loopFilterCaption(LoopFilter filter) {
    switch (filter) {
        case LoopFilter::Passive1: return "Passive Filter 1";
        case LoopFilter::Passive2: return "Passive Filter 2";
        case LoopFilter::Active1: return "Active Filter 1";
        case LoopFilter::Active2: return "Active Filter 2";
        case LoopFilter::Active3: return "Active Filter 3";
        case LoopFilter::Active4: return "Active Filter 4";
    }
    return {};
}

std::vector<std::string> loopFilterComponents(LoopFilter filter) {
    switch (filter) {
        case LoopFilter::Passive1:
        case LoopFilter::Active1: return {"R1", "R2", "C1"};
        case LoopFilter::Passive2: return {"R1", "R2", "C1", "C2", "C3"};
        case LoopFilter::Active2: return {"R1", "R2", "R3", "C1", "C2"};
        case LoopFilter::Active3: return {"R1", "R2", "R3", "R4", "C1", "C2", "C3"};
        case LoopFilter::Active4: return {"R1", "R2", "R3", "C1", "C2", "C3"};
    }
    return {};
}

std::vector<std::string> loopFilterSchematic(LoopFilter filter) {
    switch (filter) {
        case LoopFilter::Passive1:
            return {"         R1",
                    " in ---/\\/\\/---+------ out",
                    "               |",
                    "               > R2",
                    "               <",
                    "               |",
                    "              === C1",
                    "               |",
                    "              GND"};
        case LoopFilter::Passive2:
            return {" Icp              R2",
                    " in ---+------+---/\\/\\/---+------ out",
                    "       |      |           |",
                    "      === C1  > R1       === C3",
                    "       |      <           |",
                    "       |     === C2       |",
                    "       |      |           |",
                    "      GND    GND         GND"};
        case LoopFilter::Active1:
            return {"                   R2     C1",
                    "              +---/\\/\\/---||---+",
                    "        R1    |                |",
                    " in ---/\\/\\/--+-----|-\\        |",
                    "                    |  >-------+--- out",
                    "              +-----|+/",
                    "              |",
                    "    reference-+"};
        case LoopFilter::Active2:
            return {"                            R3     C2",
                    "                       +---/\\/\\/---||---+",
                    "       R1        R2    |                |",
                    " in --/\\/\\/--+--/\\/\\/--+----|-\\         |",
                    "             |              |  >--------+--- out",
                    "            === C1     +----|+/",
                    "             |         |",
                    "            GND       GND"};
        case LoopFilter::Active3:
            return {"                            R3     C2",
                    "                       +---/\\/\\/---||---+",
                    "       R1        R2    |                |",
                    " in --/\\/\\/--+--/\\/\\/--+----|-\\         |    R4",
                    "             |              |  >--------+--/\\/\\/--+--- out",
                    "            === C1     +----|+/                  === C3",
                    "             |         |                          |",
                    "            GND       GND                        GND"};
        case LoopFilter::Active4:
            return {"                  +----||----+",
                    "                  |    C1    |",
                    "              +---+--/\\/\\/---+--||--+",
                    "        R1    |       R2        C2  |",
                    " in ---/\\/\\/--+-----|-\\             |   R3",
                    "                    |  >------------+--/\\/\\/--+--- out",
                    "              +-----|+/                       |",
                    "              |                              === C3",
                    "    reference-+                               |",
                    "                                             GND"};
    }
    return {};
}

bool isSecondOrderLoop(LoopFilter filter) {
    return filter == LoopFilter::Passive1 || filter == LoopFilter::Active1;
}

// Coefficients run from the constant term up. The active filters have b0 = 0, a pole at s = 0.
// Passive1 and Active1 are left unnormalised.
FilterPolynomials loopFilterPolynomials(const PllParameters& p) {
    const double r1 = p.r1, r2 = p.r2, r3 = p.r3, r4 = p.r4, c1 = p.c1, c2 = p.c2, c3 = p.c3;
    FilterPolynomials f;
    // Dividing a and b by b's leading coefficient makes the denominator monic without changing
    // a/b; a zero leading coefficient leaves both as they are.
    const auto normalise = [&f] {
        const double lead = f.b.back();
        if (lead == 0) return;
        for (auto& v : f.a)
            v /= lead;
        for (auto& v : f.b)
            v /= lead;
    };
    switch (p.filter) {
        case LoopFilter::Passive1:
            f.a = {1, c1 * r2};
            f.b = {1, c1 * (r1 + r2)};
            break;
        case LoopFilter::Passive2:
            f.a = {1, c2 * r1};
            f.b = {0, c1 + c2 + c3, c1 * c2 * r1 + c1 * c3 * r2 + c2 * c3 * r2 + c2 * c3 * r1,
                   c1 * c2 * c3 * r1 * r2};
            normalise();
            break;
        case LoopFilter::Active1:
            f.a = {1, c1 * r2};
            f.b = {0, c1 * r1};
            break;
        case LoopFilter::Active2:
            f.a = {1, c2 * r3};
            f.b = {0, c2 * (r1 + r2), c1 * c2 * r1 * r2};
            normalise();
            break;
        case LoopFilter::Active3:
            f.a = {1, c2 * r3};
            f.b = {0, c2 * (r1 + r2), c3 * r4 * c2 * (r1 + r2) + c1 * c2 * r1 * r2,
                   c1 * c2 * c3 * r1 * r2 * r4};
            normalise();
            break;
        case LoopFilter::Active4:
            f.a = {1, (c1 + c2) * r2};
            f.b = {0, c2 * r1, c3 * r3 * c2 * r1 + c1 * c2 * r1 * r2, c1 * c2 * c3 * r1 * r2 * r3};
            normalise();
            break;
    }
    return f;
}

// atan gives ±90°, and adding 180° when the real part is negative puts the result in −90…270° with
// no wrapping. A zero real part gives +90° unless the imaginary part is negative, even when the
// value is 0.
double polynomialPhaseDegrees(const std::vector<double>& c, double omega, double degreesPerRadian) {
    const auto v = polynomialValue(c, {0.0, omega});
    const double re = v.real(), im = v.imag();
    if (re == 0) return im < 0 ? -90.0 : 90.0;
    double phase = degreesPerRadian * std::atan(im / re);
    if (re < 0) phase += 180;
    return phase;
}

FilterPoint filterResponse(const FilterPolynomials& f, double omega, double degreesPerRadian) {
    const std::complex<double> s{0.0, omega};
    FilterPoint out;
    // A zero denominator value makes the magnitude infinite or NaN; callers check for finite
    // values.
    out.magnitude = std::abs(polynomialValue(f.a, s)) / std::abs(polynomialValue(f.b, s));
    out.phase = polynomialPhaseDegrees(f.a, omega, degreesPerRadian) -
                polynomialPhaseDegrees(f.b, omega, degreesPerRadian);
    return out;
}

FilterPoint openLoopResponse(const PllParameters& p, const FilterPolynomials& f, double omega,
                             double degreesPerRadian) {
    auto point = filterResponse(f, omega, degreesPerRadian);
    point.magnitude *= p.kd * p.kvco / (p.n * omega);
    point.phase -= 90;
    return point;
}

// The reference attenuation is Kd·|F(jω)| at the reference frequency Vref/R, in dB. A zero value
// gives 999, and a non-finite one leaves it empty.
LoopAnalysis analyzeLoop(const PllParameters& p) {
    LoopAnalysis out;
    const auto f = loopFilterPolynomials(p);
    if (p.vref != 0 && p.r != 0) {
        const double omega = pllTwoPi * (p.vref / p.r);
        const double a = p.kd * filterResponse(f, omega).magnitude;
        if (finite(a)) out.referenceAttenuation = a > 0 ? -decibelsPerNeper * std::log(a) : 999.0;
    }
    out.phaseMargin = phaseMarginSearch(p, f);
    const auto gain = gainMarginSearch(p, f);
    out.gainMargin = gain.margin;
    out.phaseNeverReaches180 = gain.never;
    return out;
}

bool isStable(const LoopAnalysis& a) {
    // Stable means a positive phase margin, together with either a positive gain margin or a phase
    // that never reaches −180°.
    const bool gainOk = a.phaseNeverReaches180 || (a.gainMargin && a.gainMargin->value > 0);
    return gainOk && a.phaseMargin && a.phaseMargin->value > 0;
}

std::string referenceAttenuationText(const LoopAnalysis& a) {
    return a.referenceAttenuation ? fieldSingle(*a.referenceAttenuation) + " dB" : std::string();
}

std::string phaseMarginText(const LoopAnalysis& a) {
    if (!a.phaseMargin) return {};
    return fieldSingle(a.phaseMargin->value) + " degrees at " +
           fieldSingle(a.phaseMargin->frequency) + " Hz";
}

std::string gainMarginText(const LoopAnalysis& a) {
    // The "never reaches" message wins over any gain-margin value.
    if (a.phaseNeverReaches180) return phaseNeverReachesMessage;
    if (!a.gainMargin) return {};
    return fieldSingle(a.gainMargin->value) + " dB at " + fieldSingle(a.gainMargin->frequency) +
           " Hz";
}

// Gives ω3dB/ωn = √(b + √(1 + b²)) with b = 1 + 2ζ². For ζ = .707, b ≈ 1.9997 and the ratio is ≈
// 2.058, so fn = 1000 Hz gives the default bandwidth of about 2058.5 Hz.
double activeBandwidthRatio(double damping) {
    const double b = 1 + 2 * damping * damping;
    return std::sqrt(b + std::sqrt(1 + b * b));
}

double passiveBandwidthRatio(double damping, double omegaN, double n, double k) {
    // x = ωn·N/K is the extra term of the passive loop; with x = 0 this matches
    // activeBandwidthRatio.
    const double x = omegaN * n / k;
    const double a = 1 + 2 * damping * damping - x * (4 * damping - x);
    return std::sqrt(a + std::sqrt(1 + a * a));
}

std::optional<LoopFigures> loopFigures(const PllParameters& p) {
    if (!isSecondOrderLoop(p.filter)) return std::nullopt;
    // R2 may be 0; the other values are divisors below.
    if (p.r1 == 0 || p.c1 == 0 || p.n == 0 || p.kd == 0 || p.kvco == 0) return std::nullopt;
    const double k = p.kd * p.kvco;
    const double tau2 = p.c1 * p.r2;
    double omegaN = 0, damping = 0;
    // Passive1: ωn = √(K/(N·C1·(R1 + R2))) and ζ = ωn/2·(τ2 + N/K). Active1: ωn = √(K/(N·C1·R1))
    // and ζ = ωn·τ2/2. With the default fields, ωn ≈ 6283 rad/s, so fn ≈ 1000 Hz.
    if (p.filter == LoopFilter::Passive1) {
        omegaN = std::sqrt(k / (p.n * p.c1 * (p.r1 + p.r2)));
        damping = omegaN / 2 * (tau2 + p.n / k);
    } else {
        omegaN = std::sqrt(k / (p.n * p.c1 * p.r1));
        damping = omegaN * tau2 / 2;
    }
    const double omega3 = bandwidthFromNaturalFrequency(p.filter, damping, omegaN, p.n, k);
    LoopFigures fig{omegaN / pllTwoPi, damping, omega3 / pllTwoPi};
    if (!finite(fig.naturalFrequency) || !finite(fig.damping) || !finite(fig.bandwidth))
        return std::nullopt;
    return fig;
}

std::optional<LoopSynthesis> synthesizeFromNaturalFrequency(const PllParameters& p,
                                                            const LoopTargets& t) {
    const double omegaN = pllTwoPi * t.naturalFrequency;
    if (!canSynthesize(p) || !(t.damping > 0) || !(omegaN > 0)) return std::nullopt;
    const double c1 = p.c1 != 0 ? p.c1 : defaultC1;
    const double k = p.kd * p.kvco;
    auto s = resistors(p, omegaN, t.damping, c1);
    if (!s) return std::nullopt;
    // The bandwidth is filled only when the resistors were not refused.
    if (!s->refusal)
        s->bandwidth = bandwidthFromNaturalFrequency(p.filter, t.damping, omegaN, p.n, k) / pllTwoPi;
    return s;
}

std::optional<LoopSynthesis> synthesizeFromDamping(const PllParameters& p, const LoopTargets& t) {
    if (!canSynthesize(p) || !(t.damping > 0)) return std::nullopt;
    const double c1 = p.c1 != 0 ? p.c1 : defaultC1;
    const double k = p.kd * p.kvco;
    // Active1 takes ωn from the bandwidth target; Passive1 takes it from the fn target, because
    // its bandwidth ratio depends on ωn.
    if (p.filter == LoopFilter::Active1) {
        const double omegaN = pllTwoPi * t.bandwidth / activeBandwidthRatio(t.damping);
        if (!(omegaN > 0)) return std::nullopt;
        auto s = resistors(p, omegaN, t.damping, c1);
        if (s && !s->refusal) s->naturalFrequency = omegaN / pllTwoPi;
        return s;
    }
    const double omegaN = 2 * pllPi * t.naturalFrequency;
    if (!(omegaN > 0)) return std::nullopt;
    auto s = resistors(p, omegaN, t.damping, c1);
    if (s && !s->refusal)
        s->bandwidth = bandwidthFromNaturalFrequency(p.filter, t.damping, omegaN, p.n, k) / pllTwoPi;
    return s;
}

std::optional<LoopSynthesis> synthesizeFromBandwidth(const PllParameters& p, const LoopTargets& t) {
    if (!canSynthesize(p) || !(t.damping > 0)) return std::nullopt;
    const double c1 = p.c1 != 0 ? p.c1 : defaultC1;
    const double k = p.kd * p.kvco;
    const double omega3 = pllTwoPi * t.bandwidth;
    double omegaN = 0;
    if (p.filter == LoopFilter::Active1) {
        omegaN = omega3 / activeBandwidthRatio(t.damping);
    } else {
        // ω3dB/ωn depends on ωn itself: iterate ωn ← ω3dB/ratio(ωn) from the present fn.
        omegaN = 2 * pllPi * t.naturalFrequency;
        for (int i = 0; i < bandwidthIterationCap; ++i) {
            const double next = omega3 / passiveBandwidthRatio(t.damping, omegaN, p.n, k);
            // Stops when two successive values agree in single precision, turn non-finite, or
            // after bandwidthIterationCap rounds.
            const bool settled = static_cast<float>(next) == static_cast<float>(omegaN);
            omegaN = next;
            if (settled || !finite(omegaN)) break;
        }
    }
    // A non-positive or non-finite ωn, including one from a zero or missing fn start for Passive1,
    // gives no result.
    if (!(omegaN > 0) || !finite(omegaN)) return std::nullopt;
    auto s = resistors(p, omegaN, t.damping, c1);
    if (s && !s->refusal) s->naturalFrequency = omegaN / pllTwoPi;
    return s;
}

}  // namespace quarnel::core::tools::pll
