/*
 * Designs a passive image-parameter filter (lowpass, highpass, bandpass or bandstop) and writes it
 * as a netlist, a schematic report and a circuit file. checkImageSpec validates the section
 * counts, cut-offs and termination, stopping at the first field error, then checks each notch and
 * turns it into an m value. designImageFilter builds a lowpass chain of arms (terminating halves
 * with terminatingM, constant-k sections, one m-derived section per notch) and maps each arm into
 * the band. It takes the dual of each arm when the first branch is Series. Emitter then numbers
 * the nodes from 2 and writes the elements and schematic lines. The save and run functions act
 * only on a design whose check passed.
 */
#include "core/synthesis/image/image_parameter.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "core/common/number_text.h"
#include "core/common/pi.h"
#include "core/common/text_lines.h"
#include "core/synthesis/netlist.h"

namespace quarnel::core::synthesis::image {
namespace {

using workfiles::UnitSettings;

// Only whole numbers in [lowest, highest] pass: 2.5 fails on the floor test, and NaN fails every
// comparison.
bool wholeCountIn(double value, int lowest, int highest) {
    return value >= lowest && value <= highest && value == std::floor(value);
}

// The band rule a notch must meet, or the message when it does not.
std::optional<std::string> notchPlacement(const ImageSpec& s, double f) {
    // Each rule rejects only the strict side, so a notch exactly at a cut-off passes here and is
    // caught later when its m comes out 0.
    switch (s.band) {
        case Band::Lowpass:
            if (f < s.f1) return "Notch Frequency Must Be Greater Than The Cutoff Frequency ";
            break;
        case Band::Highpass:
            if (f > s.f1) return "Notch Frequency Must Be Less Than The Cutoff Frequency ";
            break;
        case Band::Bandpass:
            // For a bandpass, only a notch strictly inside (f1, f2) is rejected.
            if (s.f1 < f && f < s.f2) return "Notch Frequency Must Be In One Of The Stopbands ";
            break;
        case Band::Bandstop:
            // For a bandstop, a notch outside [f1, f2] is rejected; the edges themselves pass.
            if (f < s.f1 || f > s.f2)
                return "Notch Frequency Must Be Between Lower and Upper Cutoff Frequencies ";
            break;
        case Band::Approximation:
            break;
    }
    return std::nullopt;
}

// The notch's equivalent in the lowpass prototype, Hz. Bandpass: Ω = |f² − fl·fh|/(f·(fh − fl))
// times fl; bandstop its reciprocal times fl. The bandstop centre maps to infinity.
double lowpassEquivalent(const ImageSpec& s, double f) {
    const double fl = s.f1, fh = s.f2;
    switch (s.band) {
        case Band::Highpass:
            // Highpass maps f to f1²/f. For example, f1 = 1000 Hz and a notch at 800 Hz give 1250
            // Hz.
            return s.f1 * s.f1 / f;
        case Band::Bandpass:
            // Example: fl = 1000, fh = 4000 and f = 5000 give |3000·5000/(4e6 − 25e6)| ≈ 0.714, so
            // the equivalent is 1000/0.714 = 1400 Hz.
            return fl / std::fabs((fh - fl) * f / (fh * fl - f * f));
        case Band::Bandstop: {
            const double d = fh * fl - f * f;
            // At f² = fl·fh the divisor is zero. The infinite result gives m = 1 in modulusOf and
            // a note in designImageFilter.
            if (d == 0) return std::numeric_limits<double>::infinity();
            return std::fabs(fl * (fh - fl) * f / d);
        }
        default:
            return f;
    }
}

// m = √(1 − (ref/f')²), ref = fc or fl; 1 for an infinite f'.
double modulusOf(const ImageSpec& s, double equivalent) {
    // An infinite equivalent (the bandstop centre) gives m = 1, which makes the section a
    // constant-k one.
    if (std::isinf(equivalent)) return 1;
    const double ratio = s.f1 / equivalent;
    // Two-edge bands take the absolute value, so an equivalent below fl still yields a real m. For
    // the 1400 Hz example, m = √(1 − 0.510) ≈ 0.700.
    if (hasTwoEdges(s.band)) return std::sqrt(std::fabs(1 - ratio * ratio));
    const double square = 1 - ratio * ratio;
    // One-edge bands clamp m to 0 when the equivalent is at or below f1. A lowpass notch at
    // exactly f1 = 1000 Hz gives ratio 1, so m = 0, and checkImageSpec reports it as an entry
    // error.
    return square > 0 ? std::sqrt(square) : 0;
}

// An arm of the lowpass chain: a series inductance, or a shunt capacitance with (for the
// terminating and m-derived arms) an inductance in series.
struct LowpassArm {
    bool shunt = false;
    double inductance = 0;
    double capacitance = 0;
};

// Returns 2·kt + 2·notches + 3 arms that alternate shunt and series, starting and ending with a
// terminating shunt arm. Two-edge bands pass w = 1, so their chain is a prototype normalised to 1
// rad/s.
std::vector<LowpassArm> lowpassChain(const ImageSpec& s, const std::vector<ImageNotch>& notches,
                                     double w) {
    const double r = s.ro;
    // Example: r = 50 Ω and w = 2π·1000 give l ≈ 0.015915 H and c ≈ 6.366 µF.
    const double l = 2 * r / w;  // full series inductance of a constant-k section
    const double c = 2 / (w * r);
    const double m0 = terminatingM;
    const double c1 = m0 * c / 2;
    // Inductance in series with the terminating half-shunt capacitance c1. It is zero if
    // terminatingM were 1.
    const double l1 = (1 - m0 * m0) * l / (2 * m0);
    std::vector<LowpassArm> arms;
    // h is the right-hand series half of the previous section. Each series arm adds it to the next
    // section's left half, so adjacent halves merge into one inductor.
    double h = m0 * l / 2;  // series half arm carried to the next section
    // The first arm is the input terminating half-shunt; the last arm pushed below mirrors it.
    arms.push_back({true, l1, c1});
    for (int i = 0; i < static_cast<int>(s.kt); ++i) {
        // For a constant-k section, the series arm is l/2 plus the carried half, and the shunt arm
        // is the full c.
        arms.push_back({false, l / 2 + h, 0});
        arms.push_back({true, 0, c});
        h = l / 2;
    }
    for (const auto& notch : notches) {
        const double m = notch.m;
        arms.push_back({false, m * l / 2 + h, 0});
        // An m-derived shunt arm puts (1 − m²)l/(4m) in series with m·c. At m = 1 the inductance
        // is 0, and bandArm then treats the arm as a plain shunt capacitor.
        arms.push_back({true, (1 - m * m) * l / (4 * m), m * c});
        h = m * l / 2;
    }
    // The closing series arm merges the last carried half with the output terminating half m0·l/2.
    arms.push_back({false, m0 * l / 2 + h, 0});
    arms.push_back({true, l1, c1});
    return arms;
}

// An arm of the "Shunt" network in the band. x: inductance, y: capacitance of the lowpass arm.
ImageArm bandArm(Band band, const LowpassArm& a, double w, double b, double p0) {
    // x and y are the prototype element values. w is used only by highpass, while b and p0 are
    // used only by the two-edge bands.
    const double x = a.inductance, y = a.capacitance;
    ImageArm arm;
    if (!a.shunt) {
        switch (band) {
            case Band::Highpass:
                arm.kind = ImageBranch::SeriesC;
                arm.c = 1 / (w * w * x);
                break;
            case Band::Bandpass:
                arm.kind = ImageBranch::SeriesResonator;
                // L·C = (x/b)·(b/(p0·x)) = 1/p0, so every bandpass series resonator resonates at
                // √(w1·w2).
                arm.l = x / b;
                arm.c = b / (p0 * x);
                break;
            case Band::Bandstop:
                arm.kind = ImageBranch::SeriesTank;
                // The bandstop series tank also has L·C = 1/p0, so it blocks at the geometric
                // centre.
                arm.l = x * b / p0;
                arm.c = 1 / (x * b);
                break;
            default:
                arm.kind = ImageBranch::SeriesL;
                arm.l = x;
                break;
        }
        return arm;
    }
    // Any nonzero inductance in the prototype shunt arm selects the series-LC (or four-element)
    // form.
    const bool withInductance = x != 0;
    switch (band) {
        case Band::Highpass:
            arm.kind = withInductance ? ImageBranch::ShuntSeriesLC : ImageBranch::ShuntL;
            // The highpass mapping inverts each element at w: a shunt C becomes L = 1/(w²·C), and
            // a series L becomes C = 1/(w²·L).
            arm.l = 1 / (w * w * y);
            if (withInductance) arm.c = 1 / (w * w * x);
            break;
        case Band::Bandpass:
            if (withInductance) {
                arm.kind = ImageBranch::FourElementShunt;
                arm.ls = x / b;
                arm.cs = b / (p0 * x);
                arm.cp = y / b;
                arm.lp = b / (p0 * y);
            } else {
                arm.kind = ImageBranch::ShuntTank;
                arm.c = y / b;
                arm.l = b / (p0 * y);
            }
            break;
        case Band::Bandstop:
            if (withInductance) {
                arm.kind = ImageBranch::FourElementShunt;
                arm.lp = x * b / p0;
                arm.cp = 1 / (x * b);
                arm.cs = y * b / p0;
                arm.ls = 1 / (y * b);
            } else {
                arm.kind = ImageBranch::ShuntSeriesLC;
                arm.c = y * b / p0;
                arm.l = 1 / (y * b);
            }
            break;
        default:
            // Lowpass and Approximation keep the prototype values unchanged.
            arm.kind = withInductance ? ImageBranch::ShuntSeriesLC : ImageBranch::ShuntC;
            arm.c = y;
            arm.l = x;
            break;
    }
    return arm;
}

// The dual arm at the impedance level r: series ↔ shunt, L ↔ C/r², C ↔ L·r², series ↔
// parallel connection.
ImageArm dualArm(const ImageArm& a, double r) {
    // Example at r = 50 Ω: a 6.366 µF shunt C becomes a 6.366e-6·2500 ≈ 0.015915 H series L, which
    // is the constant-k full series inductance l.
    const double r2 = r * r;
    ImageArm d;
    switch (a.kind) {
        case ImageBranch::SeriesL:
            d.kind = ImageBranch::ShuntC;
            d.c = a.l / r2;
            break;
        case ImageBranch::ShuntC:
            d.kind = ImageBranch::SeriesL;
            d.l = a.c * r2;
            break;
        case ImageBranch::SeriesC:
            d.kind = ImageBranch::ShuntL;
            d.l = a.c * r2;
            break;
        case ImageBranch::ShuntL:
            d.kind = ImageBranch::SeriesC;
            d.c = a.l / r2;
            break;
        case ImageBranch::ShuntSeriesLC:
            d.kind = ImageBranch::SeriesTank;
            d.l = a.c * r2;
            d.c = a.l / r2;
            break;
        case ImageBranch::SeriesTank:
            d.kind = ImageBranch::ShuntSeriesLC;
            d.c = a.l / r2;
            d.l = a.c * r2;
            break;
        case ImageBranch::SeriesResonator:
            d.kind = ImageBranch::ShuntTank;
            d.l = a.c * r2;
            d.c = a.l / r2;
            break;
        case ImageBranch::ShuntTank:
            d.kind = ImageBranch::SeriesResonator;
            d.c = a.l / r2;
            d.l = a.c * r2;
            break;
        case ImageBranch::FourElementShunt:
        case ImageBranch::FourElementSeries:
            // The shunt arm's series pair (Cs, Ls) becomes the series arm's parallel pair and
            // its parallel pair (Lp, Cp) the series pair.
            d.kind = a.kind == ImageBranch::FourElementShunt ? ImageBranch::FourElementSeries
                                                             : ImageBranch::FourElementShunt;
            // Each new value comes from the opposite element of the other pair, scaled by r² for
            // an inductance and by 1/r² for a capacitance.
            d.ls = a.cp * r2;
            d.cs = a.lp / r2;
            d.lp = a.cs * r2;
            d.cp = a.ls / r2;
            break;
    }
    return d;
}

// Writes the arms as netlist records and schematic lines.
class Emitter {
  public:
    // joiner_ = r/1000 (0.05 Ω at 50 Ω) is the resistor that carries the through path past a shunt
    // arm that uses internal nodes.
    Emitter(const UnitSettings& units, double r, std::vector<Element>& elements,
            std::vector<std::string>& report)
        : units_(units), joiner_(r / 1000), elements_(elements), report_(report) {}

