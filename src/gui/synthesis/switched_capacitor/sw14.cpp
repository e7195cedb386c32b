/*
 * Sets up the switched-capacitor synthesis on the shared stage window: scLook fixes its look, and
 * the overrides turn the current stage kind into schematic and equation painters.
 */
#include "gui/synthesis/switched_capacitor/sw14.h"

#include "gui/synthesis/switched_capacitor/sc_pictures.h"

namespace quarnel::gui {

namespace {

StageSynthesisWindow::Look scLook() {
    // Switched-capacitor sections: the capacitor list under the schematic, in a smaller font.
    return {.name = core::app::scWindowName, .caption = core::app::scCaption,
            .valuesName = "Capacitors", .fontSize = 8.25, .schematicScale = 0.9,
            .size = {900, 620}, .valuesBesideSchematic = false, .equationsAlwaysEnabled = true};
}

}  // namespace

Sw14::Sw14(core::workfiles::WorkFolder folder, QWidget* parent)
    : StageSynthesisWindow(scLook(), std::move(folder), parent), synthesis_(this->folder()) {}

StageSynthesisWindow::Schematic Sw14::stageSchematic() const {
    // The kind is captured by value, so the painter draws the kind current when it was asked for.
    const auto kind = synthesis_.view().circuit.kind;
    return {
        scSchematicSize(kind),
        [kind](QPainter& painter, const QRectF& area) { paintScSchematic(painter, area, kind); },
        true, false};
}

StageSynthesisWindow::Painter Sw14::stageEquation() const {
    const auto kind = synthesis_.view().circuit.kind;
    return [kind](QPainter& painter, const QRectF& area) { paintScEquation(painter, area, kind); };
}

}  // namespace quarnel::gui
