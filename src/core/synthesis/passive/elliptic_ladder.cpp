/*
 * Builds elliptic LC ladders. oddPrototype and evenPrototype compute denormalised element values
 * from the band edges and losses. odd, even and trapLadderCircuit then place those values as a
 * sequence of capacitor and tank positions through an EllipticEmitter, which turns each position
 * into band-transformed netlist cards and a text schematic. The emitter walks one main-line node m
 * from the source card at node 2, numbers the sections, scales each element by the running product
 * of Norton transform factors, and can carry or merge negative shunt tanks between neighbouring
 * positions. finishResult adds the load at R divided by that product squared. runOdd and runEven
 * write the netlist inside one writeTogether call, and runEven also writes the type-C function
 * files there.
 */
#include "core/synthesis/passive/elliptic_ladder.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "core/common/engineering_number.h"
#include "core/common/number_text.h"
#include "core/common/text_lines.h"
#include "core/design/band_transforms.h"
#include "core/design/pole_ordering.h"
#include "core/synthesis/netlist.h"
#include "core/workfiles/design_file.h"
#include "core/workfiles/spec_files.h"
#include "core/workfiles/write_together.h"

namespace quarnel::core::synthesis::passive {
namespace {

using design::Design;
using workfiles::UnitSettings;

// The prototype recursions are tuned to this rounded π (their nome and theta series).
constexpr double prototypePi = 3.1415926;
// exp(x·lnTenOverTen) equals 10^(x/10), so a loss in dB times this constant becomes a power ratio;
// half of it gives a voltage ratio, e.g. 40 dB gives 100.
const double lnTenOverTen = std::log(10.0) / 10;
// The exact π, used for the 2π·f conversions of the frame; the prototype recursions use
// prototypePi instead.
constexpr double pi = std::numbers::pi;

// Joining resistors: fractions of the termination that join the node a shunt branch hangs
// from to the node where the ladder goes on. Each stands for a wire.
struct Joiners {
    // Each joiner defaults to 1e-5 and is multiplied by the frame's termination r at its card, so
    // in a 50-ohm ladder a joiner is 0.5 milliohm.
    double bandstopShunt = 1e-5;       // dual1 0 bandstop capacitor position
    double lowpassTankDual = 1e-5;     // dual1 1 lowpass and highpass tanks
    double highpassTankDual = 1e-5;
    double bandpassTankDual = 1e-5;    // dual1 1 bandpass tank, plain and transformed
    double bandstopTankDual = 1e-5;    // dual1 1 bandstop tank, plain and transformed
    double bandpassKOne = 1e-5;        // dual1 0 bandpass tank transforms
    double bandpassKBelow = 1e-5;
    double bandpassKAbove = 1e-5;
    double bandstopKOne = 1e-5;        // dual1 0 bandstop tank transform
};

// Band quantities of one run, built once by frameOf from the design and read by the emitter at
// every position.
struct LadderFrame {
    Band band = Band::Lowpass;
    // 0 places prototype capacitors as shunt branches and tanks as series-arm tanks; 1 places
    // their duals, series elements and L-C branches to ground.
    int dual1 = 0;
    double r = 50;   // termination, ohms
    double w1 = 0;   // reference angular frequency, rad/s (file value)
    double wf1 = 0;  // 2π f1, rad/s
    double wc = 0;   // 2π fc, rad/s
    double bw = 0;   // (r - 1) w1, rad/s
    double w0sq = 0; // r w1²
    double g = 1;    // stopband scale of the bandstop kinds
    Joiners joiners;
};

// Single precision, as the elements are held and written.
double single(double value) {
    // Rounds through float, so the values printed in the report match those written in single form
    // to the netlist.
    return static_cast<double>(static_cast<float>(value));
}

// Product over sum: two inductances in parallel. It also handles one negative term, as the carried
// and merged Norton tanks have; e.g. 1e-3 and -4e-3 give 1.333e-3.
double parallel(double a, double b) {
    return a * b / (a + b);
}

// Emits one ladder position per call. Each call takes the next section number, appends schematic
// lines to the report and cards to the element list, and moves m to where the next position
// starts. The emitter holds references to the frame, units, state and result, so it must not
// outlive them, and it writes section codes and K values into that result while it runs.
class EllipticEmitter {
  public:
    EllipticEmitter(const LadderFrame& frame, const UnitSettings& units,
                    const TransformState& state, LadderResult& result)
        : f_(frame), units_(units), state_(state), result_(result) {}

    // Main-line node where the next position starts. It begins at 2 because the caller's source
    // resistor joins nodes 1 and 2, and finishResult hangs the load from its final value.
    int m = 2;
    // Product of the K factors of the transforms emitted so far. Each later inductor is divided by
    // its square and each capacitor multiplied by it, which lowers the impedance level by
    // kforward² while leaving every L·C product, and so every resonance, unchanged.
    double kforward = 1;

    // Each line, the first included, is preceded by CR LF, so a non-empty report starts with CR
    // LF.
    void line(const std::string& text) { report_ += "\r\n" + text; }
    std::string& report() { return report_; }
    std::vector<Element>& elements() { return elements_; }
    // Number of positions emitted; it can exceed maxSections, while section codes and transform
    // flags exist only for sections 1..maxSections.
    int sections() const { return section_; }

