// The pictures of the "Switched Capacitor" window: the schematic of each section kind (the
// Martin–Sedra biquad with and without its input switch, the first-order lowpass- and
// highpass-type sections) with the parts named as in the capacitor list, and the transfer
// function of each kind in its capacitor ratios ("Show Equations"). Switches carry the clock
// phase that closes them: φ1 for CLK, φ2 for #CLK.
#pragma once

#include <QRectF>
#include <QSizeF>

#include "core/synthesis/switched_capacitor/sc_stages.h"

class QPainter;

namespace quarnel::gui {

void paintScSchematic(QPainter& painter, const QRectF& area,
                      core::synthesis::sc::ScStageKind kind);
// The schematic's size in drawing units (about a pixel each at its natural size).
QSizeF scSchematicSize(core::synthesis::sc::ScStageKind kind);
void paintScEquation(QPainter& painter, const QRectF& area,
                     core::synthesis::sc::ScStageKind kind);

}  // namespace quarnel::gui
