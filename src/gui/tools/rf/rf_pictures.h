// The drawings of the RF calculators: line cross-sections with their dimensions, the three
// coils, the Pi and T pads and the L sections, drawn to fit any rectangle.
#pragma once

#include <QRectF>
#include <functional>

#include "core/tools/rf/calculator_form.h"

class QPainter;

namespace quarnel::gui {

using PictureRoutine = std::function<void(QPainter&, const QRectF&)>;

// The picture of a line or coil calculator, chosen by the form's code; none for others.
PictureRoutine calculatorPicture(const core::tools::rf::CalculatorForm& form);

// The Pi pad (R1 shunt at the input, R2 series, R3 shunt at the output) or the T pad (R1
// series at the input, R2 shunt, R3 series at the output).
enum class PadShape { Pi, Tee };
void paintPad(QPainter& p, const QRectF& area, PadShape shape);

// An L section between R1 (left) and R2 (right): the shunt element across the larger
// resistance, a shunt inductor with a series capacitor or the other way round.
struct LSectionPicture {
    bool shuntInductor = true;
    bool shuntAtSource = false;  // R1 > R2
};
void paintLSection(QPainter& p, const QRectF& area, const LSectionPicture& picture);

}  // namespace quarnel::gui