    // Capacitor position of value c (farads, lowpass prototype). `dual` chooses the kind: the
    // design's dual1, or the opposite one for the closing element of a type-C ladder.
    void capacitorPosition(double c, int dual) {
        const double k2 = kforward * kforward;
        const double r2 = f_.r * f_.r;
        // The section number is taken first so the labels and setCode below refer to this
        // position.
        const std::string n = nextSection();
        // dual 0 hangs a branch to ground at node m; the main line stays at m, except after the
        // bandstop branch.
        if (dual == 0) {
            switch (f_.band) {
                case Band::Lowpass:
                case Band::Approximation:  // not a ladder band
                {
                    const double cv = single(c * k2);
                    card('C', m, groundNode, cv);
                    shuntLines('C', cv, n);
                    break;
                }
                case Band::Highpass: {
                    // Lowpass-to-highpass: the shunt capacitor c becomes the shunt inductor
                    // 1/(wc²·c).
                    const double lv = single(1 / (f_.wc * f_.wc * c) / k2);
                    card('L', m, groundNode, lv);
                    shuntLines('L', lv, n);
                    break;
                }
                case Band::Bandpass: {
                    // Shunt resonator with lv·cv = 1/w0sq, e.g. w0sq = 4e8 resonates at 2e4 rad/s;
                    // the K² factors cancel in the product.
                    double lv = f_.bw / (f_.wf1 * c * f_.w0sq) / k2;
                    double cv = f_.wf1 * c / f_.bw * k2;
                    // A negative tank left by a K < 1 transform on the previous pair is absorbed
                    // here: capacitances add and inductances combine in parallel. The carried
                    // values are added as stored, without this position's K² factor.
                    if (carryover_) {
                        cv += carryoverc_;
                        lv = parallel(lv, carryoverl_);
                        carryover_ = false;
                    }
                    // Rounding comes after the merge, so the merged sum is the value written.
                    lv = single(lv);
                    cv = single(cv);
                    // Marks the report length, element count and section before this resonator is
                    // written, so a following K > 1 pair can cut it back out and re-emit it
                    // merged; lx_ and cx_ keep its values for that merge.
                    shuntMark_ = {report_.size(), elements_.size(), section_};
                    lx_ = lv;
                    cx_ = cv;
                    shuntResonatorLines(lv, cv, n);
                    card('L', m, groundNode, lv);
                    card('C', m, groundNode, cv);
                    break;
                }
                case Band::Bandstop: {
                    // Bandstop shunt branch: a series L-C to ground with lv·cv = 1/w0sq; x carries
                    // the stopband scale g.
                    const double x = f_.wf1 * f_.g * f_.bw * c;
                    const double lv = single(1 / x / k2);
                    const double cv = single(x / f_.w0sq * k2);
                    line("       |                          |           C= " + farads(cv));
                    line("       |-----C--------L-----------|           Section = " + n);
                    line("       |                          |           L= " + henries(lv));
                    // L runs from m to m + 1 and C from m + 1 to ground; the joiner ties m to m +
                    // 2, where the main line continues, so the two are one node in effect.
                    card('C', m + 1, groundNode, cv);
                    card('L', m, m + 1, lv);
                    card('R', m, m + 2, f_.r * f_.joiners.bandstopShunt);
                    m += 2;
                    break;
                }
            }
            // Every dual 0 capacitor position is coded as a shunt section, whatever the band.
            setCode(EllipticSection::Shunt);
            return;
        }
        // dual 1 takes the dual at impedance level r: the capacitance c becomes a series
        // inductance c·r², or its band image.
        switch (f_.band) {
            case Band::Lowpass:
            case Band::Approximation:  // not a ladder band
            {
                // Example: c = 1e-6 F, r = 50 ohms, no transform, gives L = 2.5e-3 H from m to m +
                // 1.
                const double lv = single(c * r2 / k2);
                seriesLines('L', lv, n);
                card('L', m, m + 1, lv);
                m += 1;
                setCode(EllipticSection::SeriesInductor);
                break;
            }
            case Band::Highpass: {
                // Highpass image of the series inductor c·r²: the capacitance 1/(wc²·c·r²).
                const double cv = single(1 / (f_.wc * f_.wc * c * r2) * k2);
                seriesLines('C', cv, n);
                card('C', m, m + 1, cv);
                m += 1;
                setCode(EllipticSection::SeriesCapacitor);
                break;
            }
            case Band::Bandpass: {
                // Series resonator from m through m + 1 to m + 2, again with L·C = 1/w0sq; it is
                // coded as a series inductor section.
                const double cv = single(f_.bw / (f_.wf1 * c * f_.w0sq * r2) * k2);
                const double lv = single(f_.wf1 * c * r2 / f_.bw / k2);
                line("       |                          | ");
                line("       |                          C          C= " + farads(cv));
                line("       |                          |          Section = " + n);
                line("       |                          L          L= " + henries(lv));
                line("       |                          | ");
                card('C', m, m + 1, cv);
                card('L', m + 1, m + 2, lv);
                m += 2;
                setCode(EllipticSection::SeriesInductor);
                break;
            }
            case Band::Bandstop: {
                // Bandstop series arm: a parallel tank between m and m + 1 with lv·cv = 1/w0sq.
                const double x = f_.wf1 * f_.g * f_.bw * c;
                const double lv = single(x * r2 / f_.w0sq / k2);
                const double cv = single(1 / (x * r2) * k2);
                seriesTankLines(lv, cv, n);
                card('L', m, m + 1, lv);
                card('C', m, m + 1, cv);
                m += 1;
                setCode(EllipticSection::SeriesTank);
                break;
            }
        }
    }

    // Tank position: tank inductance lt and capacitance ct of the lowpass prototype.
    void tankPosition(double lt, double ct) {
        const double k2 = kforward * kforward;
        const double r2 = f_.r * f_.r;
        const std::string n = nextSection();
        // Lowpass and highpass (and the approximation band) get two-element branches here;
        // bandpass and bandstop get the four-element branches below.
        const bool twoEdges = f_.band == Band::Bandpass || f_.band == Band::Bandstop;
        if (!twoEdges) {
            const double wc2 = f_.wc * f_.wc;
            const bool low = f_.band == Band::Lowpass;
            // dual 0 gives a parallel tank in the series arm from m to m + 1; for highpass, each
            // element is replaced by 1/(wc²·x) of the other one.
            if (f_.dual1 == 0) {
                const double lv = single((low ? lt : 1 / (wc2 * ct)) / k2);
                const double cv = single((low ? ct : 1 / (wc2 * lt)) * k2);
                seriesTankLines(lv, cv, n);
                card('L', m, m + 1, lv);
                card('C', m, m + 1, cv);
                m += 1;
                setCode(EllipticSection::SeriesTank);
            } else {
                // dual 1 gives the dual, a series L-C to ground from m, with the joiner carrying
                // the main line to m + 2. Lowpass example: lt = 1e-3 H, ct = 1e-7 F, r = 50 gives
                // C = 4e-7 F and L = 2.5e-4 H.
                const double cv = single((low ? lt / r2 : 1 / (wc2 * ct * r2)) * k2);
                const double lv = single((low ? ct * r2 : r2 / (wc2 * lt)) / k2);
                line("       |                          |         C= " + farads(cv));
                line("       |-------L--------C---------|         Section = " + n);
                line("       |                          |         L= " + henries(lv));
                card('C', m, m + 1, cv);
                card('L', m + 1, groundNode, lv);
                card('R', m, m + 2,
                     f_.r * (low ? f_.joiners.lowpassTankDual : f_.joiners.highpassTankDual));
                m += 2;
                setCode(EllipticSection::Shunt);
            }
            return;
        }
        // Four-element branches.
        double ls = 0, cs = 0, lp = 0, cp = 0;
        const double wf1 = f_.wf1, bw = f_.bw, w0sq = f_.w0sq;
        const bool pass = f_.band == Band::Bandpass;
        const double x = wf1 * f_.g * bw;  // bandstop
        // In the bandpass dual 0 form, the tank inductor lt yields the series pair Ls, Cs and the
        // tank capacitor ct yields the parallel pair Cp, Lp, each tuned to w0sq. Bandstop swaps
        // which prototype element feeds which pair and uses x with the stopband scale.
        if (f_.dual1 == 0) {
            if (pass) {
                ls = wf1 * lt / bw;
                cs = bw / (wf1 * lt * w0sq);
                cp = wf1 * ct / bw;
                lp = bw / (wf1 * ct * w0sq);
            } else {
                ls = 1 / (x * ct);
                cs = x * ct / w0sq;
                cp = 1 / (x * lt);
                lp = x * lt / w0sq;
            }
        } else {
            // The dual forms work at level r²: each pair is built from the other prototype element
            // and scaled by r² or 1/r².
            if (pass) {
                cs = bw / (wf1 * ct * w0sq * r2);
                ls = wf1 * ct * r2 / bw;
                lp = r2 * bw / (wf1 * lt * w0sq);
                cp = wf1 * lt / (bw * r2);
            } else {
                cs = x * lt / (w0sq * r2);
                ls = r2 / (x * lt);
                cp = 1 / (x * ct * r2);
                lp = x * ct * r2 / w0sq;
            }
        }
        // All four values are K²-scaled and rounded to single before either layout or the
        // transform uses them.
        ls = single(ls / k2);
        lp = single(lp / k2);
        cs = single(cs * k2);
        cp = single(cp * k2);
        // The code is set before the transform check, so a transformed pair keeps the SeriesPair
        // or ShuntPair code of its dual1.
        setCode(f_.dual1 == 0 ? EllipticSection::SeriesPair : EllipticSection::ShuntPair);
        // Only sections 1..maxSections can carry a transform. The flag is read from the result's
        // state, where startResult has already applied the window's new flag.
        if (section_ <= maxSections && result_.state.transformed[section_] == 1) {
            transformedPair(ls, cs, lp, cp, n);
            return;
        }
        // Bandstop labels sit one column further right to fit their drawings.
        const std::string pad = pass ? "" : " ";
        if (f_.dual1 == 0) {
            const std::string box = pass ? "       |                |-----------------|   "
                                         : "       |                |-----------------|    ";
            line("       |                          | ");
            line(box);
            line("       |                |         |       |  " + pad + "Ls= " + henries(ls));
            line("       |                Ls        |       |  " + pad + "Cp= " + farads(cp));
            line("       |                |         Lp      Cp " + pad + "Section = " + n);
            line("       |                Cs        |       |  " + pad + "Lp= " + henries(lp));
            line("       |                |         |       |  " + pad + "Cs= " + farads(cs));
            line(box);
            line("       |                          |          ");
            // Ls from m to m + 1 and Cs from m + 1 to m + 2 in series, paralleled by Cp and Lp
            // across m to m + 2; the main line goes on at m + 2.
            card('L', m, m + 1, ls);
            card('C', m + 1, m + 2, cs);
            card('C', m, m + 2, cp);
            card('L', m, m + 2, lp);
            m += 2;
            return;
        }
        line("       |                          | ");
        line("       |                          |          ");
        line(std::string(pass ? "       |   |---Cp---|             |          "
                              : "       |   |---Lp---|             |           ") +
             "Cp= " + farads(cp));
        line("       |   |        |             |          " + pad + "Ls= " + henries(ls));
        line(std::string(pass ? "       |---|         |--Ls---Cs---|          "
                              : "       |--|          |--Ls---Cs---|           ") +
             "Section = " + n);
        line("       |   |        |             |          " + pad + "Cs= " + farads(cs));
        line(std::string(pass ? "       |   |---Lp---|             |          "
                              : "       |   |---Cp---|             |           ") +
             "Lp= " + henries(lp));
        line("       |                          |          ");
        line("       |                          |          ");
        // Cs and Ls in series from m through m + 1 to m + 2, the Lp‖Cp tank from m + 2 to ground,
        // and the joiner from m to m + 3, where the main line goes on.
        card('C', m, m + 1, cs);
        card('L', m + 1, m + 2, ls);
        card('L', m + 2, groundNode, lp);
        card('C', m + 2, groundNode, cp);
        card('R', m, m + 3,
             f_.r * (pass ? f_.joiners.bandpassTankDual : f_.joiners.bandstopTankDual));
        m += 3;
    }

