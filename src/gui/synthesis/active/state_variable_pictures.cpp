#include "gui/synthesis/active/state_variable_pictures.h"

#include "gui/synthesis/active/mfb_pictures.h"
#include "gui/synthesis/active/schematic_sketch.h"

namespace quarnel::gui {

using core::synthesis::active::StageKind;

namespace {

using namespace schematic;

bool firstOrder(StageKind kind) {
    return kind == StageKind::FirstOrderLowpass || kind == StageKind::FirstOrderHighpass;
}

const QRectF biquadBox(-30, 20, 1040, 440);

// An inverting integrator whose input node is at (x0, 200): R to the inverting input, C in
// the feedback; returns its output node (x0 + 190, 200).
QPointF integrator(Sketch& s, double x0, const QString& R, const QString& C) {
    const QPointF in(x0, 200), X(x0 + 60, 180), out(x0 + 190, 200);
    s.resistor(in, QPointF(x0 + 60, 200), R);
    s.wire({QPointF(x0 + 60, 200), X, QPointF(x0 + 90, 180)});
    const auto pins = s.opAmp(x0 + 90, 180, true);
    s.wire({pins.bottom, pins.bottom - QPointF(18, 0), pins.bottom + QPointF(-18, 16)});
    s.ground(pins.bottom + QPointF(-18, 16));
    s.wire({pins.output, out});
    s.wire({X, QPointF(x0 + 60, 130)});
    s.capacitor(QPointF(x0 + 60, 130), QPointF(out.x(), 130), C);
    s.wire({QPointF(out.x(), 130), out});
    s.dot(X);
    return out;
}

void nodeName(Sketch& s, QPointF node, const QString& name) {
    s.caption(QRectF(node.x() + 5, node.y() + 6, 30, 18), name, Qt::AlignLeft | Qt::AlignTop);
}

// The loop: input amplifier A1 (R1 in, 10 kΩ feedback, R5 from the lowpass node, R4 and
// 10 kΩ at the non-inverting input), integrators R2-C1 and R3-C2; the summer adds the
// highpass (R6), bandpass (R7) and lowpass (R8) nodes with 10 kΩ feedback.
void paintBiquad(QPainter& painter, const QRectF& area) {
    Sketch s(painter, area, biquadBox);
    const QPointF in(20, 180), X(110, 180), Yn(130, 220), HP(250, 200);
    s.terminal(in, "Vin", true);
    s.resistor(in, X, "R1");
    const auto a1 = s.opAmp(150, 180, true);
    s.wire({X, a1.top});
    s.wire({a1.output, HP});
    s.wire({X, QPointF(110, 130)});
    s.resistor(QPointF(110, 130), QPointF(250, 130), "10k");
    s.wire({QPointF(250, 130), HP});
    const QPointF BP = integrator(s, HP.x(), "R2", "C1");
    const QPointF LP = integrator(s, BP.x(), "R3", "C2");
    // Lowpass feedback to the summing input.
    s.wire({QPointF(110, 130), QPointF(110, 80)});
    s.wire({LP, QPointF(LP.x(), 80)});
    s.resistor(QPointF(LP.x(), 80), QPointF(110, 80), "R5", Side::Near);
    // Non-inverting input: 10 kΩ to ground, R4 from the bandpass node.
    s.wire({a1.bottom, Yn});
    s.resistor(Yn, QPointF(130, 270), "10k", Side::Far);
    s.ground(QPointF(130, 270));
    // R4 sits right of the highpass node's lead to the summer, which its wire crosses.
    s.wire({Yn, QPointF(90, 220), QPointF(90, 320), QPointF(BP.x() - 130, 320)});
    s.resistor(QPointF(BP.x() - 130, 320), QPointF(BP.x(), 320), "R4");
    s.wire({QPointF(BP.x(), 320), BP});
    // Output summer.
    const QPointF S(770, 340);
    s.wire({HP, QPointF(HP.x(), 420)});
    s.resistor(QPointF(HP.x(), 420), QPointF(S.x(), 420), "R6", Side::Far);
    s.wire({QPointF(BP.x(), 320), QPointF(BP.x(), 380)});
    s.resistor(QPointF(BP.x(), 380), QPointF(S.x(), 380), "R7", Side::Far);
    s.wire({LP, QPointF(LP.x(), 340)});
    s.resistor(QPointF(LP.x(), 340), S, "R8");
    s.wire({QPointF(S.x(), 420), S});
    const auto a4 = s.opAmp(820, 340, true);
    s.wire({S, a4.top});
    s.wire({a4.bottom, a4.bottom - QPointF(18, 0), a4.bottom + QPointF(-18, 16)});
    s.ground(a4.bottom + QPointF(-18, 16));
    const QPointF out(930, 360);
    s.wire({a4.output, out + QPointF(20, 0)});
    s.terminal(out + QPointF(24, 0), "Vout", false);
    s.wire({S, QPointF(S.x(), 290)});
    s.resistor(QPointF(S.x(), 290), QPointF(out.x(), 290), "10k");
    s.wire({QPointF(out.x(), 290), out});
    for (const QPointF& junction : {X, QPointF(110, 130), Yn, HP, BP, LP, QPointF(BP.x(), 320),
                                    QPointF(LP.x(), 130), QPointF(S.x(), 380), S, out})
        s.dot(junction);
    nodeName(s, HP, "HP");
    nodeName(s, BP, "BP");
    nodeName(s, LP, "LP");
}

const QRectF realZeroBox(-10, 40, 780, 330);

// The first-order section with a real zero: A1 an inverting lowpass (R1 in, R2 ∥ C1 in the
// feedback), A2 an inverting summer (R4 from A1, R5 feedback) that also takes the input
// through the series C2-R3.
void paintRealZeroSection(QPainter& painter, const QRectF& area) {
    Sketch s(painter, area, realZeroBox);
    const QPointF in(20, 240), X1(200, 240), out1(370, 260), X2(470, 260), out(700, 280);
    s.terminal(in, "Vin", true);
    s.resistor(in, X1, "R1");
    const auto a1 = s.opAmp(240, 240, true);
    s.wire({X1, a1.top});
    s.wire({a1.bottom, a1.bottom - QPointF(18, 0), a1.bottom + QPointF(-18, 16)});
    s.ground(a1.bottom + QPointF(-18, 16));
    s.wire({a1.output, out1});
    s.wire({X1, QPointF(X1.x(), 190)});
    s.resistor(QPointF(X1.x(), 190), QPointF(out1.x(), 190), "R2");
    s.wire({QPointF(X1.x(), 190), QPointF(X1.x(), 140)});
    s.capacitor(QPointF(X1.x(), 140), QPointF(out1.x(), 140), "C1");
    s.wire({QPointF(out1.x(), 140), out1});
    s.resistor(out1, X2, "R4");
    const auto a2 = s.opAmp(510, 260, true);
    s.wire({X2, a2.top});
    s.wire({a2.bottom, a2.bottom - QPointF(18, 0), a2.bottom + QPointF(-18, 16)});
    s.ground(a2.bottom + QPointF(-18, 16));
    s.wire({a2.output, out + QPointF(20, 0)});
    s.terminal(out + QPointF(24, 0), "Vout", false);
    s.wire({X2, QPointF(X2.x(), 200)});
    s.resistor(QPointF(X2.x(), 200), QPointF(out.x(), 200), "R5");
    s.wire({QPointF(out.x(), 200), out});
    // The input's direct path to the summer.
    s.wire({in + QPointF(30, 0), QPointF(50, 80)});
    s.capacitor(QPointF(50, 80), QPointF(260, 80), "C2");
    s.resistor(QPointF(260, 80), QPointF(X2.x(), 80), "R3");
    s.wire({QPointF(X2.x(), 80), QPointF(X2.x(), 200)});
    for (const QPointF& junction : {in + QPointF(30, 0), X1, QPointF(X1.x(), 190), out1, X2,
                                    QPointF(X2.x(), 200), out})
        s.dot(junction);
}

const Equation realZeroEquation{
    "First-order section with a real zero",
    {"H(s) = ", "(R5/R4)\u00b7(R2/R1) \u2212 s\u00b7R5\u00b7C2", "s\u00b7R2\u00b7C1 + 1", ""},
    {"R2\u00b7C1 = R3\u00b7C2: one pole at \u22121/(R2\u00b7C1)",
     "the zero at +R2/(R1\u00b7R4\u00b7C2) mirrors the wanted one: the same magnitude"}};

const Equation biquadEquation{
    "State-variable biquad with output summer",
    {"H(s) = ",
     "(R0/R1)\u00b7(R0/R6\u00b7s\u00b2 \u2212 R0/R7\u00b7\u03c9a\u00b7s + "
     "R0/R8\u00b7\u03c9a\u00b7\u03c9b)",
     "s\u00b2 + (1 + R0/R1 + R0/R5)\u00b7R0/(R0 + R4)\u00b7\u03c9a\u00b7s + "
     "R0/R5\u00b7\u03c9a\u00b7\u03c9b",
     ""},
    {"\u03c9a = 1/(R2\u00b7C1),  \u03c9b = 1/(R3\u00b7C2),  R0 = 10 k\u03a9;  "
     "BP = \u2212\u03c9a\u00b7HP/s,  LP = \u2212\u03c9b\u00b7BP/s",
     "R1, R2, R3 make HP, BP and LP peak alike; an open R6, R7 or R8 drops its term"}};

}  // namespace

void paintStateVariableSchematic(QPainter& painter, const QRectF& area, StageKind kind) {
    if (kind == StageKind::FirstOrderRealZero)
        paintRealZeroSection(painter, area);
    else if (firstOrder(kind))
        paintMfbSchematic(painter, area, kind, 0);
    else
        paintBiquad(painter, area);
}

QSizeF stateVariableSchematicSize(StageKind kind) {
    if (kind == StageKind::FirstOrderRealZero) return realZeroBox.size();
    return firstOrder(kind) ? mfbSchematicSize(kind, 0) : biquadBox.size();
}

void paintStateVariableEquation(QPainter& painter, const QRectF& area, StageKind kind) {
    if (kind == StageKind::FirstOrderRealZero)
        paintEquation(painter, area, realZeroEquation);
    else if (firstOrder(kind))
        paintMfbEquation(painter, area, kind);
    else
        paintEquation(painter, area, biquadEquation);
}

}  // namespace quarnel::gui
