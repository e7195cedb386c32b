/*
 * Draws the multiple-feedback window's stage schematics and equations from static part tables. One
 * biquad layout serves lowpass, bandpass and highpass by changing which part fills each of its
 * five positions. First-order stages are built from a series list and a feedback list. The notch
 * section has its own layout, whose front or back end depends on the NotchForm variant.
 * mfbSchematicSize picks the same box that each painter hands to Sketch, so size and drawing
 * agree. Other, ThirdOrder and FirstOrderRealZero draw nothing and get an empty equation, and
 * their size falls back to the biquad box.
 */
#include "gui/synthesis/active/mfb_pictures.h"

#include <QPainter>

#include "core/synthesis/active/mfb_stages.h"
#include "gui/synthesis/active/schematic_sketch.h"

namespace quarnel::gui {

using core::synthesis::active::NotchForm;
using core::synthesis::active::StageKind;
using schematic::Equation;
using schematic::Part;
using schematic::Side;
using schematic::Sketch;

namespace {

// The multiple-feedback biquad: an input part to node X, a part from X to ground, a series
// part from X to the inverting input Y, an inner feedback part from Y to the output and an
// outer one from X to the output.
struct BiquadParts {
    // In the tables below, the flag of every Part is true exactly for the C-named parts.
    Part input, shunt, series, inner, outer;
};

const QRectF biquadBox(0, 16, 480, 214);

void paintBiquad(QPainter& painter, const QRectF& area, const BiquadParts& parts) {
    Sketch s(painter, area, biquadBox);
    // The nodes sit at fixed points in the box: X at x 130, Y at 250 on the op-amp's top input,
    // and the output node at (410, 170), which the inner and outer parts reach from above.
    const QPointF in(40, 150), X(130, 150), Y(250, 150), out(410, 170);
    s.terminal(in, "Vin", true);
    part(s, in, X, parts.input);
    part(s, X, QPointF(130, 206), parts.shunt);
    s.ground(QPointF(130, 206));
    part(s, X, Y, parts.series);
    const auto pins = s.opAmp(290, 150, true);
    s.wire({Y, pins.top});
    s.wire({pins.bottom, QPointF(272, 190), QPointF(272, 206)});
    s.ground(QPointF(272, 206));
    s.wire({pins.output, QPointF(440, 170)});
    s.terminal(QPointF(444, 170), "Vout", false);
    s.wire({Y, QPointF(250, 100)});
    part(s, QPointF(250, 100), QPointF(410, 100), parts.inner);
    s.wire({QPointF(410, 100), out});
    s.wire({X, QPointF(130, 50)});
    part(s, QPointF(130, 50), QPointF(410, 50), parts.outer);
    s.wire({QPointF(410, 50), QPointF(410, 100)});
    // Dots mark the four points where three or more wires meet.
    for (const QPointF& junction : {X, Y, out, QPointF(410, 100)})
        s.dot(junction);
}

// The first-order stages: parts in series to the inverting input, parts in parallel in the
// feedback path (nearest first).
struct FirstOrderParts {
    std::vector<Part> series;
    std::vector<Part> feedback;
};

// More than one feedback part needs a second rung at y 50, so the box starts at y 16; a single
// rung fits from y 66. The lowpass gets (0, 16, 416, 214) and the highpass (0, 66, 416, 164).
QRectF firstOrderBox(const FirstOrderParts& parts) {
    // Input at x = 40, the inverting input at 170, the output terminal's name ending near 410.
    const double top = parts.feedback.size() > 1 ? 16 : 66;
    return QRectF(0, top, 416, 230 - top);
}

void paintFirstOrder(QPainter& painter, const QRectF& area, const FirstOrderParts& parts) {
    const QRectF box = firstOrderBox(parts);
    Sketch s(painter, area, box);
    QPointF at(40, 150);
    s.terminal(at, "Vin", true);
    // The 130 units are shared among the series parts, so the inverting-input node Y lands at x
    // 170 for any count. The lowpass's single part gets 130 units; the highpass's C1 and R1 get 65
    // each.
    const double step = 130.0 / static_cast<double>(parts.series.size());
    for (const auto& p : parts.series) {
        const QPointF next = at + QPointF(step, 0);
        part(s, at, next, p);
        at = next;
    }
    const QPointF Y = at;
    const auto pins = s.opAmp(Y.x() + 40, 150, true);
    s.wire({Y, pins.top});
    s.wire({pins.bottom, pins.bottom - QPointF(18, 0), pins.bottom + QPointF(-18, 16)});
    s.ground(pins.bottom + QPointF(-18, 16));
    // The output node is 44 past the op-amp output, and the Vout terminal 34 beyond that.
    const QPointF out(pins.output.x() + 44, 170);
    s.wire({pins.output, out + QPointF(30, 0)});
    s.terminal(out + QPointF(34, 0), "Vout", false);
    // Rungs start at y 100 and climb 50 each. Each rung is wired from the previous rung's ends, so
    // all feedback parts lie in parallel between Y and the output. Only rungs with another above
    // them get dots, since only there does the wire branch. In the lowpass, R2 sits at y 100 and C
    // at y 50.
    double y = 100;
    QPointF lastLeft = Y, lastRight = out;
    for (const auto& p : parts.feedback) {
        const QPointF left(Y.x(), y), right(out.x(), y);
        s.wire({lastLeft, left});
        s.wire({lastRight, right});
        part(s, left, right, p);
        if (&p != &parts.feedback.back()) {
            s.dot(left);
            s.dot(right);
        }
        lastLeft = left;
        lastRight = right;
        y -= 50;
    }
    s.dot(Y);
    s.dot(out);
}

// The notch section: the bridged RC network (R1, R2 over C3, C4; R3 and C2 to ground; C1
// from the bridge to the output), the divider R7, R4 into a non-inverting amplifier with
// R5, R6; in front of it the divider RA, RB and a follower, or after it an amplifier with
// RA in the feedback and RB to ground.
double notchOffset(int variant) {
    return variant == static_cast<int>(NotchForm::Divider) ? 240 : 60;
}

QRectF notchBox(int variant) {
    const double ox = notchOffset(variant);
    // The Amplifier form adds 160 units for its output stage. The boxes are: Divider (−30, 14,
    // 750, 300), Amplifier (−30, 14, 730, 300), any other variant (−30, 14, 570, 300).
    const double right = variant == static_cast<int>(NotchForm::Amplifier) ? ox + 640 : ox + 480;
    return QRectF(-30, 14, right + 30, 300);
}

void paintNotch(QPainter& painter, const QRectF& area, int variant) {
    Sketch s(painter, area, notchBox(variant));
    const double ox = notchOffset(variant);
    const QPointF A(ox, 150);
    // Any variant other than Divider wires Vin straight to node A.
    if (variant == static_cast<int>(NotchForm::Divider)) {
        // Divider and follower in front; the follower's output is node A.
        const QPointF in(20, 130), D(100, 130);
        s.terminal(in, "Vin", true);
        s.resistor(in, D, "RA");
        s.resistor(D, QPointF(100, 206), "RB", Side::Far);
        s.ground(QPointF(100, 206));
        const auto f = s.opAmp(140, 130, false);
        s.wire({D, f.top});
        s.wire(
            {f.bottom, QPointF(128, 170), QPointF(128, 196), QPointF(226, 196), QPointF(226, 150)});
        s.wire({f.output, A});
        s.dot(D);
        s.dot(QPointF(226, 150));
    } else {
        s.terminal(QPointF(20, 150), "Vin", true);
        s.wire({QPointF(24, 150), A});
    }
    // X and Z are the midpoints of the resistor and capacitor branches; Yt and Yb close the bridge
    // at x ox + 180, and Y is its middle.
    const QPointF X(ox + 90, 110), Z(ox + 90, 190), Yt(ox + 180, 110), Yb(ox + 180, 190);
    const QPointF Y(ox + 180, 150), P(ox + 250, 150), out(ox + 400, 170);
    s.wire({QPointF(ox, 110), QPointF(ox, 190)});
    s.resistor(QPointF(ox, 110), X, "R1");
    s.resistor(X, Yt, "R2");
    s.capacitor(QPointF(ox, 190), Z, "C3", Side::Far);
    s.capacitor(Z, Yb, "C4", Side::Far);
    s.wire({Yt, Yb});
    s.resistor(Z, QPointF(ox + 90, 262), "R3");
    s.ground(QPointF(ox + 90, 262));
    s.capacitor(Yb, QPointF(ox + 180, 262), "C2");
    s.ground(QPointF(ox + 180, 262));
    s.resistor(Y, P, "R7");
    s.resistor(P, QPointF(ox + 250, 262), "R4", Side::Far);
    s.ground(QPointF(ox + 250, 262));
    const auto amp = s.opAmp(ox + 300, 150, false);
    s.wire({P, amp.top});
    const QPointF Q(ox + 290, 240);
    s.wire({amp.bottom, QPointF(ox + 290, 190), Q});
    s.resistor(Q, QPointF(ox + 290, 290), "R5");
    s.ground(QPointF(ox + 290, 290));
    s.resistor(Q, QPointF(ox + 400, 240), "R6");
    s.wire({QPointF(ox + 400, 240), out});
    s.wire({X, QPointF(ox + 90, 50)});
    s.capacitor(QPointF(ox + 90, 50), QPointF(ox + 400, 50), "C1");
    s.wire({QPointF(ox + 400, 50), out});
    s.wire({amp.output, out});
    for (const QPointF& junction : {A, X, Z, Y, Yb, P, Q, out})
        s.dot(junction);
    // The extra stage takes the section output on its top input; RA runs from M to its output and
    // RB from M to ground.
    if (variant == static_cast<int>(NotchForm::Amplifier)) {
        const auto g = s.opAmp(ox + 450, 170, false);
        s.wire({out, g.top});
        const QPointF M(ox + 440, 250), out2(ox + 570, 190);
        s.wire({g.bottom, QPointF(ox + 440, 210), M});
        s.resistor(M, QPointF(ox + 570, 250), "RA");
        s.wire({QPointF(ox + 570, 250), out2});
        s.resistor(M, QPointF(ox + 440, 290), "RB", Side::Far);
        s.ground(QPointF(ox + 440, 290));
        s.wire({g.output, QPointF(ox + 600, 190)});
        s.terminal(QPointF(ox + 604, 190), "Vout", false);
        s.dot(M);
        s.dot(out2);
    } else {
        s.wire({out, QPointF(ox + 440, 170)});
        s.terminal(QPointF(ox + 444, 170), "Vout", false);
    }
}

// Series parts come first, then feedback parts, nearest first. The biquad tables give input,
// shunt, series, inner and outer in that order. The lowpass puts R1 in, C1 to ground, R3 in
// series, C2 inner and R2 outer.
const FirstOrderParts firstOrderLowpass{{{false, "R1"}}, {{false, "R2"}, {true, "C"}}};
const FirstOrderParts firstOrderHighpass{{{true, "C1"}, {false, "R1"}}, {{false, "R2"}}};

// clang-format off
const BiquadParts lowpassParts{{false, "R1"}, {true, "C1"},  {false, "R3"}, {true, "C2"},  {false, "R2"}};
// The bandpass uses R1 input, R2 shunt, C2 series, R3 inner and C1 outer.
const BiquadParts bandpassParts{{false, "R1"}, {false, "R2"}, {true, "C2"},  {false, "R3"}, {true, "C1"}};
const BiquadParts highpassParts{{true, "C1"},  {false, "R1"}, {true, "C3"},  {false, "R2"}, {true, "C2"}};
// clang-format on

Equation equationOf(StageKind kind) {
    // Kinds without a multiple-feedback form fall through to an empty Equation.
    switch (kind) {
        case StageKind::SecondOrderLowpass:
            return {
                "Second-order lowpass, multiple feedback",
                {"H(s) = \u2212", "1 / (R1\u00b7R3\u00b7C1\u00b7C2)",
                 "s\u00b2 + s\u00b7(1/R1 + 1/R2 + 1/R3) / C1 + 1 / (R2\u00b7R3\u00b7C1\u00b7C2)",
                 ""},
                {"Gain at DC: \u2212R2 / R1",
                 "\u03c9\u2080\u00b2 = 1 / (R2\u00b7R3\u00b7C1\u00b7C2)"}};
        case StageKind::FirstOrderLowpass:
            return {"First-order lowpass, inverting integrator with gain",
                    {"H(s) = \u2212", "R2 / R1", "1 + s\u00b7R2\u00b7C", ""},
                    {"Gain at DC: \u2212R2 / R1", "Corner: \u03c9c = 1 / (R2\u00b7C)"}};
        case StageKind::Bandpass:
            return {"Bandpass, multiple feedback",
                    {"H(s) = \u2212", "s / (R1\u00b7C1)",
                     "s\u00b2 + s\u00b7(C1 + C2) / (R3\u00b7C1\u00b7C2) + (1/R1 + 1/R2) / "
                     "(R3\u00b7C1\u00b7C2)",
                     ""},
                    {"Gain at \u03c9\u2080: \u2212R3\u00b7C2 / (R1\u00b7(C1 + C2))",
                     "\u03c9\u2080\u00b2 = (1/R1 + 1/R2) / (R3\u00b7C1\u00b7C2)"}};
        case StageKind::FirstOrderHighpass:
            return {"First-order highpass, inverting differentiator",
                    {"H(s) = \u2212", "(R2 / R1)\u00b7s", "s + 1 / (R1\u00b7C1)", ""},
                    {"High-frequency gain: \u2212R2 / R1", "Corner: \u03c9c = 1 / (R1\u00b7C1)"}};
        case StageKind::SecondOrderHighpass:
            return {"Second-order highpass, multiple feedback",
                    {"H(s) = \u2212", "(C1 / C2)\u00b7s\u00b2",
                     "s\u00b2 + s\u00b7(C1 + C2 + C3) / (R2\u00b7C2\u00b7C3) + 1 / "
                     "(R1\u00b7R2\u00b7C2\u00b7C3)",
                     ""},
                    {"High-frequency gain: \u2212C1 / C2",
                     "\u03c9\u2080\u00b2 = 1 / (R1\u00b7R2\u00b7C2\u00b7C3)"}};
        // The gain multiplies the amplifier gain, the bridge capacitor ratio and the R4, R7
        // divider, then the factor of the chosen form.
        case StageKind::Notch:
            return {
                "Notch section, bridged RC network around a non-inverting amplifier",
                {"H(s) = G\u00b7", "s\u00b2 + \u03c9z\u00b2",
                 "s\u00b2 + s\u00b7\u03c9\u2080/Q + \u03c9\u2080\u00b2", ""},
                {"G = (1 + R6/R5)\u00b7C3\u00b7C4 / (C2\u00b7C3 + C3\u00b7C4 + "
                 "C2\u00b7C4)\u00b7R4 / (R4 + R7)",
                 "Divider form: \u00d7 RB / (RA + RB)       Amplifier form: \u00d7 (1 + RA/RB)"}};
        case StageKind::Other:
        case StageKind::ThirdOrder:
        case StageKind::FirstOrderRealZero:
            break;
    }
    return {};
}

}  // namespace

void paintMfbSchematic(QPainter& painter, const QRectF& area, StageKind kind, int variant) {
    switch (kind) {
        case StageKind::SecondOrderLowpass:
            paintBiquad(painter, area, lowpassParts);
            break;
        case StageKind::Bandpass:
            paintBiquad(painter, area, bandpassParts);
            break;
        case StageKind::SecondOrderHighpass:
            paintBiquad(painter, area, highpassParts);
            break;
        case StageKind::FirstOrderLowpass:
            paintFirstOrder(painter, area, firstOrderLowpass);
            break;
        case StageKind::FirstOrderHighpass:
            paintFirstOrder(painter, area, firstOrderHighpass);
            break;
        case StageKind::Notch:
            paintNotch(painter, area, variant);
            break;
        case StageKind::Other:
        case StageKind::ThirdOrder:
        case StageKind::FirstOrderRealZero:
            break;
    }
}

// Any kind not matched here keeps the biquad box, including the kinds that draw nothing.
QSizeF mfbSchematicSize(StageKind kind, int variant) {
    QRectF box = biquadBox;
    if (kind == StageKind::FirstOrderLowpass) box = firstOrderBox(firstOrderLowpass);
    if (kind == StageKind::FirstOrderHighpass) box = firstOrderBox(firstOrderHighpass);
    if (kind == StageKind::Notch) box = notchBox(variant);
    return box.size();
}

void paintMfbEquation(QPainter& painter, const QRectF& area, StageKind kind) {
    schematic::paintEquation(painter, area, equationOf(kind));
}

}  // namespace quarnel::gui
