/*
 * Designs a linear-phase FIR filter by the window method from a window spec and writes a text
 * report of it. designWindowFir first checks the input and raises an even length to odd where the
 * filter type needs it. It then builds the centre-first half of the ideal response, multiplies it
 * by the matching half of the chosen window, and inverts the spectrum for a highpass or bandstop.
 * Finally it mirrors the half into the full symmetric taps. The Hilbert transformer builds its
 * taps directly instead. runWindowDesign reads the spec from the work folder and writes the
 * handoff only when the design produced no error.
 */
#include "core/fir/window_design.h"

#include <cmath>
#include <stdexcept>

#include "core/common/number_text.h"
#include "core/common/pi.h"
#include "core/common/text_columns.h"
#include "core/fir/fir_report.h"

namespace quarnel::core::fir {
namespace {

// Words of the coefficient listing: 32767 per unit, shifted 16 bits.
constexpr double listingScale = 32767.0;
// The phase reduction keeps the sine's argument at or below 3 pi/2.
constexpr double reductionLimit = 4.712388981;
// Alphas of the generalized Hamming window alpha + (1 - alpha) cos(2 pi x/(N-1)); the report
// prints them as ALPHA.
constexpr double hammingAlpha = 0.54;
constexpr double hanningAlpha = 0.5;

const std::string br = reportLineBreak;

bool isEven(int taps) {
    return taps % 2 == 0;
}

// Count of half-response values counted from the centre: N=7 gives 4 (the centre and three), N=8
// gives 4 on each side.
int halfLength(int taps) {
    return (taps + 1) / 2;
}

// Distance of the half response's index i from the filter's centre.
double centreDistance(int i, int taps) {
    // For even N the centre falls between two taps, so N=8 gives the distances 0.5, 1.5, 2.5, 3.5.
    return i + (isEven(taps) ? 0.5 : 0.0);
}

// Only the first `values` points from the centre are made. At x = (N-1)/2 the cosine is -1, so
// Hamming with N=5 gives 0.54 - 0.46 = 0.08 at the end.
std::vector<double> generalizedHamming(int taps, double alpha, int values) {
    std::vector<double> w(static_cast<std::size_t>(values));
    for (int i = 0; i < values; ++i) {
        const double x = centreDistance(i, taps);
        w[i] = alpha + (1.0 - alpha) * std::cos(twoPiTen * x / (taps - 1));
    }
    return w;
}

// The lowpass's or bandpass's prototype behind a highpass or bandstop.
bool inverted(WindowFilterType type) {
    return type == WindowFilterType::Highpass || type == WindowFilterType::Bandstop;
}

bool twoEdges(WindowFilterType type) {
    return type == WindowFilterType::Bandpass || type == WindowFilterType::Bandstop;
}

std::string windowHeading(FirWindow window) {
    switch (window) {
        case FirWindow::Rectangular:
            return "RECTANGULAR WINDOW-NT= ";
        case FirWindow::Triangular:
            return "TRIANGULAR WINDOW-NT= ";
        case FirWindow::Hamming:
            return "HAMMING WINDOW-NT= ";
        case FirWindow::Hanning:
            return "HANNING WINDOW-NT= ";
        case FirWindow::GeneralizedHamming:
            return "GENERALIZED HAMMING WINDOW-NT= ";
        case FirWindow::Kaiser:
            return "KAISER WINDOW-NT= ";
    }
    return "";
}

// The heading with NT, then the window's parameter line. Kaiser prints the attenuation it was
// given and the beta derived from it.
std::string windowLines(FirWindow window, int taps, double parameter, double beta) {
    std::string text = br + windowHeading(window) + numberText(taps);
    switch (window) {
        case FirWindow::Hamming:
            text += br + "ALPHA= " + numberText(hammingAlpha);
            break;
        case FirWindow::Hanning:
            text += br + "ALPHA= " + numberText(hanningAlpha);
            break;
        case FirWindow::GeneralizedHamming:
            text += br + "ALPHA= " + numberText(parameter);
            break;
        case FirWindow::Kaiser:
            text += br + "ATT= " + numberText(parameter) + "    BETA= " + numberText(beta);
            break;
        case FirWindow::Rectangular:
        case FirWindow::Triangular:
            break;
    }
    return text;
}

// f1 and f2 arrive as fractions of fs, so the product with fs restores Hertz for the report.
std::string designLines(WindowFilterType type, double fs, double f1, double f2) {
    switch (type) {
        case WindowFilterType::Lowpass:
            return br + "LOWPASS FILTER DESIGN " + br + "IDEAL LOWPASS CUTOFF, " +
                   numberText(fs * f1) + " HERTZ";
        case WindowFilterType::Highpass:
            return br + "HIGHPASS FILTER DESIGN" + br + "IDEAL HIGHPASS CUTOFF, " +
                   numberText(fs * f1) + " HERTZ";
        case WindowFilterType::Bandpass:
        case WindowFilterType::Bandstop:
            return br +
                   (type == WindowFilterType::Bandpass ? "BANDPASS FILTER DESIGN"
                                                       : "BANDSTOP FILTER DESIGN") +
                   br + "IDEAL CUTOFF FREQUENCIES, " + numberText(fs * f1) + " HERTZ, " +
                   numberText(fs * f2) + " HERTZ";
        case WindowFilterType::Hilbert:
            return br + "HILBERT TRANSFORM";
    }
    return "";
}

std::string hexColumn(double value) {
    return "=(" + tapHexWord(value, listingScale) + "H) ";
}

// The checks run in this order and only the first failure is returned; an empty string means the
// spec passed. NaN or infinite values fail the isfinite tests.
std::string inputError(const workfiles::WindowSpecFile& spec) {
    if (spec.taps < minWindowTaps || spec.taps > maxWindowTaps)
        return "NT= " + numberText(spec.taps) + " IS OUT OF BOUNDS";
    if (!windowFilterType(spec.bandCode))
        return "FILTER TYPE" + numberText(spec.bandCode) + " IS OUT OF BOUNDS";
    if (!(std::isfinite(spec.fs) && spec.fs > 0))
        return "SAMPLING FREQUENCY" + numberText(spec.fs) + " MUST BE GREATER THAN ZERO";
    if (!std::isfinite(spec.f1) || !std::isfinite(spec.f2) || !std::isfinite(spec.parameter))
        return "CUTOFF FREQUENCIES AND WINDOW PARAMETER MUST BE NUMBERS";
    return {};
}

}  // namespace

// Band codes 0..4 map to the five types; any other code gives nullopt, which inputError reports.
std::optional<WindowFilterType> windowFilterType(int bandCode) {
    switch (bandCode) {
        case 0:
            return WindowFilterType::Lowpass;
        case 1:
            return WindowFilterType::Bandpass;
        case 2:
            return WindowFilterType::Bandstop;
        case 3:
            return WindowFilterType::Highpass;
        case 4:
            return WindowFilterType::Hilbert;
        default:
            return std::nullopt;
    }
}

// Kaiser's beta from the stopband attenuation in dB. For example, att=60 gives 0.1102 * 51.3 =
// 5.653. Below 20.96 dB the result is 0, which makes the Kaiser window rectangular.
double kaiserBeta(double att) {
    if (att > 50.0) return 0.1102 * (att - 8.7);
    if (att >= 20.96) return 0.58417 * std::pow(att - 20.96, 0.4) + 0.07886 * (att - 20.96);
    return 0.0;
}

// Series for I0: the sum of ((x/2)^k/k!)^2. It stops once a squared term drops below 1E-8 of the
// sum, or after 25 terms. For x=0 the first term is 0, so the result is 1.
double besselI0(double x) {
    const double y = x / 2.0;
    double sum = 1.0;
    double term = 1.0;
    for (int k = 1; k <= 25; ++k) {
        term = term * y / k;
        const double sq = term * term;
        sum += sq;
        if (1E-08 * sum - sq > 0) break;
    }
    return sum;
}

// Returns the n half values, indexed from the centre outward. Triangular with N=5 (n=3) gives 1,
// 2/3, 1/3.
std::vector<double> windowValues(FirWindow window, int taps, double parameter) {
    const int n = halfLength(taps);
    switch (window) {
        case FirWindow::Rectangular:
            return std::vector<double>(static_cast<std::size_t>(n), 1.0);
        case FirWindow::Triangular: {
            std::vector<double> w(static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i)
                w[i] = 1.0 - centreDistance(i, taps) / n;
            return w;
        }
        case FirWindow::Hamming:
            return generalizedHamming(taps, hammingAlpha, n);
        case FirWindow::GeneralizedHamming:
            return generalizedHamming(taps, parameter, n);
        case FirWindow::Hanning:
            // The window of two more taps, without its zero end points; NT + 2 has the
            // parity of NT, so the centre distances are those of the filter.
            return generalizedHamming(taps + 2, hanningAlpha, n);
        case FirWindow::Kaiser: {
            const double beta = kaiserBeta(parameter);
            const double scale = besselI0(beta);
            // (N-1)^2, so r = 1 - (2x/(N-1))^2. r is clamped at 0 so that rounding at the ends
            // never reaches sqrt of a negative. Dividing by I0(beta) makes the value 1 at x=0.
            const double span = static_cast<double>(taps - 1) * (taps - 1);
            std::vector<double> w(static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i) {
                const double x = centreDistance(i, taps);
                const double r = 1.0 - 4.0 * x * x / span;
                w[i] = besselI0(beta * std::sqrt(r > 0 ? r : 0.0)) / scale;
            }
            return w;
        }
    }
    return std::vector<double>(static_cast<std::size_t>(n), 1.0);
}

// The ideal response at each centre distance x. A lowpass gives sin(2 pi f1 x)/(pi x). A bandpass
// gives the product 2 cos(pi x(f1+f2)) sin(pi x(f2-f1))/(pi x), which equals the difference of two
// lowpasses. For odd N the centre value is 2 c1. A highpass uses the lowpass at f1 and a bandstop
// uses the bandpass; both are inverted later. For the Hilbert type c1 is 0, so every value is 0.
std::vector<double> idealResponse(WindowFilterType type, int taps, double f1, double f2) {
    const int n = halfLength(taps);
    const int odd = isEven(taps) ? 0 : 1;
    const bool bands = twoEdges(type);
    const double c1 = type == WindowFilterType::Hilbert ? 0.0 : bands ? f2 - f1 : f1;
    std::vector<double> g(static_cast<std::size_t>(n), 0.0);
    if (odd == 1) g[0] = 2.0 * c1;
    for (int i = odd; i < n; ++i) {
        const double c = piTen * centreDistance(i, taps);
        double a = c * c1;
        if (!bands) a *= 2.0;
        // sin(a) with a brought to at most 3 pi/2 in whole turns of the same 2 pi, so that
        // the ten-digit pi of the angle cancels against that of the turn.
        if (a > reductionLimit) a -= std::ceil((a - reductionLimit) / twoPiTen) * twoPiTen;
        g[i] = std::sin(a) / c;
        if (bands) g[i] *= 2.0 * std::cos(c * (f1 + f2));
    }
    return g;
}

// Forms delta minus h on the centre-first half: the centre becomes 1 - h and every other value
// changes sign. This needs a centre tap, which designWindowFir guarantees by making these types
// odd in length.
void spectralInversion(std::vector<double>& half) {
    if (half.empty()) return;
    half[0] = 1.0 - half[0];
    for (std::size_t i = 1; i < half.size(); ++i)
        half[i] = -half[i];
}

// Only odd offsets d from the centre get a tap, window[d]/(n - centre). The sign follows the side,
// so the taps are antisymmetric. All taps are then divided by the absolute value of the summed
// gain, which sets the scale.
std::vector<double> hilbertTaps(int taps, const std::vector<double>& window) {
    const int centre = halfLength(taps) - 1;
    std::vector<double> h(static_cast<std::size_t>(taps), 0.0);
    double gain = 0;
    for (int n = 0; n < taps; ++n) {
        const int d = std::abs(n - centre);
        if (d % 2 == 0 || d >= static_cast<int>(window.size())) continue;
        h[n] = window[d] / (n - centre);
        gain += std::sin(hilbertGainPi * d / 2.0) * std::fabs(h[n]);
    }
    for (double& tap : h)
        tap /= std::fabs(gain);
    return h;
}

// The half is stored centre-first. It is appended reversed, then forward, skipping index 0 for odd
// N so the centre appears once. N=5 with [g0,g1,g2] gives g2 g1 g0 g1 g2; N=4 with [g0,g1] gives
// g1 g0 g0 g1.
std::vector<double> mirroredTaps(const std::vector<double>& half, int taps) {
    std::vector<double> h;
    h.reserve(static_cast<std::size_t>(taps));
    for (std::size_t i = half.size(); i-- > 0;)
        h.push_back(half[i]);
    for (std::size_t i = isEven(taps) ? 0 : 1; i < half.size(); ++i)
        h.push_back(half[i]);
    return h;
}

WindowDesignResult designWindowFir(const workfiles::WindowSpecFile& spec) {
    WindowDesignResult result;
    // On bad input the report is just the message, and no taps are made.
    if (const std::string error = inputError(spec); !error.empty()) {
        result.errorMessage = error;
        result.report = error;
        return result;
    }
    const WindowFilterType type = *windowFilterType(spec.bandCode);
    std::string& report = result.report;

    // A symmetric filter of even length has a zero at fs/2: a highpass, a bandstop and the
    // Hilbert transformer (zero taps at even offsets from a centre tap) need an odd length.
    int nt = spec.taps;
    if (isEven(nt) && (inverted(type) || type == WindowFilterType::Hilbert)) {
        report += br + oddLengthText + br + oddLengthIncreaseText;
        ++nt;
        result.lengthRaised = true;
    }
    if (nt > maxWindowTaps) {
        // One more tap than the analysis transforms: refused rather than cut short.
        result.errorMessage = "NT= " + numberText(nt) + " IS OUT OF BOUNDS";
        result.report += br + result.errorMessage;
        return result;
    }
    result.taps = nt;
    const int n = halfLength(nt);

    // Band edges are normalised to fractions of fs. The Hilbert type ignores f1.
    const double f1 = type == WindowFilterType::Hilbert ? 0.0 : spec.f1 / spec.fs;
    const double f2 = spec.f2 / spec.fs;
    std::vector<double> g = idealResponse(type, nt, f1, f2);

    result.window = windowValues(spec.window1, nt, spec.parameter);
    const std::vector<double>& w = result.window;
    // beta stays at its default unless the window is Kaiser.
    if (spec.window1 == FirWindow::Kaiser) result.beta = kaiserBeta(spec.parameter);
    report += windowLines(spec.window1, nt, spec.parameter, result.beta);
    // The window is applied before any spectral inversion, so a highpass is the delta minus the
    // windowed lowpass.
    for (int i = 0; i < n; ++i)
        g[i] *= w[i];

    report += br + "WINDOW VALUES";
    // The listing runs from the outer end inward: i=1 prints w[n-1] as W(0), paired with W(nt-1).
    for (int i = 1; i <= n; ++i) {
        const std::string value = " W(" + numberText(i - 1) + ")=" + numberText(w[n - i]);
        report += br + padToColumn(value, 32) + " =W(" + numberText(nt - i) + ")";
    }
    report += designLines(type, spec.fs, f1, f2);

    if (type == WindowFilterType::Hilbert) {
        // The Hilbert taps are already full length and antisymmetric, so they are listed one per
        // line without a mirrored column.
        result.coefficients = hilbertTaps(nt, w);
        for (int k = 0; k < nt; ++k) {
            const double v = result.coefficients[k];
            report += br + padToColumn(" H(" + numberText(k) + ")=" + numberText(v), 26) +
                      hexColumn(v);
        }
    } else {
        if (inverted(type)) spectralInversion(g);
        for (int i = 1; i <= n; ++i) {
            const double v = g[n - i];
            std::string line = padToColumn(" H(" + numberText(i - 1) + ")=" + numberText(v), 32);
            line = padToColumn(line + hexColumn(v), 46);
            report += br + line + " =H(" + numberText(nt - i) + ")";
        }
        result.coefficients = mirroredTaps(g, nt);
    }

    // A non-finite tap clears the coefficients and returns with only the error set. The filter and
    // handoff are left unset, so runWindowDesign writes nothing.
    for (const double tap : result.coefficients) {
        if (!std::isfinite(tap)) {
            // An attenuation beyond the Bessel series' reach, for one: no taps to hand on.
            result.errorMessage = "THE WINDOW VALUES OVERFLOW: NO FILTER WAS MADE";
            result.coefficients.clear();
            return result;
        }
    }
    result.filter = {result.coefficients, 1.0, spec.fs};
    result.handoff = formatFirHandoff(result.filter);
    return result;
}

WindowDesignResult runWindowDesign(const workfiles::WorkFolder& folder,
                                   const workfiles::WindowSpecFile& spec) {
    // The handoff is written only after a design without error; a failed write is kept in
    // fileError.
    WindowDesignResult result = designWindowFir(spec);
    if (result.errorMessage.empty()) {
        result.fileError = writeFirHandoff(folder, result.handoff, result.filter);
    }
    return result;
}

WindowDesignResult runWindowDesign(const workfiles::WorkFolder& folder) {
    // A spec file that cannot be read is parsed as an empty list of lines.
    const auto lines =
        folder.readLines(workfiles::firSpecName).value_or(std::vector<std::string>{});
    return runWindowDesign(folder, workfiles::parseWindowSpec(lines));
}

}  // namespace quarnel::core::fir