  private:
    // Where the last bandpass shunt resonator began in the report and element list, and its
    // section. elementCount 0 means none was recorded, since the callers push the source resistor
    // before any position.
    struct ShuntMark {
        std::size_t reportLength = 0;
        std::size_t elementCount = 0;
        int section = 0;
    };

    std::string nextSection() {
        ++section_;
        return numberText(section_);
    }
    // Stores the code by its integer value; sections beyond maxSections get no code.
    void setCode(EllipticSection code) {
        if (section_ <= maxSections)
            result_.sectioncode[section_] = static_cast<SectionCode>(static_cast<int>(code));
    }
    // 'L' and 'C' give an inductor or capacitor and any other letter a resistor, each written in
    // single form.
    void card(char letter, const NetNode& from, const NetNode& to, double value) {
        switch (letter) {
            case 'L':
                elements_.push_back(inductor(from, to, value, ValueForm::Single));
                break;
            case 'C':
                elements_.push_back(capacitor(from, to, value, ValueForm::Single));
                break;
            default:
                elements_.push_back(resistor(from, to, value, ValueForm::Single));
                break;
        }
    }
    // Report text of a value: times the unit multiplier, rounded to single, followed by the unit
    // text.
    std::string henries(double value) const {
        return singleText(value * units_.indmul) + units_.indstring;
    }
    std::string farads(double value) const {
        return singleText(value * units_.capmul) + units_.capstring;
    }

    void shuntLines(char letter, double value, const std::string& n) {
        const std::string v = letter == 'L' ? henries(value) : farads(value);
        const std::string arm = letter == 'L' ? "       |-----------L--------------|         L= "
                                              : "       |----------C---------------|         C= ";
        line("       |                          | ");
        line(arm + v);
        line("       |                          |         Section = " + n);
        line("       |                          |");
    }
    void seriesLines(char letter, double value, const std::string& n) {
        const std::string v = letter == 'L' ? henries(value) : farads(value);
        line("       |                          | ");
        line(std::string("       |                          ") + letter + "         " + letter +
             "= " + v);
        line("       |                          |         Section = " + n);
        line("       |                          |");
    }
    void shuntResonatorLines(double lv, double cv, const std::string& n) {
        line("       |                          | ");
        line("       |-----------L--------------|          L= " + henries(lv));
        line("       |                          |          Section = " + n);
        line("       |-----------C--------------|          C= " + farads(cv));
        line("       |                          | ");
    }
    void seriesTankLines(double lv, double cv, const std::string& n) {
        line("       |                          | ");
        line("       |                    |------------|");
        line("       |                    |            |  C= " + farads(cv));
        line("       |                    L            C  Section = " + n);
        line("       |                    |            |  L= " + henries(lv));
        line("       |                    |------------|");
        line("       |                          |  ");
    }
    // Drawn without a section label: it is used for the middle tank of a split pair and for a
    // resonator merged from two positions.
    void mergedShuntLines(double lv, double cv) {
        line("       |                          | ");
        line("       |-----------C--------------|           C= " + farads(cv));
        line("       |-----------L--------------|           L= " + henries(lv));
        line("       |                          | ");
    }
    // The label goes on the middle line; splitPair passes an empty label for the second tank.
    void tankPictureLines(double lv, double cv, const std::string& label) {
        line("       |                    |------------| ");
        line("       |                    |            |  C= " + farads(cv));
        line("       |                    L            C  " + label);
        line("       |                    |            |  L= " + henries(lv));
        line("       |                    |------------| ");
    }

    // Inductance and capacitance of one tank, in the order splitPair takes them.
    struct LC {
        double l, c;
    };
    // A pair split by a Norton transform: series tank `first` from node m to m + 1, the shunt
    // tank at m + 1, the joiner from m + 1 to m + 2 and series tank `second` from m + 2 to
    // m + 3; m moves to the pair's far end.
    void splitPair(LC first, LC shunt, LC second, double joiner, const std::string& n) {
        tankPictureLines(first.l, first.c, "Section = " + n);
        mergedShuntLines(shunt.l, shunt.c);
        tankPictureLines(second.l, second.c, "");
        // Node m + 1 joins the first tank to the shunt tank; the joiner ties it to m + 2, where
        // the second tank starts.
        card('C', m, m + 1, first.c);
        card('L', m, m + 1, first.l);
        card('C', m + 1, groundNode, shunt.c);
        card('L', m + 1, groundNode, shunt.l);
        card('R', m + 1, m + 2, joiner);
        card('C', m + 2, m + 3, second.c);
        card('L', m + 2, m + 3, second.l);
        m += 3;
    }

