/*
 * Turns an analog spec into the written files of a filter design. approximate checks the order,
 * builds the family's normalised lowpass prototype and report, and chooses band edges, using
 * prewarped ones for non-analog kinds. It then orders the poles and zeros, reduces the gain for
 * even rippled orders, transforms to the band and, for non-analog kinds, adds the bilinear
 * sections. The prototype and the band design share one Design frame and differ only in their
 * pole-zero lists and gain. runApproximation stages every file in one FileSet, commits it only
 * when every number formats, then replaces the outcome's values with their written forms.
 */
#include "core/design/approximation.h"

#include <algorithm>
#include <cmath>

#include "core/common/text_lines.h"
#include "core/design/approximation_reports.h"
#include "core/design/band_transforms.h"
#include "core/design/classical_prototypes.h"
#include "core/design/elliptic_prototype.h"
#include "core/design/pole_ordering.h"

namespace quarnel::core::design {

using workfiles::AnalogSpecFile;
using workfiles::PassiveHandoff;

// Dispatches on the family to its prototype builder and report. Only the elliptic builder can
// fail, and then the outcome carries its failure with a default prototype. rippleDb is set for
// every family but Butterworth. stopbandEdge is set only for inverse Tchebyscheff and elliptic.
PrototypeOutcome familyPrototype(const PrototypeRequest& request) {
    PrototypeOutcome outcome;
    FamilyPrototype& result = outcome.prototype;
    const int n = request.n;
    switch (request.family) {
        case Family::Butterworth:
            result.pz = butterworthPrototype(n);
            result.reportName = "butter";
            result.reportLines = butterReport(n);
            break;
        case Family::Tchebyscheff: {
            const auto tcheby = tchebyscheffPrototype(n, request.apDb);
            result.pz = tcheby.pz;
            result.rippleDb = request.apDb;
            result.reportName = "tcheby";
            result.reportLines = tchebyReport(n, tcheby.epsilonSquared);
            break;
        }
        case Family::InverseTchebyscheff: {
            const auto inverse = inverseTchebyscheffPrototype(n, request.apDb, request.asDb);
            result.pz = inverse.pz;
            result.rippleDb = request.apDb;
            result.stopbandEdge = inverse.stopbandEdge;
            result.reportName = "tchebyII";
            result.reportLines = tchebyIIReport(n, inverse.deltaSquared, inverse.stopbandEdge);
            break;
        }
        case Family::Elliptic: {
            const auto elliptic = ellipticPrototype(n, request.apDb, request.asDb);
            if (elliptic.failure) {
                outcome.failure = elliptic.failure;
                return outcome;
            }
            const auto& e = elliptic.prototype;
            result.pz = e.pz;
            result.rippleDb = request.apDb;
            // The elliptic selectivity is stored as the stopband edge, so approximate uses it as
            // the design's frequency scale and as the input to the bandstop scale.
            result.stopbandEdge = e.selectivity;
            result.reportName = "rational";
            result.reportLines = rationalReport(
                {n, e.wo, e.wz, e.b, e.epsilonSquared, e.selectivity, request.passive});
            break;
        }
    }
    return outcome;
}

// For even-order Tchebyscheff or elliptic designs the loss is 10^(ap/20): ap = 1 dB with n = 4
// gives about 1.122. Odd orders and the other families give 1, so dividing by it changes nothing.
double evenOrderPassbandLoss(Family family, int n, double apDb) {
    const bool rippled = family == Family::Tchebyscheff || family == Family::Elliptic;
    return rippled && n % 2 == 0 ? std::pow(10.0, apDb / 20.0) : 1.0;
}

BandEdges analogBandEdges(const AnalogSpecFile& spec) {
    BandEdges edges;
    const bool twoEdges = hasTwoEdges(spec.band);
    // ratio is f2/f1 for two-edge bands and 0 otherwise. denorm is the angular frequency of f1
    // with the ten-digit π, so f1 = 1000 gives 6283.185308.
    edges.ratio = twoEdges ? spec.f2 / spec.f1 : 0.0;
    edges.denorm = 2.0 * piTen * spec.f1;
    return edges;
}

PoleZeroSet transformToBand(const PoleZeroSet& prototype, Band band, double ratio,
                            double bandstopScale) {
    // ratio is used only by the bandpass and bandstop transforms, and bandstopScale only by
    // bandstop. Lowpass and the approximation band return the prototype unchanged.
    switch (band) {
        case Band::Lowpass:
        case Band::Approximation:  // a design file's band only, never approximated
            return prototype;
        case Band::Bandpass:
            return lowpassToBandpass(prototype, ratio);
        case Band::Bandstop:
            return lowpassToBandstop(prototype, ratio, bandstopScale);
        case Band::Highpass:
            return lowpassToHighpass(prototype);
    }
    return prototype;
}

namespace {

// The order limits the main window enforces; a file that breaks them is refused with the
// same texts rather than computed into a degenerate design.
std::optional<std::string> orderFailure(Family family, int n) {
    // Elliptic orders must lie in 3..20 and the others in 1..40. An elliptic order of 2 gives
    // "Filter Order Too Low" and a Butterworth order of 41 gives "Filter Order Too High".
    const bool elliptic = family == Family::Elliptic;
    if (n > (elliptic ? 20 : 40)) return "Filter Order Too High";
    if (n < (elliptic ? 3 : 1)) return "Filter Order Too Low";
    return std::nullopt;
}

// Everything of the design layout except the lists and the gain.
Design designFrame(const AnalogSpecFile& spec, const BandEdges& edges, double frequencyScale) {
    // Edge frequencies and the elliptic attenuations are stored as magnitudes. ap and as are 0 for
    // non-elliptic families, and lowpassF1 is 0 for two-edge bands.
    Design d;
    const bool twoEdges = hasTwoEdges(spec.band);
    const bool elliptic = spec.family == Family::Elliptic;
    d.kind = spec.kind;
    d.band = spec.band;
    d.familyCode = toCode(spec.family);
    d.bandRatio = edges.ratio;
    d.denorm = edges.denorm;
    d.fl = std::abs(spec.f1);
    d.fh = std::abs(spec.f2);
    d.bandFlag = twoEdges ? 1 : 0;
    d.lowpassF1 = twoEdges ? 0.0 : std::abs(spec.f1);
    d.frequencyScale = frequencyScale;
    d.ellipticAp = elliptic ? std::abs(spec.ap) : 0.0;
    d.ellipticAs = elliptic ? std::abs(spec.as) : 0.0;
    d.terminationOrFs = spec.terminationOrFs;
    d.dual1 = spec.dual1;
    return d;
}

// frame is taken by value, so the prototype and the design each get their own copy with only the
// lists and gain replaced.
Design withPoleZeroSet(Design frame, const PoleZeroSet& pz) {
    frame.zeros = pz.zeros;
    frame.poles = pz.poles;
    frame.gain = pz.gain;
    return frame;
}

std::optional<PassiveHandoff> passiveHandoff(const AnalogSpecFile& spec) {
    // Only Butterworth and Tchebyscheff designs get a ladder hand-off. For other families nothing
    // is returned and no hand-off file is added.
    if (spec.family != Family::Butterworth && spec.family != Family::Tchebyscheff) {
        return std::nullopt;
    }
    PassiveHandoff h;
    h.source = spec.terminationOrFs;
    h.load = spec.load;
    const bool tcheby = spec.family == Family::Tchebyscheff;
    h.familyName = tcheby ? "TCHEBYSCHEFF TYPE I" : "BUTTERWORTH";
    switch (spec.band) {
        case Band::Lowpass:
        case Band::Approximation:  // not a ladder band
            // Every band name is eight characters long, so "LOWPASS " keeps its trailing blank.
            h.bandName = "LOWPASS ";
            break;
        case Band::Bandpass:
            h.bandName = "BANDPASS";
            break;
        case Band::Bandstop:
            h.bandName = "BANDSTOP";
            break;
        case Band::Highpass:
            h.bandName = "HIGHPASS";
            break;
    }
    h.dual1 = spec.dual1;
    // The ripple is the magnitude of ap for Tchebyscheff designs and 0 for Butterworth.
    h.rippleDb = tcheby ? std::abs(spec.ap) : 0.0;
    return h;
}

}  // namespace

int typedOrder(double order) {
    // Magnitudes of 1e6 or more, and NaN, are clamped before lround so it cannot overflow. Large
    // positive values become 1000000, while large negative values and NaN become 0, and
    // orderFailure refuses both. Otherwise the value is rounded half away from zero: 4.5 gives 5
    // and -3.2 gives -3.
    if (!(std::abs(order) < 1e6)) return order > 0 ? 1000000 : 0;
    return static_cast<int>(std::lround(order));
}

ApproximationOutcome approximate(const AnalogSpecFile& spec) {
    ApproximationOutcome outcome;
    // ap and as are used as magnitudes, so a negative entry means the same attenuation. The
    // passive flag reaches only the elliptic report.
    const PrototypeRequest request{spec.family, typedOrder(spec.order), std::abs(spec.ap),
                                   std::abs(spec.as), spec.kind == Kind::Passive};
    // The limits are checked before any builder runs, so out-of-range orders never reach the
    // family prototypes.
    if (auto failure = orderFailure(request.family, request.n)) {
        outcome.failure = failure;
        return outcome;
    }

    // 1. Normalised lowpass prototype of the family.
    const auto family = familyPrototype(request);
    if (family.failure) {
        outcome.failure = family.failure;
        return outcome;
    }

    // 2. Band edges; the frequency scale recorded with the design. Digital and
    //    switched-capacitor designs normalise to the prewarped edges of the bilinear transform.
    const bool digital = !isAnalog(spec.kind);
    BandEdges edges = analogBandEdges(spec);
    // For non-analog kinds the analog edges are replaced entirely, so denorm holds the prewarped
    // omegaA rather than 2π·f1.
    if (digital) {
        const auto warped = prewarpEdges(spec);
        edges = {warped.bandRatio, warped.omegaA};
    }
    const double scale = bandstopScale(spec.family, request.n, request.apDb, request.asDb,
                                       family.prototype.stopbandEdge);
    const bool elliptic = spec.family == Family::Elliptic;
    // The frequency scale is the elliptic stopband edge for elliptic designs, the bandstop scale
    // for other bandstop designs, and 0 otherwise.
    const double frequencyScale =
        elliptic ? family.prototype.stopbandEdge : (spec.band == Band::Bandstop ? scale : 0);
    const Design frame = designFrame(spec, edges, frequencyScale);

    // 3. Ordered prototype, its gain giving the passband minimum at zero frequency for even
    //    rippled orders; the prototype file lists its poles highest Q first.
    PoleZeroSet prototype = orderPolesAndZeros(family.prototype.pz);
    const double passbandLoss = evenOrderPassbandLoss(spec.family, request.n, request.apDb);
    // The gain is reduced before the prototype is copied out, so both the prototype file and the
    // band transform use the reduced gain.
    prototype.gain /= passbandLoss;
    outcome.prototype = withPoleZeroSet(frame, prototype);
    // Only the copy written as the prototype file is reversed. prototype itself keeps the order
    // orderPolesAndZeros produced for the band transform.
    std::reverse(outcome.prototype.poles.begin(), outcome.prototype.poles.end());

    // 4. Band transformation and ordering again. Highpass and bandstop restart from gain 1,
    //    so the passband loss is applied to them here, once.
    PoleZeroSet design =
        orderPolesAndZeros(transformToBand(prototype, spec.band, edges.ratio, scale));
    if (spec.band == Band::Highpass || spec.band == Band::Bandstop) {
        design.gain /= passbandLoss;
    }
    outcome.design = withPoleZeroSet(frame, design);

    // 5. Hand-offs and the family report.
    outcome.passive = passiveHandoff(spec);
    // Each report is stored as a file name and its text; the family report's lines are joined with
    // an LF after each line.
    outcome.reports.emplace_back(family.prototype.reportName,
                                 joinLines(family.prototype.reportLines));
    // 6. Digital kinds: bilinear sections ("quad", "iircoefs") and the design in Z^(-1).
    if (digital) {
        // Every non-analog kind gets the quad sections. Only the Digital kind also gets the
        // iircoefs text and keeps the coefficients.
        const auto sections = applyBilinear(spec, outcome.design);
        outcome.reports.emplace_back(quadFileName, sections.quadText);
        if (spec.kind == Kind::Digital) {
            outcome.reports.emplace_back(iirCoefsFileName, sections.iirCoefsText);
            outcome.iirCoefficients = sections.coefficients;
        }
    } else {
        // Analog kinds still get an empty quad file, so when the set is committed it replaces
        // sections left by an earlier non-analog design.
        outcome.reports.emplace_back(quadFileName, "");
    }

    return outcome;
}

ApproximationOutcome runApproximation(const workfiles::WorkFolder& folder) {
    const auto lines = folder.readLines(workfiles::analogSpecName);
    // An unreadable spec file fails with its name. A readable one is parsed and passed to the
    // overload below.
    if (!lines) {
        ApproximationOutcome outcome;
        outcome.failure = std::string("Cannot read ") + workfiles::analogSpecName;
        return outcome;
    }
    return runApproximation(folder, workfiles::parseAnalogSpec(*lines));
}

ApproximationOutcome runApproximation(const workfiles::WorkFolder& folder,
                                      const workfiles::AnalogSpecFile& spec) {
    ApproximationOutcome outcome = approximate(spec);
    // A failed approximation returns before any file is staged, so the folder is left as it was.
    if (outcome.failure) return outcome;
    // The files of one design are replaced together, and only when every number in them is
    // finite: a design that cannot be computed leaves the previous design's files.
    workfiles::FileSet files;
    // Any of the formatters may throw NonFiniteNumberError. Nothing reaches the folder before
    // commit, so a throw here discards the whole set.
    try {
        files.add(folder.resolve(workfiles::prototypeFileName),
                  joinLines(workfiles::formatDesignFile(outcome.prototype)));
        for (const auto& [name, text] : outcome.reports)
            files.add(folder.resolve(name), text);
        if (outcome.passive) {
            files.add(folder.resolve(workfiles::passiveHandoffName),
                      joinLines(workfiles::formatPassiveHandoff(*outcome.passive)));
        }
        files.add(folder.resolve(workfiles::designFileName),
                  joinLines(workfiles::formatDesignFile(outcome.design)));
    } catch (const workfiles::NonFiniteNumberError& e) {
        ApproximationOutcome failed;
        failed.failure = std::string("The design cannot be computed: ") + e.what() +
                         ". Check the band edges, attenuations and terminations.";
        return failed;
    }
    folder.commit(files);
    // What follows works on the design as written, as it would on the files reopened.
    outcome.design = workfiles::asWritten(outcome.design);
    outcome.prototype = workfiles::asWritten(outcome.prototype);
    if (outcome.passive) outcome.passive = workfiles::asWritten(*outcome.passive);
    // The IIR coefficients make the same round trip through their file format, so they equal what
    // formatIirCoefs writes. For analog kinds the list is empty.
    outcome.iirCoefficients = parseIirCoefs(formatIirCoefs(outcome.iirCoefficients));
    return outcome;
}

}  // namespace quarnel::core::design