    void arm(const ImageArm& a) {
        switch (a.kind) {
            case ImageBranch::SeriesL:
                line("       |                          | ");
                line("       |                          L         L= " + henries(a.l));
                line("       |                          | ");
                // A series arm runs from n_ to a new node, and the chain continues there.
                card(inductor(n_, n_ + 1, a.l, single));
                n_ += 1;
                break;
            case ImageBranch::ShuntC:
                line("       |                          | ");
                line("       |----------C---------------|         C= " + farads(a.c));
                line("       |                          | ");
                // Single-element shunt arms hang from n_ to ground and leave n_ unchanged.
                card(capacitor(n_, groundNode, a.c, single));
                break;
            case ImageBranch::SeriesC:
                line("       |                          | ");
                line("       |                          C         C= " + farads(a.c));
                line("       |                          | ");
                card(capacitor(n_, n_ + 1, a.c, single));
                n_ += 1;
                break;
            case ImageBranch::ShuntL:
                line("       |                          | ");
                line("       |-----------L--------------|         L= " + henries(a.l));
                line("       |                          | ");
                card(inductor(n_, groundNode, a.l, single));
                break;
            case ImageBranch::ShuntSeriesLC:
                line("       |                          |         C= " + farads(a.c));
                line("       |-------L--------C---------|       ");
                line("       |                          |         L= " + henries(a.l));
                card(capacitor(n_, n_ + 1, a.c, single));
                card(inductor(n_ + 1, groundNode, a.l, single));
                // C runs from n_ to n_+1 and L from n_+1 to ground. The joiner links n_ to n_+2,
                // where the chain continues, so the next arm never lands on the internal node.
                card(resistor(n_, n_ + 2, joiner_, single));
                n_ += 2;
                break;
            case ImageBranch::SeriesTank:
                line("       |                          | ");
                line("       |                    --------------");
                line("       |                    |            |  C= " + farads(a.c));
                line("       |                    L            C");
                line("       |                    |            |  L= " + henries(a.l));
                line("       |                    --------------");
                line("       |                          |  ");
                card(inductor(n_, n_ + 1, a.l, single));
                card(capacitor(n_, n_ + 1, a.c, single));
                n_ += 1;
                break;
            case ImageBranch::SeriesResonator:
                line("       |                          | ");
                line("       |                          C          C= " + farads(a.c));
                line("       |                          | ");
                line("       |                          L          L= " + henries(a.l));
                line("       |                          | ");
                card(capacitor(n_, n_ + 1, a.c, single));
                card(inductor(n_ + 1, n_ + 2, a.l, single));
                n_ += 2;
                break;
            case ImageBranch::ShuntTank:
                line("       |                          | ");
                line("       |-----------L--------------|          L= " + henries(a.l));
                line("       |                          | ");
                line("       |-----------C--------------|          C= " + farads(a.c));
                line("       |                          | ");
                card(inductor(n_, groundNode, a.l, single));
                card(capacitor(n_, groundNode, a.c, single));
                break;
            case ImageBranch::FourElementShunt:
                line("       |                          | ");
                line("       |                          |          ");
                line("       |   |---Cp---|             |          Cp= " + farads(a.cp));
                line("       |   |        |             |         ");
                line("       |---|         ---Ls---Cs---|          Ls= " + henries(a.ls));
                line("       |   |        |             |          ");
                line("       |   |---Lp---|             |          Cs= " + farads(a.cs));
                line("       |                          |          ");
                line("       |                          |          Lp= " + henries(a.lp));
                card(capacitor(n_, n_ + 1, a.cs, single));
                card(inductor(n_ + 1, n_ + 2, a.ls, single));
                card(inductor(n_ + 2, groundNode, a.lp, single));
                card(capacitor(n_ + 2, groundNode, a.cp, single));
                // The series pair uses n_+1, the parallel pair hangs from n_+2, and the joiner
                // moves the chain on to n_+3.
                card(resistor(n_, n_ + 3, joiner_, single));
                n_ += 3;
                break;
            case ImageBranch::FourElementSeries:
                line("       |                          | ");
                line("       |                ------------------    Ls= " + henries(a.ls));
                line("       |                |         |       | ");
                line("       |                Ls        |       |   Cp= " + farads(a.cp));
                line("       |                |         Lp      Cp ");
                line("       |                Cs        |       |   Lp= " + henries(a.lp));
                line("       |                |         |       |  ");
                line("       |                ------------------    Cs= " + farads(a.cs));
                line("       |                          |          ");
                // The Ls–Cs branch goes through n_+1 and lies in parallel with Cp and Lp, all
                // between n_ and n_+2.
                card(inductor(n_, n_ + 1, a.ls, single));
                card(capacitor(n_ + 1, n_ + 2, a.cs, single));
                card(capacitor(n_, n_ + 2, a.cp, single));
                card(inductor(n_, n_ + 2, a.lp, single));
                n_ += 2;
                break;
        }
    }