    // The four-element branch as two simple resonators, with the Norton transform of factor
    // K on one of them for bandpass ladders that begin with a shunt branch.
    void transformedPair(double ls, double cs, double lp, double cp, const std::string& n) {
        const double w1 = f_.w1;
        double a1, a2, a3, a4, z, p, aj, ak;
        // The four values are scaled by w1 and renamed a1..a4 in an order set by dual1, so one set
        // of formulas below serves both layouts.
        if (f_.dual1 == 0) {
            a1 = ls * w1, a2 = cs * w1, a3 = lp * w1, a4 = cp * w1;
            // z and p are the constant term and the middle coefficient of v² - p·v + z = 0, whose
            // larger root is taken next; aj and ak feed the element formulas.
            z = a1 * a2 * a3 * a4;
            p = a3 * a4 + a1 * a2 + a3 * a2;
            aj = a3;
            ak = a1 * a2 * a3;
        } else {
            a1 = lp * w1, a2 = cp * w1, a3 = ls * w1, a4 = cs * w1;
            z = a1 * a3 * a2 * a4;
            p = a1 * a2 + a3 * a4 + a1 * a4;
            aj = a4;
            ak = a1 * a2 * a4;
        }
        const double v = (p + std::sqrt(p * p - 4 * z)) / 2;
        // Each value is rounded to single in its w1-scaled form and only then divided by w1 back
        // to henries or farads.
        const double x1 = single(v * (ak - v * aj) / (z - v * v)) / w1;
        const double x2 = single((z * aj - v * ak) / (z - v * v)) / w1;
        const double x3 = single(z * (z - v * v) / (v * (z * aj - v * ak))) / w1;
        const double x4 = single((z - v * v) / (ak - v * aj)) / w1;

        if (f_.dual1 == 1) {
            // Two series L-C branches to ground: C x2 with L x3, and C x1 with L x4.
            const bool pass = f_.band == Band::Bandpass;
            line("       |------Lp---Cp-------------|          Cp= " + farads(x2));
            line("       |                          |          Lp= " + henries(x3));
            line("       |                          |          Section = " + n);
            line("       |                          |          Cs= " + farads(x1));
            line("       |------Ls---Cs-------------|          Ls= " + henries(x4));
            // Each branch gets its own inner node, m + 1 or m + 2; the joiner from m to m + 3
            // carries the main line on.
            card('C', m, m + 1, x2);
            card('L', m + 1, groundNode, x3);
            card('C', m, m + 2, x1);
            card('L', m + 2, groundNode, x4);
            card('R', m, m + 3,
                 f_.r * (pass ? f_.joiners.bandpassTankDual : f_.joiners.bandstopTankDual));
            m += 3;
            return;
        }
        // Two parallel tanks in series: C x4 with L x1, then C x3 with L x2.
        const double c1 = x4, l1 = x1, c2 = x3, l2 = x2;
        double k = 1;
        // Only bandpass pairs take a K. The section chosen in the Transform Window reads its K
        // from the box into the result's state; other sections use the K the state already holds.
        // Zero (the array default), negative, NaN or infinite values all become 1.
        if (f_.band == Band::Bandpass) {
            if (section_ == state_.sect) result_.state.kvalue[section_] = engineeringValue(state_.kBox);
            k = result_.state.kvalue[section_];
            if (!(k > 0) || !std::isfinite(k)) k = 1;
        }
        // A bandstop ladder has no shunt resonator beside its tanks to take the negative
        // shunt tank of a Norton transform, so its pairs are always split with K = 1.
        const bool pass = f_.band == Band::Bandpass;
        // K = 1 means no transform: the two tanks in series, joined by a resistor from m + 2 back
        // to m + 1.
        if (k == 1) {
            tankPictureLines(l1, c1, "Section = " + n);
            line("       |                          | ");
            tankPictureLines(l2, c2, "");
            card('C', m, m + 1, c1);
            card('L', m, m + 1, l1);
            card('R', m + 2, m + 1,
                 f_.r * (pass ? f_.joiners.bandpassKOne : f_.joiners.bandstopKOne));
            card('C', m + 2, m + 3, c2);
            card('L', m + 2, m + 3, l2);
            m += 3;
            kforward *= k;
            return;
        }
        if (k > 1) {
            // The input shunt tank (1 - K) C1, L1/(1 - K) is negative; it merges into the shunt
            // resonator just before (node m), or stands on its own after the source.
            double mergedC = c1 * (1 - k);
            double mergedL = l1 / (1 - k);
            // Merging happens only when the position just before was a recorded bandpass shunt
            // resonator. That resonator sat at node m, because shunt positions do not move m.
            // Truncating both lists to the mark removes it, and its values are folded into the
            // negative tank.
            if (shuntMark_.elementCount != 0 && shuntMark_.section == section_ - 1) {
                elements_.resize(shuntMark_.elementCount);
                report_.resize(shuntMark_.reportLength);
                mergedC += cx_;
                mergedL = parallel(lx_, mergedL);
            }
            mergedC = single(mergedC);
            mergedL = single(mergedL);
            // The merged resonator is drawn without a section number, and the earlier section
            // keeps its Shunt code.
            mergedShuntLines(mergedL, mergedC);
            card('C', m, groundNode, mergedC);
            card('L', m, groundNode, mergedL);
            // Example K = 2: input shunt -C1 and -L1 (before merging), series tank 2·C1 and L1/2,
            // output shunt 2·C1 and L1/2, second tank 4·C2 and L2/4; kforward doubles, so a 50-ohm
            // load becomes 12.5 ohms.
            const double cSeries = single(c1 * k), lSeries = single(l1 / k);
            const double cOut = single(c1 * k * (k - 1)), lOut = single(l1 / (k * (k - 1)));
            const double cTwo = single(c2 * k * k), lTwo = single(l2 / (k * k));
            splitPair({lSeries, cSeries}, {lOut, cOut}, {lTwo, cTwo},
                      f_.r * f_.joiners.bandpassKAbove, n);
            kforward *= k;
            return;
        }
        // K < 1: the Norton transform of tank 2; its negative output tank is carried over to
        // the next shunt resonator.
        const double cIn = single(c2 * (1 - k)), lIn = single(l2 / (1 - k));
        const double cTwo = single(c2 * k), lTwo = single(l2 / k);
        splitPair({l1, c1}, {lIn, cIn}, {lTwo, cTwo}, f_.r * f_.joiners.bandpassKBelow, n);
        // Kept unrounded; the next bandpass dual 0 capacitorPosition adds it and clears the flag.
        carryoverc_ = c2 * k * (k - 1);
        carryoverl_ = l2 / (k * (k - 1));
        carryover_ = true;
        kforward *= k;
    }

