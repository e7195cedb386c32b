/*
 * Turns a design into the results-window texts and response arrays. It expands the roots into
 * transfer-function coefficient lists, builds a side-by-side poles/zeros table, and evaluates the
 * frequency response point by point as products of per-root factors. The texts and arrays are
 * collected by analogpz. runResults feeds analogpz either with given inputs or with the design
 * file, report texts and IIR coefficients read from the work folder. For digital designs it also
 * writes the DSP file. designTransferFunction and saveTransferFunctionFile write the same
 * coefficients in the TFL form.
 */
#include "core/results/analogpz.h"

#include <cmath>
#include <limits>

#include "core/common/number_text.h"
#include "core/common/pi.h"
#include "core/common/text_columns.h"
#include "core/common/text_lines.h"
#include "core/design/iir_bilinear.h"
#include "core/results/dsp_iir_file.h"

namespace quarnel::core::results {

using design::Design;

namespace {

// Multiplying ln(magnitude) by this constant gives 20*log10(magnitude) in dB.
constexpr double lnToDb = 8.685889638042577;  // 20/ln 10
constexpr double degreesPerRadian = 180.0 / piTen;
// The first response point is evaluated at this normalised frequency, while its listed frequency
// stays 0.
constexpr double firstPointFrequency = 0.00001;  // normalised; stands in for 0

// A file that cannot be read yields an empty text.
std::string textOf(const workfiles::WorkFolder& folder, const char* name) {
    const auto lines = folder.readLines(name);
    return lines ? joinLines(*lines) : std::string();
}

// One coefficient list under its heading.
std::string coefficientLines(const std::string& heading, const std::vector<double>& values,
                             bool analog, bool doublePrecision) {
    std::string text = heading + "\n";
    for (std::size_t k = 0; k < values.size(); ++k) {
        const double power = static_cast<double>(k);
        std::string line = doublePrecision ? padToColumn(numberText(values[k]), 24)
                                           : padToColumn(singleText(values[k]), 20);
        line += analog ? "  S^" + numberText(power) : "   Z^(-" + numberText(power) + ")";
        text += line + "\n";
    }
    return text;
}

// A list of poles or zeros as table entries: a conjugate pair (real parts and |imaginary
// parts| equal to four decimals, imaginary part not 0) once as "re +/- j im", a real value as
// its real part, any other value as "re + j im" or "re - j im".
std::vector<std::string> rootEntries(const std::vector<Complex>& values, double scale) {
    // key truncates toward zero at four decimals, so an imaginary part of ±0.00009 counts as 0 and
    // the root is listed as real. Only adjacent roots are tested as a pair.
    const auto key = [](double v) { return std::trunc(v * 10000.0); };
    std::vector<std::string> entries;
    for (std::size_t i = 0; i < values.size();) {
        const Complex v = values[i] * scale;
        if (key(v.imag()) == 0) {
            entries.push_back(singleText(v.real()));
            i += 1;
            continue;
        }
        if (i + 1 < values.size()) {
            const Complex w = values[i + 1] * scale;
            if (key(v.real()) == key(w.real()) &&
                key(std::fabs(v.imag())) == key(std::fabs(w.imag()))) {
                entries.push_back(singleText(v.real()) + " +/- j" +
                                  singleText(std::fabs(v.imag())));
                i += 2;
                continue;
            }
        }
        entries.push_back(singleText(v.real()) + (v.imag() < 0 ? " -" : " +") + " j" +
                          singleText(std::fabs(v.imag())));
        i += 1;
    }
    return entries;
}

// Angle in degrees of one factor, its magnitude, and the derivative of the angle with respect
// to the angular frequency (s).
struct Factor {
    double magnitude = 0;
    double angle = 0;
    double angleSlope = 0;
};

// Analog factor (jx − v), x = ω/denorm.
Factor analogFactor(Complex v, double x, double denorm) {
    const double re = -v.real();
    const double im = x - v.imag();
    const double squared = re * re + im * im;
    Factor f;
    f.magnitude = std::sqrt(squared);
    f.angle = std::atan2(im, re) * degreesPerRadian;
    f.angleSlope = squared > 0 ? re / squared / denorm : 0.0;
    return f;
}

// Digital factor (r − e^(−jωT)) of a root r in z^-1.
Factor digitalFactor(Complex r, double omega, double t) {
    const double c = std::cos(omega * t);
    const double s = std::sin(omega * t);
    const double a = r.real() - c;
    const double b = r.imag() + s;
    const double squared = a * a + b * b;
    Factor f;
    f.magnitude = std::sqrt(squared);
    f.angle = std::atan2(b, a) * degreesPerRadian;
    f.angleSlope = squared > 0 ? t * (a * c - b * s) / squared : 0.0;
    return f;
}

struct PointResponse {
    double magnitude = 0;
    double phase = 0;  // degrees, not folded
    double delay = 0;  // seconds
};

// The magnitude is |gain| times the zero-factor magnitudes divided by the pole-factor magnitudes,
// and the phase is the zero angles minus the pole angles. The delay is minus the phase slope, so
// zeros subtract their slopes and poles add theirs. For digital designs ω = x*denorm and T = 1/fs.
PointResponse evaluate(const Design& d, double x) {
    const bool analog = isAnalog(d.kind);
    const double omega = x * d.denorm;
    const double t = analog ? 0.0 : 1.0 / d.fs;
    const auto factor = [&](Complex v) {
        return analog ? analogFactor(v, x, d.denorm) : digitalFactor(v, omega, t);
    };
    PointResponse r;
    r.magnitude = std::fabs(d.gain);
    for (const auto& z : d.zeros) {
        const Factor f = factor(z);
        r.magnitude *= f.magnitude;
        r.phase += f.angle;
        r.delay -= f.angleSlope;
    }
    for (const auto& p : d.poles) {
        const Factor f = factor(p);
        r.magnitude /= f.magnitude;
        r.phase -= f.angle;
        r.delay += f.angleSlope;
    }
    // A negative gain contributes a half turn, because only |gain| enters the magnitude.
    if (d.gain < 0) r.phase += 180.0;
    return r;
}

// fmod keeps the sign of its input. For example, 370 becomes 10, and -190 becomes -190 + 360 =
// 170. Results within 0.0001 degrees of zero are snapped to 0.
double foldPhase(double degrees) {
    double phase = std::fmod(degrees, 360.0);
    if (phase > 180.0) phase -= 360.0;
    if (phase < -180.0) phase += 360.0;
    if (std::fabs(phase) < 0.0001) phase = 0.0;
    return phase;
}

// When this fails, fillResponse leaves the arrays empty and the response table has only its
// heading.
bool evaluable(const Design& d) {
    if (isAnalog(d.kind)) return d.denorm != 0 && std::isfinite(d.denorm);
    return d.fs > 0 && std::isfinite(d.fs) && d.denorm != 0;
}

void fillResponse(const Design& d, ResultsComputation& r) {
    if (!evaluable(d)) return;
    const bool twoEdges = hasTwoEdges(d.band);
    // The axis edge is the upper edge for two-edge bands and the lower edge otherwise.
    const double fe = twoEdges ? d.fh : d.fl;
    for (int k = 1; k <= iecep; ++k) {
        // Point k lies at 2*fe*(k-1)/100. For example, fe = 500 gives steps of 10 Hz.
        const double f = 2.0 * fe * (k - 1) / 100.0;
        const double x = k == 1 ? firstPointFrequency : twoPiTen * f / d.denorm;
        const PointResponse p = evaluate(d, x);
        r.frequency.push_back(f);
        // A zero magnitude becomes negative infinity here, and is replaced further down.
        r.magnitudeDb.push_back(p.magnitude > 0 ? lnToDb * std::log(p.magnitude)
                                                : -std::numeric_limits<double>::infinity());
        r.phase.push_back(foldPhase(p.phase));
        r.groupDelay.push_back(p.delay * 1e6);
    }
    // A zero magnitude is shown 50 dB below its neighbour: the previous point, or for the
    // first point the second one.
    auto& db = r.magnitudeDb;
    // The first point has no previous neighbour, so it copies the second point's level minus 50
    // dB.
    if (std::isinf(db[0]) && std::isfinite(db[1])) db[0] = db[1] - 50.0;
    for (std::size_t k = 1; k < db.size(); ++k) {
        // Replacements chain along the array. For example, [-3, -inf, -inf] becomes [-3, -53,
        // -103].
        if (std::isinf(db[k]) && db[k] < 0) db[k] = db[k - 1] - 50.0;
    }
    // The linear magnitude is recomputed from the adjusted dB array, so replaced points get a
    // small non-zero magnitude.
    for (double level : db)
        r.magnitude.push_back(std::pow(10.0, level / 20.0));
}

std::string responseTable(const ResultsComputation& r) {
    std::string text =
        "FREQUENCY      MAG             MAG(dB)         PHASE       GROUP DELAY(uS)\n";
    for (std::size_t k = 0; k < r.frequency.size(); ++k) {
        // Each value starts at a fixed column: magnitude at 14, dB at 30, phase at 46 and delay at
        // 61. Frequencies are shown to four significant digits.
        std::string line = singleText(roundToFourDigits(r.frequency[k]));
        line = padToColumn(line, 14) + singleText(r.magnitude[k]);
        line = padToColumn(line, 30) + singleText(r.magnitudeDb[k]);
        line = padToColumn(line, 46) + singleText(r.phase[k]);
        line = padToColumn(line, 61) + singleText(r.groupDelay[k]);
        text += line + "\n";
    }
    return text;
}

const std::string& familyReport(int familyCode, const ReportTexts& reports) {
    // Codes 1 to 3 select their report. Every other code, 0 included, falls back to the
    // Butterworth report.
    switch (familyCode) {
        case 1:
            return reports.tcheby;
        case 2:
            return reports.tchebyII;
        case 3:
            return reports.rational;
        default:
            return reports.butter;
    }
}

// The family, the band and how to return from the normalised variable w' to w (rad/s).
std::vector<std::string> denormalisationNote(const Design& d) {
    static const char* const familyNames[] = {" Butterworth", " Tchebyscheff Type I",
                                              " Tchebyscheff Type II", " Elliptic"};
    static const char* const bandNames[] = {" Lowpass", " Bandpass", " Bandstop", " Highpass",
                                            " Approximation"};
    // A family code outside 0..3 is named as Butterworth.
    const int family = d.familyCode >= 0 && d.familyCode <= 3 ? d.familyCode : 0;
    std::vector<std::string> lines = {familyNames[family], bandNames[toCode(d.band)]};
    switch (d.band) {
        case Band::Lowpass:
        case Band::Approximation:
            lines.push_back(" Replace w' with w/" + numberText(d.denorm) + "  to denormalize.");
            break;
        case Band::Highpass:
            lines.push_back(" Replace w' with " + numberText(d.denorm) + "/w" +
                            "  to denormalize.");
            break;
        case Band::Bandpass:
        case Band::Bandstop:
            lines.push_back(" wL =" + numberText(twoPiTen * d.fl));
            lines.push_back(" wu = " + numberText(twoPiTen * d.fh));
            if (d.band == Band::Bandpass) {
                lines.push_back(
                    " Replace w' with (w^2 - (wu * wL) / (w * (wu - wL ) to denormalize.");
                break;
            }
            // The wx value line is left out for inverse Tchebyscheff designs. The replacement and
            // explanation lines still follow.
            if (d.familyCode != toCode(Family::InverseTchebyscheff)) {
                lines.push_back(" wx = " + numberText(d.frequencyScale));
            }
            lines.push_back(
                " Replace w' with (wx * w * (wu - wL)) / (w^2 - (wu * wL) ) to denormalize.");
            lines.push_back(
                " wx is the first frequency in the normalized lowpass that meets the prescribed "
                "stopband loss.");
            break;
    }
    return lines;
}

}  // namespace

ReportTexts readReportTexts(const workfiles::WorkFolder& folder) {
    ReportTexts r;
    r.quad = textOf(folder, design::quadFileName);
    r.butter = textOf(folder, "butter");
    r.tcheby = textOf(folder, "tcheby");
    r.tchebyII = textOf(folder, "tchebyII");
    r.rational = textOf(folder, "rational");
    return r;
}

// The result holds one real coefficient per power, index k being x^k, with gain as the
// highest-power coefficient. Only the real parts are kept.
std::vector<double> expandRoots(const std::vector<Complex>& roots, double gain) {
    std::vector<Complex> c = {Complex(gain, 0.0)};
    for (const auto& root : roots) {
        // Multiply by (x − root): shift up one power, subtract root times the old list.
        c.push_back(Complex(0.0, 0.0));
        // Runs from the top down, so each c[k-1] is read before it is overwritten. For example,
        // gain g and root r give [-r*g, g].
        for (std::size_t k = c.size() - 1; k > 0; --k)
            c[k] = c[k - 1] - root * c[k];
        c[0] = -root * c[0];
    }
    std::vector<double> real;
    for (const auto& v : c)
        real.push_back(v.real());
    return real;
}

// Zero and non-finite values are returned unchanged.
double roundToFourDigits(double value) {
    if (value == 0 || !std::isfinite(value)) return value;
    double m = std::fabs(value);
    int exponent = 0;
    while (m >= 1) {
        m /= 10;
        ++exponent;
    }
    // m now lies in [0.1, 1), and rounding it to four decimals keeps four significant digits. For
    // example, 1234.56 gives m = 0.123456 with exponent 4, which rounds to 0.1235 and then 1235.
    while (m < 0.1) {
        m *= 10;
        --exponent;
    }
    m = std::nearbyint(m * 10000.0) / 10000.0;
    return std::copysign(m * std::pow(10.0, exponent), value);
}

std::string transferFunctionText(const Design& d) {
    const bool analog = isAnalog(d.kind);
    // Designs with 90 or more zeros switch both coefficient lists to double-precision text.
    const bool doublePrecision = d.zeros.size() >= 90;
    return coefficientLines(analog ? "THE NORMALIZED NUMERATOR COEFFICIENTS ARE"
                                   : "THE NUMERATOR COEFFICIENTS ARE",
                            expandRoots(d.zeros, d.gain), analog, doublePrecision) +
           coefficientLines(analog ? "THE NORMALIZED DENOMINATOR COEFFICIENTS ARE"
                                   : "THE DENOMINATOR COEFFICIENTS ARE",
                            expandRoots(d.poles, 1.0), analog, doublePrecision);
}

std::string poleZeroTable(const Design& d) {
    constexpr std::size_t zeroHeadingColumn = 50;  // 0-based: column 51
    constexpr std::size_t zeroColumn = 41;         // 0-based: the second rule's first column
    const bool analog = isAnalog(d.kind);
    const std::string variable = analog ? "" : " of Z^(-1)";
    // Analog roots are stored normalised and are shown multiplied by denorm. Digital roots are
    // shown as stored.
    const double scale = analog ? d.denorm : 1.0;
    std::string text = padToColumn("            Poles " + variable, zeroHeadingColumn) + "Zeros  " +
                       variable + "\n";
    text += "----------------------------------       --------------------------------\n";
    const auto poles = rootEntries(d.poles, scale);
    const auto zeros = rootEntries(d.zeros, scale);
    // The table runs to the longer list. A row without a pole starts the zero entry at the zero
    // column on blank padding.
    for (std::size_t row = 0; row < std::max(poles.size(), zeros.size()); ++row) {
        std::string line = row < poles.size() ? poles[row] : "";
        if (row < zeros.size()) line = padToColumn(line, zeroColumn) + zeros[row];
        text += line + "\n";
    }
    return text;
}

std::string quadraticsText(const Design& d, const ReportTexts& reports) {
    // Digital designs show the quad report unchanged. Analog ones show the family report, ending
    // in a newline, followed by the denormalisation note.
    if (!isAnalog(d.kind)) return reports.quad;
    std::string text = familyReport(d.familyCode, reports);
    if (!text.empty() && text.back() != '\n') text += "\n";
    for (const auto& line : denormalisationNote(d))
        text += line + "\n";
    return text;
}

ResultsComputation analogpz(const Design& design, const ReportTexts& reports) {
    ResultsComputation r;
    r.pstring = transferFunctionText(design);
    r.p1string = poleZeroTable(design);
    // The response arrays must be filled before responseTable reads them.
    fillResponse(design, r);
    r.p4string = responseTable(r);
    r.p5string = quadraticsText(design, reports);
    return r;
}

ReportTexts reportTextsOf(const std::vector<std::pair<std::string, std::string>>& reports) {
    ReportTexts r;
    const std::vector<std::pair<const char*, std::string*>> slots = {
        {design::quadFileName, &r.quad},
        {"butter", &r.butter},
        {"tcheby", &r.tcheby},
        {"tchebyII", &r.tchebyII},
        {"rational", &r.rational}};
    // Names not in slots are ignored, and a repeated name overwrites the earlier text. Each text
    // is normalised through splitLines and joinLines.
    for (const auto& [name, text] : reports) {
        for (const auto& [slotName, slot] : slots)
            if (name == slotName) *slot = joinLines(splitLines(text));
    }
    return r;
}

ResultsRun runResults(const workfiles::WorkFolder& folder, const ResultsInput& input) {
    ResultsRun run;
    // This overload always reports the design as read. The DSP file is written only for the
    // Digital kind.
    run.designRead = true;
    run.design = input.design;
    run.circuit = input.circuit;
    run.results = analogpz(run.design, input.reports);
    if (run.design.kind == Kind::Digital) {
        auto dsp = writeIirDspFile(folder, run.design, input.sections);
        run.dspLines = std::move(dsp.lines);
        run.dspMessages = std::move(dsp.messages);
    }
    return run;
}

ResultsRun runResults(const workfiles::WorkFolder& folder) {
    const auto design = workfiles::readDesignFile(folder);
    // Without a readable design file, the result is a default ResultsRun.
    if (!design) return ResultsRun{};
    const auto coefficients = folder.readLines(design::iirCoefsFileName);
    ResultsInput input;
    input.design = *design;
    input.reports = readReportTexts(folder);
    // A missing coefficient file is parsed as an empty list. For digital designs this is reported
    // ahead of the DSP messages.
    input.sections = design::parseIirCoefs(coefficients.value_or(std::vector<std::string>{}));
    ResultsRun run = runResults(folder, input);
    if (design->kind == Kind::Digital && !coefficients) {
        run.dspMessages.insert(run.dspMessages.begin(), "Cannot read iircoefs");
    }
    return run;
}

workfiles::TransferFunctionFile designTransferFunction(const Design& d) {
    workfiles::TransferFunctionFile file;
    file.digital = !isAnalog(d.kind);
    file.gain = d.gain;
    // The numerator carries the gain, and the denominator's highest-power coefficient is 1. The
    // gain is also stored separately.
    file.numerator = expandRoots(d.zeros, d.gain);
    file.denominator = expandRoots(d.poles, 1.0);
    workfiles::TflPoleZeroData pz;
    pz.omegaN = d.denorm;
    pz.zeros = d.zeros;
    pz.poles = d.poles;
    pz.lowerFrequency = d.fl;
    pz.upperFrequency = d.fh;
    pz.fs = d.fs;
    file.poleZero = pz;
    return file;
}

std::filesystem::path saveTransferFunctionFile(const std::filesystem::path& designName,
                                               const Design& design) {
    std::filesystem::path path = designName;
    // The suffix is appended to the full name, so an existing extension is kept in front of it.
    path += ".TFL";
    workfiles::writeTransferFunctionFile(path, designTransferFunction(design));
    return path;
}

}  // namespace quarnel::core::results
