/*
 * Paints an equation picture into any rectangle. A Sketch maps the fixed 640 × 230 logical box
 * onto the area, and the title goes in as a caption. The transfer function follows as a lead text
 * beside a fraction with a rule, and the notes are written under it in a smaller upright font.
 */
#include "gui/synthesis/active/schematic_sketch.h"

#include <QFontMetricsF>

namespace quarnel::gui::schematic {

namespace {
const QRectF equationBox(0, 0, 640, 230);
}  // namespace

void paintEquation(QPainter& painter, const QRectF& area, const Equation& eq) {
    if (eq.title.isEmpty()) return;
    Sketch s(painter, area, equationBox);
    s.caption(QRectF(10, 10, 620, 24), eq.title, Qt::AlignLeft | Qt::AlignVCenter);

    // This save is nested inside the one the Sketch constructor made, so restoring it undoes only
    // the font and pen changes and keeps the box transform until the Sketch is destroyed.
    painter.save();
    QFont font("Serif");
    font.setPixelSize(17);
    font.setItalic(true);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QFontMetricsF metrics(font);
    // The fraction bar lies at y = 95 in box units. The lead's baseline sits half an ascent below
    // the bar, less 2, so the lead text is centred on the bar.
    const double mid = 95;
    double x = 20;
    painter.drawText(QPointF(x, mid + metrics.ascent() / 2 - 2), eq.transfer.lead);
    x += metrics.horizontalAdvance(eq.transfer.lead) + 8;
    // The rule spans the wider of numerator and denominator. Each is centred over it in a 26-unit
    // band that ends 4 units above the bar or starts 4 units below it.
    const double width = std::max(metrics.horizontalAdvance(eq.transfer.numerator),
                                  metrics.horizontalAdvance(eq.transfer.denominator));
    painter.drawLine(QPointF(x, mid), QPointF(x + width, mid));
    painter.drawText(QRectF(x, mid - 30, width, 26), Qt::AlignHCenter | Qt::AlignBottom,
                     eq.transfer.numerator);
    painter.drawText(QRectF(x, mid + 4, width, 26), Qt::AlignHCenter | Qt::AlignTop,
                     eq.transfer.denominator);

    font.setItalic(false);
    font.setPixelSize(14);
    painter.setFont(font);
    // Note baselines step 26 units from y = 160, so three of them (160, 186 and 212) lie inside
    // the 230-unit box.
    double y = 160;
    for (const auto& note : eq.notes) {
        painter.drawText(QPointF(20, y), note);
        y += 26;
    }
    painter.restore();
}

}  // namespace quarnel::gui::schematic
