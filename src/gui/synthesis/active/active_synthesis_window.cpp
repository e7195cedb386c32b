/*
 * Specializes the shared stage window for op-amp stages. The look is fixed once, in the
 * constructor. The schematic, equation and standard-resistor hooks read the current circuit from
 * the ActiveSynthesis session and leave the drawing to the topology's StagePictures. The report
 * window is created on first use. While it is up, the frame's buttons stay disabled until its
 * returned() signal re-enables them.
 */
#include "gui/synthesis/active/active_synthesis_window.h"

#include "gui/synthesis/active/act_res.h"
#include "gui/synthesis/active/stage_pictures.h"

namespace quarnel::gui {

using core::synthesis::active::StageKind;

namespace {

// Called in the base-class initializer, before any member of the window exists, so it may rely
// only on its arguments.
StageSynthesisWindow::Look activeLook(const core::synthesis::active::StageDesigner& designer,
                                      const StagePictures& pictures) {
    // Op-amp stages: the component list beside the schematic, a standard-resistor report.
    return {.name = QString::fromStdString(designer.windowName()), .caption = pictures.caption(),
            .valuesName = "Components", .fontSize = 9.75, .schematicScale = 1.1,
            .size = {980, 430}, .valuesBesideSchematic = true, .standardResistors = true};
}

}  // namespace

ActiveSynthesisWindow::ActiveSynthesisWindow(const core::synthesis::active::StageDesigner& designer,
                                             const StagePictures& pictures,
                                             core::workfiles::WorkFolder folder, QWidget* parent)
    : StageSynthesisWindow(activeLook(designer, pictures), std::move(folder), parent),
      pictures_(pictures),
      synthesis_(this->folder(), designer) {}

ActiveSynthesisWindow::~ActiveSynthesisWindow() = default;

StageSynthesisWindow::Schematic ActiveSynthesisWindow::stageSchematic() const {
    const auto& circuit = synthesis_.view().circuit;
    const StageKind kind = circuit.kind;
    const int variant = circuit.variant;
    // Kind and variant are copied into the painter at the moment the schematic is requested. The
    // third field is false only for StageKind::Other.
    return {pictures_.schematicSize(kind, variant),
            [this, kind, variant](QPainter& painter, const QRectF& area) {
                pictures_.paintSchematic(painter, area, kind, variant);
            },
            kind != StageKind::Other, pictures_.componentsBelowSchematic(kind)};
}

StageSynthesisWindow::Painter ActiveSynthesisWindow::stageEquation() const {
    const StageKind kind = synthesis_.view().circuit.kind;
    return [this, kind](QPainter& painter, const QRectF& area) {
        pictures_.paintEquation(painter, area, kind);
    };
}

bool ActiveSynthesisWindow::stageHasStandardResistors() const {
    return !synthesis_.view().circuit.reportResistors.empty();
}

void ActiveSynthesisWindow::showStandardResistors() {
    setButtonsEnabled(false);
    resistorWindow()->showReport(QString::fromStdString(synthesis_.standardResistorText()));
}

// Created once and parented to this window. The connection is made only at creation, so each
// return re-enables the buttons exactly once.
Act_res* ActiveSynthesisWindow::resistorWindow() {
    if (!resistorWindow_) {
        resistorWindow_ = new Act_res(folder(), this);
        connect(resistorWindow_, &Act_res::returned, this, [this] { setButtonsEnabled(true); });
    }
    return resistorWindow_;
}

}  // namespace quarnel::gui