    // The node the next arm attaches to; after the last arm it is the output node for the load
    // resistor.
    int node() const { return n_; }

  private:
    static constexpr ValueForm single = ValueForm::Single;
    void line(const std::string& text) { report_.push_back(text); }
    void card(Element e) { elements_.push_back(std::move(e)); }
    std::string henries(double v) const { return singleText(v * units_.indmul) + units_.indstring; }
    std::string farads(double v) const { return singleText(v * units_.capmul) + units_.capstring; }

    const UnitSettings& units_;
    double joiner_;
    std::vector<Element>& elements_;
    std::vector<std::string>& report_;
    // Starts at 2 because the source resistor runs from node 1 to node 2.
    int n_ = 2;
};

// Lowpass and Approximation both print as LOWPASS.
std::string bandName(Band band) {
    switch (band) {
        case Band::Bandpass:
            return "BANDPASS";
        case Band::Bandstop:
            return "BANDSTOP";
        case Band::Highpass:
            return "HIGHPASS";
        default:
            return "LOWPASS";
    }
}

}  // namespace

// Each field check returns at the first failure, so only one field message appears. Notch checks
// run only when every field passes, and each failing notch adds its own message, numbered from 1.
ImageCheck checkImageSpec(const ImageSpec& s) {
    ImageCheck check;
    auto& msgs = check.messages;
    if (!wholeCountIn(s.kt, 1, maxConstantK)) {
        msgs.push_back({"Incorrect Number of Constant-K Sections", ImageField::KSections});
        return check;
    }
    if (!wholeCountIn(s.mt, 0, maxMDerived)) {
        msgs.push_back({"Incorrect Number of M-Derived Sections", ImageField::MSections});
        return check;
    }
    if (!hasTwoEdges(s.band)) {
        if (!(s.f1 > 0)) {
            msgs.push_back({"Cutoff Frequency Cannot Be Zero Or Less", ImageField::Frequency1});
            return check;
        }
    } else {
        if (!(s.f1 > 0)) {
            msgs.push_back(
                {"Low Frequency Cutoff Cannot Be Zero Or Less", ImageField::Frequency1});
            return check;
        }
        if (!(s.f2 > s.f1)) {
            msgs.push_back({"High Frequency Cutoff Must Be Greater Than Low Frequency Cutoff",
                            ImageField::Frequency2});
            return check;
        }
    }
    if (!(s.ro > 0)) {
        msgs.push_back(
            {"Terminating Resistance Must Be Greater Than Zero", ImageField::Resistance});
        return check;
    }
    const int mt = static_cast<int>(s.mt);
    for (int i = 0; i < mt; ++i) {
        const double f = s.notches[i];
        const ImageMessage mark{"", ImageField::Notch, i + 1};
        if (const auto placement = notchPlacement(s, f)) {
            auto m = mark;
            m.text = *placement;
            msgs.push_back(m);
            continue;
        }
        // A notch at zero or below keeps m = 0 and is reported as an entry error.
        ImageNotch notch{f, 0, 0};
        if (f > 0) {
            notch.lowpassEquivalent = lowpassEquivalent(s, f);
            notch.m = modulusOf(s, notch.lowpassEquivalent);
        }
        // The negated test also rejects a NaN m.
        if (!(notch.m > 0) || !std::isfinite(notch.m)) {
            auto m = mark;
            m.text = "Error in data entry";
            msgs.push_back(m);
            continue;
        }
        check.notches.push_back(notch);
    }
    // Any message empties the notch list, so a failed check never carries notches.
    if (!msgs.empty()) check.notches.clear();
    return check;
}

// A failed check returns a design holding only the check: no arms, circuit, report or order.
ImageDesign designImageFilter(const ImageSpec& s, const UnitSettings& units) {
    ImageDesign d;
    d.check = checkImageSpec(s);
    if (!d.check.ok()) return d;

    // The prototype frequency and the band-transform constants.
    double w = 1, b = 0, p0 = 0;
    // Two-edge bands keep w = 1 and put the scaling into b (the bandwidth in rad/s) and p0 (the
    // square of the centre frequency).
    if (hasTwoEdges(s.band)) {
        const double w1 = twoPiFive * s.f1, w2 = twoPiFive * s.f2;
        b = std::fabs(w1 - w2);
        p0 = w1 * w2;
    } else {
        w = twoPiFive * s.f1;
    }
    for (const auto& lowpass : lowpassChain(s, d.check.notches, w)) {
        const auto arm = bandArm(s.band, lowpass, w, b, p0);
        // When the first branch is Series, every arm is replaced by its dual at ro, so the network
        // starts with a series arm.
        d.arms.push_back(s.firstBranch == FirstBranch::Series ? dualArm(arm, s.ro) : arm);
    }

    d.circuit.comment = ";" + bandName(s.band) + " CONSTANT-K FILTER";
    auto& elements = d.circuit.elements;
    // Source resistor ro from input node 1 to node 2, where Emitter begins.
    elements.push_back(resistor(NetNode::literalNode(1), NetNode::literalNode(2), s.ro,
                                ValueForm::Single));
    d.report = {"", "                  INPUT           "};
    Emitter emit(units, s.ro, elements, d.report);
    for (const auto& arm : d.arms)
        emit.arm(arm);
    d.report.push_back("                  OUTPUT");
    // Load resistor ro from the last chain node to ground.
    elements.push_back(resistor(emit.node(), groundNode, s.ro, ValueForm::Single));
    // The order counts every inductor and capacitor; the source, load and joiner resistors are
    // left out.
    for (const auto& e : elements)
        if (e.kind != ElementKind::Resistor) ++d.order;

    // Notes are indexed by position in the checked notch list, which matches the entered order
    // because any failure empties that list.
    for (std::size_t i = 0; i < d.check.notches.size(); ++i) {
        if (std::isinf(d.check.notches[i].lowpassEquivalent)) {
            d.notes.push_back("The notch of m-derived section " + std::to_string(i + 1) +
                              " lies at the centre frequency, where m = 1: that section is a "
                              "constant-k section.");
        }
    }
    return d;
}

ImageDesign runImageFilter(const workfiles::WorkFolder& folder, const ImageSpec& spec,
                           const UnitSettings& units) {
    auto d = designImageFilter(spec, units);
    // DEFAULT.NET is written only when the check passes; the design is returned either way so its
    // messages can be shown.
    if (d.check.ok())
        folder.writeLines(defaultNetName, defaultNetLines(d.circuit), workfiles::Content::Computed);
    return d;
}

std::string imageCircuitFileText(const ImageSpec& spec, const ImageDesign& design) {
    // The sweep is based on the upper edge for two-edge bands and on the cut-off otherwise.
    const double f = hasTwoEdges(spec.band) ? spec.f2 : spec.f1;
    CirLayout layout;
    layout.title =
        "*  PASSIVE  " + netlistBandText(spec.band) + "  ORDER= " + numberText(design.order);
    // 100 linear points from 2f/100 to trunc(2f); for example, f = 1000 Hz sweeps from 20 to 2000.
    layout.sweep = ".AC LIN  100 " + numberText(2 * f / 100) + " " + numberText(std::trunc(2 * f));
    layout.capacitorShunt = numberText(1e10);
    layout.inductorSeries = "  0.001";  // a blank, then the value text
    layout.probeClose = ")";
    layout.lineEnd = "\r\n";
    return cirTextInLayout(design.circuit.elements, layout);
}

std::filesystem::path saveImageCircuitFile(const std::filesystem::path& path,
                                           const ImageSpec& spec, const ImageDesign& design) {
    // Saving requires a checked design with elements, otherwise std::logic_error is thrown.
    if (!design.check.ok() || design.circuit.elements.empty())
        throw std::logic_error("no image-parameter design to save");
    auto target = path;
    // ".CIR" is added only when there is no extension: "filter" becomes "filter.CIR", while
    // "filter.txt" is kept as it is.
    if (!target.has_extension()) target += ".CIR";
    workfiles::writeTextAt(target, imageCircuitFileText(spec, design),
                           workfiles::Content::Computed);
    return target;
}

}  // namespace quarnel::core::synthesis::image
