#include "core/synthesis/passive/butterandtcheb.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/common/engineering_number.h"
#include "core/common/number_text.h"
#include "core/common/text_lines.h"
#include "core/synthesis/passive/ladder_prototype.h"
#include "core/workfiles/write_together.h"

namespace quarnel::core::synthesis::passive {
namespace {

using design::Design;
using workfiles::PassiveHandoff;
using workfiles::UnitSettings;

// Drawing pieces of the text schematic: the source rail on the left, the ladder's main line
// in the middle column, values and section numbers to the right.
const std::string wire = "           |                       |       ";
const std::string wireWide = "           |                       |        ";
const std::string wireNarrow = "           |                       |      ";

// An element of the ladder: values are held in single precision and written so.
Element element(char letter, const NetNode& from, const NetNode& to, double value) {
    switch (letter) {
        case 'L':
            return inductor(from, to, value, ValueForm::Single);
        case 'C':
            return capacitor(from, to, value, ValueForm::Single);
        default:
            return resistor(from, to, value, ValueForm::Single);
    }
}

// The report text and the netlist elements of a ladder being emitted, with marks to cut both
// back to an earlier point (used to take back a capacitor that a later section merges).
class LadderWriter {
  public:
    struct Mark {
        std::size_t reportLength = 0;
        std::size_t elementCount = 0;
    };

    void line(const std::string& text) { report_ += "\r\n" + text; }
    void card(char letter, const NetNode& from, const NetNode& to, double value) {
        elements_.push_back(element(letter, from, to, value));
    }

    Mark mark() const { return {report_.size(), elements_.size()}; }
    void rewind(const Mark& m) {
        report_.resize(m.reportLength);
        elements_.resize(m.elementCount);
    }

    std::string& report() { return report_; }
    std::vector<Element>& elements() { return elements_; }

  private:
    std::string report_;
    std::vector<Element> elements_;
};

struct Emission {
    LadderWriter out;
    UnitSettings units;
    int m = 2;  // node counter: the node the next branch starts at
    double kforward = 1;
    float lastcx1 = 0;         // capacitor of the last plain bandpass shunt resonator
    float cforward = 0;        // negative capacitor left by a K < 1 transform
    LadderWriter::Mark markX;  // before that negative capacitor
    LadderWriter::Mark markY;  // before the last shunt resonator's capacitor

