/*
 * Draws the Sallen-Key schematics and transfer-function equations for the lowpass, bandpass and
 * highpass kinds, and passes every other kind to the multiple-feedback drawing functions. partsOf
 * turns a kind and the divider choice into a SallenKeyParts description. paintSallenKey lays that
 * description out on one fixed grid in the frame of sallenKeyBox, and schematicSize reports the
 * same box so callers can fit the area. The three kinds share the drawing and differ only in which
 * parts are resistors or capacitors, their labels, and whether a shunt sits at A.
 */
#include "gui/synthesis/active/vcvs_pictures.h"

#include <optional>

#include "core/synthesis/active/vcvs_stages.h"
#include "gui/synthesis/active/mfb_pictures.h"
#include "gui/synthesis/active/schematic_sketch.h"

namespace quarnel::gui {

using core::synthesis::active::StageKind;
using core::synthesis::active::VcvsForm;
using schematic::Equation;
using schematic::Part;
using schematic::Side;
using schematic::Sketch;

namespace {

// The Sallen-Key section: an input part to node A, a series part from A to the non-inverting
// input B, a part from B to ground, a feedback part from A over the top to the output, and
// optionally a part from A to ground (the bandpass capacitor or the input divider). The
// amplifier is a follower or has the gain network `gainFeedback` (in− to output) and
// `gainGround` (in− to ground).
struct SallenKeyParts {
    // Each part is a flag and a label; in partsOf the flag is set on every C part and clear on
    // every R part.
    Part input, series, shuntB, feedback;
    // Empty for the plain lowpass and highpass, set for their divider forms, and always set for
    // the bandpass, where it holds C1.
    std::optional<Part> shuntA;
    // When true, paintSallenKey wires in− straight back to O, and gainFeedback and gainGround are
    // not drawn.
    bool follower = false;
    QString gainFeedback, gainGround;
};

// Coordinate frame of the drawing; every point used in paintSallenKey is given in this frame.
const QRectF sallenKeyBox(0, 26, 520, 300);

void paintSallenKey(QPainter& painter, const QRectF& area, const SallenKeyParts& parts) {
    Sketch s(painter, area, sallenKeyBox);
    // A is the junction after the input part, B the amplifier input fed by the series part, and O
    // the output node that the feedback part and gain network return to.
    const QPointF in(40, 150), A(140, 150), B(240, 150), O(430, 170);
    s.terminal(in, "Vin", true);
    part(s, in, A, parts.input);
    part(s, A, B, parts.series);
    part(s, B, QPointF(240, 220), parts.shuntB, Side::Far);
    s.ground(QPointF(240, 220));
    if (parts.shuntA) {
        part(s, A, QPointF(140, 220), *parts.shuntA, Side::Far);
        s.ground(QPointF(140, 220));
    }
    // B is wired to pins.top, and the gain network hangs off pins.bottom through M.
    const auto pins = s.opAmp(290, 150, false);
    s.wire({B, pins.top});
    s.wire({pins.output, QPointF(470, 170)});
    s.terminal(QPointF(474, 170), "Vout", false);
    s.wire({A, QPointF(140, 70)});
    part(s, QPointF(140, 70), QPointF(430, 70), parts.feedback);
    s.wire({QPointF(430, 70), O});
    // M collects pins.bottom, the path to O, and in the gain form the resistor to ground.
    const QPointF M(272, 250);
    s.wire({pins.bottom, QPointF(272, 190), M});
    // A bare wire from M to O gives the follower its unity gain.
    if (parts.follower) {
        s.wire({M, QPointF(430, 250), O});
    } else {
        s.resistor(M, QPointF(430, 250), parts.gainFeedback);
        s.wire({QPointF(430, 250), O});
        s.resistor(M, QPointF(272, 300), parts.gainGround, Side::Far);
        s.ground(QPointF(272, 300));
        // M gets a dot only here, where three branches meet; in the follower it is just a corner.
        s.dot(M);
    }
    for (const QPointF& junction : {A, B, O})
        s.dot(junction);
}

// Kinds other than the three return a default SallenKeyParts, but paintSchematic calls this only
// after isSallenKey. The bandpass labels its gain pair R5/R4 because R1–R3 are already in use.
// Since follower simply copies divider, the bandpass, which is always passed false, keeps its gain
// network.
SallenKeyParts partsOf(StageKind kind, bool divider) {
    SallenKeyParts p;
    switch (kind) {
        case StageKind::SecondOrderLowpass:
            // Aggregate order: input, series, shuntB, feedback, shuntA, follower, gainFeedback,
            // gainGround; follower is overwritten below.
            p = {{false, "R1"}, {false, "R2"}, {true, "C2"}, {true, "C1"}, {}, false, "R4", "R3"};
            // The divider is the extra part from A to ground: R5 for the lowpass, C3 for the
            // highpass.
            if (divider) p.shuntA = Part{false, "R5"};
            break;
        case StageKind::SecondOrderHighpass:
            p = {{true, "C1"}, {true, "C2"}, {false, "R2"}, {false, "R1"}, {}, false, "R4", "R3"};
            if (divider) p.shuntA = Part{true, "C3"};
            break;
        case StageKind::Bandpass:
            p = {{false, "R1"}, {true, "C2"}, {false, "R3"}, {false, "R2"},
                 Part{true, "C1"}, false, "R5", "R4"};
            break;
        default:
            break;
    }
    // Below unity gain the divider sets the gain and the amplifier only buffers.
    p.follower = divider;
    return p;
}

bool isSallenKey(StageKind kind) {
    return kind == StageKind::SecondOrderLowpass || kind == StageKind::Bandpass ||
           kind == StageKind::SecondOrderHighpass;
}

// The transfer functions with their coefficients a1 (of s) and a0 written out under them.
Equation equationOf(StageKind kind) {
    // Any other kind returns an empty Equation; paintEquation reaches this function only for the
    // three Sallen-Key kinds.
    switch (kind) {
        case StageKind::SecondOrderLowpass:
            return {"Second-order lowpass, Sallen-Key (VCVS)",
                    {"H(s) =", "k\u00b7a0", "s\u00b2 + a1\u00b7s + a0", ""},
                    {"a1 = 1/(R1\u00b7C1) + 1/(R2\u00b7C1) + (1 \u2212 k)/(R2\u00b7C2)",
                     "a0 = 1/(R1\u00b7R2\u00b7C1\u00b7C2)       k = 1 + R4/R3 (follower: k = 1)",
                     "Divider: R1 stands for R1\u2225R5 and the gain is k\u00b7R5/(R1 + R5)"}};
        case StageKind::Bandpass:
            return {"Bandpass, Sallen-Key (VCVS)",
                    {"H(s) =", "(k / (R1\u00b7C1))\u00b7s", "s\u00b2 + a1\u00b7s + a0", ""},
                    {"a1 = 1/(R1\u00b7C1) + 1/(R3\u00b7C1) + 1/(R3\u00b7C2) + (1 \u2212 k)/(R2\u00b7C1)",
                     "a0 = (R1 + R2)/(R1\u00b7R2\u00b7R3\u00b7C1\u00b7C2)",
                     "k = 1 + R5/R4"}};
        case StageKind::SecondOrderHighpass:
            return {"Second-order highpass, Sallen-Key (VCVS)",
                    {"H(s) =", "k\u00b7s\u00b2", "s\u00b2 + a1\u00b7s + a0", ""},
                    {"a1 = 1/(R2\u00b7C1) + 1/(R2\u00b7C2) + (1 \u2212 k)/(R1\u00b7C1)",
                     "a0 = 1/(R1\u00b7R2\u00b7C1\u00b7C2)       k = 1 + R4/R3 (follower: k = 1)",
                     "Divider: C1 stands for C1 + C3 and the gain is k\u00b7C1/(C1 + C3)"}};
        default:
            break;
    }
    return {};
}

}  // namespace

void VcvsPictures::paintSchematic(QPainter& painter, const QRectF& area, StageKind kind,
                                  int variant) const {
    if (isSallenKey(kind)) {
        // Only the lowpass and highpass have a divider form, so the bandpass ignores the variant.
        // Example: a lowpass with variant equal to VcvsForm::Divider draws R5 from A to ground and
        // a follower.
        const bool divider = kind != StageKind::Bandpass &&
                             variant == static_cast<int>(VcvsForm::Divider);
        paintSallenKey(painter, area, partsOf(kind, divider));
        return;
    }
    // Non-Sallen-Key kinds pass the variant on unchanged.
    paintMfbSchematic(painter, area, kind, variant);
}

QSizeF VcvsPictures::schematicSize(StageKind kind, int variant) const {
    // Must branch the same way as paintSchematic so the sized area matches what is drawn; for
    // Sallen-Key kinds the size does not depend on the variant.
    return isSallenKey(kind) ? sallenKeyBox.size() : mfbSchematicSize(kind, variant);
}

void VcvsPictures::paintEquation(QPainter& painter, const QRectF& area, StageKind kind) const {
    if (isSallenKey(kind)) {
        // Qualified because, inside this member, the unqualified name would find
        // VcvsPictures::paintEquation itself.
        schematic::paintEquation(painter, area, equationOf(kind));
        return;
    }
    paintMfbEquation(painter, area, kind);
}

}  // namespace quarnel::gui
