#include "core/tools/phase/phase_splitter.h"

#include <cmath>

#include "core/common/finite_values.h"
#include "core/common/number_text.h"
#include "core/common/pi.h"
#include "core/common/text_columns.h"
#include "core/common/text_lines.h"
#include "core/results/analogpz.h"

namespace quarnel::core::tools::phase {
namespace {

// The constants of the design formulas. The complementary nome, the pole angles and the
// band-edge phase are computed with π at full precision: the pole values come from theta
// series whose argument is (2i − 1)·π/(4N), and a π rounded to six digits (or π² to five)
// moves every pole off the equiripple placement, so that the ripple inside the band is
// lopsided and exceeds the error reported at the band edge; with tight tolerances (a
// thousandth of a degree) a quarter turn of 1.5708 alone would add a fifth of the reported
// error. The remaining rounded constants only scale the predicted figures and the count.
constexpr double piSquaredCount = 9.869799;   // pole count from a tolerance
constexpr double degreesFromK = 229.183;      // 4·(180/π)·K^N, the tolerance in degrees
constexpr double degreesHalfTurn = 114.592;   // 2·(180/π)
constexpr double nepersToDb = 8.68589;        // 20/ln 10
constexpr double quarterTurn = pi / 2;
constexpr double degreesPerRadian = 180 / pi;
constexpr double capacitor = 1e-8;            // 0.01 µF per stage
constexpr double smallestTerm = 9.999999e-21;
// The band edges the design takes: within them the nome of F1/F2 stays a normal number.
constexpr double lowestFrequency = 1E-06;
constexpr double highestFrequency = 1E+12;

// True when the band's constants and the pole values the table shows are finite.
// The smallest phase error (degrees) the sum of the pole angles can tell from rounding: about
// a thousand times the rounding of thirty angles of up to half a turn each.
constexpr double roundingTolerance = 1e-10;

bool finiteDesign(const PhaseDesign& d) {
    for (double v : {d.r, d.k, d.f, d.q, d.kNome})
        if (!std::isfinite(v)) return false;
    return allFinite(d.p) && allFinite(d.frequencies);
}

std::vector<double> poleRoots(const std::vector<double>& a, double sign) {
    std::vector<design::Complex> roots;
    for (double v : a) roots.emplace_back(sign * v, 0);
    return results::expandRoots(roots, 1);
}

std::string tolLine(double t, double d) {
    return "TOL= " + printedSingle(t) + "DEGREES" + "   DB= " + printedSingle(d);
}

}  // namespace

std::vector<PhaseMessage> checkPhaseSpec(const PhaseSpec& s) {
    std::vector<PhaseMessage> m;
    switch (s.given) {
        case PhaseGiven::Poles:
            if (s.value < 1) m.push_back({"Number Of Poles Must Be One Or Greater", PhaseField::Poles});
            if (s.value > 30) m.push_back({"Too Many Poles", PhaseField::Poles});
            break;
        case PhaseGiven::Tolerance:
            if (s.value < 0.001) m.push_back({"Phase Tolerance Too Tight", PhaseField::Tolerance});
            if (s.value > 10) m.push_back({"Phase Tolerance Too Loose", PhaseField::Tolerance});
            break;
        case PhaseGiven::Rejection:
            if (s.value < 10) m.push_back({"Sideband Tolerance Too Low", PhaseField::Rejection});
            if (s.value > 100) m.push_back({"Sideband Tolerance Too Tight", PhaseField::Rejection});
            break;
    }
    if (!m.empty()) return m;
    if (!(s.f1 > 0)) return {{"Lower Frequency Must Be Greater Than Zero", PhaseField::F1}};
    if (!(s.f2 > s.f1))
        return {{"Upper Frequency Must Be Greater Than Lower Frequency", PhaseField::F2}};
    if (s.f1 < lowestFrequency || s.f1 > highestFrequency)
        return {{"Lower Frequency Must Be Between 1E-06 And 1E+12 Hertz", PhaseField::F1}};
    if (s.f2 > highestFrequency)
        return {{"Upper Frequency Must Be Between 1E-06 And 1E+12 Hertz", PhaseField::F2}};
    return m;
}

double nomeOf(double k) {
    double q0 = 0;
    if (k > 0.7) {
        const double s = std::pow(1 - k * k, 0.25);
        q0 = 0.5 * (1 - s) / (1 + s);
    } else {
        // v = (1 − k²)^(1/4) − 1 by its binomial series to k^24, free of cancellation.
        double v = 0;
        for (int i = 12; i >= 1; --i)
            v = (1 + v) * k * k * (i - 1.25) / i;
        q0 = -v / (4 + 2 * v);
    }
    if (k <= 0.7 && q0 <= 1e-6) return q0;
    return q0 * (1 + 2 * std::pow(q0, 4) + 15 * std::pow(q0, 8));
}

PhaseDesign designPhaseSplitter(const PhaseSpec& spec) {
    PhaseDesign d;
    d.messages = checkPhaseSpec(spec);
    if (!d.messages.empty()) return d;

    int n = spec.given == PhaseGiven::Poles ? static_cast<int>(std::fabs(spec.value) + 0.5) : 0;
    d.r = spec.f2 / spec.f1;
    d.f = std::sqrt(spec.f2 * spec.f1);
    d.f1 = spec.f1;
    d.f2 = spec.f2;
    d.k = 1 / d.r;
    d.q = nomeOf(d.k);
    d.kNome = std::exp(pi * pi / std::log(d.q));
    if (n == 0) {
        double t = spec.value;
        if (spec.given == PhaseGiven::Rejection)
            t = degreesHalfTurn * std::atan(std::exp(-std::fabs(spec.value) / nepersToDb));
        const double nr = std::log(d.q) * std::log(t / degreesFromK) / piSquaredCount;
        n = static_cast<int>(std::floor(nr + 0.999999));
        if (n < 1) n = 1;
    }
    d.n = n;
    const double kn = std::pow(d.kNome, n);
    d.predictedTolerance = degreesFromK * kn;
    d.predictedRejection = nepersToDb * std::log(std::tan(2 * kn));

    // Pole values by the theta-function series (Orchard): p = ±C/S.
    double phi = quarterTurn;
    for (int i = 1; i <= n; ++i) {
        const double sign = (i % 2 == 1) ? 1 : -1;
        const double theta = sign * (2 * i - 1) * pi / (4 * n);
        double c = 0, s = 0;
        for (int m = 0; m <= 20; ++m) {
            const double w = std::pow(d.kNome, m * (m + 1));
            if (w < smallestTerm) break;
            c += w * std::cos((2 * m + 1) * theta);
            s += (m % 2 == 0 ? 1 : -1) * w * std::sin((2 * m + 1) * theta);
        }
        double p = (n % 2 == 0 ? 1 : -1) * c / s;
        phi += 2 * std::atan(std::sqrt(d.k) / p);
        p = std::fabs(p);
        d.p.push_back(p);
        d.frequencies.push_back(p * d.f);
    }
    d.tolerance = degreesPerRadian * phi;
    d.rejection = nepersToDb * std::log(std::tan(phi / 2));
    // Below roundingTolerance the summed pole angles are rounding noise, which may even come
    // out negative (its decibels then have no value): so many poles reach the closed-form
    // figures, which are reported instead.
    if (!(d.tolerance > roundingTolerance)) {
        d.tolerance = d.predictedTolerance;
        d.rejection = d.predictedRejection;
    }

    for (int i = 1; i <= n; ++i) {
        auto& net = (i % 2 == 1) ? d.networkA : d.networkB;
        net.poleNumbers.push_back(i);
        net.a.push_back(twoPiFive * d.p[i - 1]);
    }
    for (auto* net : {&d.networkA, &d.networkB}) {
        net->numerator = poleRoots(net->a, 1);
        net->denominator = poleRoots(net->a, -1);
    }
    if (!finiteDesign(d)) {
        PhaseDesign refused;
        refused.messages.push_back({"The Networks Are Too Large To Compute: Narrow The Band Or "
                                    "Loosen The Tolerance",
                                    PhaseField::F2});
        return refused;
    }
    return d;
}

std::string phaseTable(const PhaseDesign& d) {
    std::string text = tolLine(d.predictedTolerance, d.predictedRejection) + "\n";
    text += "-----    A-NETWORK   --------                 |    -----    B-NETWORK   -------\n";
    text += atColumn("FREQ (HZ)      R (ohms)       C", 42, "FREQ (HZ)      R (ohms)     C") + "\n";
    const auto resistor = [](double f) { return 1 / (twoPiFive * f * capacitor); };
    for (int i = 1; i <= d.n; i += 2) {
        const double fa = d.frequencies[i - 1];
        std::string row = atColumn(atColumn(singleText(fa), 15, singleText(resistor(fa))), 30,
                                   ".01uf");
        if (i < d.n) {
            const double fb = d.frequencies[i];
            row = atColumn(atColumn(atColumn(row, 42, singleText(fb)), 56,
                                    singleText(resistor(fb))),
                           70, ".01uf");
        }
        text += row + "\n";
    }
    text += tolLine(d.tolerance, d.rejection) + "\n";
    return text;
}

std::string networkText(const PhaseNetwork& net, const std::string& name, double f) {
    std::string text = "TRANSFER FUNCTION FOR " + name;
    const auto lines = [&text](const std::vector<double>& coefficients) {
        for (std::size_t i = 0; i < coefficients.size(); ++i)
            text += "\n" + padToColumn(singleText(coefficients[i]), 16) + " S^" +
                    numberText(static_cast<double>(i));
    };
    text += "\nTHE NORMALIZED NUMERATOR COEFFICIENTS ARE";
    lines(net.numerator);
    text += "\nTHE NORMALIZED DENOMINATOR COEFFICIENTS ARE";
    lines(net.denominator);
    text += "\nTHE NORMALIZATION FACTOR IS " + numberText(f);
    return text;
}

workfiles::TransferFunctionFile networkFile(const PhaseNetwork& net, const PhaseSpec& spec,
                                            double f) {
    workfiles::TransferFunctionFile file;
    file.gain = 1;
    file.numerator = net.numerator;
    file.denominator = net.denominator;
    workfiles::TflPoleZeroData pz;
    pz.omegaN = f;
    for (double a : net.a) {
        pz.zeros.emplace_back(a, 0);
        pz.poles.emplace_back(-a, 0);
    }
    pz.lowerFrequency = spec.f1;
    pz.upperFrequency = spec.f2;
    file.poleZero = pz;
    return file;
}

PhaseDesign runPhaseSplitter(const workfiles::WorkFolder& folder, const PhaseSpec& spec) {
    auto d = designPhaseSplitter(spec);
    // Both networks are replaced together; a design that fails empties them, so that no tool
    // goes on with the networks of an earlier design.
    workfiles::FileSet files;
    const auto add = [&](const char* name, const PhaseNetwork& net) {
        files.add(
            folder.resolve(name),
            d.messages.empty()
                ? joinLines(workfiles::formatTransferFunctionFile(networkFile(net, spec, d.f)))
                : std::string());
    };
    add("default1.net", d.networkA);
    add("default2.net", d.networkB);
    folder.commit(files);
    return d;
}

PhaseCurves phaseCurves(const PhaseDesign& d, const std::vector<double>& frequencies) {
    PhaseCurves curves;
    const auto phase = [&d](const PhaseNetwork& net, double hz) {
        const double x = twoPiFive * hz / d.f;
        double sum = 0;
        for (double a : net.a) sum -= 2 * std::atan(x / a);
        return sum * 180 / pi;
    };
    // The sign of the difference at the centre frequency tells which network leads (one
    // network alone, N = 1, lags by exactly 90° there).
    curves.nominal = phase(d.networkA, d.f) - phase(d.networkB, d.f) < 0 ? -90 : 90;
    for (double hz : frequencies) {
        curves.frequency.push_back(hz);
        curves.phaseA.push_back(phase(d.networkA, hz));
        curves.phaseB.push_back(phase(d.networkB, hz));
        curves.difference.push_back(curves.phaseA.back() - curves.phaseB.back());
        curves.error.push_back(curves.difference.back() - curves.nominal);
    }
    return curves;
}

}  // namespace quarnel::core::tools::phase