    // References: the frame, units and state must outlive the emitter, and result_ is written
    // during emission.
    const LadderFrame& f_;
    const UnitSettings& units_;
    const TransformState& state_;
    LadderResult& result_;
    std::string report_;
    std::vector<Element> elements_;
    int section_ = 0;
    // Set by a K < 1 pair and cleared by the bandpass shunt resonator that absorbs its tank.
    bool carryover_ = false;
    double carryoverc_ = 0, carryoverl_ = 0;
    // Values of the last bandpass shunt resonator as written, for a K > 1 merge.
    double lx_ = 0, cx_ = 0;
    ShuntMark shuntMark_;
};

std::string frequencyText(const Design& d) {
    // Designs whose band hasTwoEdges print fl TO fh; the others print the lowpass frequency. The
    // trailing space ends the comment text.
    if (hasTwoEdges(d.band)) return numberText(d.fl) + " TO " + numberText(d.fh) + " HERTZ ";
    return numberText(d.lowpassF1) + " HERTZ ";
}

LadderFrame frameOf(const Design& d, double g, const Joiners& joiners) {
    LadderFrame f;
    f.band = d.band;
    // Any dual1 other than 1 counts as 0.
    f.dual1 = d.dual1 == 1 ? 1 : 0;
    f.r = d.terminationOrFs;
    // w1 is the file's denorm value as stored, while wf1 and wc are 2π times the file frequencies;
    // bw and w0sq come from bandRatio and denorm.
    f.w1 = d.denorm;
    f.wf1 = 2 * pi * d.fl;
    f.wc = 2 * pi * d.lowpassF1;
    f.bw = (d.bandRatio - 1) * d.denorm;
    f.w0sq = d.bandRatio * d.denorm * d.denorm;
    f.g = g;
    f.joiners = joiners;
    return f;
}

// Common start of `odd` and `even`: the result frame and the source card.
LadderResult startResult(const TransformState& state) {
    LadderResult result;
    // Every run shows the Passive window and starts from a copy of the window's state.
    result.showWindow = true;
    result.state = state;
    // The new flag is applied before emission because the emitter reads the transform flags from
    // the result's state; a sect outside 1..maxSections applies nothing.
    if (state.sect >= 1 && state.sect <= maxSections)
        result.state.transformed[state.sect] = state.alt;
    return result;
}

// Closes a ladder: records sections and kforward, writes the load line and resistor, moves the
// report and elements out of the emitter and builds the DEFAULT.NET lines.
void finishResult(LadderResult& result, EllipticEmitter& e, const Design& d,
                  const std::string& comment, int blanks, bool outputLine) {
    const double r = d.terminationOrFs;
    result.sections = e.sections();
    result.kforward = e.kforward;
    // The load follows the impedance level of the last position: 50 ohms after one K = 2 transform
    // gives 12.5 ohms.
    const double load = r / (e.kforward * e.kforward);
    if (outputLine) e.line("                 OUTPUT");
    e.line(std::string(static_cast<std::size_t>(blanks), ' ') + singleText(load) + " ohms");
    e.elements().push_back(resistor(e.m, groundNode, load, ValueForm::Single));
    result.report = std::move(e.report());
    result.circuit = {comment, std::move(e.elements())};
    result.defaultNet = defaultNetLines(result.circuit);
    // A negative value printed after "= " contains " -", which raises the negative-numbers
    // message.
    if (result.report.find(" -") != std::string::npos) result.message = negativeNumbersMessage;
}

}  // namespace

// Odd-order elliptic lowpass prototype with nprime transmission zeros (order 2·nprime + 1),
// computed from the edges in kHz, the stopband loss and the termination r. It returns the passband
// ripple this order yields, shunt capacitors 1..nprime + 1, the tank L and C of each zero and the
// zero frequencies in kHz, all denormalised to r.
OddPrototype oddPrototype(int nprime, double fpKHz, double fsKHz, double asDb, double r) {
    const double PI = prototypePi;
    const int np = nprime;
    const int mOrder = 2 * np + 1;
    OddPrototype out;
    out.zeros = np;
    // Indexed from 1: index np + 1 holds the middle shunt capacitor, and o holds 2·np factors.
    std::vector<double> a(np + 2, 0), pp(np + 2, 0), q(np + 2, 0), o(2 * np + 2, 0), nn(np + 2, 0);

    // Modular ratio S = M K'/K from two arithmetic-geometric means. Each runs until it has
    // converged: the mean of |FS - FP| and FS + FP starts far apart when the stopband edge is
    // close to the passband edge (high orders) and can need more than six steps.
    const double d5 = std::sqrt(fsKHz * fpKHz);
    // am starts at twice the geometric mean of the edges for the first mean and is set to |fs -
    // fp| for the second.
    double am = 2 * d5;
    double s = 0;
    for (int pass = 1; pass <= 2; ++pass) {
        double b = fsKHz + fpKHz;
        // Capped at 64 steps; the loop stops once b and c agree to about one part in 10^8.
        for (int i = 0; i < 64; ++i) {
            const double c = std::sqrt(am * b);
            b = (am + b) / 2;
            if (1e8 * (b - c) < b) break;
            am = c;
        }
        if (pass == 1) {
            s = mOrder / b;
            am = std::abs(fsKHz - fpKHz);
        } else {
            s *= b;
        }
    }
    const double nome = std::exp(-PI / s);

    // Passband ripple from the stopband loss; the tangent t0 of the parameter.
    const double e = std::exp(asDb * lnTenOverTen / 2);
    double t = std::exp(PI * s);
    // The ripple this order leaves in the passband: 10·log10(1 + (e² - 1)/(t/4 + 1/t)²).
    const double ripple =
        std::log(1 + (e * e - 1) / std::pow(t / 4 + 1 / t, 2)) / lnTenOverTen;
    out.rippleDb = ripple;
    t = t / (2 * (e + std::sqrt(e * e - 1)));
    // log(t + sqrt(t² + 1)) is asinh(t).
    t = std::log(t + std::sqrt(t * t + 1)) / (2 * s);
    const double t0 = std::tan(t);

    // Theta series of the zero ratios.
    nn[np] = t0;
    const double t2 = t0 * t0;
    for (int k = 1; k <= 2 * np; ++k)
        o[k] = 1;
    double p = nome;
    int j = 1;
    // Multiplies factors (1 - p)/(1 + p) over rising powers p of the nome into o[1..2·np], cycling
    // j, and gives nn[np] one more factor after each full cycle. The loop ends when p falls below
    // 2.5e-19 or after 1024 steps.
    for (int it = 0; it < 1024; ++it) {
        o[j] = o[j] * (1 - p) / (1 + p);
        if (j >= mOrder - 1) {
            p *= nome;
            const double ee = std::pow((1 - p) / (1 + p), 2);
            nn[np] = nn[np] * (t2 + ee) / (1 + t2 * ee);
            j = 0;
        }
        p *= nome;
        if (p < 2.5e-19) break;
        ++j;
    }
    for (int k = 1; k <= np; ++k) {
        // Pairs o[k] with o[mOrder - k], so both end up holding the product.
        o[k] = o[k] * o[mOrder - k];
        o[mOrder - k] = o[k];
    }
    for (int k = 1; k <= np; ++k) {
        q[k] = o[2 * k] * (1 - std::pow(o[k], 4)) / o[k];
        pp[k] = nn[np] * o[k];
    }
    a[1] = 1 / pp[np];
    // Filled from the last section back: a[k + 1] uses a[k] and pp[np - k].
    for (int k = 1; k <= np - 1; ++k) {
        a[k + 1] = (a[k] - pp[np - k]) / (1 + a[k] * pp[np - k]);
        nn[np - k] = nn[np + 1 - k] + nn[np] * q[k] / (1 + pp[k] * pp[k]);
    }
    for (int k = 1; k <= np; ++k) {
        pp[k] = ((1 + a[k] * a[k]) * nn[k] / q[k] - a[k] / o[k]) / 2;
        a[k] = a[k] * o[k];
        q[k] = o[k] * o[k];
    }
    // The middle shunt capacitor's entry starts as a copy of section np, and the zero shifting
    // then updates it.
    pp[np + 1] = pp[np];
    a[np + 1] = a[np];
    q[np + 1] = q[np];

    // Zero shifting of the remaining sections (Amstutz's extraction recursion).
    if (np > 1) {
        // Odd-indexed sections (st = 1) and even-indexed ones (st = 2) form two separate chains;
        // each later section jj is updated by every earlier section k of its own parity. A single
        // zero needs no shifting.
        for (int st = 1; st <= 2; ++st) {
            for (int jj = st + 2; jj <= np + 1; jj += 2) {
                for (int k = st; k <= jj - 2; k += 2) {
                    const double d = a[k] - a[jj];
                    const double u = 1 / (d / (pp[k] * (q[jj] - q[k])) - 1);
                    pp[jj] = (pp[jj] - pp[k]) * u * u - pp[k] * (1 + 2 * u);
                    a[jj] = d * u;
                }
            }
        }
    }

    // Denormalise to R and f0 = 1000·D5 Hz.
    const double w = 0.0005 / (PI * d5);
    const double lscale = w * r, cscale = w / r;
    // Index 0 is unused; shuntC has one more entry than the tank arrays, for the middle capacitor.
    out.shuntC.assign(np + 2, 0);
    out.tankL.assign(np + 1, 0);
    out.tankC.assign(np + 1, 0);
    out.zeroKHz.assign(np + 1, 0);
    for (int k = 1; k <= np; ++k) {
        out.shuntC[k] = cscale * a[k];
        out.tankC[k] = cscale * pp[k] * q[k];
        out.tankL[k] = lscale / pp[k];
        out.zeroKHz[k] = d5 / o[k];
    }
    out.shuntC[np + 1] = cscale * a[np + 1];
    return out;
}

// Odd-order elliptic ladder: the prototype is built from the passband edge, the frequency scale
// and As, then placed from the input to the middle capacitor and back out. With unequal
// terminations it stops after the source card and hands the ladder to the permutation synthesis.
LadderResult odd(const EllipticInput& input, const UnitSettings& units,
                 const TransformState& state, EllipticExtras& extras) {
    const Design& d = input.design;
    LadderResult result = startResult(state);
    const std::string comment = "; ELLIPTIC " + netlistBandText(d.band) + frequencyText(d);
    const double r = d.terminationOrFs;
    const double g = d.frequencyScale;
    const LadderFrame frame = frameOf(d, g, Joiners{});
    EllipticEmitter e(frame, units, state, result);
    e.line(std::string(15, ' ') + numberText(r) + " ohms");
    e.elements().push_back(
        resistor(NetNode::literalNode(1), NetNode::literalNode(2), r, ValueForm::Single));

    // Two-edge bands carry twice the lowpass order, so it is halved first: bandpass order 10 gives
    // 5 and nprime 2, like lowpass order 5.
    const int nprime = hasTwoEdges(d.band) ? (d.order() / 2 - 1) / 2 : (d.order() - 1) / 2;
    if (nprime < 1) {
        result.failure = "The odd-order elliptic ladder needs an order of at least 3.";
        return result;
    }
    // g is the stopband edge over the passband edge; the negated test also rejects NaN.
    if (!(g > 1)) {
        result.failure = "The elliptic ladder needs a stopband edge above the passband edge.";
        return result;
    }
    // Passband edge in kHz from denorm in rad/s, using the prototype's rounded π; the stopband
    // edge is g times it.
    const double fp = d.denorm / (2000 * prototypePi);
    const OddPrototype proto = oddPrototype(nprime, fp, g * fp, d.ellipticAs, r);
    e.line("                INPUT");

    // The two termination texts are compared as written, not as values.
    if (input.sourceText != input.loadText) {
        // Unequal terminations: the permutation synthesis takes over from the source card.
        extras.permutation = true;
        result.report = std::move(e.report());
        result.circuit = {comment, std::move(e.elements())};
        result.defaultNet = defaultNetLines(result.circuit);
        return result;
    }

    const int np = nprime;
    // Shunt capacitor and tank for the odd sections, then middle capacitor np + 1, then the even
    // sections backwards as tank and capacitor: np = 3 gives C1 T1 C3 T3 C4 T2 C2, seven positions
    // for order 7.
    for (int k = 1; k <= np; k += 2) {
        e.capacitorPosition(proto.shuntC[k], frame.dual1);
        e.tankPosition(proto.tankL[k], proto.tankC[k]);
    }
    e.capacitorPosition(proto.shuntC[np + 1], frame.dual1);
    for (int j = np - np % 2; j >= 2; j -= 2) {
        e.tankPosition(proto.tankL[j], proto.tankC[j]);
        e.capacitorPosition(proto.shuntC[j], frame.dual1);
    }
    finishResult(result, e, d, comment, 15, true);
    return result;
}

// Even-order elliptic type-C prototype of h pole pairs from Ap and As. Theta series give the zero
// and pole parameters, the zeros are shifted, and residues plus zero shifting give the shunt
// values a and the tank values s and g. It also returns the poles, the h - 1 finite zeros, the
// gain, wx, B and the closing value. Callers need 0 < Ap < As and h >= 2.
EvenPrototype evenPrototype(int h, double apDb, double asDb) {
    const double PI = prototypePi;
    EvenPrototype out;
    out.h = h;
    const int n2 = 2 * h;
    std::vector<double> e(n2 + 1, 1), pr(h + 2, 0), pim(h + 2, 0), g(h + 2, 0), d(h + 2, 0),
        a(h + 2, 0), sv(h + 2, 0), du(h + 2, 0), c(h + 2, 0);

    // 1-2. Loss constants, the modulus parameter u and the tangent w of the ripple parameter.
    const double dd = std::exp(lnTenOverTen * asDb) - 1;
    const double pp = std::exp(lnTenOverTen * apDb) - 1;
    double t = std::sqrt(dd / pp) + std::sqrt(dd / pp - 1);
    const double u = PI * PI / (2 * std::log(2 * t));
    t = t / (std::sqrt(dd) + std::sqrt(dd + 1));
    double v = std::tan(u * std::log(t + std::sqrt(t * t + 1)) / PI);
    double w = v;
    v = v * v;

    // 3-4. Theta series of the zero and pole parameters.
    const double y0 = std::exp(-u);
    double z = y0;
    int j = h - 1;
    // j runs down from h - 1 and wraps from 0 to 2h. Each pass through j = h adds a factor to w,
    // and e[1..2h] collect (1 - z)/(1 + z) over rising powers z of y0. The loop ends when z falls
    // below 2.5e-19 or after 1024 steps.
    for (int it = 0; it < 1024; ++it) {
        if (j == h) {
            const double b = std::pow((1 - z) / (1 + z), 2);
            w = w * (v + b) / (1 + v * b);
        }
        if (j >= 1) e[j] = e[j] * (1 - z) / (1 + z);
        z *= y0;
        if (z < 2.5e-19) break;
        --j;
        if (j == 0) j = n2;
    }
    // e[h] is cleared and e[2h] squared, and each e[k] is paired with e[2h - k] so that the two
    // hold opposite signs.
    e[h] = 0;
    e[n2] = e[n2] * e[n2];
    for (int k = 1; k <= h - 1; ++k) {
        e[k] = -e[k] * e[n2 - k];
        e[n2 - k] = -e[k];
    }

    // 5. Poles of the unmodified function.
    const double bsum = std::sqrt(w * w + 1 / (w * w) + e[n2] * e[n2] + 1 / (e[n2] * e[n2]));
    for (int k = 1; k <= h - 1; k += 2) {
        const int jj = (k + 1) / 2;
        const double yy = w * e[k] + 1 / (w * e[k]);
        const double zz = e[n2] * e[k];
        pr[jj] = e[h - k] * (1 / zz - zz) / yy;
        pim[jj] = -bsum / yy;
        pr[h - jj + 1] = pr[jj];
        pim[h - jj + 1] = -pim[jj];
        if (2 * jj != h) {
            pr[jj + 1] = -w;
            pim[jj + 1] = 0;
        }
    }

    // 6. Type C: the zero pair next to the band edge moves to infinity.
    const double aD = -e[1], aE = -e[1];
    const double f = std::sqrt((e[n2] + aE) / (1 + e[n2] * aD));
    v = std::sqrt((1 + e[n2] * aE) / (e[n2] + aD));
    for (int k = 2; k <= h; ++k) {
        d[k] = (e[2 * k - 1] + aD) / (1 + e[2 * k - 1] * aE);
        g[k] = std::sqrt(1 / d[k]);
    }

    // 7. Poles of the type-C function.
    sv[1] = 0;
    // sv[1] sums the real parts of the new poles; it becomes the closing element value.
    for (int k = 1; k <= h; ++k) {
        const double ek = e[2 * k - 1];
        const double x = (w * w + ek * ek) / (1 + std::pow(w * ek, 2));
        const double bb = (1 + aE * aD) * pim[k] + aE + aD * x;
        const double yy = aE * aE + 2 * aE * pim[k] + x;
        const double zz = 1 + 2 * aD * pim[k] + aD * aD * x;
        const double uu = std::sqrt(yy / zz);
        const double tt = bb / zz;
        pr[k] = std::sqrt((uu - tt) / 2);
        pim[k] = std::sqrt((uu + tt) / 2);
        sv[1] += pr[k];
    }
    a[1] = 0;
    d[1] = 0;

    // 8-9. Residue terms at the zeros and the first element values.
    for (int jz = 2; jz <= h; ++jz) {
        du[jz] = 0;
        c[jz] = 0;
        int sign = 1;
        // c[jz] grows by the tangent addition rule tan(A + B) = (tan A + tan B)/(1 - tan A·tan B),
        // so it holds the tangent of a sum of angles whose signs alternate from pole to pole.
        for (int k = 1; k <= h; ++k) {
            du[jz] += 1 / (pr[k] + std::pow(g[jz] - pim[k], 2) / pr[k]) +
                      1 / (pr[k] + std::pow(g[jz] + pim[k], 2) / pr[k]);
            sign = -sign;
            const double x = (g[jz] - sign * pim[k]) / pr[k];
            c[jz] = (c[jz] + x) / (1 - c[jz] * x);
        }
    }
    // Entry h + 1 copies entry h, for the middle shunt element that the zero shifting then
    // updates.
    d[h + 1] = d[h];
    g[h + 1] = g[h];
    du[h + 1] = du[h];
    c[h + 1] = c[h];
    // -1/c is the tangent of the angle plus π/2, applied to every second entry counted back from
    // h.
    for (int k = 1; k <= h - 1; k += 2)
        c[h + 1 - k] = -1 / c[h + 1 - k];
    for (int k = 2; k <= h + 1; ++k) {
        sv[k] = (1 + c[k] * c[k]) * du[k] / (4 * d[k]) - c[k] * g[k] / 2;
        a[k] = c[k] / g[k];
    }

    // 10. Zero shifting of the remaining sections.
    for (int p = 1; p <= 2; ++p) {
        for (int jj = p + 2; jj <= h + 1; jj += 2) {
            for (int k = p; k <= jj - 2; k += 2) {
                const double q = a[k] - a[jj];
                const double r = 1 / (q / (sv[k] * (d[jj] - d[k])) - 1);
                sv[jj] = (sv[jj] - sv[k]) * r * r - sv[k] * (2 * r + 1);
                a[jj] = q * r;
            }
        }
    }

    out.f = f;
    out.wx = v / f;
    out.a = a;
    out.s = sv;
    out.g = g;
    out.closing = sv[1];
    double gain = 1;
    for (int k = 1; k <= h; ++k) {
        // Poles are divided by f and stored with their conjugates; the gain is the product of |p|²
        // over the poles, divided by each squared zero.
        const std::complex<double> p(-pr[k] / f, pim[k] / f);
        out.poles.push_back(p);
        out.poles.push_back(std::conj(p));
        gain *= std::norm(p);
    }
    double gprod = 1;
    for (int k = 2; k <= h; ++k) {
        out.zeros.push_back(g[k] / f);
        gain /= std::pow(g[k] / f, 2);
        gprod *= (std::pow(out.wx * f / g[k], 2) - 1) / (std::pow(g[k] / f, 2) - 1);
    }
    out.gain = gain;
    // B is pp over the square of the zero product taken at wx.
    out.b = pp / (gprod * gprod);
    return out;
}

namespace {

// The type-C function in design layout: normalised ("tfile2") and in the band (TFILE).
std::pair<Design, Design> typeCDesigns(const Design& frame, const EvenPrototype& proto) {
    design::PoleZeroSet pz;
    // Each finite zero z becomes the pair ±jz on the imaginary axis.
    for (double z : proto.zeros) {
        pz.zeros.emplace_back(0, z);
        pz.zeros.emplace_back(0, -z);
    }
    pz.poles = proto.poles;
    pz.gain = proto.gain;
    // The normalised design keeps the frame's other fields and takes wx as its frequency scale;
    // inBand copies it and replaces only the zeros, poles and gain.
    Design lowpass = frame;
    lowpass.zeros = pz.zeros;
    lowpass.poles = pz.poles;
    lowpass.gain = pz.gain;
    lowpass.frequencyScale = proto.wx;
    design::PoleZeroSet banded = pz;
    // Lowpass needs no transform; the other bands map the set with the design's band ratio, and
    // bandstop also with wx.
    switch (frame.band) {
        case Band::Lowpass:
        case Band::Approximation:  // not a ladder band
            break;
        case Band::Highpass:
            banded = design::lowpassToHighpass(pz);
            break;
        case Band::Bandpass:
            banded = design::lowpassToBandpass(pz, frame.bandRatio);
            break;
        case Band::Bandstop:
            banded = design::lowpassToBandstop(pz, frame.bandRatio, proto.wx);
            break;
    }
    banded = design::orderPolesAndZeros(banded);
    Design inBand = lowpass;
    inBand.zeros = banded.zeros;
    inBand.poles = banded.poles;
    inBand.gain = banded.gain;
    return {workfiles::asWritten(lowpass), workfiles::asWritten(inBand)};
}

// Text of the "rational" file: one row per finite zero with wo = wx/wz and wz, then wx, B and a
// fixed derivation of the input impedance.
std::string rationalText(const EvenPrototype& proto) {
    std::vector<std::string> lines{"    wo(i)             wz(i)"};
    for (double z : proto.zeros)
        lines.push_back("  " + singleText(proto.wx / z) + "       " + singleText(z));
    lines.push_back("   wx = " + numberText(proto.wx));
    lines.push_back("   B = " + numberText(proto.b));
    const char* fixed[] = {
        "   Magnitude squared equation for elliptic type-C is ",
        "                                   1                                   ",
        "    ----------------------------------------------------------------------",
        "                   B * ( (w'^2) * (wo1^2 - w'^2) * (wo2^2 - w'^2) .....)^2",
        "        1   +     -------------------------------------------------------",
        "                       (          (wz1^2 - w'^2) * (wz2^2 - w'^2) .....)^2",
        " For a normalized function with 1 ohm load resistance and R1 ohm source resistance,     ",
        " if the Magnitude squared equation is represented as ",
        "                       1           ",
        "   --------------------------------------------",
        "                      F(s) * F(-s)",
        "        1   +  --------------------------------",
        "                  (1/B)*( P(s) * P(-s) )",
        " where E(s) * E(-s) =  [ 1/B* P(s) * P(-s)] + (F(s) * F(-s)) ; ",
        " and E(s) is the denominator of the transfer function, then the input impedance is "
        "derived from   ",
        "    E(s) * E(-s) - [ 4/(1+R1)^2) ] * P(s) * P(-s)      |  Zin - R1  | ^2   ",
        "    ---------------------------------------------  =   |  --------- |  ",
        "                   E(s) * E(-s)                        |  Zin + R1  |      ",
        "  or   ",
        "          R1*E(s) + R1*M(s)          ",
        "   Zin =  -----------------    where M(s)*M(-s) =  E(s)*E(-s) - [ 4/(1+R1)^2) ] * "
        "P(s)*P(-s)            ",
        "             E(s) - M(s)       ",
        "                 ",
        "                 ",
    };
    for (const char* line : fixed)
        lines.emplace_back(line);
    return joinLines(lines);
}

}  // namespace

// Even-order elliptic type-C ladder from Ap and As, placed like the odd ladder but ending on a
// closing element of the opposite kind. It fills extras with the normalised and banded type-C
// designs and the rational text. Unequal terminations leave the ladder without its load for the
// permutation synthesis.
LadderResult even(const EllipticInput& input, const UnitSettings& units,
                  const TransformState& state, EllipticExtras& extras) {
    const Design& d = input.design;
    LadderResult result = startResult(state);
    // Two-edge orders are halved first: bandpass order 12 gives 6 and h = 3, like lowpass order 6.
    const int h = (hasTwoEdges(d.band) ? d.order() / 2 : d.order()) / 2;
    if (h < 2) {
        result.failure = "The even-order elliptic ladder needs an order of at least 4.";
        return result;
    }
    // The negated tests reject NaN too; Ap < As keeps evenPrototype's square roots real.
    if (!(d.ellipticAp > 0) || !(d.ellipticAs > d.ellipticAp)) {
        result.failure = "The even-order elliptic ladder needs 0 < Ap < As.";
        return result;
    }
    const EvenPrototype proto = evenPrototype(h, d.ellipticAp, d.ellipticAs);
    const std::string comment = "; ELLIPTIC " + netlistBandText(d.band) + frequencyText(d);
    const double r = d.terminationOrFs;
    // Every joining resistor is R/100000, as in the odd-order ladder. At R/1000 (0.05 ohm in a
    // 50-ohm ladder) the resistors in the main line of ladders of order 8 and more, whose
    // inner impedances near the band edge drop to a fraction of an ohm, take 0.1 to 0.4 dB
    // off the passband edge.
    const Joiners joiners;
    // wx serves as the stopband scale g of the bandstop branches.
    const LadderFrame frame = frameOf(d, proto.wx, joiners);
    EllipticEmitter e(frame, units, state, result);
    e.line(std::string(17, ' ') + numberText(r) + " ohms");
    e.elements().push_back(
        resistor(NetNode::literalNode(1), NetNode::literalNode(2), r, ValueForm::Single));
    e.line("                  INPUT  ");

    // Element values at the passband edge w1 and the termination R.
    const double w1 = d.denorm, f = proto.f;
    // f·a[k]·r/w1/r² reduces to f·a[k]/(r·w1), a capacitance at level r.
    const auto capacitor = [&](int k) { return f * proto.a[k] * r / w1 / (r * r); };
    // Inductance f·r/(s·w1) and capacitance s·f/(r·w1·g²) give L·C = f²/(w1²·g²), so the tank
    // resonates at w1·g/f.
    const auto tank = [&](int k) {
        e.tankPosition(f * r / (proto.s[k] * w1),
                       proto.s[k] * f / (r * w1 * proto.g[k] * proto.g[k]));
    };
    // Same fold as the odd ladder over indices 2..h + 1: h = 4 gives C2 T2 C4 T4 C5 T3 C3, then
    // the closing element.
    for (int k = 2; k <= h; k += 2) {
        e.capacitorPosition(capacitor(k), frame.dual1);
        tank(k);
    }
    e.capacitorPosition(capacitor(h + 1), frame.dual1);
    // k starts at the odd value h + 2 or h + 1 and drops by 2 before each use, so the first odd
    // index below h + 1 comes first; the loop stops below 3.
    for (int k = (h + 1) % 2 == 0 ? h + 2 : h + 1;;) {
        k -= 2;
        if (k < 3) break;
        tank(k);
        e.capacitorPosition(capacitor(k), frame.dual1);
    }
    // The opposite dual ends a dual 0 ladder on a series element and a dual 1 ladder on a shunt
    // one; the value is the capacitor formula with a = 1/closing.
    e.capacitorPosition(f / (proto.closing * r * w1), 1 - frame.dual1);

    // Built on both successful paths, since runEven writes these files after the netlist.
    auto [lowpass, inBand] = typeCDesigns(d, proto);
    extras.prototypeFile = lowpass;
    extras.designFile = inBand;
    extras.rational = rationalText(proto);

    if (input.sourceText != input.loadText) {
        // The ladder stays in DEFAULT.NET without its load; the permutation synthesis follows.
        extras.permutation = true;
        result.sections = e.sections();
        result.report = std::move(e.report());
        result.circuit = {comment, std::move(e.elements())};
        result.defaultNet = defaultNetLines(result.circuit);
        return result;
    }
    // The load is indented 17 spaces, with no OUTPUT line.
    finishResult(result, e, d, comment, 17, false);
    return result;
}

// Places a computed trap ladder (series inductors, L-C traps to ground, an optional last shunt
// capacitor) between a q·r source and an r load. dual1 1 keeps the ladder as it stands; dual1 0
// places its dual, turned end for end.
LadderResult trapLadderCircuit(const Design& frame, const TrapLadder& ladder, double q,
                               const UnitSettings& units, const TransformState& state) {
    LadderResult result = startResult(state);
    const double r = frame.terminationOrFs;
    const int dual1 = frame.dual1 == 1 ? 1 : 0;
    const LadderFrame f = frameOf(frame, frame.frequencyScale, Joiners{});
    EllipticEmitter e(f, units, state, result);
    e.line("                   INPUT");
    // The source is q times the termination, while finishResult ends on r/kforward².
    e.line(std::string(17, ' ') + numberText(q * r) + " ohms");
    e.elements().push_back(
        resistor(NetNode::literalNode(1), NetNode::literalNode(2), q * r, ValueForm::Single));
    const double r2 = r * r;
    if (dual1 == 1) {
        // Series inductor l: the dual1 1 capacitor position of value l/R²; trap (L, C) to
        // ground: the dual1 1 tank of lt = C R², ct = L/R².
        for (std::size_t i = 0; i < ladder.seriesL.size(); ++i) {
            // capacitorPosition with dual 1 multiplies by r² again, so the inductor comes back as
            // l: 2.5e-3 H at r = 50 passes as 1e-6 and returns as 2.5e-3 H.
            e.capacitorPosition(ladder.seriesL[i] / r2, 1);
            // A trap follows only a series inductor that has one; its C·R² and L/R² return to C
            // and L in the dual 1 tank.
            if (i < ladder.trapL.size()) e.tankPosition(ladder.trapC[i] * r2, ladder.trapL[i] / r2);
        }
        // A last shunt capacitor of zero or less is left out.
        if (ladder.lastShuntC > 0) e.capacitorPosition(ladder.lastShuntC, 0);
    } else {
        // The dual network (series l -> shunt l/R0², shunt C -> series C R0², series L-C trap
        // -> parallel tank) works between R0²/(qR) and R0²/R. With R0² = qR² that is R at the
        // end that held the source and qR at the far end, so the dual turned end for end sits
        // between the same qR source and R load; a reciprocal two-port passes the same power
        // both ways, hence the same V(load)/V(source) as the trap ladder.
        const double r02 = q * r2;
        // With R0² = q·r², capacitorPosition's r² factor turns this into the series inductor
        // C·R0².
        if (ladder.lastShuntC > 0) e.capacitorPosition(ladder.lastShuntC * r02 / r2, 1);
        // Indices run from last to first, turning the ladder end for end.
        for (std::size_t i = ladder.seriesL.size(); i-- > 0;) {
            if (i < ladder.trapL.size()) e.tankPosition(ladder.trapC[i] * r02, ladder.trapL[i] / r02);
            e.capacitorPosition(ladder.seriesL[i] / r02, 0);
        }
    }
    const std::string comment = "; ELLIPTIC " + netlistBandText(frame.band) + frequencyText(frame);
    finishResult(result, e, frame, comment, 17, false);
    return result;
}

namespace {

LadderResult writeLadder(const workfiles::WorkFolder& folder, LadderResult result) {
    // Failures pass through untouched. When nonFiniteNumberLine flags a netlist line, the result
    // is replaced by a bare failure and nothing is written; otherwise the elements are appended to
    // DEFAULT.NET under the circuit comment.
    if (result.failure) return result;
    if (nonFiniteNumberLine(joinLines(result.defaultNet)) != 0) {
        LadderResult failed;
        failed.failure =
            "The elliptic ladder cannot be computed for this design: its element values are "
            "not finite numbers.";
        return failed;
    }
    DefaultNetFile(folder, result.circuit.comment).append(result.circuit.elements);
    return result;
}

}  // namespace

LadderResult runOdd(const workfiles::WorkFolder& folder, const EllipticInput& input,
                    const UnitSettings& units, const TransformState& state,
                    EllipticExtras& extras) {
    LadderResult result;
    // The ladder is computed and written inside writeTogether; the result leaves through the
    // captured variable.
    workfiles::writeTogether(folder, [&](const workfiles::WorkFolder& files) {
        result = writeLadder(files, odd(input, units, state, extras));
    });
    return result;
}

LadderResult runEven(const workfiles::WorkFolder& folder, const EllipticInput& input,
                     const UnitSettings& units, const TransformState& state,
                     EllipticExtras& extras) {
    // The ladder's netlist with the type-C function it realises, replaced together.
    LadderResult result;
    workfiles::writeTogether(folder, [&](const workfiles::WorkFolder& files) {
        result = writeLadder(files, even(input, units, state, extras));
        // The three extra files are written only after the netlist succeeded, which is also when
        // even has set the two design files dereferenced below.
        if (result.failure) return;
        files.writeText("rational", extras.rational);
        workfiles::writeDesignFile(files, *extras.prototypeFile, workfiles::prototypeFileName);
        workfiles::writeDesignFile(files, *extras.designFile, workfiles::designFileName);
    });
    return result;
}

}  // namespace quarnel::core::synthesis::passive
