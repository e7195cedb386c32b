/*
 * Draws the third-order single op-amp section and its two transfer functions. One layout routine
 * places six parts at fixed positions. The lowpass and highpass forms differ only in the Part that
 * fills each position, so the two SectionParts tables swap resistors and capacitors. The equations
 * are fixed text, one per half of the equation area. Any kind other than ThirdOrder gets no
 * picture.
 */
#include "gui/synthesis/active/single_opamp_pictures.h"

#include "gui/synthesis/active/schematic_sketch.h"

namespace quarnel::gui {

using core::synthesis::active::StageKind;
using schematic::Equation;
using schematic::Part;
using schematic::Side;
using schematic::Sketch;

namespace {

// The logical frame runs from x = -10 to 630 and from y = 50 to 290. schematicSize reports this
// one size for both variants, so the two forms show at the same scale.
const QRectF sectionBox(-10, 50, 640, 240);

// Three series parts from the input through nodes A, B, C to the follower's non-inverting
// input, a part from A and one from C to ground, and the feedback part from B over the top
// to the output, which also closes the follower's inverting input.
struct SectionParts {
    // The aggregate initialisers below follow this field order, so the fifth entry of each table
    // is the feedback part: C2 for the lowpass and R2 for the highpass, as the equation titles
    // state.
    Part series1, series2, series3, shuntA, feedback, shuntC;
};

void paintSection(QPainter& painter, const QRectF& area, const SectionParts& parts) {
    Sketch s(painter, area, sectionBox);
    // A, B and C lie on y = 170, 110 units apart. O is at y = 190, the height of the op-amp apex
    // (topInput 170 + 20).
    const QPointF in(40, 170), A(150, 170), B(260, 170), C(370, 170), O(560, 190);
    s.terminal(in, "Vin", true);
    part(s, in, A, parts.series1);
    part(s, A, B, parts.series2);
    part(s, B, C, parts.series3);
    // The shunts hang 70 units down to the grounds. For a vertical part, Side::Far puts the name
    // on its left.
    part(s, A, QPointF(150, 240), parts.shuntA, Side::Far);
    s.ground(QPointF(150, 240));
    part(s, C, QPointF(370, 240), parts.shuntC, Side::Far);
    s.ground(QPointF(370, 240));
    // With invertingOnTop false, the top input at y = 170 is non-inverting, so C reaches it in one
    // straight wire. The inverting input sits at y = 210.
    const auto pins = s.opAmp(420, 170, false);
    s.wire({C, pins.top});
    s.wire({pins.output, QPointF(596, 190)});
    s.terminal(QPointF(600, 190), "Vout", false);
    // The feedback path rises from B to y = 90, runs across to x = 560 through the feedback part,
    // then drops to O.
    s.wire({B, QPointF(260, 90)});
    part(s, QPointF(260, 90), QPointF(560, 90), parts.feedback);
    s.wire({QPointF(560, 90), O});
    // The inverting input is led left to x = 405, down under the amplifier to y = 262 and over to
    // O, which closes the follower.
    s.wire({pins.bottom, QPointF(405, 210), QPointF(405, 262), QPointF(560, 262), O});
    for (const QPointF& junction : {A, B, C, O})
        s.dot(junction);
}

const SectionParts lowpassParts{{false, "R1"}, {false, "R2"}, {false, "R3"},
                                {true, "C1"},  {true, "C2"},  {true, "C3"}};
const SectionParts highpassParts{{true, "C1"},  {true, "C2"},  {true, "C3"},
                                 {false, "R1"}, {false, "R2"}, {false, "R3"}};

const Equation lowpassEquation{
    "Lowpass: equal resistors, C2 in the feedback",
    {"H(s) = ", "1", "a3\u00b7s\u00b3 + a2\u00b7s\u00b2 + a1\u00b7s + 1", ""},
    {"a3 = R1\u00b7R2\u00b7R3\u00b7C1\u00b7C2\u00b7C3,  "
     "a1 = R1\u00b7C1 + (R1 + R2 + R3)\u00b7C3",
     "a2 = R1\u00b7R2\u00b7C1\u00b7C3 + R1\u00b7R3\u00b7C1\u00b7C3 + R1\u00b7R3\u00b7C2\u00b7C3 + "
     "R2\u00b7R3\u00b7C2\u00b7C3"}};

const Equation highpassEquation{
    "Highpass: equal capacitors, R2 in the feedback",
    {"H(s) = ", "a3\u00b7s\u00b3", "a3\u00b7s\u00b3 + a2\u00b7s\u00b2 + a1\u00b7s + 1", ""},
    {"a3 = R1\u00b7R2\u00b7R3\u00b7C1\u00b7C2\u00b7C3,  "
     "a1 = (C1 + C2)\u00b7R1 + (C2 + C3)\u00b7R2",
     "a2 = R1\u00b7R2\u00b7C1\u00b7C2 + R1\u00b7R2\u00b7C1\u00b7C3 + R1\u00b7R2\u00b7C2\u00b7C3 + "
     "R2\u00b7R3\u00b7C2\u00b7C3"}};

}  // namespace

void SingleOpAmpPictures::paintSchematic(QPainter& painter, const QRectF& area, StageKind kind,
                                         int variant) const {
    if (kind != StageKind::ThirdOrder) return;
    // Any variant other than 1 paints the lowpass form.
    paintSection(painter, area, variant == 1 ? highpassParts : lowpassParts);
}

QSizeF SingleOpAmpPictures::schematicSize(StageKind, int) const {
    return sectionBox.size();
}

void SingleOpAmpPictures::paintEquation(QPainter& painter, const QRectF& area,
                                        StageKind kind) const {
    if (kind != StageKind::ThirdOrder) return;
    // The kind picks nothing further. The area is split in half, with the lowpass equation in the
    // top half and the highpass one below.
    const double half = area.height() / 2;
    schematic::paintEquation(painter, QRectF(area.left(), area.top(), area.width(), half),
                             lowpassEquation);
    schematic::paintEquation(painter, QRectF(area.left(), area.top() + half, area.width(), half),
                             highpassEquation);
}

}  // namespace quarnel::gui