    std::string henries(float value) const {
        return singleText(value * units.indmul) + units.indstring;
    }
    std::string farads(double value) const {
        return singleText(value * units.capmul) + units.capstring;
    }
};

// Element values of one branch at the reference frequency and resistance, before the
// impedance scaling of earlier transforms.
struct Branch {
    SectionCode code = SectionCode::Shunt;
    float c = 0;  // farads (0 when the branch has none)
    float l = 0;  // henries
};

// The lowpass-to-band reactance transformations of one normalised element G. w: reference
// angular frequency (rad/s), r: band-edge ratio f2/f1, rref: reference resistance (ohms).
Branch branchValues(Band band, bool shunt, double g, double w, double r, double rref) {
    Branch b;
    const double bw = (r - 1) * w;  // bandwidth, rad/s; r w² is the squared centre frequency
    switch (band) {
        case Band::Lowpass:
        case Band::Approximation:  // not a ladder band
            if (shunt) {
                b.c = static_cast<float>(g / (rref * w));
            } else {
                b.l = static_cast<float>(g * rref / w);
            }
            b.code = shunt ? SectionCode::Shunt : SectionCode::LowpassSeries;
            break;
        case Band::Highpass:
            if (shunt) {
                b.l = static_cast<float>(rref / (g * w));
            } else {
                b.c = static_cast<float>(1 / (g * rref * w));
            }
            b.code = shunt ? SectionCode::Shunt : SectionCode::HighpassSeries;
            break;
        case Band::Bandpass:
            if (shunt) {  // parallel L and C to ground
                b.c = static_cast<float>(g / (bw * rref));
                b.l = static_cast<float>((r - 1) * rref / (g * r * w));
            } else {  // series L and C
                b.l = static_cast<float>(g * rref / bw);
                b.c = static_cast<float>((r - 1) / (g * rref * r * w));
            }
            b.code = shunt ? SectionCode::Shunt : SectionCode::BandpassSeries;
            break;
        case Band::Bandstop:
            if (shunt) {  // series L and C to ground
                b.c = static_cast<float>(g * (r - 1) / (r * w * rref));
                b.l = static_cast<float>(rref / (g * bw));
            } else {  // parallel L and C in the series arm
                b.c = static_cast<float>(1 / (g * bw * rref));
                b.l = static_cast<float>(g * (r - 1) * rref / (r * w));
            }
            b.code = shunt ? SectionCode::Shunt : SectionCode::BandstopSeries;
            break;
    }
    return b;
}

// Series inductor (lowpass) or capacitor (highpass) between node m and m + 1.
void emitSeries(Emission& e, char letter, float value, const std::string& n) {
    const std::string text = letter == 'L' ? e.henries(value) : e.farads(value);
    const std::string arm = letter == 'L' ? "           |                       L        "
                                          : "           |                       C        ";
    e.out.line(wireWide);
    e.out.line(arm + text + "    Section =" + n);
    e.out.line(wireWide);
    e.out.card(letter, e.m, e.m + 1, value);
    e.m += 1;
}

// Shunt capacitor (lowpass) or inductor (highpass) from node m to ground.
void emitShunt(Emission& e, char letter, float value, const std::string& n) {
    const std::string text = letter == 'L' ? e.henries(value) : e.farads(value);
    const std::string arm = letter == 'L' ? "           |----------L------------|       "
                                          : "           |----------C------------|       ";
    e.out.line(wire);
    e.out.line(arm + text + "     Section =" + n);
    e.out.line(wire);
    e.out.card(letter, e.m, groundNode, value);
}

void emitBandstopSeries(Emission& e, const Branch& b, const std::string& n) {
    e.out.line(wire);
    e.out.line("           |                  |---------|  ");
    e.out.line("           |                  |         |  " + e.farads(b.c));
    e.out.line("           |                  C         L  " + std::string(" Section =") + n);
    e.out.line("           |                  |         |  " + e.henries(b.l));
    e.out.line("           |                  |---------|  ");
    e.out.line(wire);
    e.out.card('C', e.m, e.m + 1, b.c);
    e.out.card('L', e.m, e.m + 1, b.l);
    e.m += 1;
}

// Series L and C to ground from node m. Their middle node is m + 1, so the main line goes on
// at m + 2, joined to m by `joiner` ohms.
void emitBandstopShunt(Emission& e, const Branch& b, const std::string& n, double joiner) {
    e.out.line(wire);
    e.out.line(wire + e.farads(b.c));
    e.out.line("           |-----L-----C-----------|        Section = " + n);
    e.out.line(wire + e.henries(b.l));
    e.out.line(wire);
    e.out.card('C', e.m, e.m + 1, b.c);
    e.out.card('L', e.m + 1, groundNode, b.l);
    e.out.card('R', e.m, e.m + 2, joiner);
    e.m += 2;
}

void emitBandpassSeries(Emission& e, const Branch& b, const std::string& n) {
    e.out.line(wire);
    e.out.line("           |                       L       " + e.henries(b.l));
    e.out.line(wire + "Section =" + n);
    e.out.line("           |                       C       " + e.farads(b.c));
    e.out.line(wire);
    e.out.card('L', e.m, e.m + 1, b.l);
    e.out.card('C', e.m + 1, e.m + 2, b.c);
    e.m += 2;
}

// Parallel L and C from node m to ground. A negative capacitor left by a K < 1 transform just
// before is taken back and added to this capacitor.
void emitBandpassShunt(Emission& e, Branch b, const std::string& n) {
    if (e.cforward != 0) {
        b.c += e.cforward;
        e.out.rewind(e.markX);
    }
    e.out.line(wireNarrow);
    e.out.line("           |----------L------------|      " + e.henries(b.l));
    e.out.line("           |                       |       Section =" + n);
    e.out.card('L', e.m, groundNode, b.l);
    e.markY = e.out.mark();
    e.out.line("           |----------C------------|      " + e.farads(b.c));
    e.out.line("           |                       |             ");
    e.out.card('C', e.m, groundNode, b.c);
    e.lastcx1 = b.c;
}

// K < 1: the series L first, then the transform of C at its far node m + 1.
void emitTransformBelowOne(Emission& e, const Branch& b, double k, const std::string& n) {
    const float shuntIn = static_cast<float>(b.c * (1 - k));
    const float series = static_cast<float>(b.c * k);
    e.kforward *= k;
    e.cforward = static_cast<float>(b.c * k * (k - 1));
    e.out.card('L', e.m, e.m + 1, b.l);
    e.out.card('C', e.m + 1, groundNode, shuntIn);
    e.out.card('C', e.m + 1, e.m + 2, series);
    e.out.line(wire);
    e.out.line("           |                       L       " + e.henries(b.l));
    e.out.line(wire);
    e.out.line("           |-----------C-----------|       " + e.farads(shuntIn));
    e.out.line(wire + "Section =" + n);
    e.out.line("           |                       C       " + e.farads(series));
    e.out.line(wire);
    e.out.line(wire);
    e.markX = e.out.mark();
    e.out.line("           |-----------C-----------|       " + e.farads(e.cforward));
    e.out.card('C', e.m + 2, groundNode, e.cforward);
    e.lastcx1 = 0;
    e.m += 2;
}

// K > 1: the transform of C at node m (its negative shunt merged with the capacitor of a
// shunt resonator just before), then L behind the transform at the lower impedance level.
void emitTransformAboveOne(Emission& e, const Branch& b, double unscaledL, double k,
                           const std::string& n) {
    const float l = static_cast<float>(unscaledL / ((e.kforward * k) * (e.kforward * k)));
    if (e.lastcx1 != 0) e.out.rewind(e.markY);
    const float merged = static_cast<float>(b.c * (1 - k) + e.lastcx1);
    const float series = static_cast<float>(b.c * k);
    const float shuntOut = static_cast<float>(b.c * k * (k - 1));
    e.out.card('C', e.m, groundNode, merged);
    e.out.card('C', e.m, e.m + 1, series);
    e.out.card('C', e.m + 1, groundNode, shuntOut);
    e.out.card('L', e.m + 1, e.m + 2, l);
    e.out.line(wireWide);
    e.out.line("           |-----------C-----------|        " + e.farads(merged));
    e.out.line(wireWide);
    e.out.line("           |                       C        " + e.farads(series));
    e.out.line(wireWide + " Section =" + n);
    e.out.line("           |-----------C-----------|        " + e.farads(shuntOut));
    e.out.line(wireWide);
    e.out.line("           |                       L        " + e.henries(l));
    e.out.line(wireWide);
    e.kforward *= k;
    e.lastcx1 = 0;
    e.cforward = 0;
    e.m += 2;
}

}  // namespace

LadderResult butterandtcheb(const Design& design, const PassiveHandoff& handoff,
                            const UnitSettings& units, const TransformState& state) {
    LadderResult result;
    const int familyCode = design.familyCode;
    if (familyCode != 0 && familyCode != 1) {
        result.failure = "The ladder needs a Butterworth or Tchebyscheff design";
        return result;
    }
    const Family family = familyCode == 0 ? Family::Butterworth : Family::Tchebyscheff;
    const Band band = design.band;
    const bool twoEdges = hasTwoEdges(band);
    result.showWindow = design.kind == Kind::Passive;
    result.state = state;
    if (state.sect >= 1 && state.sect <= maxSections)
        result.state.transformed[state.sect] = state.alt;

    // Comment line and source card.
    const std::string comment = "; PASSIVE " + handoff.familyName + handoff.bandName + " ";
    Emission e;
    e.units = units;
    e.out.card('R', NetNode::literalNode(1), NetNode::literalNode(2),
               handoff.source > 0 ? handoff.source : 0.1);

    // Prototype for the terminations; the bandstop prototype is stretched by its scale.
    const int n = twoEdges ? design.order() / 2 : design.order();
    LadderRequest request;
    request.family = family;
    request.n = n;
    request.rippleDb = handoff.rippleDb;
    request.rsource = handoff.source;
    request.rout = handoff.load;
    request.dual1 = handoff.dual1;
    LadderPrototype prototype = ladderPrototype(request);
    for (const auto& text : prototype.reportLines)
        e.out.line(text);
    if (band == Band::Bandstop) {
        for (double& g : prototype.elements)
            g *= design.frequencyScale;
    }
    const int d = prototype.dual1 == 1 ? 1 : 0;
    const double rout = prototype.rout;
    // The resistor that joins the main line across a bandstop shunt arm stands for a wire: a
    // millionth of the smaller termination keeps it below 0.001 dB of effect even next to the
    // lowest impedances of a ninth-order ladder (an open load must not set its value).
    const double joiner = std::min(prototype.rsource, rout) * 1e-6;

    e.out.line("                     INPUT           SOURCE RESISTANCE = " +
               singleText(prototype.rsource) + " OHMS");

    const double w = design.denorm;
    const double r = design.bandRatio;
    int section = 0;
    for (int k = 1; k <= static_cast<int>(prototype.elements.size()); ++k) {
        const bool shunt = family == Family::Butterworth ? (n - k) % 2 == d : k % 2 == 1 - d;
        Branch b = branchValues(band, shunt, prototype.elements[k - 1], w, r, prototype.rref);
        const double unscaledL = b.l;
        b.c = static_cast<float>(b.c * e.kforward * e.kforward);
        b.l = static_cast<float>(b.l / (e.kforward * e.kforward));
        ++section;
        if (section <= maxSections) result.sectioncode[section] = b.code;
        const std::string sectionText = numberText(section);
        const bool inRange = section <= maxSections;
        float cforwardAfter = 0;

        if (b.code == SectionCode::BandpassSeries && inRange &&
            result.state.transformed[section] == 1) {
            if (section == state.sect) result.state.kvalue[section] = engineeringValue(state.kBox);
            const double kValue = result.state.kvalue[section];
            if (kValue < 1) {
                emitTransformBelowOne(e, b, kValue, sectionText);
                cforwardAfter = e.cforward;
            } else if (kValue > 1) {
                emitTransformAboveOne(e, b, unscaledL, kValue, sectionText);
            } else {
                emitBandpassSeries(e, b, sectionText);  // K = 1 is the plain section
            }
        } else {
            switch (band) {
                case Band::Lowpass:
                case Band::Approximation:  // not a ladder band
                    shunt ? emitShunt(e, 'C', b.c, sectionText)
                          : emitSeries(e, 'L', b.l, sectionText);
                    break;
                case Band::Highpass:
                    shunt ? emitShunt(e, 'L', b.l, sectionText)
                          : emitSeries(e, 'C', b.c, sectionText);
                    break;
                case Band::Bandstop:
                    shunt ? emitBandstopShunt(e, b, sectionText, joiner)
                          : emitBandstopSeries(e, b, sectionText);
                    break;
                case Band::Bandpass:
                    shunt ? emitBandpassShunt(e, b, sectionText)
                          : emitBandpassSeries(e, b, sectionText);
                    break;
            }
        }
        if (!(band == Band::Bandpass && shunt)) e.lastcx1 = 0;
        e.cforward = cforwardAfter;
    }
    result.sections = section;
    result.kforward = e.kforward;

    // Load.
    const double load = rout / (e.kforward * e.kforward);
    e.out.line("                     OUTPUT         LOAD RESISTANCE = " +
               (rout >= infiniteLoad ? std::string(" INFINITE ") : singleText(load)) + " OHMS");
    e.out.card('R', e.m, groundNode, load);

    result.report = std::move(e.out.report());
    result.circuit = {comment, std::move(e.out.elements())};
    result.defaultNet = defaultNetLines(result.circuit);
    if (result.report.find(" -") != std::string::npos) result.message = negativeNumbersMessage;
    return result;
}

namespace {

LadderResult failedLadder(std::string message) {
    LadderResult failed;
    failed.failure = std::move(message);
    return failed;
}

}  // namespace

std::optional<LadderInput> readLadderInput(const workfiles::WorkFolder& folder,
                                           std::string& failure) {
    const auto design = workfiles::readDesignFile(folder, workfiles::designFileName);
    if (!design) {
        failure = std::string("Cannot read ") + workfiles::designFileName;
        return std::nullopt;
    }
    const auto handoffLines = folder.readLines(workfiles::passiveHandoffName);
    if (!handoffLines) {
        failure = std::string("Cannot read ") + workfiles::passiveHandoffName;
        return std::nullopt;
    }
    return LadderInput{*design, workfiles::parsePassiveHandoff(*handoffLines)};
}

LadderResult runButterandtcheb(const workfiles::WorkFolder& folder, const UnitSettings& units,
                               const TransformState& state) {
    std::string failure;
    const auto input = readLadderInput(folder, failure);
    if (!input) return failedLadder(failure);
    return runButterandtcheb(folder, *input, units, state);
}

LadderResult runButterandtcheb(const workfiles::WorkFolder& folder, const LadderInput& input,
                               const UnitSettings& units, const TransformState& state) {
    const auto* design = &input.design;
    if (!isAnalog(design->kind)) {
        // Their design file holds roots in Z^(-1), not the s-plane poles a ladder is made of.
        return failedLadder("A passive ladder is made from analog designs only.");
    }
    LadderResult result = butterandtcheb(*design, input.handoff, units, state);
    if (result.failure) return result;
    if (nonFiniteNumberLine(joinLines(result.defaultNet)) != 0) {
        // Terminations the ladder formulas cannot serve (a zero source with an open load).
        return failedLadder(
            "The ladder cannot be computed for these terminations: its element values are not "
            "finite numbers. Check the source and load resistances.");
    }
    workfiles::writeTogether(folder, [&](const workfiles::WorkFolder& files) {
        DefaultNetFile(files, result.circuit.comment).append(result.circuit.elements);
    });
    return result;
}

std::vector<std::string> reportLines(const std::string& report) {
    std::vector<std::string> lines;
    std::size_t start = report.rfind("\r\n", 0) == 0 ? 2 : 0;
    while (start <= report.size()) {
        const auto end = report.find("\r\n", start);
        lines.push_back(report.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 2;
    }
    if (report.empty()) lines.clear();
    return lines;
}

}  // namespace quarnel::core::synthesis::passive
