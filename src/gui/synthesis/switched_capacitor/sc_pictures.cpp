#include "gui/synthesis/switched_capacitor/sc_pictures.h"

#include <QPainter>

#include "gui/synthesis/active/schematic_sketch.h"

namespace quarnel::gui {

using core::synthesis::sc::ScStageKind;
using schematic::Side;
using schematic::Sketch;

namespace {

const QString phi1 = QString::fromUtf8("φ1");
const QString phi2 = QString::fromUtf8("φ2");

// A switch from a to b: two contacts and an open blade, its phase written beside it.
void switchPart(Sketch& s, QPainter& p, QPointF a, QPointF b, const QString& phase) {
    const QPointF d = b - a;
    const double length = std::hypot(d.x(), d.y());
    const QPointF u = d / length;
    const QPointF n = std::abs(u.x()) >= std::abs(u.y()) ? QPointF(0, -1) : QPointF(1, 0);
    const QPointF mid = (a + b) / 2;
    const QPointF c1 = mid - u * 10, c2 = mid + u * 10;
    s.wire({a, c1});
    s.wire({c2, b});
    p.save();
    p.setBrush(Qt::white);
    p.drawEllipse(c1, 2.5, 2.5);
    p.drawEllipse(c2, 2.5, 2.5);
    p.restore();
    s.wire({c1, c2 + n * 9});
    const QPointF label = mid + n * 18;
    s.caption(QRectF(label.x() - 16, label.y() - 9, 32, 18), phase, Qt::AlignCenter);
}

// A switch from `top` down to ground.
void switchToGround(Sketch& s, QPainter& p, QPointF top, const QString& phase) {
    switchPart(s, p, top, top + QPointF(0, 44), phase);
    s.ground(top + QPointF(0, 44));
}

const QRectF biquadBox(0, 0, 920, 360);
const QRectF firstOrderBox(0, 0, 700, 300);

// The Martin–Sedra biquad: C8 and C4 switched into the first integrator (C1), C3 and C7
// unswitched from the input, C6 from the output back to the first integrator, C5 switched
// between the integrators, C2 the second integrator; the output is held on φ2.
void paintBiquad(QPainter& p, const QRectF& area, bool inputSwitch) {
    Sketch s(p, area, biquadBox);
    const double y = 200;  // the signal line
    QPointF b(90, y);
    s.terminal(QPointF(30, y), "Vin", true);
    if (inputSwitch) {
        switchPart(s, p, QPointF(30, y), b, phi2);
    } else {
        s.wire({QPointF(30, y), b});
    }
    s.dot(b);
    // C8: φ2 from the input, φ1 to ground on both plates, φ2 into the summing node.
    const QPointF n1(150, y), n2(220, y);
    switchPart(s, p, b, n1, phi2);
    switchToGround(s, p, n1, phi1);
    s.capacitor(n1, n2, "C8");
    switchToGround(s, p, n2, phi1);
    const QPointF sum1(330, 160);
    s.wire({n2, QPointF(262, y)});
    switchPart(s, p, QPointF(262, y), QPointF(300, y), phi2);
    s.wire({QPointF(300, y), QPointF(300, 160), sum1});
    s.dot(QPointF(300, 160));
    const auto amp1 = s.opAmp(330, 160, true);
    s.wire({amp1.bottom, QPointF(315, amp1.bottom.y()), QPointF(315, 214)});
    s.ground(QPointF(315, 214));
    // C1 around the first amplifier, C3 from the input.
    s.wire({QPointF(300, 160), QPointF(300, 110)});
    s.capacitor(QPointF(300, 110), QPointF(440, 110), "C1");
    s.wire({QPointF(440, 110), QPointF(440, amp1.output.y()), amp1.output});
    s.wire({b, QPointF(90, 70)});
    s.capacitor(QPointF(90, 70), QPointF(270, 70), "C3");
    s.wire({QPointF(270, 70), QPointF(270, 140), QPointF(300, 140)});
    // C5 between the integrators.
    const QPointF out1(440, amp1.output.y());
    s.dot(out1);
    const QPointF n5(500, out1.y()), n6(580, out1.y());
    switchPart(s, p, out1, n5, phi2);
    switchToGround(s, p, n5, phi1);
    s.capacitor(n5, n6, "C5");
    switchToGround(s, p, n6, phi2);
    const QPointF sum2(680, 160);
    switchPart(s, p, n6, QPointF(650, out1.y()), phi1);
    s.wire({QPointF(650, out1.y()), QPointF(650, 160), sum2});
    s.dot(QPointF(650, 160));
    const auto amp2 = s.opAmp(680, 160, true);
    s.wire({amp2.bottom, QPointF(665, amp2.bottom.y()), QPointF(665, 214)});
    s.ground(QPointF(665, 214));
    // C2 around the second amplifier, C7 from the input.
    s.wire({QPointF(650, 160), QPointF(650, 110)});
    s.capacitor(QPointF(650, 110), QPointF(790, 110), "C2");
    const QPointF out2(790, amp2.output.y());
    s.wire({QPointF(790, 110), out2, amp2.output});
    s.dot(out2);
    s.wire({QPointF(90, 70), QPointF(90, 30)});
    s.capacitor(QPointF(90, 30), QPointF(620, 30), "C7");
    s.wire({QPointF(620, 30), QPointF(620, 145), QPointF(650, 145)});
    // The output held on φ2.
    switchPart(s, p, out2, QPointF(870, out2.y()), phi2);
    s.terminal(QPointF(870, out2.y()), "Vout", false);
    // C4 from the output, switched into the C8 node; C6 from the output to the first
    // summing node.
    const QPointF n8(245, 300), c4(245, y);
    s.dot(c4);
    s.capacitor(c4, n8, "C4");
    switchPart(s, p, n8, QPointF(190, 300), phi1);
    s.ground(QPointF(190, 300));
    switchPart(s, p, n8, QPointF(380, 300), phi2);
    s.wire({QPointF(380, 300), QPointF(820, 300), QPointF(820, out2.y()), out2});
    s.wire({QPointF(820, 300), QPointF(820, 340)});
    s.capacitor(QPointF(820, 340), QPointF(285, 340), "C6");
    s.wire({QPointF(285, 340), QPointF(285, 160), QPointF(300, 160)});
}

// The first-order lowpass type: C1 switched and C3 held from the input, the integrator C4
// damped by C2 (discharged on φ1), the output held on φ2.
void paintFirstOrderLowpass(QPainter& p, const QRectF& area) {
    Sketch s(p, area, firstOrderBox);
    const double y = 170;
    const QPointF in(70, y);
    s.terminal(QPointF(30, y), "Vin", true);
    s.wire({QPointF(30, y), in});
    s.dot(in);
    const QPointF n2(130, y), n4(230, y);
    switchPart(s, p, in, n2, phi2);
    switchToGround(s, p, n2, phi1);
    s.capacitor(n2, n4, "C1");
    switchToGround(s, p, n4, phi1);
    const QPointF sum(330, 130);
    switchPart(s, p, n4, QPointF(300, y), phi2);
    s.wire({QPointF(300, y), QPointF(300, 130), sum});
    s.dot(QPointF(300, 130));
    // C3 from the input, held on φ1.
    s.wire({in, QPointF(70, 90)});
    switchPart(s, p, QPointF(70, 90), QPointF(150, 90), phi2);
    s.capacitor(QPointF(150, 90), QPointF(260, 90), "C3");
    s.wire({QPointF(260, 90), QPointF(280, 90), QPointF(280, 130), QPointF(300, 130)});
    const auto amp = s.opAmp(330, 130, true);
    s.wire({amp.bottom, QPointF(315, amp.bottom.y()), QPointF(315, 184)});
    s.ground(QPointF(315, 184));
    // C4 around the amplifier; C2 across it on φ2, discharged on φ1.
    s.wire({QPointF(300, 130), QPointF(300, 50)});
    s.capacitor(QPointF(300, 50), QPointF(460, 50), "C4");
    const QPointF out(460, amp.output.y());
    s.wire({QPointF(460, 50), out, amp.output});
    s.dot(out);
    s.wire({QPointF(300, 50), QPointF(300, 20)});
    const QPointF n6(340, 20), n7(420, 20);
    switchPart(s, p, QPointF(300, 20), n6, phi2);
    s.capacitor(n6, n7, "C2");
    switchPart(s, p, n7, QPointF(500, 20), phi2);
    s.wire({QPointF(500, 20), QPointF(500, out.y()), out});
    s.caption(QRectF(340, 225, 340, 40),
              QString::fromUtf8("φ1 to ground: both plates of C1 and C2.\nC1 < 0: the input "
                                "switches take the other phases."),
              Qt::AlignLeft | Qt::AlignTop);
    switchPart(s, p, QPointF(500, out.y()), QPointF(600, out.y()), phi2);
    s.terminal(QPointF(600, out.y()), "Vout", false);
}

// The first-order highpass type: C3 held from the input, the integrator C4 damped by C2.
void paintFirstOrderHighpass(QPainter& p, const QRectF& area) {
    Sketch s(p, area, firstOrderBox);
    const double y = 130;
    s.terminal(QPointF(30, y), "Vin", true);
    const QPointF n2(130, y);
    switchPart(s, p, QPointF(30, y), n2, phi2);
    const QPointF sum(330, y);
    s.capacitor(n2, QPointF(280, y), "C3");
    s.wire({QPointF(280, y), sum});
    s.dot(QPointF(300, y));
    const auto amp = s.opAmp(330, y, true);
    s.wire({amp.bottom, QPointF(315, amp.bottom.y()), QPointF(315, 184)});
    s.ground(QPointF(315, 184));
    s.wire({QPointF(300, y), QPointF(300, 50)});
    s.capacitor(QPointF(300, 50), QPointF(460, 50), "C4");
    const QPointF out(460, amp.output.y());
    s.wire({QPointF(460, 50), out, amp.output});
    s.dot(out);
    s.wire({QPointF(300, 50), QPointF(300, 20)});
    const QPointF n4(340, 20), n5(420, 20);
    switchPart(s, p, QPointF(300, 20), n4, phi2);
    s.capacitor(n4, n5, "C2");
    switchPart(s, p, n5, QPointF(500, 20), phi2);
    s.wire({QPointF(500, 20), QPointF(500, out.y()), out});
    s.caption(QRectF(340, 225, 340, 40), QString::fromUtf8("φ1 to ground: both plates of C2."),
              Qt::AlignLeft | Qt::AlignTop);
    s.terminal(QPointF(560, out.y()), "Vout", false);
    s.wire({out, QPointF(556, out.y())});
}

}  // namespace

void paintScSchematic(QPainter& painter, const QRectF& area, ScStageKind kind) {
    switch (kind) {
        case ScStageKind::BiquadWithInputSwitch:
            paintBiquad(painter, area, true);
            return;
        case ScStageKind::Biquad:
            paintBiquad(painter, area, false);
            return;
        case ScStageKind::FirstOrderLowpass:
            paintFirstOrderLowpass(painter, area);
            return;
        case ScStageKind::FirstOrderHighpass:
            paintFirstOrderHighpass(painter, area);
            return;
    }
}

QSizeF scSchematicSize(ScStageKind kind) {
    const bool biquad = kind == ScStageKind::Biquad || kind == ScStageKind::BiquadWithInputSwitch;
    return (biquad ? biquadBox : firstOrderBox).size();
}

void paintScEquation(QPainter& painter, const QRectF& area, ScStageKind kind) {
    schematic::Equation eq;
    switch (kind) {
        case ScStageKind::BiquadWithInputSwitch:
        case ScStageKind::Biquad:
            eq.title = "Switched-capacitor biquad";
            eq.transfer = {"H(z) =",
                           QString::fromUtf8("k3·z² + (k1·k5 + k2·k5 − 2·k3)·z + (k3 − k2·k5)"),
                           QString::fromUtf8("z² + (k4·k5 + k5·k6 − 2)·z + (1 − k5·k6)"), ""};
            eq.notes = {"k1 = C8/C1,  k2 = C3/C1,  k4 = C4/C1,  k6 = C6/C1",
                        "k3 = C7/C2,  k5 = C5/C2"};
            break;
        case ScStageKind::FirstOrderLowpass:
            eq.title = "First-order lowpass-type section";
            eq.transfer = {"H(z) =", QString::fromUtf8("C3·z⁻¹ − (C1 + C3)"),
                           QString::fromUtf8("C2 + C4 − C4·z⁻¹"), ""};
            eq.notes = {"C1 realised on the other input phases counts negative",
                        QString::fromUtf8("(and the input is taken half a period earlier).")};
            break;
        case ScStageKind::FirstOrderHighpass:
            eq.title = "First-order highpass-type section";
            eq.transfer = {"H(z) =", QString::fromUtf8("−C3·(1 − z⁻¹)"),
                           QString::fromUtf8("C2 + C4 − C4·z⁻¹"), ""};
            break;
    }
    schematic::paintEquation(painter, area, eq);
}

}  // namespace quarnel::gui
