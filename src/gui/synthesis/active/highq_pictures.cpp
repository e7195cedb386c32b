/*
 * Draws the high-Q biquad schematic and its transfer function, and routes the high-Q window's
 * stage kinds between drawings. The two first-order kinds reuse the multiple-feedback pictures;
 * every other kind gets the biquad. The biquad is laid out in a fixed logical box that Sketch maps
 * onto the target area, so all coordinates below are in that box. The signal runs through an input
 * difference amplifier and two all-pass sections, each fed by a unity inverter and closed by a
 * follower. It loops back through R2 and leaves through a summing amplifier whose R7 and R8 source
 * labels follow the tap variant.
 */
#include "gui/synthesis/active/highq_pictures.h"

#include "core/synthesis/active/highq_stages.h"
#include "gui/synthesis/active/mfb_pictures.h"
#include "gui/synthesis/active/schematic_sketch.h"

namespace quarnel::gui {

using core::synthesis::active::HighQTaps;
using core::synthesis::active::StageKind;

namespace {

using namespace schematic;

// Only these two kinds take the multiple-feedback drawings; Notch, Other and every second-order
// kind get the biquad.
bool firstOrder(StageKind kind) {
    return kind == StageKind::FirstOrderLowpass || kind == StageKind::FirstOrderHighpass;
}

// The biquad's logical box spans x 0 to 1160 and y 20 to 385. highQBiquadSize reports its size, so
// drawing and size stay in step.
const QRectF biquadBox(0, 20, 1160, 365);

// The name of a net, written beside the point in the part-name colour.
void netName(QPainter& painter, QPointF at, const QString& name, bool left = false) {
    painter.save();
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(nameColor);
    // The 40 by 18 label sits from 2 to 20 units above the point. It starts 6 units right of the
    // point, or ends 6 units left of it when `left` is set.
    const QRectF box =
        left ? QRectF(at.x() - 46, at.y() - 20, 40, 18) : QRectF(at.x() + 6, at.y() - 20, 40, 18);
    painter.drawText(box, (left ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, name);
    painter.restore();
}

// A unity inverter pointing right, its input at `in`, 50 units long; returns its output.
QPointF inverter(Sketch& s, QPainter& painter, QPointF in) {
    // The lead is 10 units, the triangle 34 wide and 32 tall, and the output sits 12 beyond the
    // apex. For in = (290, 240), the triangle spans x 300 to 334 and the output is (346, 240).
    const QPointF left = in + QPointF(10, 0), apex = in + QPointF(44, 0);
    s.wire({in, left});
    QPolygonF triangle;
    triangle << left + QPointF(0, -16) << left + QPointF(0, 16) << apex;
    painter.save();
    painter.setBrush(QColor(250, 250, 240));
    painter.drawPolygon(triangle);
    painter.drawText(QRectF(left.x() + 1, in.y() - 8, 24, 16), Qt::AlignCenter, "\u22121");
    painter.restore();
    const QPointF out = in + QPointF(56, 0);
    s.wire({apex, out});
    return out;
}

// A follower: the signal enters the top (non-inverting) input, the output returns to the
// bottom input. Returns the output node.
QPointF follower(Sketch& s, QPointF in) {
    // The op-amp sits 40 units right of the input and the output lead runs 24 further. The
    // feedback wire leaves the bottom input, drops 22 units below it and comes back up to the
    // output node. For in = N5 (420, 140), the amplifier is at x 460.
    const auto pins = s.opAmp(in.x() + 40, in.y(), false);
    s.wire({in, pins.top});
    const QPointF out = pins.output + QPointF(24, 0);
    s.wire({pins.output, out});
    s.wire({pins.bottom, pins.bottom - QPointF(10, 0), pins.bottom + QPointF(-10, 22),
            QPointF(out.x(), pins.bottom.y() + 22), out});
    s.dot(out);
    return out;
}

}  // namespace

void paintHighQBiquad(QPainter& painter, const QRectF& area, int variant) {
    // Only the two inverse flags are read; they choose the net names written at R7 and R8.
    const HighQTaps taps = HighQTaps::fromVariant(variant);
    Sketch s(painter, area, biquadBox);

    // Input difference amplifier: R1 and R4 at its inverting input, R2 and R3 at the other.
    const QPointF in(40, 120), N1(130, 120), N3(150, 300);
    s.terminal(in, "Vin", true);
    s.resistor(in, N1, "R1");
    const auto amp = s.opAmp(170, 120, true);
    s.wire({N1, amp.top});
    const QPointF A(290, 140);
    s.wire({amp.output, A});
    s.wire({N1, QPointF(130, 60)});
    s.resistor(QPointF(130, 60), QPointF(290, 60), "R4");
    s.wire({QPointF(290, 60), A});
    s.wire({amp.bottom, QPointF(150, 160), N3});
    s.dot(N1);
    s.dot(A);
    netName(painter, A + QPointF(0, -4), "A");

    // First all-pass: C1 from A, R5 from −A, into a follower.
    const QPointF N5(420, 140);
    s.capacitor(A, N5, "C1");
    const QPointF invIn(290, 240);
    s.wire({A, invIn});
    // A is routed down to y 240 and through an inverter, whose output is wired on to N4, the −A
    // node.
    const QPointF minusA = inverter(s, painter, invIn);
    const QPointF N4(420, 240);
    s.wire({minusA, N4});
    s.resistor(N4, N5, "R5", Side::Far);
    s.dot(N4);
    s.dot(N5);
    netName(painter, N4 + QPointF(0, 18), "\u2212A");
    s.resistor(N3, QPointF(420, 300), "R3", Side::Far);
    s.wire({QPointF(420, 300), N4});
    const QPointF B = follower(s, N5);
    netName(painter, B + QPointF(0, -4), "B");

    // Second all-pass: R6 from B, C2 from −B, into a follower.
    const QPointF N8(680, 160);
    s.resistor(B, N8, "R6");
    // B is tapped 24 units past the follower's output and dropped to y 280 to feed the second
    // inverter.
    const QPointF tapB = B + QPointF(24, 0);
    const QPointF invIn2(tapB.x(), 280);
    s.wire({tapB, invIn2});
    s.dot(tapB);
    const QPointF minusB = inverter(s, painter, invIn2);
    const QPointF N7(680, 280);
    s.wire({minusB, N7});
    s.capacitor(N7, N8, "C2", Side::Far);
    s.dot(N8);
    netName(painter, N7 + QPointF(0, 18), "\u2212B");
    const QPointF C = follower(s, N8);
    netName(painter, C + QPointF(0, -4), "C");

    // The loop returns from C through R2 to the non-inverting input of the first amplifier.
    s.wire({C, QPointF(C.x(), 370), QPointF(150, 370), QPointF(150, 360)});
    s.resistor(QPointF(150, 360), N3, "R2", Side::Far);
    s.dot(N3);

    // Summing amplifier: R7, R8, R9 from the taps, R10 in the feedback.
    const double left = 880, bus = 980;
    const QPointF S(bus, 150);
    // The summing inputs are joined to their sources only by these net labels, not by drawn wires.
    const QString from7 = taps.e1FromInverse ? "\u2212A" : "A";
    const QString from8 = taps.e2FromInverse ? "\u2212B" : "B";
    // Rows at y 100, 150 and 200; the C input always goes through R9.
    const struct {
        double y;
        QString net, name;
    } inputs[] = {{100, from7, "R7"}, {150, from8, "R8"}, {200, "C", "R9"}};
    for (const auto& tap : inputs) {
        const QPointF start(left, tap.y);
        s.terminal(start, tap.net, true);
        s.resistor(start + QPointF(4, 0), QPointF(bus, tap.y), tap.name);
    }
    // The bus at x 980 joins the three resistor ends; S at its middle feeds the amplifier's top
    // input, and the bottom input is grounded.
    s.wire({QPointF(bus, 100), QPointF(bus, 200)});
    const auto sum = s.opAmp(1010, 150, true);
    s.wire({S, sum.top});
    s.wire({sum.bottom, QPointF(998, 190), QPointF(998, 206)});
    s.ground(QPointF(998, 206));
    const QPointF out(1100, 170);
    s.wire({sum.output, out});
    s.terminal(out + QPointF(4, 0), "Vout", false);
    // R10 runs above the bus from its top end to the output node at x 1090.
    s.wire({QPointF(bus, 100), QPointF(bus, 40)});
    s.resistor(QPointF(bus, 40), QPointF(1090, 40), "R10");
    s.wire({QPointF(1090, 40), QPointF(1090, 170)});
    s.dot(S);
    s.dot(QPointF(bus, 100));
    s.dot(QPointF(1090, 170));
}

QSizeF highQBiquadSize() {
    return biquadBox.size();
}

void paintHighQBiquadEquation(QPainter& painter, const QRectF& area) {
    schematic::paintEquation(
        painter, area,
        {"High-Q biquad: all-pass loop and summing amplifier",
         {"H(s) = ",
          "\u03b51\u00b7(R10/R7)\u00b7(x + 1)\u00b2 + \u03b52\u00b7(R10/R8)\u00b7(x\u00b2 \u2212 "
          "1) "
          "\u2212 (R10/R9)\u00b7(x \u2212 1)\u00b2",
          "2q\u00b7(x\u00b2 + x/q + 1)", ""},
         {"x = s\u00b7R5\u00b7C1 = s\u00b7R6\u00b7C2,   q = 1/2 + R1/R4   (R3 = R1, R2 = R4)",
          "\u03b51 = +1 with R7 from A, \u22121 from \u2212A;   \u03b52 = +1 with R8 from B, "
          "\u22121 from \u2212B",
          "A: input amplifier,  B, C: outputs of the first and second all-pass"}});
}

void HighQPictures::paintSchematic(QPainter& painter, const QRectF& area, StageKind kind,
                                   int variant) const {
    if (firstOrder(kind)) {
        paintMfbSchematic(painter, area, kind, variant);
    } else {
        paintHighQBiquad(painter, area, variant);
    }
}

// The biquad's size does not depend on variant, since the taps change only labels.
QSizeF HighQPictures::schematicSize(StageKind kind, int variant) const {
    return firstOrder(kind) ? mfbSchematicSize(kind, variant) : highQBiquadSize();
}

void HighQPictures::paintEquation(QPainter& painter, const QRectF& area, StageKind kind) const {
    if (firstOrder(kind)) {
        paintMfbEquation(painter, area, kind);
    } else {
        paintHighQBiquadEquation(painter, area);
    }
}

}  // namespace quarnel::gui
