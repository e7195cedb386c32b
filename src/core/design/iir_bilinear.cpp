/*
 * Turns an ordered, normalised analog pole-zero design into a cascade of digital sections by the
 * bilinear transform, then rewrites the design itself in Z^(-1). applyBilinear drives the chain:
 * prewarpEdges fixes ωa, fs and e, and formSections pairs poles and zeros into analog sections.
 * assignSectionGains then scales those sections on a frequency grid. bilinearSection and
 * iirCoefficients turn each section into Z^(-1) coefficients, which quadText and formatIirCoefs
 * print. formSections reads the design's poles and zeros in the s domain, so mapToZInverse, which
 * overwrites them in place, has to run last.
 */
#include "core/design/iir_bilinear.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/common/number_text.h"
#include "core/common/text_columns.h"
#include "core/common/text_lines.h"
#include "core/workfiles/work_folder.h"

namespace quarnel::core::design {

using workfiles::AnalogSpecFile;

namespace {

// The numerator of a section without finite zeros: the zeros of the band at the origin
// (highpass: s², bandpass: s) or at infinity (lowpass: 1).
void allPoleNumerator(AnalogSection& s, Band band) {
    switch (band) {
        case Band::Lowpass:
        case Band::Bandstop:
        case Band::Approximation:  // an analog design file's band only
            s.n0 = 1;
            break;
        case Band::Highpass:
            s.n2 = 1;
            break;
        case Band::Bandpass:
            s.n1 = 1;
            break;
    }
}

// (s − z1)(s − z2) of a conjugate zero pair (N1 vanishes for zeros on the jω axis).
void zeroPairNumerator(AnalogSection& s, Complex z1, Complex z2) {
    s.n2 = 1;
    s.n1 = -(z1.real() + z2.real());
    // For a conjugate pair a ± jb this is a·a − b·(−b) = a² + b². For example, zeros ±j2 give n1 =
    // 0 and n0 = 4, that is s² + 4.
    s.n0 = z1.real() * z2.real() - z1.imag() * z2.imag();
}

// The section-gain grid: 99 points from 0.00001 in steps of r/50, then 100.
std::vector<double> gainGrid(double bandRatio) {
    // A single-edge band leaves bandRatio at 0, so the grid falls back to r = 1. With r = 1 it
    // runs 0.00001, 0.02001, … up to 1.96001, then jumps to 100.
    const double r = bandRatio == 0 ? 1.0 : bandRatio;
    std::vector<double> x;
    for (int g = 1; g <= 99; ++g)
        x.push_back(0.00001 + r * (g - 1) / 50.0);
    x.push_back(100.0);
    return x;
}

double largestMagnitude(const std::array<double, 6>& c) {
    double m = 0;
    for (double v : c)
        m = std::max(m, std::fabs(v));
    return m;
}

// One "quad" line: a label at column 1, then two coefficients, each as its single-precision
// value and its 16-bit word, at columns 22/40 and 52/70.
std::string quadLine(const std::string& label, char firstName, double first, char secondName,
                     double second) {
    std::string line = padToColumn(label, 21) + firstName + " = " + printedSingle(first);
    line = padToColumn(line, 39) + " = " + word16Text(first);
    line = padToColumn(line, 51) + secondName + " = " + printedSingle(second);
    return padToColumn(line, 69) + " = " + word16Text(second);
}

}  // namespace

PrewarpedEdges prewarpEdges(Band band, double f1, double f2, double fs) {
    PrewarpedEdges edges;
    edges.fs = fs;
    const double t = 1.0 / fs;
    const double omega1 = twoPiTen * f1;
    // As a worked case, if ω1·T/2 is π/4 the tangent is 1, so omegaA = 2·fs and e = omegaA·T = 2.
    edges.omegaA = 2.0 * fs * std::tan(omega1 * t / 2.0);
    if (hasTwoEdges(band)) {
        const double rho = f2 / f1;
        // The upper edge is scaled from ω1 by ρ = f2/f1 before prewarping. For lowpass and
        // highpass, omegaB and bandRatio stay 0.
        edges.omegaB = 2.0 * fs * std::tan(rho * omega1 * t / 2.0);
        edges.bandRatio = edges.omegaB / edges.omegaA;
    }
    edges.e = edges.omegaA * t;
    return edges;
}

PrewarpedEdges prewarpEdges(const AnalogSpecFile& spec) {
    return prewarpEdges(spec.band, spec.f1, spec.f2, spec.terminationOrFs);
}

std::vector<AnalogSection> formSections(const std::vector<Complex>& poles,
                                        const std::vector<Complex>& zeros, Band band,
                                        Family family) {
    // spec.family is passed in, not design.familyCode, so an elliptic design still counts as
    // having finite zeros here even after applyBilinear rewrites its code.
    const bool allPole = family == Family::Butterworth || family == Family::Tchebyscheff;
    const std::size_t n = poles.size();
    const std::size_t nz = zeros.size();
    std::vector<AnalogSection> sections;
    std::size_t i = 0;  // next pole
    std::size_t j = 0;  // next zero
    while (i < n) {
        AnalogSection s;
        const Complex p = poles[i];
        const bool oneEdge = band == Band::Lowpass || band == Band::Highpass;
        // A real pole only forms a first-order section in lowpass or highpass designs. In bandpass
        // and bandstop designs it is paired with the next pole. The last pole, if left unpaired,
        // always becomes first order.
        if ((p.imag() == 0 && oneEdge) || i + 1 == n) {
            // A real pole: (s − σ), with the band's zero at the origin or at infinity.
            s.order = 1;
            s.d2 = 0;
            s.d1 = 1;
            // A pole at −0.5 gives the denominator s + 0.5.
            s.d0 = -p.real();
            if (band == Band::Highpass) {
                s.n1 = 1;
            } else {
                s.n0 = 1;
            }
            sections.push_back(s);
            i += 1;
            continue;
        }
        const Complex q = poles[i + 1];
        s.d1 = -(p.real() + q.real());
        // For a conjugate pair this is |p|². For two real poles it is their product, so d1 and d0
        // give (s − p)(s − q) in both cases.
        s.d0 = p.real() * q.real() - p.imag() * q.imag();
        const bool zeroPairLeft = j + 1 < nz;
        // The bandpass section whose first pole (1-based) has the index NZ carries the odd
        // prototype's zero at the origin.
        const bool originZeroSection = band == Band::Bandpass && i + 1 == nz;
        // A bandstop design takes zero pairs even for an all-pole family, as long as a whole pair
        // remains. Any other all-pole case, and every section once fewer than two zeros are left,
        // gets the band's all-pole numerator.
        if ((allPole && band != Band::Bandstop) || originZeroSection || !zeroPairLeft) {
            allPoleNumerator(s, band);
        } else {
            zeroPairNumerator(s, zeros[j], zeros[j + 1]);
        }
        sections.push_back(s);
        i += 2;
        // j advances with every second-order section, even one given an all-pole numerator. So the
        // k-th second-order section is matched with zero pair k; first-order sections skip no
        // zeros.
        j += 2;
    }
    return sections;
}

double sectionMagnitude(const AnalogSection& s, double x) {
    // N(jx) = (n0 − n2·x²) + j·n1·x, so its squared magnitude is the sum of these two squares. The
    // same holds for the denominator.
    const double numerator = std::pow(x * s.n1, 2) + std::pow(x * x * s.n2 - s.n0, 2);
    const double denominator = std::pow(x * s.d1, 2) + std::pow(x * x * s.d2 - s.d0, 2);
    return std::sqrt(numerator / denominator);
}

void assignSectionGains(std::vector<AnalogSection>& sections, double bandRatio) {
    const std::vector<double> grid = gainGrid(bandRatio);
    std::vector<double> running(grid.size(), 0.0);  // ln of the cascade magnitude so far
    for (auto& section : sections) {
        double peak = -std::numeric_limits<double>::infinity();
        for (std::size_t g = 0; g < grid.size(); ++g) {
            // Working in logarithms turns the cascade product into a running sum. A grid point on
            // a transmission zero gives −∞, and a later +∞ turns it into NaN. Such points are then
            // left out of the peak.
            running[g] += std::log(sectionMagnitude(section, grid[g]));
            if (!std::isnan(running[g])) peak = std::max(peak, running[g]);
        }
        section.gain = 1.0;
        if (!std::isfinite(peak)) continue;
        // A partial cascade peaking at 4 gets gain 0.25. Subtracting ln 4 from every running value
        // makes this cascade's peak exactly 0, i.e. magnitude 1, before the next section is added.
        section.gain = std::exp(-peak);
        for (double& value : running)
            value -= peak;
    }
}

BilinearSection bilinearSection(const AnalogSection& s, double omegaA, double t) {
    const double w = omegaA;
    BilinearSection b;
    b.order = s.order;
    auto& c = b.coefficients;
    if (s.order == 2) {
        // s/ωa = (2/(ωa·T))·(1 − z^-1)/(1 + z^-1), cleared of (1 + z^-1)²/(ωa²).
        c[0] = w * w * s.n0 - 2 * w * s.n1 / t + 4 * s.n2 / (t * t);
        c[1] = 2 * w * w * s.n0 - 8 * s.n2 / (t * t);
        c[2] = w * w * s.n0 + 2 * w * s.n1 / t + 4 * s.n2 / (t * t);
        c[3] = w * w * s.d0 - 2 * w * s.d1 / t + 4 * s.d2 / (t * t);
        c[4] = 2 * w * w * s.d0 - 8 * s.d2 / (t * t);
        c[5] = w * w * s.d0 + 2 * w * s.d1 / t + 4 * s.d2 / (t * t);
        for (int k = 0; k < 3; ++k)
            c[k] *= s.gain;
    } else {
        // As an example, with n0 = 1, d0 = d1 = 1, gain 1, ωa = 1 and t = 2 this gives {1, 1, 0,
        // 2}. Scaling then yields {0.5, 0.5, 0, 1}.
        c[0] = w * s.n0 - 2 * s.n1 / t;
        c[1] = w * s.n0 + 2 * s.n1 / t;
        c[2] = w * s.d0 - 2 * s.d1 / t;
        c[3] = w * s.d0 + 2 * s.d1 / t;
        c[0] *= s.gain;
        c[1] *= s.gain;
    }
    // Numerator and denominator are divided by the same value, so the response is unchanged. A
    // first-order section's c[4] and c[5] stay 0 and take no part in the largest magnitude.
    const double largest = largestMagnitude(c);
    if (largest > 0) {
        for (double& v : c)
            v /= largest;
    }
    return b;
}

IirCoefficients iirCoefficients(const BilinearSection& b) {
    const auto& c = b.coefficients;
    // Every coefficient is divided by F, the constant term of the denominator, so that term
    // becomes 1. A first-order section maps A to p1, B to p0 and C to d1.
    if (b.order == 2) return {c[0] / c[5], c[1] / c[5], c[2] / c[5], c[3] / c[5], c[4] / c[5]};
    return {0.0, c[0] / c[3], c[1] / c[3], 0.0, c[2] / c[3]};
}

std::string word16Text(double value) {
    // nearbyint uses the current rounding mode, which by default rounds halves to even. For
    // example, 0.5·32767 = 16383.5 becomes 16384.
    const auto word = static_cast<std::int32_t>(std::nearbyint(value * 32767.0));
    std::string hex = hexWord(word);
    // For a negative word, only the last four characters of hexWord's text are kept.
    if (word < 0) hex = hex.substr(hex.size() - 4);
    return hex + "H";
}

std::string quadText(const std::vector<BilinearSection>& sections) {
    std::vector<std::string> lines;
    for (const auto& b : sections) {
        const auto& c = b.coefficients;
        if (b.order == 2) {
            lines.push_back(quadLine("A*Z^(-2)+B*Z^(-1)+C ", 'A', c[0], 'B', c[1]));
            lines.push_back(quadLine("-------------------", 'C', c[2], 'D', c[3]));
            lines.push_back(quadLine("D*Z^(-2)+E*Z^(-1)+F ", 'E', c[4], 'F', c[5]));
        } else {
            lines.push_back(quadLine("A*Z^(-1)+B", 'A', c[0], 'B', c[1]));
            lines.push_back("----------");
            lines.push_back(quadLine("C*Z^(-1)+D", 'C', c[2], 'D', c[3]));
        }
        lines.push_back(" ");
    }
    return joinLines(lines);
}

std::vector<std::string> formatIirCoefs(const std::vector<IirCoefficients>& sections) {
    workfiles::LineWriter w;
    for (const auto& s : sections)
        w.number(s.p2).number(s.p1).number(s.p0).number(s.d2).number(s.d1);
    return w.lines();
}

std::vector<IirCoefficients> parseIirCoefs(const std::vector<std::string>& lines) {
    workfiles::LineReader r(lines);
    std::vector<IirCoefficients> sections;
    // The bound counts lines, so only whole groups of five are read. Values are read in the order
    // formatIirCoefs writes them: P2, P1, P0, D2, D1.
    for (std::size_t k = 0; k + 5 <= lines.size(); k += 5) {
        IirCoefficients s;
        s.p2 = r.number();
        s.p1 = r.number();
        s.p0 = r.number();
        s.d2 = r.number();
        s.d1 = r.number();
        sections.push_back(s);
    }
    return sections;
}

void mapToZInverse(Design& design, double e) {
    const double k = 2.0 / e;
    // The factor (s − v) becomes −(K + v)·(z^-1 − u)/(1 + z^-1), u = (K − v)/(K + v); a
    // conjugate pair contributes |K + v|² to the gain, a real value −(K + v).
    const auto mapValue = [k](Complex& v) {
        const double sigma = v.real();
        const double omega = v.imag();
        const double d = (k + sigma) * (k + sigma) + omega * omega;
        // d is |K + v|². As a worked case, with e = 1 (K = 2) a real pole at −1 gives d = 1 and
        // becomes 3, and the gain is divided by −(2 − 1) = −1.
        v = Complex((k * k - sigma * sigma - omega * omega) / d, 2 * k * omega / d);
        return omega != 0 ? std::sqrt(d) : -(k + sigma);
    };
    for (auto& p : design.poles)
        design.gain /= mapValue(p);
    for (auto& z : design.zeros)
        design.gain *= mapValue(z);
    // Zeros at infinity map to −1 and add nothing to the gain. Padding therefore ends with as many
    // zeros as poles.
    while (design.zeros.size() < design.poles.size())
        design.zeros.emplace_back(-1.0, 0.0);
}

DigitalOutcome applyBilinear(const AnalogSpecFile& spec, Design& design) {
    DigitalOutcome outcome;
    // 1. The digital lines of the design file.
    const PrewarpedEdges edges = prewarpEdges(spec);
    outcome.edges = edges;
    design.bandRatio = edges.bandRatio;
    design.denorm = edges.omegaA;
    design.fs = edges.fs;
    design.warpedTimesT = edges.e;
    design.warpedOmega = edges.omegaA;
    design.warpedUpper = edges.omegaB;
    if (spec.family == Family::Elliptic) design.familyCode = toCode(Family::InverseTchebyscheff);

    // 2. Sections of the normalised analog design and their gains.
    outcome.analogSections = formSections(design.poles, design.zeros, spec.band, spec.family);
    assignSectionGains(outcome.analogSections, design.bandRatio);

    // 3. Bilinear transform of each section and the coefficient files.
    const double t = 1.0 / edges.fs;
    for (const auto& s : outcome.analogSections) {
        outcome.sections.push_back(bilinearSection(s, edges.omegaA, t));
        outcome.coefficients.push_back(iirCoefficients(outcome.sections.back()));
    }
    outcome.quadText = quadText(outcome.sections);
    // quadText is produced for every kind, but the iircoefs text is produced only for a Digital
    // specification.
    if (spec.kind == Kind::Digital)
        outcome.iirCoefsText = joinLines(formatIirCoefs(outcome.coefficients));

    // 4. The design file in the variable Z^(-1).
    mapToZInverse(design, edges.e);
    return outcome;
}

}  // namespace quarnel::core::design
