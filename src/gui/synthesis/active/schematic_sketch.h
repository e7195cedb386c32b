// The drawing kit of the stage schematics and equation pictures of the active synthesis
// windows: wires, junction dots, terminals, resistors, capacitors, grounds and op-amps in a
// logical coordinate box scaled to fit its target, and a transfer function written as one
// fraction with notes under it.
#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace quarnel::gui::schematic {

inline const QColor wireColor(20, 20, 20);
inline const QColor nameColor(0, 60, 160);

// Where a part's name stands: above a horizontal part or right of a vertical one (Near), or
// on the other side (Far).
enum class Side { Near, Far };

// Drawing in a logical coordinate box that is scaled to fit the target rectangle and centred
// in it. Lengths below are logical units; a part body is about 36 units long.
class Sketch {
  public:
    Sketch(QPainter& painter, const QRectF& area, const QRectF& box) : p_(painter) {
        p_.save();
        p_.setRenderHint(QPainter::Antialiasing);
        const double scale = std::min(area.width() / box.width(), area.height() / box.height());
        p_.translate(area.center());
        p_.scale(scale, scale);
        p_.translate(-box.center());
        p_.setPen(QPen(wireColor, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QFont font("Sans Serif");
        font.setPixelSize(13);
        p_.setFont(font);
    }
    ~Sketch() { p_.restore(); }
    Sketch(const Sketch&) = delete;
    Sketch& operator=(const Sketch&) = delete;

    void wire(std::initializer_list<QPointF> points) {
        QPolygonF line;
        for (const auto& point : points)
            line << point;
        p_.drawPolyline(line);
    }

    void dot(QPointF at) {
        p_.save();
        p_.setBrush(wireColor);
        p_.drawEllipse(at, 2.8, 2.8);
        p_.restore();
    }

    // An input or output terminal: an open circle with its name outside.
    void terminal(QPointF at, const QString& name, bool nameLeft) {
        p_.save();
        p_.setBrush(Qt::white);
        p_.drawEllipse(at, 4, 4);
        p_.restore();
        const QRectF box = nameLeft ? QRectF(at.x() - 48, at.y() - 10, 40, 20)
                                    : QRectF(at.x() + 8, at.y() - 10, 44, 20);
        p_.drawText(box, (nameLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, name);
    }

    // A resistor from a to b (horizontal or vertical): leads and a zigzag body in the middle.
    void resistor(QPointF a, QPointF b, const QString& name, Side side = Side::Near) {
        const auto [u, n, mid] = axis(a, b);
        const double half = 18;
        wire({a, mid - u * half});
        wire({mid + u * half, b});
        QPolygonF zigzag;
        zigzag << mid - u * half;
        for (int k = 0; k < 6; ++k) {
            const double along = -half + (k + 0.5) * (2 * half / 6);
            zigzag << mid + u * along + n * ((k % 2 == 0) ? 6.0 : -6.0);
        }
        zigzag << mid + u * half;
        p_.drawPolyline(zigzag);
        nameAt(mid, n, 9, name, side);
    }

    // A capacitor from a to b: two plates across the line, 8 units apart.
    void capacitor(QPointF a, QPointF b, const QString& name, Side side = Side::Near) {
        const auto [u, n, mid] = axis(a, b);
        const double gap = 4, plate = 12;
        wire({a, mid - u * gap});
        wire({mid + u * gap, b});
        p_.save();
        QPen pen = p_.pen();
        pen.setWidthF(2.4);
        pen.setCapStyle(Qt::FlatCap);
        p_.setPen(pen);
        p_.drawLine(mid - u * gap - n * plate, mid - u * gap + n * plate);
        p_.drawLine(mid + u * gap - n * plate, mid + u * gap + n * plate);
        p_.restore();
        nameAt(mid, n, plate + 2, name, side);
    }

    // Ground: a lead down from `top`, then three bars.
    void ground(QPointF top) {
        const QPointF base = top + QPointF(0, 10);
        wire({top, base});
        for (int k = 0; k < 3; ++k) {
            const double half = 12 - 4 * k;
            const double y = base.y() + 4 * k;
            p_.drawLine(QPointF(base.x() - half, y), QPointF(base.x() + half, y));
        }
    }

    struct OpAmpPins {
        QPointF top, bottom, output;
    };

    // An op-amp whose inputs are at x = left, the top one at y = topInput and the bottom one
    // 40 units lower; the output is at the apex, 20 units below the top input.
    OpAmpPins opAmp(double left, double topInput, bool invertingOnTop) {
        const QPointF apex(left + 76, topInput + 20);
        QPolygonF triangle;
        triangle << QPointF(left, topInput - 22) << QPointF(left, topInput + 62) << apex;
        p_.save();
        p_.setBrush(QColor(250, 250, 240));
        p_.drawPolygon(triangle);
        p_.restore();
        const auto sign = [&](double y, bool minus) {
            p_.drawLine(QPointF(left + 6, y), QPointF(left + 16, y));
            if (!minus) p_.drawLine(QPointF(left + 11, y - 5), QPointF(left + 11, y + 5));
        };
        sign(topInput, invertingOnTop);
        sign(topInput + 40, !invertingOnTop);
        return {QPointF(left, topInput), QPointF(left, topInput + 40), apex};
    }

    void caption(const QRectF& box, const QString& text, int flags) {
        p_.save();
        p_.setPen(nameColor);
        p_.drawText(box, flags, text);
        p_.restore();
    }

  private:
    struct Axis {
        QPointF u, n, mid;
    };
    static Axis axis(QPointF a, QPointF b) {
        const QPointF d = b - a;
        const double length = std::hypot(d.x(), d.y());
        const QPointF u = length > 0 ? d / length : QPointF(1, 0);
        // The normal points up for horizontal parts and right for vertical ones.
        const QPointF n = std::abs(u.x()) >= std::abs(u.y()) ? QPointF(0, -1) : QPointF(1, 0);
        return {u, n, (a + b) / 2};
    }

    void nameAt(QPointF mid, QPointF n, double clearance, const QString& name, Side side) {
        if (name.isEmpty()) return;
        const QPointF towards = side == Side::Near ? n : -n;
        const QPointF anchor = mid + towards * clearance;
        p_.save();
        QFont font = p_.font();
        font.setBold(true);
        p_.setFont(font);
        p_.setPen(nameColor);
        const bool horizontalPart = n.y() != 0;
        QRectF box(0, 0, 40, 18);
        int flags = Qt::AlignCenter;
        if (horizontalPart) {
            box.moveCenter(anchor + QPointF(0, towards.y() * 9));
        } else {
            box.moveCenter(anchor + QPointF(towards.x() * 22, 0));
            flags = (towards.x() > 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
        }
        p_.drawText(box, flags, name);
        p_.restore();
    }

    QPainter& p_;
};

struct Part {
    bool capacitor = false;
    QString name;
};

inline void part(Sketch& s, QPointF a, QPointF b, const Part& which, Side side = Side::Near) {
    if (which.capacitor)
        s.capacitor(a, b, which.name, side);
    else
        s.resistor(a, b, which.name, side);
}

// One line of an equation: text before a fraction, the fraction, text after it.
struct EquationLine {
    QString lead;
    QString numerator;
    QString denominator;
    QString trail;
};

struct Equation {
    QString title;
    EquationLine transfer;
    QStringList notes;
};

// Paints the equation in a 640 × 230 box scaled to `area`: the title, the transfer function
// as one fraction, and the notes under it. Nothing is painted for an empty title.
void paintEquation(QPainter& painter, const QRectF& area, const Equation& eq);

}  // namespace quarnel::gui::schematic
