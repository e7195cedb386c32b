#include "core/design/order_estimation.h"

#include <algorithm>
#include <cmath>

#include "core/common/number_text.h"
#include "core/common/text_columns.h"
#include "core/design/elliptic_prototype.h"

namespace quarnel::core::design {

namespace {

// Prewarping of the bilinear transform, F → 2·fs·tan(π·F/fs), with π to six digits.
constexpr double prewarpPi = 3.14159;
// The elliptic integrals of the degree equation are iterated until the modular angle is
// within 1e-9 of π/2, which leaves the order good to far more digits than are shown.
constexpr double orderLandenTolerance = 1e-9;
// The passband of a bandpass or bandstop FIR estimate must be centred on fs/4 within 1 %.
constexpr double firSymmetryTolerance = 0.01;
// Print columns (1-based) of the result lines.
constexpr std::size_t useOrderColumn = 50;
constexpr std::size_t wordLengthColumn = 43;

bool finite(double v) {
    return std::isfinite(v);
}

// The attenuations and frequencies the estimate takes: outside them the discrimination
// 10^(A/10) − 1 and the prewarped edges leave double precision.
constexpr double lowestAttenuation = 1E-06;   // dB
constexpr double highestAttenuation = 1000;   // dB
constexpr double lowestFrequency = 1E-06;     // Hz
constexpr double highestFrequency = 1E+12;    // Hz
// Orders beyond this are no filter anyone builds, and would not fit the rounded integer.
constexpr double largestOrder = 1E+09;

bool outside(double value, double low, double high) {
    return value < low || value > high;
}

std::optional<FamilyOrder> familyOrder(double n) {
    if (!finite(n) || std::fabs(n) > largestOrder) return std::nullopt;
    return FamilyOrder{n, roundOrderUp(n)};
}

double arccosh(double x) {
    return std::log(x + std::sqrt(x * x - 1.0));
}

std::array<double, 4> prewarped(const OrderSpec& spec) {
    std::array<double, 4> edges = spec.edges;
    if (spec.domain == OrderDomain::Digital) {
        for (double& f : edges)
            f = 2.0 * spec.fs * std::tan(prewarpPi * f / spec.fs);
    }
    return edges;
}

std::optional<double> butterworthOrder(double d, const std::vector<double>& omegas) {
    double n = -HUGE_VAL;
    for (double omega : omegas)
        n = std::max(n, std::log(d) / (2.0 * std::log(omega)));
    return n;
}

std::optional<double> tchebyscheffOrder(double d, const std::vector<double>& omegas) {
    // √D is carried as the 15-digit text a report would hold.
    const double rootD = numericValue(numberText(std::sqrt(d)));
    double n = -HUGE_VAL;
    for (double omega : omegas)
        n = std::max(n, arccosh(rootD) / arccosh(omega));
    return n;
}

std::optional<double> ellipticOrder(double amax, double amin, double d,
                                    const std::vector<double>& omegas) {
    if (d <= 1.0) return 0.0;  // no discrimination asked: any filter will do
    const double omega = *std::min_element(omegas.begin(), omegas.end());
    if (!(omega > 1.0)) return std::nullopt;
    const double k = 1.0 / omega;
    const double kPrime = std::sqrt((omega - 1.0) * (omega + 1.0)) / omega;
    // k1 = 1/√D and k1' = √(1 − 1/D) = √((10^(Amin/10) − 10^(Amax/10))/(10^(Amin/10) − 1)),
    // each to full relative precision.
    const double k1 = 1.0 / std::sqrt(d);
    const double k1Prime =
        std::sqrt((std::pow(10.0, amin / 10.0) - std::pow(10.0, amax / 10.0)) /
                  std::expm1(amin / 10.0 * std::log(10.0)));
    LandenStepCounter counter;
    const auto kk = completeEllipticIntegral(k, kPrime, counter, orderLandenTolerance);
    const auto kkPrime = completeEllipticIntegral(kPrime, k, counter, orderLandenTolerance);
    const auto kk1 = completeEllipticIntegral(k1, k1Prime, counter, orderLandenTolerance);
    const auto kk1Prime = completeEllipticIntegral(k1Prime, k1, counter, orderLandenTolerance);
    if (!kk || !kkPrime || !kk1 || !kk1Prime) return std::nullopt;
    return *kk * *kk1Prime / (*kkPrime * *kk1);
}

}  // namespace

std::optional<OrderMessage> validateOrderSpec(const OrderSpec& s) {
    const bool twoEdges = hasTwoEdges(s.band);
    const auto& f = s.edges;
    if (s.amax <= 0)
        return OrderMessage{"Maximum Passband Attenuation Must Be Greater Than Zero",
                            OrderField::Amax};
    if (outside(s.amax, lowestAttenuation, highestAttenuation))
        return OrderMessage{"Maximum Passband Attenuation Must Be Between 1E-06 And 1000 dB",
                            OrderField::Amax};
    if (s.amax > s.amin)
        return OrderMessage{
            "Minimum Stopband Attenuation Must Be Greater Than Passband Attenuation",
            OrderField::Amin};
    if (outside(s.amin, lowestAttenuation, highestAttenuation))
        return OrderMessage{"Minimum Stopband Attenuation Must Be Between 1E-06 And 1000 dB",
                            OrderField::Amin};
    if (f[0] <= 0) return OrderMessage{"F1 Must Be Greater Than Zero", OrderField::F1};
    if (f[0] >= f[1]) return OrderMessage{"F2 Must Be Greater Than F1", OrderField::F2};
    if (twoEdges && f[1] >= f[2])
        return OrderMessage{"F3 Must Be Greater Than F2", OrderField::F3};
    if (twoEdges && f[2] >= f[3])
        return OrderMessage{"F4 Must Be Greater Than F3", OrderField::F4};
    const OrderField edgeFields[] = {OrderField::F1, OrderField::F2, OrderField::F3,
                                     OrderField::F4};
    for (std::size_t k = 0; k < (twoEdges ? 4u : 2u); ++k) {
        if (outside(f[k], lowestFrequency, highestFrequency))
            return OrderMessage{"F" + std::to_string(k + 1) +
                                    " Must Be Between 1E-06 And 1E+12 Hertz",
                                edgeFields[k]};
    }
    if (s.domain == OrderDomain::Digital && s.fs <= 2.0 * (twoEdges ? f[3] : f[1]))
        return OrderMessage{"Sampling Frequency Must Be Greater Than Twice The Highest Frequency",
                            OrderField::Fs};
    if (s.domain == OrderDomain::Digital && outside(s.fs, lowestFrequency, highestFrequency))
        return OrderMessage{"Sampling Frequency Must Be Between 1E-06 And 1E+12 Hertz",
                            OrderField::Fs};
    return std::nullopt;
}

std::vector<double> orderSelectivities(const OrderSpec& spec) {
    const auto f = prewarped(spec);
    switch (spec.band) {
        case Band::Lowpass:
        case Band::Highpass:
        case Band::Approximation:  // never a band of the order window
            return {f[1] / f[0]};
        case Band::Bandpass:
        case Band::Bandstop:
            // Both bands map the pair (F2, F3) onto the prototype's edge 1; the outer edges F1
            // and F4 land at the selectivities of the two sides.
            return {std::fabs((f[1] * f[2] - f[0] * f[0]) / (f[0] * (f[2] - f[1]))),
                    std::fabs((f[1] * f[2] - f[3] * f[3]) / (f[3] * (f[2] - f[1])))};
    }
    return {};
}

double attenuationDiscrimination(double amax, double amin) {
    return std::expm1(amin / 10.0 * std::log(10.0)) / std::expm1(amax / 10.0 * std::log(10.0));
}

int roundOrderUp(double n) {
    const double whole = std::floor(n);
    return static_cast<int>(n == whole ? whole : whole + 1.0);
}

std::optional<FirLengthEstimate> equirippleLengthEstimate(const OrderSpec& spec) {
    if (spec.domain != OrderDomain::Digital) return std::nullopt;
    const double fs = spec.fs;
    const auto& f = spec.edges;
    // The transition width on the normalised axis, after the band has been brought to a
    // lowpass: highpass mirrored about fs/4 (f → 0.5 − f), bandpass folded onto its lower
    // transition (f → 0.5 − 2f), bandstop by doubling.
    double deltaF = 0;
    switch (spec.band) {
        case Band::Lowpass:
        case Band::Approximation:  // never a band of the order window
            deltaF = f[1] / fs - f[0] / fs;
            break;
        case Band::Highpass:
            deltaF = (0.5 - f[0] / fs) - (0.5 - f[1] / fs);
            break;
        case Band::Bandpass:
            deltaF = (0.5 - 2.0 * f[0] / fs) - (0.5 - 2.0 * f[1] / fs);
            break;
        case Band::Bandstop:
            deltaF = 2.0 * f[1] / fs - 2.0 * f[0] / fs;
            break;
    }
    const bool twoEdges = hasTwoEdges(spec.band);
    if (twoEdges) {
        // The folding holds only for a passband symmetric about fs/4.
        const double quarter = fs / 4.0;
        if (std::fabs(std::fabs(f[1] - quarter) - std::fabs(f[2] - quarter)) >=
            firSymmetryTolerance * quarter)
            return std::nullopt;
    }
    const double deltaP = (1.0 - std::pow(10.0, -spec.amax / 20.0)) / 2.0;
    const double deltaS = std::pow(10.0, -spec.amin / 20.0);
    const double lp = std::log10(deltaP);
    const double ls = std::log10(deltaS);
    const double dInfinity = (0.005309 * lp * lp + 0.07114 * lp - 0.4761) * ls -
                             (0.00266 * lp * lp + 0.5941 * lp + 0.4278);
    if (!(deltaF > 0) || !finite(dInfinity)) return std::nullopt;
    double n = dInfinity / deltaF + 2.0;
    n = twoEdges ? 2.0 * n : std::floor(n);
    n = std::ceil(n);
    // A filter that passes fs/2 (highpass, bandstop) needs an odd length: an even-length
    // symmetric filter has a zero at fs/2.
    if ((spec.band == Band::Highpass || spec.band == Band::Bandstop) && std::fmod(n, 2.0) == 0)
        n += 1.0;
    const double w = 7.22116 - 0.589268 * lp + std::log10(360.0 * deltaF) * (0.112354 * lp - 2.328539) -
                     3.559051 * ls;
    if (!finite(n) || !finite(w)) return std::nullopt;
    return FirLengthEstimate{n, static_cast<int>(std::floor(1.0 + w))};
}

OrderEstimate estimateOrders(const OrderSpec& spec) {
    OrderEstimate estimate;
    const auto omegas = orderSelectivities(spec);
    const double d = attenuationDiscrimination(spec.amax, spec.amin);
    if (!omegas.empty() && finite(d) && d > 0) {
        if (auto n = butterworthOrder(d, omegas)) estimate.butterworth = familyOrder(*n);
        if (auto n = tchebyscheffOrder(d, omegas)) estimate.tchebyscheff = familyOrder(*n);
        if (auto n = ellipticOrder(spec.amax, spec.amin, d, omegas))
            estimate.elliptic = familyOrder(*n);
    }
    estimate.fir = equirippleLengthEstimate(spec);
    return estimate;
}

std::vector<std::string> orderResultLines(const OrderSpec& spec, const OrderEstimate& e) {
    const bool digital = spec.domain == OrderDomain::Digital;
    const auto line = [](const char* label, const std::optional<FamilyOrder>& order) {
        std::string text = label;
        if (!order) return text;
        text += printedSingle(order->exact);
        return atColumn(text, useOrderColumn,
                        "     USE ORDER =" + printedNumber(order->rounded));
    };
    std::vector<std::string> lines{
        line(digital ? "REQUIRED IIR BUTTERWORTH ORDER        ="
                     : "REQUIRED BUTTERWORTH FILTER ORDER     =",
             e.butterworth),
        line(digital ? "REQUIRED IIR TCHEBYSCHEFF I ORDER     ="
                     : "REQUIRED TCHEBYSCHEFF I FILTER ORDER  =",
             e.tchebyscheff),
        line(digital ? "REQUIRED IIR TCHEBYSCHEFF II ORDER    ="
                     : "REQUIRED TCHEBYSCHEFF II FILTER ORDER =",
             e.tchebyscheff),
        line(digital ? "REQUIRED IIR ELLIPTIC FILTER ORDER    ="
                     : "REQUIRED ELLIPTIC FILTER ORDER        =",
             e.elliptic),
    };
    if (digital && e.fir) {
        lines.push_back(atColumn("EQUIRIPPLE FIR FILTER LENGTH = " + printedNumber(e.fir->length),
                                 wordLengthColumn,
                                 "ESTIMATED WORD LENGTH =" + printedNumber(e.fir->wordLength)));
    }
    return lines;
}

OrderDomain orderDomainFor(Kind kind) {
    return isAnalog(kind) ? OrderDomain::Analog : OrderDomain::Digital;
}

}  // namespace quarnel::core::design
