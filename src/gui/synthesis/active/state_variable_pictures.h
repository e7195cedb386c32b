// The pictures of the state-variable window: the biquad (summing amplifier, two integrators
// and the output summer) with its part names, the first-order stages, and the transfer
// function of each.
#pragma once

#include "gui/synthesis/active/stage_pictures.h"

namespace quarnel::gui {

// The schematic of a state-variable stage: one biquad picture for every second-order kind,
// the single-amplifier pictures for the first-order kinds.
void paintStateVariableSchematic(QPainter& painter, const QRectF& area,
                                 core::synthesis::active::StageKind kind);
QSizeF stateVariableSchematicSize(core::synthesis::active::StageKind kind);
void paintStateVariableEquation(QPainter& painter, const QRectF& area,
                                core::synthesis::active::StageKind kind);

class StateVariablePictures : public StagePictures {
  public:
    QString caption() const override { return "State Variable"; }
    void paintSchematic(QPainter& painter, const QRectF& area,
                        core::synthesis::active::StageKind kind, int) const override {
        paintStateVariableSchematic(painter, area, kind);
    }
    QSizeF schematicSize(core::synthesis::active::StageKind kind, int) const override {
        return stateVariableSchematicSize(kind);
    }
    void paintEquation(QPainter& painter, const QRectF& area,
                       core::synthesis::active::StageKind kind) const override {
        paintStateVariableEquation(painter, area, kind);
    }
    // The biquad is wide: its ten-line component list goes below it.
    bool componentsBelowSchematic(core::synthesis::active::StageKind kind) const override {
        return !firstOrder(kind);
    }

  private:
    static bool firstOrder(core::synthesis::active::StageKind kind) {
        return kind == core::synthesis::active::StageKind::FirstOrderLowpass ||
               kind == core::synthesis::active::StageKind::FirstOrderHighpass;
    }
};

}  // namespace quarnel::gui
