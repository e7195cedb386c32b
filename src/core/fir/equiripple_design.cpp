#include "core/fir/equiripple_design.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "core/common/number_text.h"
#include "core/common/text_columns.h"
#include "core/fir/fir_handoff.h"

namespace quarnel::core::fir {
namespace {

// Fixed-point scales of the hexadecimal column: words of 32676 (a margin below 32767) per
// unit, shifted 16 bits; with a tap beyond 1 the half scale is used and no column is shown.
constexpr double fullScale = 32676.0;
constexpr double halfScale = 16338.0;
// The report's decibels divide the natural logarithm by 2.302.
constexpr double reportLn10 = 2.302;

std::string hexColumn(double value, double scale) {
    return "=(" + tapHexWord(value, scale) + "H) ";
}

std::string tapText(int index, double value) {
    return "          H(" + numberText(index) + ")=" + numberText(value);
}

bool inputError(const workfiles::EquirippleSpecFile& spec, EquirippleResult& result) {
    const int code = toCode(spec.band);
    std::string message;
    if (spec.taps < minEquirippleTaps || spec.taps > maxEquirippleTaps) {
        message = lengthErrorText;
    } else if (code < 0 || code > 3) {
        message = typeErrorText;
    } else {
        // The grid is laid between the edges; an edge beyond fs/2 (or no usable fs) would
        // lay points without end.
        const bool fourEdges = hasTwoEdges(spec.band);
        const std::vector<double> edges =
            fourEdges ? std::vector<double>{spec.f1, spec.f2, spec.f3, spec.f4}
                      : std::vector<double>{spec.f1, spec.f2};
        bool ok = std::isfinite(spec.fs) && spec.fs > 0;
        for (double f : edges)
            ok = ok && std::isfinite(f) && f >= 0 && f <= spec.fs / 2;
        if (!ok) message = edgeErrorText;
    }
    if (message.empty()) return false;
    result.errorMessage = message;
    result.diagnostics.push_back(message);
    result.report = message;
    return true;
}

}  // namespace

std::vector<double> highpassFromMirroredLowpass(const std::vector<double>& lowpass) {
    const std::size_t n = lowpass.size();
    if (n == 0) return {};
    // (-1)^(k - m) with m = Int((N - 1)/2): the centre tap (odd N) keeps its sign.
    const std::size_t m = (n - 1) / 2;
    std::vector<double> h = lowpass;
    for (std::size_t k = 0; k < n; ++k) {
        if ((k + m) % 2 == 1) h[k] = -h[k];
    }
    return h;
}

EquirippleBands equirippleBands(const workfiles::EquirippleSpecFile& spec) {
    EquirippleBands setup;
    setup.band = spec.band;
    int taps = spec.taps;
    if (spec.band == Band::Bandstop && taps % 2 == 0) {
        ++taps;
        setup.lengthRaised = true;
    }
    double f1 = spec.f1;
    double f2 = spec.f2;
    Band band = spec.band;
    if (band == Band::Highpass) {
        f1 = spec.fs / 2 - spec.f2;
        f2 = spec.fs / 2 - spec.f1;
        band = Band::Lowpass;
        setup.modulate = true;
    }
    const double dp = 1.0 - std::pow(10.0, -std::fabs(spec.ap) / 20.0);
    const double ds = std::pow(10.0, -std::fabs(spec.as) / 20.0);
    const double w = dp / ds;
    const double e2 = f1 / spec.fs;
    const double e3 = f2 / spec.fs;
    setup.problem.taps = taps;
    if (band == Band::Lowpass) {
        setup.problem.bands = {{0.0, e2, 1, 1}, {e3, 0.5, 0, w}};
    } else {
        const double e4 = spec.f3 / spec.fs;
        const double e5 = spec.f4 / spec.fs;
        if (band == Band::Bandpass) {
            setup.problem.bands = {{0.0, e2, 0, w}, {e3, e4, 1, 1}, {e5, 0.5, 0, w}};
        } else {
            setup.problem.bands = {{0.0, e2, 1, 1}, {e3, e4, 0, w}, {e5, 0.5, 1, 1}};
        }
    }
    return setup;
}

EquirippleResult design(const workfiles::EquirippleSpecFile& spec) {
    EquirippleResult result;
    if (inputError(spec, result)) return result;

    const EquirippleBands setup = equirippleBands(spec);
    const int n = setup.problem.taps;
    const std::string br = reportLineBreak;
    std::string& report = result.report;
    if (setup.lengthRaised) report += br + raisedLengthText + numberText(n);

    const RemezSolution solution = remezExchange(setup.problem);
    for (const double deviation : solution.iterationDeviations) {
        // An iteration whose weights could not be levelled has no deviation to show.
        if (std::isfinite(deviation)) report += "DEVIATION = " + numberText(deviation) + br;
    }
    const bool converged = solution.outcome == RemezOutcome::Converged;
    if (!converged) {
        const std::vector<std::string> lines = {
            failureText, "PROBABLE CAUSE IS MACHINE ROUNDING ERROR",
            "NUMBER OF ITERATIONS =" + numberText(solution.iterations),
            "IF THE NUMBER OF ITERATIONS EXCEEDS 3, ",
            " THE DESIGN MAY BE CORRECT, BUT SHOULD BE VERIFIED WITH AN FFT)"};
        for (const auto& line : lines) {
            result.diagnostics.push_back(line);
            report += line + br;
        }
    }
    result.deviation = solution.deviation;
    result.iterations = solution.iterations;
    result.outcome = solution.outcome;

    // The first half as designed; a highpass is the lowpass modulated by (-1)^n.
    const int r = distinctCoefficients(n);
    std::vector<double> h = solution.taps;
    if (setup.modulate) h = highpassFromMirroredLowpass(h);
    bool withinUnity = true;
    for (int j = 0; j < r; ++j)
        withinUnity = withinUnity && std::fabs(solution.taps[j]) <= 1.0;
    const double scale = withinUnity ? fullScale : halfScale;

    report += br + "FINITE IMPULSE RESPONSE (FIR)";
    report += br + "FILTER LENGTH = " + numberText(n);
    report += br + "(****IMPULSE RESPONSE****)";
    if (!setup.modulate) {
        for (int j = 1; j <= r; ++j) {
            const double value = solution.taps[j - 1];
            std::string line = padToColumn(tapText(j - 1, value), 40);
            if (scale == fullScale) line = padToColumn(line + hexColumn(value, scale), 55);
            line += " =H(" + numberText(n - j) + ")";
            report += br + line;
        }
    } else {
        for (int k = 0; k < n; ++k) {
            std::string line = tapText(k, h[k]);
            if (scale == fullScale) line = padToColumn(line, 40) + hexColumn(h[k], scale);
            report += br + line;
        }
    }
    report += br + "  DEVIATION IN DB";
    for (const auto& band : setup.problem.bands) {
        const double ratio = solution.deviation / band.weight + band.desired;
        // A zero deviation has no decibel value; its line is left out.
        if (!(ratio > 0) || !std::isfinite(ratio)) continue;
        const double db = 20.0 * std::log(ratio) / reportLn10;
        result.bandDeviationsDb.push_back(db);
        report += br + numberText(db);
    }

    if (!converged) {
        // The report shows how far the exchange came; the taps are not a design and are
        // neither returned nor handed on.
        result.errorMessage = std::string(failureText) + "\n" +
                              "NUMBER OF ITERATIONS =" + numberText(solution.iterations) + "\n" +
                              failureAdvice;
        return result;
    }
    result.taps = h;
    result.filter = {h, 1.0, spec.fs};
    result.handoff = formatFirHandoff(result.filter);
    return result;
}

EquirippleResult runEquiripple(const workfiles::WorkFolder& folder) {
    const auto lines =
        folder.readLines(workfiles::firSpecName).value_or(std::vector<std::string>{});
    workfiles::EquirippleSpecFile spec = workfiles::parseEquirippleSpec(lines);
    // The reader maps a damaged band code to lowpass; the design reports it instead.
    workfiles::LineReader raw(lines);
    raw.skip(5);
    const double code = raw.number();
    if (!(code >= 0 && code <= 3)) spec.band = static_cast<Band>(-1);
    return runEquiripple(folder, spec);
}

EquirippleResult runEquiripple(const workfiles::WorkFolder& folder,
                               const workfiles::EquirippleSpecFile& spec) {
    EquirippleResult result = design(spec);
    if (result.errorMessage.empty()) {
        result.fileError = writeFirHandoff(folder, result.handoff, result.filter);
    }
    return result;
}

}  // namespace quarnel::core::fir
