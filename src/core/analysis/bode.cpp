/*
 * Computes frequency responses (magnitude, phase, group delay) of analog or digital rational
 * transfer functions, from coefficients or from poles and zeros, over a linear grid of
 * frequencies. validateBodeRequest checks a request before evaluation, and bodeGrid turns the
 * range into angular frequencies. evaluateBode evaluates each point and converts it to reported
 * units and degrees; cascadeBode then multiplies a response point by point with a previous one.
 * bodeDecibels and bodeTable format the result. The file helpers convert between the
 * transfer-function file form and these types, and proposedRange suggests a range from a file's
 * band data.
 */
#include "core/analysis/bode.h"

#include <algorithm>
#include <cmath>

#include "core/common/number_text.h"
#include "core/common/pi.h"
#include "core/common/polynomial.h"
#include "core/common/text_columns.h"

namespace quarnel::core::analysis {

using Complex = std::complex<double>;

namespace {

// 2π of the range ends and of the step (the step's is one digit shorter), and the factor
// that turns a stored angular frequency back into Hz.
constexpr double rangeTwoPi = twoPiTen;
constexpr double stepTwoPi = 6.283185;
constexpr double reportTwoPi = 6.283185;
// The grid point ω = 0 is evaluated just beside it, where ln|H| and the phase are defined.
constexpr double zeroFrequencyStandIn = 0.001;
constexpr double frequencyFloor = 1e-4;  // smaller stored frequencies read 0
constexpr double phaseFloor = 1e-4;      // degrees
// 20/ln 10: the dB of the results window, so that a saved design reads the same here.
constexpr double lnToDb = 8.685889638042577;
constexpr double zeroMagnitudeDrop = 50;     // dB below the neighbour
constexpr double noNeighbourLevel = -400;    // dB, when no point has a finite level
// Rounding slack of the point count: (ωhigh − ωlow)/Δω that falls short of an integer by
// rounding alone still counts it.
constexpr double gridCountSlack = 1e-9;

// The angle of a value: atan2, except that a negative real value reads −π.
double angleOf(Complex v) {
    // atan2 of a +0 imaginary part gives +π, so exact negative reals are pinned to −π; for example
    // −1 then reads −180° rather than +180°.
    if (v.real() < 0 && v.imag() == 0) return -pi;
    return std::atan2(v.imag(), v.real());
}

double wrapDegrees(double phase) {
    // fmod keeps the sign, so the result lies in (−360, 360), and one correction brings it into
    // (−180, 180]: 540 gives 180 and stays, while −190 becomes 170.
    phase = std::fmod(phase, 360.0);
    if (phase > 180.0) phase -= 360.0;
    if (phase <= -180.0) phase += 360.0;
    return phase;
}

// Derivative of the angle of a polynomial factor with respect to ω, given the value and its
// derivative dv/dω; 0 where the value vanishes.
double angleSlope(Complex value, Complex slope) {
    if (value == Complex(0)) return 0;
    // The angle of v is Im(ln v), so its slope is Im(v′/v); an overflowing ratio gives 0 rather
    // than a non-finite delay.
    const Complex ratio = slope / value;
    return std::isfinite(ratio.imag()) ? ratio.imag() : 0.0;
}

double usableOmegaN(double omegaN) {
    // A non-finite or zero ωn would make the normalised x unusable, so 1 is taken instead, which
    // leaves ω unscaled.
    return std::isfinite(omegaN) && omegaN != 0 ? omegaN : 1.0;
}

}  // namespace

ResponsePoint coefficientResponse(const RationalFunction& f, double omega) {
    const bool digital = f.kind == TransferKind::Digital;
    // A digital function without a positive fs gets T = 0, so x = 1 at every ω.
    const double t = digital && f.fs > 0 ? 1.0 / f.fs : 0.0;
    // x = jω, dx/dω = j; or x = e^(−jωT), dx/dω = −jT·x.
    const Complex x = digital ? std::polar(1.0, -omega * t) : Complex(0, omega);
    const Complex dx = digital ? Complex(0, -t) * x : Complex(0, 1);
    const auto n = polynomialValueAndSlope(f.numerator, x);
    const auto d = polynomialValueAndSlope(f.denominator, x);
    ResponsePoint r;
    // A zero denominator value gives an infinite or NaN magnitude; checkBodeResponse looks for
    // such values.
    r.magnitude = std::abs(n.value) / std::abs(d.value);
    r.phase = angleOf(n.value) - angleOf(d.value);
    // Group delay is −d(phase)/dω: the numerator's angle slope minus the denominator's, negated,
    // with each polynomial slope multiplied by dx/dω by the chain rule.
    r.groupDelay = -(angleSlope(n.value, n.slope * dx) - angleSlope(d.value, d.slope * dx));
    return r;
}

ResponsePoint poleZeroResponse(const workfiles::TflPoleZeroData& data, double gain,
                               TransferKind kind, double fs, double omega) {
    const bool digital = kind == TransferKind::Digital;
    const double omegaN = usableOmegaN(data.omegaN);
    const double t = digital && fs > 0 ? 1.0 / fs : 0.0;
    // An analog ω is divided by ωn, with dx/dω = 1/ωn, so the stored poles and zeros are read in
    // those normalised units.
    const Complex x = digital ? std::polar(1.0, -omega * t) : Complex(0, omega / omegaN);
    const Complex dx = digital ? Complex(0, -t) * x : Complex(0, 1.0 / omegaN);
    ResponsePoint r;
    r.magnitude = gain;
    // Each factor (x − root) contributes its length, its angle and the slope of its angle.
    const auto factor = [&](Complex root, double sign) {
        const Complex v = x - root;
        const double length = std::abs(v);
        // Zeros (sign +1) multiply by their distance to x and poles (−1) divide by it, and their
        // angles add or subtract the same way.
        r.magnitude = sign > 0 ? r.magnitude * length : r.magnitude / length;
        r.phase += sign * std::atan2(v.imag(), v.real());
        r.groupDelay -= sign * angleSlope(v, dx);
    };
    for (const auto& z : data.zeros)
        factor(z, 1.0);
    for (const auto& p : data.poles)
        factor(p, -1.0);
    return r;
}

std::optional<BodeMessage> validateBodeRequest(const BodeRequest& q) {
    const bool digital = q.kind == TransferKind::Digital;
    const auto& r = q.range;
    // The order of the checks decides which message and field appear when several inputs are
    // wrong; mixing analog and digital in a cascade is reported first.
    if (q.cascadeWith && *q.cascadeWith != q.kind)
        return BodeMessage{bodeCascadeMixMessage, BodeField::Low};
    if (digital && q.fs <= 0)
        return BodeMessage{"Sampling Frequency Cannot Be Negative Or Zero", BodeField::Fs};
    if (q.numeratorOrder < 0)
        return BodeMessage{"Numerator Order Cannot Be Negative", BodeField::NumeratorOrder};
    if (q.numeratorOrder > bodeMaximumOrder)
        return BodeMessage{"Numerator Order Cannot Be Greater Than 99", BodeField::NumeratorOrder};
    if (q.denominatorOrder < 0)
        return BodeMessage{"Denorder Order Cannot Be Negative", BodeField::DenominatorOrder};
    if (q.denominatorOrder > bodeMaximumOrder)
        return BodeMessage{"Denominator Order Cannot Be Greater Than 99",
                           BodeField::DenominatorOrder};
    if (r.low < 0) return BodeMessage{"Start Frequency Must Be Zero Or Positive", BodeField::Low};
    if (r.low >= r.high)
        return BodeMessage{"High Frequency Limit Must Be Greater Than Low Frequency Starting Point",
                           BodeField::High};
    // An increment of 0 passes and means the bodeGrid default of a hundredth of the range;
    // otherwise (high − low)/bodeMaximumSteps sets the smallest increment accepted.
    if (r.increment > 0 && (r.high - r.low) / bodeMaximumSteps > r.increment)
        return BodeMessage{"Too Many Increments", BodeField::Increment};
    if (r.increment < 0) return BodeMessage{"Increments Must Be Positive", BodeField::Increment};
    return std::nullopt;
}

std::optional<BodeMessage> checkBodeResponse(const BodeResponse& response) {
    // Each value must fit a float, so a point that is finite as a double but beyond float range
    // still fails.
    const auto shown = [](double v) { return std::isfinite(static_cast<float>(v)); };
    for (const auto& p : response.points) {
        if (!shown(p.frequency))
            return BodeMessage{"High Frequency Limit Is Too Large To Show", BodeField::High};
        if (!shown(p.magnitude) || !shown(p.phase) || !shown(p.groupDelay))
            return BodeMessage{"The Response Is Out Of Range: Scale The Numerator Or "
                               "Denominator Coefficients",
                               BodeField::NumeratorOrder};
    }
    return std::nullopt;
}

std::vector<double> bodeGrid(const BodeRange& range) {
    // In rad/s, low 0, high 10 and increment 2 give floor(1 + 5 + slack) = 6 points, 0, 2, …, 10.
    // Increment 0 gives a step of 0.1 and 101 points.
    const double increment = range.increment > 0 ? range.increment : (range.high - range.low) / 100;
    const bool hertz = range.unit == FrequencyUnit::Hertz;
    const double low = hertz ? range.low * rangeTwoPi : range.low;
    const double high = hertz ? range.high * rangeTwoPi : range.high;
    const double step = hertz ? increment * stepTwoPi : increment;
    std::vector<double> grid;
    // A non-positive or NaN step, or an empty range, gives an empty grid.
    if (!(step > 0) || !(high > low)) return grid;
    const double count = std::floor(1.0 + (high - low) / step + gridCountSlack);
    // The validation bounds the count; a range that slips past it is cut, never a huge array.
    const int points = static_cast<int>(std::min(count, double(bodeMaximumSteps + 4)));
    for (int i = 0; i < points; ++i)
        grid.push_back(low + i * step);
    return grid;
}

BodeResponse evaluateBode(const BodeFunction& f, const BodeRange& range) {
    BodeResponse response;
    response.kind = f.function.kind;
    response.unit = range.unit;
    for (const double omega : bodeGrid(range)) {
        const double at = omega == 0 ? zeroFrequencyStandIn : omega;
        ResponsePoint r;
        if (f.poleZero) {
            r = poleZeroResponse(*f.poleZero, f.gain, f.function.kind, f.function.fs, at);
        } else {
            r = coefficientResponse(f.function, at);
            // In coefficient form the gain scales only the magnitude; a negative file gain reaches
            // the phase through phaseCorrection below.
            r.magnitude *= f.gain;
        }
        BodePoint p;
        // Frequencies below frequencyFloor report 0, so the ω = 0 grid point reads 0. In Hertz
        // mode the stored ω is divided back by reportTwoPi.
        p.frequency = omega < frequencyFloor ? 0.0
                      : range.unit == FrequencyUnit::Hertz ? omega / reportTwoPi
                                                           : omega;
        p.magnitude = r.magnitude;
        // Whole turns come off in radians first, so that the ten-digit π of the conversion to
        // degrees cannot turn them into a visible offset.
        p.phase = wrapDegrees(std::remainder(r.phase, 2.0 * pi) * 180.0 / piTen - f.phaseCorrection);
        if (std::fabs(p.phase) < phaseFloor) p.phase = 0;
        // Seconds become microseconds, matching the GROUP DELAY(uS) heading of the table.
        p.groupDelay = r.groupDelay * 1e6;
        response.points.push_back(p);
    }
    return response;
}

BodeResponse cascadeBode(const BodeResponse& previous, const BodeResponse& current) {
    BodeResponse out = current;
    // Only the points both responses share are combined: extra points of current are kept
    // unchanged, and extra points of previous are dropped.
    const std::size_t shared = std::min(previous.points.size(), current.points.size());
    for (std::size_t i = 0; i < shared; ++i) {
        auto& p = out.points[i];
        const auto& q = previous.points[i];
        p.magnitude *= q.magnitude;
        p.groupDelay += q.groupDelay;
        p.phase += q.phase;
        // The sum of two phases in (−180, 180] lies in (−360, 360], so one turn brings it back.
        if (p.phase > 180.0) p.phase -= 360.0;
        if (p.phase <= -180.0) p.phase += 360.0;
    }
    return out;
}

std::vector<double> bodeDecibels(const BodeResponse& response) {
    std::vector<double> db;
    // Zero, negative or non-finite magnitudes become −∞ here and are replaced in the next loop.
    for (const auto& p : response.points)
        db.push_back(p.magnitude > 0 && std::isfinite(p.magnitude) ? lnToDb * std::log(p.magnitude)
                                                                   : -HUGE_VAL);
    const auto finite = [](double v) { return std::isfinite(v); };
    for (std::size_t i = 0; i < db.size(); ++i) {
        if (finite(db[i])) continue;
        // A non-finite level takes 50 dB below the previous point, which may itself have been
        // filled. A leading run takes 50 below the first finite level after it, or −400 if there
        // is none: [−∞, −∞, −10] becomes [−60, −110, −10].
        if (i > 0 && finite(db[i - 1])) {
            db[i] = db[i - 1] - zeroMagnitudeDrop;
            continue;
        }
        const auto next = std::find_if(db.begin() + i, db.end(), finite);
        db[i] = next != db.end() ? *next - zeroMagnitudeDrop : noNeighbourLevel;
    }
    return db;
}

std::string bodeTable(const BodeResponse& response) {
    std::string text = response.unit == FrequencyUnit::Hertz
                           ? "  F             MAG             MAG(DB)        PHASE       GROUP "
                             "DELAY(uS)\n"
                           : "  W             MAG             MAG(DB)        PHASE       GROUP "
                             "DELAY(uS)\n";
    const auto db = bodeDecibels(response);
    for (std::size_t i = 0; i < response.points.size(); ++i) {
        const auto& p = response.points[i];
        // Each field is appended and the line padded to the next fixed column (15, 31, 47, 61)
        // before the next field is added.
        std::string line = padToColumn(singleText(p.frequency), 15);
        line = padToColumn(line + singleText(p.magnitude), 31);
        line = padToColumn(line + singleText(db[i]), 47);
        line = padToColumn(line + singleText(p.phase), 61);
        text += line + singleText(p.groupDelay) + "\n";
    }
    return text;
}

BodeFunction bodeFunctionFromFile(const workfiles::TransferFunctionFile& file) {
    BodeFunction f;
    f.function.kind = file.digital ? TransferKind::Digital : TransferKind::Analog;
    f.function.numerator = file.numerator;
    f.function.denominator = file.denominator;
    // A negative gain is kept as its magnitude plus a 180° correction, which evaluateBode
    // subtracts from the phase.
    f.gain = std::fabs(file.gain);
    f.phaseCorrection = file.gain < 0 ? 180.0 : 0.0;
    if (file.poleZero) {
        f.poleZero = file.poleZero;
        // For a digital pole-zero file, the sampling rate comes from the pole-zero data.
        if (file.digital) f.function.fs = file.poleZero->fs;
    }
    return f;
}

workfiles::TransferFunctionFile bodeCoefficientFile(const RationalFunction& function) {
    workfiles::TransferFunctionFile file;
    file.digital = function.kind == TransferKind::Digital;
    file.gain = 1;
    file.numerator = function.numerator;
    file.denominator = function.denominator;
    return file;
}

std::optional<ProposedRange> proposedRange(const workfiles::TransferFunctionFile& file) {
    if (file.digital) {
        if (!file.poleZero || !(file.poleZero->fs > 0)) return std::nullopt;
        // For digital, the range runs from 0 to half the sampling rate, and fs is returned with
        // it.
        return ProposedRange{0, file.poleZero->fs / 2, file.poleZero->fs};
    }
    if (!file.poleZero) return std::nullopt;
    std::vector<double> bands;
    for (double f : {file.poleZero->lowerFrequency, file.poleZero->upperFrequency})
        if (f > 0 && std::isfinite(f)) bands.push_back(f);
    if (bands.empty()) return std::nullopt;
    // For analog, the range runs from 0 to twice the smallest positive finite band edge: edges
    // 1000 and 3000 give 0 to 2000.
    return ProposedRange{0, 2 * *std::min_element(bands.begin(), bands.end()), std::nullopt};
}

}  // namespace quarnel::core::analysis
