/*
 * Draws nine fixed explanatory schematics of ladder transforms and their worked examples.
 * pictureOf() builds a Picture as a title, rows of networks made of parts, and text notes.
 * pictureSize() measures it from the layout constants, and paintTransformPicture() scales it to
 * fit an area and centres it. Drawing runs drawPicture → drawNetwork → drawPart → the symbol
 * helpers. The widths that networkWidth() and rowHeightOf() add up are the same steps the drawing
 * code advances x and y by, so the measured size matches what is drawn.
 */
#include "gui/synthesis/passive/transform_pictures.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <algorithm>
#include <vector>

namespace quarnel::gui {
namespace {

// The parts a picture is made of. Series parts sit in the top rail, shunt parts hang from it
// to the ground rail.
enum class Shape {
    SeriesC,
    SeriesL,
    SeriesLC,    // series L then series C
    SeriesTank,  // parallel L and C in the series arm
    SeriesPair,  // series L-C, an inductor and a capacitor, all in parallel in the series arm
    ShuntC,
    ShuntL,
    ShuntLC,    // series L and C to ground
    ShuntTank,  // parallel L and C to ground
    ShuntPair,  // series C and L, then a parallel L-C tank, to ground
    Transformer,
    Load,  // the rest of the ladder or the load resistor, as a box
};

// drawPart reads a part's labels by position through labelAt. Any position the list lacks is drawn
// as an empty label.
struct Part {
    Shape shape;
    QStringList labels;  // element labels in drawing order; a label may hold a line break
};

using Network = std::vector<Part>;

// The networks of a row share one top rail and one ground rail, so equivalent circuits line up
// across each ≡.
struct Row {
    std::vector<Network> networks;  // drawn side by side with "≡" between them
    bool leadingEquals = false;     // the row continues the one above
};

// Notes are drawn one per line under the last row, each noteHeight high.
struct Picture {
    QString title;
    std::vector<Row> rows;
    QStringList notes;
};

// Drawing units: the ground rail lies `railHeight` below the top rail; an element body is
// `body` long.
constexpr double railHeight = 150;
// element() centres a body of this length inside whatever distance it is given, with the rest as
// straight leads.
constexpr double body = 36;
// This is the wire between a port circle and the first part, and again after the last part when
// the network ends in an output port.
constexpr double lead = 22;
constexpr double equalsWidth = 60;
constexpr double rowTop = 62;  // room above the top rail for labels
// A SeriesPair's top label sits 48 + 24 = 72 units above the rail, which the usual 62 units of
// room cannot hold.
constexpr double pairRowTop = 86;  // the upper branch of a resonator pair and its labels
constexpr double titleHeight = 30;
constexpr double noteHeight = 19;
constexpr double margin = 10;

// wireColor also fills the junction dots drawn by node() and colours the pen that
// paintTransformPicture sets.
const QColor wireColor(20, 20, 20);
const QColor labelColor(0, 0, 140);
const QColor titleColor(0, 0, 0);

// Each width is the x step that drawNetwork advances after drawPart, and all coordinates inside a
// part are measured from its left edge.
double partWidth(Shape shape) {
    switch (shape) {
        case Shape::SeriesC:
        case Shape::SeriesL:
            return 90;
        case Shape::SeriesLC:
            return 150;
        case Shape::SeriesTank:
            return 110;
        case Shape::SeriesPair:
            return 170;
        case Shape::ShuntC:
        case Shape::ShuntL:
            return 120;
        case Shape::ShuntLC:
            return 110;
        case Shape::ShuntTank:
            return 200;
        case Shape::ShuntPair:
            return 150;
        case Shape::Transformer:
            return 100;
        case Shape::Load:
            return 110;
    }
    // This is reached only for a value outside the enumerators.
    return 0;
}

// A SeriesC followed by a Load measures 22 + 90 + 110 = 222, with no trailing lead because the
// load closes the network. A SeriesC alone measures 22 + 90 + 22 = 134. An empty network gets both
// leads, just as drawNetwork draws its output port.
double networkWidth(const Network& network) {
    double width = lead;
    for (const Part& part : network)
        width += partWidth(part.shape);
    if (network.empty() || network.back().shape != Shape::Load) width += lead;
    return width;
}

// The room a row needs above its top rail: a series resonator pair raises a branch with its
// labels above the rail.
double rowTopOf(const Row& row) {
    // One SeriesPair in any network raises the whole row, keeping the rails of every network in
    // the row at the same height.
    for (const Network& network : row.networks)
        for (const Part& part : network)
            if (part.shape == Shape::SeriesPair) return pairRowTop;
    return rowTop;
}

double rowHeightOf(const Row& row) {
    // The usual row is 62 + 150 + 50 = 262 high, and a row with a resonator pair is 86 + 150 + 50
    // = 286.
    return rowTopOf(row) + railHeight + 50;
}

double rowWidth(const Row& row) {
    // The leading ≡ and one ≡ before every network after the first each take equalsWidth. These
    // are the same steps drawPicture takes.
    double width = row.leadingEquals ? equalsWidth : 0;
    for (std::size_t i = 0; i < row.networks.size(); ++i)
        width += networkWidth(row.networks[i]) + (i > 0 ? equalsWidth : 0);
    return width;
}

QFont pictureFont() {
    // The pixel size makes the note widths measured in pictureSize agree with the font that
    // paintTransformPicture sets before drawing.
    QFont font("Sans Serif");
    font.setPixelSize(13);
    return font;
}

// For picture 2 the row is (22 + 150 + 22) + 60 + (22 + 110 + 110 + 22) = 518 wide. The height is
// 30 + 3·19 + 262 = 349, so with margins the picture is 538 × 369. The title's width is not
// measured here.
QSizeF pictureSize(const Picture& picture) {
    double width = 0;
    for (const Row& row : picture.rows)
        width = std::max(width, rowWidth(row));
    const QFontMetricsF metrics(pictureFont());
    for (const QString& note : picture.notes)
        width = std::max(width, metrics.horizontalAdvance(note));
    double height = titleHeight + noteHeight * static_cast<double>(picture.notes.size());
    for (const Row& row : picture.rows)
        height += rowHeightOf(row);
    return {width + 2 * margin, height + 2 * margin};
}

// ---- Symbols ----

// A capacitor or an inductor between two points, with straight leads to a centred body. The
// inductor's turns bulge to the left of the direction from `a` to `b`.
void element(QPainter& p, QPointF a, QPointF b, bool inductor) {
    // The painter is moved to `a` and turned by minus the line's angle, so the element is always
    // drawn along the local x axis from 0 to `length`. For a series L 90 long, the body starts at
    // (90 − 36)/2 = 27.
    const QLineF line(a, b);
    const double length = line.length();
    const double start = (length - body) / 2;
    const double mid = length / 2;
    p.save();
    p.translate(a);
    p.rotate(-line.angle());
    if (inductor) {
        p.drawLine(QPointF(0, 0), QPointF(start, 0));
        QPainterPath turns(QPointF(start, 0));
        const double turn = body / 4;
        for (int i = 0; i < 4; ++i)
            turns.arcTo(QRectF(start + i * turn, -turn * 0.75, turn, turn * 1.5), 180, -180);
        p.drawPath(turns);
        p.drawLine(QPointF(start + body, 0), QPointF(length, 0));
    } else {
        // The capacitor leaves a gap of 8 at the middle and has two plates 26 long across it. The
        // body length plays no part in a capacitor.
        p.drawLine(QPointF(0, 0), QPointF(mid - 4, 0));
        p.drawLine(QPointF(mid + 4, 0), QPointF(length, 0));
        p.drawLine(QPointF(mid - 4, -13), QPointF(mid - 4, 13));
        p.drawLine(QPointF(mid + 4, -13), QPointF(mid + 4, 13));
    }
    p.restore();
}

void capacitor(QPainter& p, QPointF a, QPointF b) {
    element(p, a, b, false);
}

void inductor(QPainter& p, QPointF a, QPointF b) {
    element(p, a, b, true);
}

void wire(QPainter& p, QPointF a, QPointF b) {
    p.drawLine(a, b);
}

void node(QPainter& p, QPointF at) {
    p.save();
    p.setBrush(wireColor);
    p.drawEllipse(at, 2.6, 2.6);
    p.restore();
}

// A port is an open circle of radius 4. drawNetwork therefore starts its lead wires 4 units right
// of the input port and ends them 4 units short of the output port.
void port(QPainter& p, QPointF at) {
    p.save();
    p.setBrush(Qt::white);
    p.drawEllipse(at, 4, 4);
    p.restore();
}

// A label at `at`: left-aligned text starts there, right-aligned text ends there, centred
// text is centred on it; vertically centred in every case.
void label(QPainter& p, QPointF at, const QString& text, Qt::Alignment align) {
    // The box is a fixed 400 × 40. A left-aligned label keeps the box starting at `at`, AlignRight
    // moves its right edge onto `at`, and AlignHCenter centres it there. A label holding a line
    // break fits two lines in the 40-unit height, centred on `at`.
    constexpr double w = 400, h = 40;
    QRectF box(at.x(), at.y() - h / 2, w, h);
    if (align & Qt::AlignRight) box.moveRight(at.x());
    if (align & Qt::AlignHCenter) box.moveLeft(at.x() - w / 2);
    p.save();
    p.setPen(labelColor);
    p.drawText(box, static_cast<int>(align | Qt::AlignVCenter), text);
    p.restore();
}

QString labelAt(const Part& part, int i) {
    return i < part.labels.size() ? part.labels[i] : QString();
}

// ---- Parts ----

// Draws one part with its left edge at x; r is the top rail, g the ground rail.
void drawPart(QPainter& p, const Part& part, double x, double r, double g) {
    const double w = partWidth(part.shape);
    const double mid = (r + g) / 2;
    const auto rails = [&] {
        wire(p, {x, r}, {x + w, r});
        wire(p, {x, g}, {x + w, g});
    };
    switch (part.shape) {
        case Shape::SeriesC:
        case Shape::SeriesL:
            wire(p, {x, g}, {x + w, g});
            element(p, {x, r}, {x + w, r}, part.shape == Shape::SeriesL);
            // Series labels sit 26 above the rail, which clears the capacitor plates that reach 13
            // above it.
            label(p, {x + w / 2, r - 26}, labelAt(part, 0), Qt::AlignHCenter);
            break;
        case Shape::SeriesLC:
            wire(p, {x, g}, {x + w, g});
            inductor(p, {x, r}, {x + w / 2, r});
            capacitor(p, {x + w / 2, r}, {x + w, r});
            label(p, {x + w / 4, r - 26}, labelAt(part, 0), Qt::AlignHCenter);
            label(p, {x + 3 * w / 4, r - 26}, labelAt(part, 1), Qt::AlignHCenter);
            break;
        case Shape::SeriesTank: {
            wire(p, {x, g}, {x + w, g});
            // The branches stand 15 in from each edge and reach 24 above and below the rail: the
            // inductor on top, the capacitor below. With a width of 110 each element spans 80.
            const double a = x + 15, b = x + w - 15, d = 24;
            wire(p, {x, r}, {a, r});
            wire(p, {b, r}, {x + w, r});
            wire(p, {a, r - d}, {a, r + d});
            wire(p, {b, r - d}, {b, r + d});
            node(p, {a, r});
            node(p, {b, r});
            inductor(p, {a, r - d}, {b, r - d});
            capacitor(p, {a, r + d}, {b, r + d});
            label(p, {x + w / 2, r - d - 24}, labelAt(part, 0), Qt::AlignHCenter);
            label(p, {x + w / 2, r + d + 26}, labelAt(part, 1), Qt::AlignHCenter);
            break;
        }
        case Shape::SeriesPair: {
            wire(p, {x, g}, {x + w, g});
            // This part has three branches between a and b: the upper one is L then C, split at c;
            // the middle one is an inductor on the rail itself; the lower one is a capacitor. The
            // labels go in the order upper L, upper C, middle L, lower C, as in picture 3.
            const double a = x + 15, b = x + w - 15, d = 48, c = (a + b) / 2;
            wire(p, {x, r}, {a, r});
            wire(p, {b, r}, {x + w, r});
            wire(p, {a, r - d}, {a, r + d});
            wire(p, {b, r - d}, {b, r + d});
            node(p, {a, r});
            node(p, {b, r});
            inductor(p, {a, r - d}, {c, r - d});
            capacitor(p, {c, r - d}, {b, r - d});
            inductor(p, {a, r}, {b, r});
            capacitor(p, {a, r + d}, {b, r + d});
            label(p, {(a + c) / 2, r - d - 24}, labelAt(part, 0), Qt::AlignHCenter);
            label(p, {(c + b) / 2, r - d - 24}, labelAt(part, 1), Qt::AlignHCenter);
            label(p, {c, r - 22}, labelAt(part, 2), Qt::AlignHCenter);
            label(p, {c, r + d + 26}, labelAt(part, 3), Qt::AlignHCenter);
            break;
        }
        case Shape::ShuntC:
        case Shape::ShuntL: {
            rails();
            // The element drops 30 in from the part's left edge, and its label starts 20 to the
            // right of it, level with mid.
            const double a = x + 30;
            node(p, {a, r});
            node(p, {a, g});
            element(p, {a, r}, {a, g}, part.shape == Shape::ShuntL);
            label(p, {a + 20, mid}, labelAt(part, 0), Qt::AlignLeft);
            break;
        }
        case Shape::ShuntLC: {
            rails();
            const double a = x + 30;
            node(p, {a, r});
            node(p, {a, g});
            inductor(p, {a, r}, {a, mid});
            capacitor(p, {a, mid}, {a, g});
            label(p, {a + 20, (r + mid) / 2}, labelAt(part, 0), Qt::AlignLeft);
            label(p, {a + 20, (mid + g) / 2}, labelAt(part, 1), Qt::AlignLeft);
            break;
        }
        case Shape::ShuntTank: {
            rails();
            // The tank hangs on 35-unit stubs from both rails, so with a rail spacing of 150 its
            // elements span 80. Label 0 belongs to the left inductor and is aligned right; label 1
            // belongs to the right capacitor and is aligned left.
            const double c = x + w / 2, a = c - 25, b = c + 25, top = r + 35, bottom = g - 35;
            node(p, {c, r});
            node(p, {c, g});
            wire(p, {c, r}, {c, top});
            wire(p, {c, bottom}, {c, g});
            wire(p, {a, top}, {b, top});
            wire(p, {a, bottom}, {b, bottom});
            inductor(p, {a, top}, {a, bottom});
            capacitor(p, {b, top}, {b, bottom});
            label(p, {a - 18, mid}, labelAt(part, 0), Qt::AlignRight);
            label(p, {b + 18, mid}, labelAt(part, 1), Qt::AlignLeft);
            break;
        }
        case Shape::ShuntPair: {
            rails();
            // A capacitor runs from the rail down 45 and an inductor on to r + 90, then a tank
            // runs from there to 12 above ground. The labels go in the order series C, series L,
            // tank L, tank C, as in picture 2.
            const double a = x + 40, b = x + 86, top = r + 90, bottom = g - 12;
            node(p, {a, r});
            node(p, {a, g});
            capacitor(p, {a, r}, {a, r + 45});
            inductor(p, {a, r + 45}, {a, top});
            wire(p, {a, top}, {b, top});
            wire(p, {a, bottom}, {b, bottom});
            wire(p, {a, bottom}, {a, g});
            inductor(p, {a, top}, {a, bottom});
            capacitor(p, {b, top}, {b, bottom});
            label(p, {a + 20, r + 22}, labelAt(part, 0), Qt::AlignLeft);
            label(p, {a + 20, r + 66}, labelAt(part, 1), Qt::AlignLeft);
            label(p, {a - 18, (top + bottom) / 2}, labelAt(part, 2), Qt::AlignRight);
            label(p, {b + 18, (top + bottom) / 2}, labelAt(part, 3), Qt::AlignLeft);
            break;
        }
        case Shape::Transformer: {
            const double a = x + 36, b = x + w - 36;
            wire(p, {x, r}, {a, r});
            wire(p, {x, g}, {a, g});
            wire(p, {b, r}, {x + w, r});
            wire(p, {b, g}, {x + w, g});
            inductor(p, {a, r}, {a, g});
            // The second winding is drawn from ground up to the rail. Its turns then bulge to the
            // left of an upward line, which faces the first winding, so both windings face the two
            // core lines at c.
            inductor(p, {b, g}, {b, r});
            const double c = (a + b) / 2;
            wire(p, {c - 3, mid - 26}, {c - 3, mid + 26});
            wire(p, {c + 3, mid - 26}, {c + 3, mid + 26});
            label(p, {c, r - 26}, labelAt(part, 0), Qt::AlignHCenter);
            break;
        }
        case Shape::Load: {
            // The box spans the rails less 42 at each end. A load has no output port, so
            // networkWidth() adds no trailing lead after it.
            const double c = x + 66;
            wire(p, {x, r}, {c, r});
            wire(p, {x, g}, {c, g});
            const QRectF box(c - 30, r + 42, 60, railHeight - 84);
            wire(p, {c, r}, {c, box.top()});
            wire(p, {c, box.bottom()}, {c, g});
            p.drawRect(box);
            label(p, box.center(), labelAt(part, 0), Qt::AlignHCenter);
            break;
        }
    }
}

// A network between its input port and its output port (or its load), left edge at x.
void drawNetwork(QPainter& p, const Network& network, double x, double r) {
    // Each x step here matches networkWidth(): one lead, then partWidth() for each part, then a
    // second lead unless the last part is a Load.
    const double g = r + railHeight;
    port(p, {x, r});
    port(p, {x, g});
    wire(p, {x + 4, r}, {x + lead, r});
    wire(p, {x + 4, g}, {x + lead, g});
    x += lead;
    for (const Part& part : network) {
        drawPart(p, part, x, r, g);
        x += partWidth(part.shape);
    }
    if (network.empty() || network.back().shape != Shape::Load) {
        wire(p, {x, r}, {x + lead - 4, r});
        wire(p, {x, g}, {x + lead - 4, g});
        port(p, {x + lead, r});
        port(p, {x + lead, g});
    }
}

void drawEquals(QPainter& p, double x, double y) {
    p.save();
    QFont font = p.font();
    font.setPixelSize(30);
    p.setFont(font);
    p.setPen(titleColor);
    // The sign is centred in an equalsWidth-wide box at the rails' midpoint, the same gap that
    // rowWidth() counts.
    p.drawText(QRectF(x, y - 25, equalsWidth, 50), Qt::AlignCenter, QString::fromUtf8("≡"));
    p.restore();
}

void drawPicture(QPainter& p, const Picture& picture) {
    double y = margin;
    p.save();
    QFont title = p.font();
    title.setBold(true);
    title.setPixelSize(15);
    p.setFont(title);
    p.setPen(titleColor);
    // The title is drawn in a 2000-wide box and takes titleHeight, the height pictureSize()
    // counts.
    p.drawText(QRectF(margin, y, 2000, titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
               picture.title);
    p.restore();
    y += titleHeight;
    for (const Row& row : picture.rows) {
        // The rails of each row sit below its own top room, so a row with a resonator pair shifts
        // down by the extra 24.
        const double r = y + rowTopOf(row);
        double x = margin;
        if (row.leadingEquals) {
            drawEquals(p, x, r + railHeight / 2);
            x += equalsWidth;
        }
        for (std::size_t i = 0; i < row.networks.size(); ++i) {
            if (i > 0) {
                drawEquals(p, x, r + railHeight / 2);
                x += equalsWidth;
            }
            drawNetwork(p, row.networks[i], x, r);
            x += networkWidth(row.networks[i]);
        }
        // The row advance is the same rowHeightOf() that pictureSize() sums.
        y += rowHeightOf(row);
    }
    p.save();
    p.setPen(titleColor);
    for (const QString& note : picture.notes) {
        p.drawText(QRectF(margin, y, 2000, noteHeight), Qt::AlignLeft | Qt::AlignVCenter, note);
        y += noteHeight;
    }
    p.restore();
}

// ---- The nine pictures ----

Part part(Shape shape, QStringList labels) {
    return Part{shape, std::move(labels)};
}

// Each call builds the picture afresh. Numbers 1 to 9 each have a picture, and any other number
// gives an empty Picture.
Picture pictureOf(int number) {
    // Z, Z/K² and "K : 1" are shared by the three general transforms (1, 4 and 5).
    const QString z = "Z", zk = QString::fromUtf8("Z/K²"), kk = "K : 1";
    switch (number) {
        case 1:
            return {"Capacitor transform of a series capacitor (Norton)",
                    {Row{{Network{part(Shape::SeriesC, {"C"}), part(Shape::Load, {z})},
                          Network{part(Shape::SeriesC, {"C"}), part(Shape::Transformer, {kk}),
                                  part(Shape::Load, {zk})}}},
                     Row{{Network{part(Shape::ShuntC, {QString::fromUtf8("C(1−K)")}),
                                  part(Shape::SeriesC, {"CK"}),
                                  part(Shape::ShuntC, {QString::fromUtf8("CK(K−1)")}),
                                  part(Shape::Load, {zk})}},
                         true}},
                    {QString::fromUtf8("Behind the transform every impedance is divided by K²: "
                                       "L/K², C·K², R/K²."),
                     QString::fromUtf8("A series L-C resonator transforms through its "
                                       "capacitor; its inductor stays in front."),
                     QString::fromUtf8(
                         "K < 1: CK(K−1) is negative and merges into the next shunt capacitor."),
                     QString::fromUtf8(
                         "K > 1: C(1−K) is negative and merges into the shunt capacitor before.")}};
        case 2:
            return {"Shunt resonator pair",
                    {Row{{Network{part(Shape::ShuntPair, {"Cs", "Ls", "Lp", "Cp"})},
                          Network{part(Shape::ShuntLC, {"L1", "C1"}),
                                  part(Shape::ShuntLC, {"L2", "C2"})}}}},
                    {"A series L-C in series with a parallel tank to ground equals",
                     "two series L-C branches to ground: the same two resonances",
                     "and the same zero of transmission between them."}};
        case 3:
            return {"Series-arm resonator pair",
                    {Row{{Network{part(Shape::SeriesPair, {"Ls", "Cs", "Lp", "Cp"})},
                          Network{part(Shape::SeriesTank, {"L1", "C1"}),
                                  part(Shape::SeriesTank, {"L2", "C2"})}}}},
                    {"A series L-C in parallel with an inductor and a capacitor equals",
                     "two parallel L-C tanks in series: the same two zeros of",
                     "transmission and the same pole between them."}};
        case 4:
            return {"Tank transform of a parallel L-C tank in the series arm (Norton)",
                    {Row{{Network{part(Shape::SeriesTank, {"L", "C"}), part(Shape::Load, {z})},
                          Network{part(Shape::SeriesTank, {"L", "C"}),
                                  part(Shape::Transformer, {kk}), part(Shape::Load, {zk})}}},
                     Row{{Network{part(Shape::ShuntTank,
                                       {QString::fromUtf8("L/(1−K)"), QString::fromUtf8("C(1−K)")}),
                                  part(Shape::SeriesTank, {"L/K", "CK"}),
                                  part(Shape::ShuntTank, {QString::fromUtf8("L/(K(K−1))"),
                                                          QString::fromUtf8("CK(K−1)")}),
                                  part(Shape::Load, {zk})}},
                         true}},
                    {QString::fromUtf8("Behind the transform every impedance is divided by K²."),
                     "One of the two shunt tanks is negative; it merges into a shunt tank "
                     "beside it."}};
        case 5:
            return {"Inductor transform of a series inductor (Norton)",
                    {Row{{Network{part(Shape::SeriesL, {"L"}), part(Shape::Load, {z})},
                          Network{part(Shape::SeriesL, {"L"}), part(Shape::Transformer, {kk}),
                                  part(Shape::Load, {zk})}}},
                     Row{{Network{part(Shape::ShuntL, {QString::fromUtf8("L/(1−K)")}),
                                  part(Shape::SeriesL, {"L/K"}),
                                  part(Shape::ShuntL, {QString::fromUtf8("L/(K(K−1))")}),
                                  part(Shape::Load, {zk})}},
                         true}},
                    {QString::fromUtf8("Behind the transform every impedance is divided by K²."),
                     "One of the two shunt inductors is negative; it merges into a shunt "
                     "inductor beside it."}};
        case 6:
            return {"Shunt elements side by side merge",
                    {Row{{Network{part(Shape::ShuntTank, {"L", "C"}), part(Shape::ShuntC, {"Cx"})},
                          Network{part(Shape::ShuntTank, {"L", "C + Cx"})}}}},
                    {"Capacitors in parallel add. This is how the negative capacitor left by a "
                     "transform",
                     "disappears into the shunt resonator next to it."}};
        case 7:
            // The values in the labels are fixed text and must agree with the notes. With C1 = 100
            // nF and K = 0.5, C1(1−K) = 50 nF, C1·K = 50 nF and C1·K(K−1) = −25 nF. The last
            // merges with C2·K² = 200 nF · 0.25 = 50 nF to give 25 nF.
            return {
                "Example 1: K = 0.5 on a bandpass series resonator",
                {Row{{Network{part(Shape::SeriesLC, {"L1", "C1 = 100 nF"}),
                              part(Shape::ShuntTank, {"L2", "C2 = 200 nF"}),
                              part(Shape::Load, {QString::fromUtf8("50 Ω")})}}},
                 Row{{Network{part(Shape::SeriesL, {"L1"}), part(Shape::ShuntC, {"50 nF"}),
                              part(Shape::SeriesC, {"50 nF"}),
                              part(Shape::ShuntTank, {QString::fromUtf8("4·L2"),
                                                      QString::fromUtf8("50 nF − 25 nF\n= 25 nF")}),
                              part(Shape::Load, {QString::fromUtf8("200 Ω")})}},
                     true}},
                {QString::fromUtf8("C1(1−K) = 50 nF to ground, C1·K = 50 nF in series,"),
                 QString::fromUtf8("C1·K(K−1) = −25 nF merged into C2·K² = 50 nF."),
                 QString::fromUtf8("Behind the transform: inductances ×4, capacitances "
                                   "×0.25, load 50 Ω/K² = 200 Ω.")}};
        case 8:
            // Here K = 2 and C1 = 100 nF: C1(1−K) = −100 nF, which merges with C0 = 300 nF to give
            // 200 nF. C1·K = 200 nF, and C1·K(K−1) = 200 nF goes to ground.
            return {
                "Example 2: K = 2 on a bandpass series resonator",
                {Row{{Network{part(Shape::ShuntTank, {"L0", "C0 = 300 nF"}),
                              part(Shape::SeriesLC, {"L1", "C1 = 100 nF"}),
                              part(Shape::Load, {QString::fromUtf8("50 Ω")})}}},
                 Row{{Network{part(Shape::ShuntTank,
                                   {"L0", QString::fromUtf8("300 nF − 100 nF\n= 200 nF")}),
                              part(Shape::SeriesC, {"200 nF"}), part(Shape::ShuntC, {"200 nF"}),
                              part(Shape::SeriesL, {"L1/4"}),
                              part(Shape::Load, {QString::fromUtf8("12.5 Ω")})}},
                     true}},
                {QString::fromUtf8("C1(1−K) = −100 nF merged into C0, C1·K = 200 nF in series,"),
                 QString::fromUtf8("C1·K(K−1) = 200 nF to ground."),
                 QString::fromUtf8("Behind the transform: inductances ÷4, capacitances ×4, "
                                   "load 50 Ω/K² = 12.5 Ω.")}};
        case 9:
            // Here K = 2 and L = 10 mH: L/(1−K) = −10 mH, L/K = 5 mH, and L/(K(K−1)) = 10/2 = 5
            // mH. The −10 mH combines with L0 = 5 mH to give 1/(1/5 − 1/10) = 10 mH.
            return {
                "Example 3: K = 2 on a series inductor of 10 mH",
                {Row{{Network{part(Shape::ShuntL, {"L0 = 5 mH"}), part(Shape::SeriesL, {"10 mH"}),
                              part(Shape::Load, {QString::fromUtf8("50 Ω")})}}},
                 Row{{Network{part(Shape::ShuntL, {QString::fromUtf8("5 mH ∥ −10 mH\n= 10 mH")}),
                              part(Shape::SeriesL, {"5 mH"}), part(Shape::ShuntL, {"5 mH"}),
                              part(Shape::Load, {QString::fromUtf8("12.5 Ω")})}},
                     true}},
                {QString::fromUtf8("L/(1−K) = −10 mH to ground, L/K = 5 mH in series, "
                                   "L/(K(K−1)) = 5 mH to ground."),
                 QString::fromUtf8("Inductors in parallel combine by their reciprocals: 1/(1/5 − "
                                   "1/10) mH = 10 mH."),
                 QString::fromUtf8("Behind the transform the load is 50 Ω/K² = 12.5 Ω.")}};
        default:
            return {};
    }
}

}  // namespace

QSizeF transformPictureSize(int picture) {
    // For any number outside 1..transformPictureCount this returns an empty size.
    if (picture < 1 || picture > transformPictureCount) return {};
    return pictureSize(pictureOf(picture));
}

void paintTransformPicture(QPainter& painter, const QRectF& area, int number) {
    if (number < 1 || number > transformPictureCount) return;
    const Picture picture = pictureOf(number);
    const QSizeF size = pictureSize(picture);
    // The scale is capped at 1, so a picture is shrunk to fit but never enlarged. For example, 538
    // × 369 in a 400 × 400 area gives min(0.743, 1.084, 1) = 0.743.
    const double scale =
        std::min({area.width() / size.width(), area.height() / size.height(), 1.0});
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Moving to the area's centre, scaling, and then moving back by half the unscaled size leaves
    // the picture centred at any scale.
    painter.translate(area.center());
    painter.scale(scale, scale);
    painter.translate(-size.width() / 2, -size.height() / 2);
    // This pen is the one every wire and element uses. The helpers that change pen, brush or font
    // save and restore the painter, so it stays in force throughout.
    painter.setPen(QPen(wireColor, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setFont(pictureFont());
    drawPicture(painter, picture);
    painter.restore();
}

}  // namespace quarnel::gui
