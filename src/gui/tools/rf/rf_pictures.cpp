/*
 * Paints the drawings of the RF calculators with QPainter. Each public routine first maps the
 * painter onto a fixed 300 × 200 grid, centred and scaled into the given rectangle, and then draws
 * in grid units. Shared helpers supply dimension arrows, ground planes, copper traces, schematic
 * resistors, inductors and capacitors, and the two-port terminals. calculatorPicture chooses a
 * routine by the form's code and returns it as a PictureRoutine; paintPad and paintLSection draw
 * the pads and L sections directly. The routines change the painter's transform and font without
 * restoring them, so each call needs a painter that has not been gridded already.
 */
#include "gui/tools/rf/rf_pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

namespace quarnel::gui {
namespace {

// Drawings are laid out on a 300 × 200 design grid and scaled into the area.
constexpr double gridWidth = 300, gridHeight = 200;

// One uniform scale keeps the aspect ratio, and the grid is centred in the area. For a 600 × 200
// area the scale is min(2, 1) = 1, and the grid is shifted 150 right of the area's left edge, so
// the 300-wide drawing sits in the middle. The 11-pixel font is set in grid units, so labels grow
// and shrink with the drawing.
void toGrid(QPainter& p, const QRectF& area) {
    const double scale = std::min(area.width() / gridWidth, area.height() / gridHeight);
    p.translate(area.center().x() - scale * gridWidth / 2, area.center().y() - scale * gridHeight / 2);
    p.scale(scale, scale);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = p.font();
    font.setPixelSize(11);
    p.setFont(font);
}

const QColor copper(184, 115, 51);
const QColor dielectric(200, 225, 200);
const QColor ground(150, 150, 150);

// A dimension: a line with arrow heads between a and b and its name beside the middle.
void dimension(QPainter& p, QPointF a, QPointF b, const QString& name, QPointF labelOffset) {
    // Saving and restoring keeps the thin black pen from leaking into the caller's drawing.
    p.save();
    p.setPen(QPen(Qt::black, 0.8));
    p.drawLine(a, b);
    const QPointF d = b - a;
    const double length = std::hypot(d.x(), d.y());
    // A zero-length dimension gets no arrow heads, which avoids dividing by zero, but its label is
    // still drawn.
    if (length > 0) {
        const QPointF u = d / length, n(-u.y(), u.x());
        // Heads are 5 units long but shrink to a third of short spans, so a 9-unit span gets
        // 3-unit heads. Each head is two strokes from the end point back along the line, spread
        // half a head length to either side, so both heads point outwards at a and b.
        const double head = std::min(5.0, length / 3);
        for (auto [tip, dir] : {std::pair{a, u}, std::pair{b, -u}}) {
            p.drawLine(tip, tip + dir * head + n * head / 2);
            p.drawLine(tip, tip + dir * head - n * head / 2);
        }
    }
    p.drawText((a + b) / 2 + labelOffset, name);
    p.restore();
}

void plane(QPainter& p, double y) {
    p.fillRect(QRectF(20, y, 260, 8), ground);
}

void trace(QPainter& p, const QRectF& r) {
    p.fillRect(r, copper);
}

// Cross-sections: a board of dielectric between ground planes (or over one, for microstrip)
// with the traces drawn to the dimensions' names.
void paintLine(QPainter& p, const QRectF& area, const std::string& code) {
    toGrid(p, area);
    // Micro1 and dmicro1 are microstrip, with one plane and a thinner board from 70 to 150. Every
    // other code gets a board from 40 and a top plane. dmicro1 and dstrip1 draw a coupled pair.
    const bool micro = code == "Micro1" || code == "dmicro1";
    const bool pair = code == "dmicro1" || code == "dstrip1";
    const double top = micro ? 70 : 40, bottom = 150;
    p.fillRect(QRectF(20, top, 260, bottom - top), dielectric);
    plane(p, bottom);
    // plane fills 8 units downward from its y, so the upper plane starts 8 above the board's top
    // to sit on it.
    if (!micro) plane(p, top - 8);
    const double t = 8, w = 50;
    // The broadside and asymmetric layouts each draw their own traces and dimensions and return
    // before the common layout below.
    if (code == "broadstrip1") {
        // Two traces face to face: h from each plane, h1 between them.
        const double y1 = 70, y2 = 112;
        trace(p, QRectF(125, y1 - t, w, t));
        trace(p, QRectF(125, y2, w, t));
        dimension(p, {125, y2 + t + 10}, {175, y2 + t + 10}, "w", {-4, 12});
        dimension(p, {105, top}, {105, y1 - t}, "h", {-14, 4});
        dimension(p, {105, y1}, {105, y2}, "h1", {-18, 4});
        dimension(p, {190, y1 - t}, {190, y1}, "t", {6, 4});
        dimension(p, {105, y2 + t}, {105, bottom}, "h", {-14, 4});
        p.drawText(QPointF(215, 105), "er");
        return;
    }
    if (code == "astrip1") {
        // One trace nearer one plane: h below it, h1 above.
        const double y = 105;
        trace(p, QRectF(125, y - t, w, t));
        dimension(p, {125, y - t - 12}, {175, y - t - 12}, "w", {-4, -3});
        dimension(p, {105, top}, {105, y - t}, "h1", {-18, 4});
        dimension(p, {105, y}, {105, bottom}, "h", {-14, 4});
        dimension(p, {190, y - t}, {190, y}, "t", {6, 4});
        p.drawText(QPointF(215, 135), "er");
        return;
    }
    // Microstrip on the surface, stripline centred; pairs side by side with the gap d.
    const double y = micro ? top : (top + bottom) / 2 + t / 2;
    // A pair's second trace starts 40 units past the first one's right edge (80 + 50 + 40 = 170),
    // and that gap is what the d dimension spans.
    const double x1 = pair ? 80 : 125, x2 = x1 + w + 40;
    trace(p, QRectF(x1, y - t, w, t));
    if (pair) trace(p, QRectF(x2, y - t, w, t));
    dimension(p, {x1, y - t - 12}, {x1 + w, y - t - 12}, "w", {-4, -3});
    if (pair) dimension(p, {x1 + w, y - t - 12}, {x2, y - t - 12}, "d", {-4, -3});
    dimension(p, {x1 - 20, y}, {x1 - 20, bottom}, "h", {-14, 4});
    // The lower h dimension is always drawn; the upper one appears only when there is a top plane.
    if (!micro) dimension(p, {x1 - 20, top}, {x1 - 20, y - t}, "h", {-14, 4});
    // The t dimension stands 12 units right of the rightmost trace, whether that is the single
    // trace or the second of a pair.
    dimension(p, {(pair ? x2 + w : x1 + w) + 12, y - t}, {(pair ? x2 + w : x1 + w) + 12, y}, "t",
              {6, 4});
    p.drawText(QPointF(240, bottom - 10), "er");
}

// Draws nine turns spaced (220 − 80) / 8 = 17.5 apart, each a narrow ellipse as tall as the coil.
// The r dimension runs from the axis to the top, half the coil height.
void paintSolenoid(QPainter& p, const QRectF& area) {
    toGrid(p, area);
    p.setPen(QPen(copper, 3));
    const double left = 80, right = 220, yTop = 70, yBottom = 130;
    const int turns = 9;
    for (int i = 0; i < turns; ++i) {
        const double x = left + (right - left) * i / (turns - 1);
        p.drawEllipse(QPointF(x, (yTop + yBottom) / 2), 6, (yBottom - yTop) / 2);
    }
    p.drawLine(QPointF(left, yBottom), QPointF(left - 30, yBottom + 20));
    p.drawLine(QPointF(right, yBottom), QPointF(right + 30, yBottom + 20));
    dimension(p, {left, yTop - 20}, {right, yTop - 20}, "length", {-16, -4});
    dimension(p, {right + 25, (yTop + yBottom) / 2}, {right + 25, yTop}, "r", {6, 4});
}

void paintToroid(QPainter& p, const QRectF& area) {
    toGrid(p, area);
    const QPointF c(110, 100);
    const double outer = 70, inner = 35;
    QPainterPath ring;
    // The two circles in one path leave the inner one as a hole, because a QPainterPath fills with
    // the odd-even rule by default.
    ring.addEllipse(c, outer, outer);
    ring.addEllipse(c, inner, inner);
    p.fillPath(ring, QColor(90, 90, 90));
    p.setPen(QPen(copper, 2.5));
    // Fourteen radial strokes 2π/14 apart stand for the windings, each overhanging the core by 4
    // units on both sides.
    for (int i = 0; i < 14; ++i) {
        const double a = 2 * std::numbers::pi * i / 14;
        const QPointF u(std::cos(a), std::sin(a));
        p.drawLine(c + u * (inner - 4), c + u * (outer + 4));
    }
    dimension(p, {c.x() - outer, 185}, {c.x() + outer, 185}, "d1", {-6, -4});
    dimension(p, {c.x() - inner, c.y()}, {c.x() + inner, c.y()}, "d2", {-6, -4});
    // Side view: the core height.
    p.fillRect(QRectF(225, 30, 25, 140), QColor(90, 90, 90));
    dimension(p, {265, 30}, {265, 170}, "length", {4, 4});
}

void paintSpiral(QPainter& p, const QRectF& area) {
    toGrid(p, area);
    const QPointF c(150, 100);
    const double outer = 85, inner = 30;
    const int turns = 5;
    QPainterPath path;
    // Traces 401 points along 5 turns, with the radius growing linearly from 30 to 85, so each
    // turn widens by 11 units. The first point starts the path.
    const int steps = 400;
    for (int i = 0; i <= steps; ++i) {
        const double a = 2 * std::numbers::pi * turns * i / steps;
        const double r = inner + (outer - inner) * i / steps;
        const QPointF point = c + QPointF(std::cos(a), std::sin(a)) * r;
        if (i == 0) path.moveTo(point);
        else path.lineTo(point);
    }
    p.setPen(QPen(copper, 2.5));
    p.drawPath(path);
    dimension(p, {c.x() - outer, 195}, {c.x() + outer, 195}, "d1", {-6, -4});
    dimension(p, {c.x() - inner, c.y()}, {c.x() + inner, c.y()}, "d2", {-6, -4});
}

// Schematic parts between two points (horizontal or vertical), with a name beside them.
void resistor(QPainter& p, QPointF a, QPointF b, const QString& name) {
    // The 36-unit zigzag is centred between a and b, with straight leads on both sides. For a
    // vertical part from (90, 60) to (90, 160) the length is 100 and each lead is 32 long. Six
    // peaks alternate 6 units to either side, and the label goes above a horizontal part and to
    // the right of a vertical one.
    const QPointF d = b - a;
    const double length = std::hypot(d.x(), d.y());
    const QPointF u = d / length, n(-u.y(), u.x());
    const double body = 36, start = (length - body) / 2;
    QPolygonF zigzag;
    zigzag << a << a + u * start;
    for (int i = 0; i < 6; ++i)
        zigzag << a + u * (start + body * (i + 0.5) / 6) + n * ((i % 2) ? -6 : 6);
    zigzag << a + u * (start + body) << b;
    p.drawPolyline(zigzag);
    p.drawText(a + d / 2 + (std::abs(u.x()) > 0.5 ? QPointF(-8, -12) : QPointF(10, 4)), name);
}

// Four cubic humps of 10 units each form the 40-unit coil, with control points 12 units off the
// line on the n side. Straight leads fill the rest of the span.
void inductor(QPainter& p, QPointF a, QPointF b, const QString& name) {
    const QPointF d = b - a;
    const double length = std::hypot(d.x(), d.y());
    const QPointF u = d / length, n(-u.y(), u.x());
    const double body = 40, start = (length - body) / 2;
    p.drawLine(a, a + u * start);
    p.drawLine(a + u * (start + body), b);
    QPainterPath path(a + u * start);
    for (int i = 0; i < 4; ++i) {
        const QPointF from = a + u * (start + body * i / 4);
        const QPointF to = a + u * (start + body * (i + 1) / 4);
        path.cubicTo(from + n * 12, to + n * 12, to);
    }
    p.drawPath(path);
    p.drawText(a + d / 2 + (std::abs(u.x()) > 0.5 ? QPointF(-4, -16) : QPointF(-26, 4)), name);
}

// Draws two 24-unit plates 8 units apart across the midpoint, with the leads stopping 4 units
// short of it on either side.
void capacitor(QPainter& p, QPointF a, QPointF b, const QString& name) {
    const QPointF d = b - a;
    const double length = std::hypot(d.x(), d.y());
    const QPointF u = d / length, n(-u.y(), u.x());
    const QPointF m = a + d / 2;
    p.drawLine(a, m - u * 4);
    p.drawLine(m + u * 4, b);
    p.drawLine(m - u * 4 - n * 12, m - u * 4 + n * 12);
    p.drawLine(m + u * 4 - n * 12, m + u * 4 + n * 12);
    p.drawText(m + (std::abs(u.x()) > 0.5 ? QPointF(-4, -16) : QPointF(14, 4)), name);
}

// The two terminals at the ends of a two-port: a resistance at each side, the bottom rail.
void terminals(QPainter& p, const QString& left, const QString& right) {
    p.drawLine(QPointF(20, 160), QPointF(280, 160));
    // The terminal circles sit at x 30 and 270 on the top line, y 60. The schematic routines run
    // their parts between these and the rail at 160.
    p.drawEllipse(QPointF(30, 60), 3, 3);
    p.drawEllipse(QPointF(270, 60), 3, 3);
    p.drawText(QPointF(8, 185), left);
    p.drawText(QPointF(248, 185), right);
}

}  // namespace

// The code is copied into the lambda, so the returned routine does not refer to the form. Wheeler,
// toroid1 and SpiralInd get the coil pictures; any other code gets a line cross-section from
// paintLine.
PictureRoutine calculatorPicture(const core::tools::rf::CalculatorForm& form) {
    const std::string code = form.code;
    if (code == "Wheeler") return paintSolenoid;
    if (code == "toroid1") return paintToroid;
    if (code == "SpiralInd") return paintSpiral;
    return [code](QPainter& p, const QRectF& area) { paintLine(p, area, code); };
}

void paintPad(QPainter& p, const QRectF& area, PadShape shape) {
    toGrid(p, area);
    p.setPen(QPen(Qt::black, 1.5));
    terminals(p, "Rin", "Rout");
    // In the Pi pad, R2 breaks the top line between x 90 and 210, and R1 and R3 go down to the
    // rail from those points. In the T pad, R1 and R3 meet at x 150, where R2 goes down.
    if (shape == PadShape::Pi) {
        p.drawLine(QPointF(30, 60), QPointF(90, 60));
        resistor(p, {90, 60}, {210, 60}, "R2");
        p.drawLine(QPointF(210, 60), QPointF(270, 60));
        resistor(p, {90, 60}, {90, 160}, "R1");
        resistor(p, {210, 60}, {210, 160}, "R3");
    } else {
        resistor(p, {30, 60}, {150, 60}, "R1");
        resistor(p, {150, 60}, {270, 60}, "R3");
        resistor(p, {150, 60}, {150, 160}, "R2");
    }
}

void paintLSection(QPainter& p, const QRectF& area, const LSectionPicture& picture) {
    toGrid(p, area);
    p.setPen(QPen(Qt::black, 1.5));
    terminals(p, "R1", "R2");
    // The shunt element stands at the larger resistance's side, the series one towards the
    // smaller.
    const double shuntX = picture.shuntAtSource ? 80 : 220;
    const QPointF seriesFrom(picture.shuntAtSource ? 80 : 30, 60);
    const QPointF seriesTo(picture.shuntAtSource ? 270 : 220, 60);
    // shuntInductor chooses which element stands across the line; the other one goes in series.
    if (picture.shuntInductor) {
        inductor(p, {shuntX, 60}, {shuntX, 160}, "L");
        capacitor(p, seriesFrom, seriesTo, "C");
    } else {
        capacitor(p, {shuntX, 60}, {shuntX, 160}, "C");
        inductor(p, seriesFrom, seriesTo, "L");
    }
    if (picture.shuntAtSource) p.drawLine(QPointF(30, 60), QPointF(80, 60));
    else p.drawLine(QPointF(220, 60), QPointF(270, 60));
}

}  // namespace quarnel::gui
