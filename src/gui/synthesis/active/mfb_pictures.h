// The pictures of the multiple-feedback window: the schematic of each stage kind with its part
// names, and the transfer function of each kind written in the part values.
#pragma once

#include "gui/synthesis/active/stage_pictures.h"

namespace quarnel::gui {

// The schematic of an MFB stage. `variant` is the notch form of the stage circuit
// (core::synthesis::active::NotchForm: divider, amplifier or direct); other kinds have one
// picture. Nothing is painted for StageKind::Other.
void paintMfbSchematic(QPainter& painter, const QRectF& area,
                       core::synthesis::active::StageKind kind, int variant);

// The size of that schematic in drawing units.
QSizeF mfbSchematicSize(core::synthesis::active::StageKind kind, int variant);

// The transfer function of an MFB stage kind in terms of its parts; the notch forms share one
// picture.
void paintMfbEquation(QPainter& painter, const QRectF& area,
                      core::synthesis::active::StageKind kind);

class MfbPictures : public StagePictures {
  public:
    QString caption() const override { return "Multiple Feedback"; }
    void paintSchematic(QPainter& painter, const QRectF& area,
                        core::synthesis::active::StageKind kind, int variant) const override {
        paintMfbSchematic(painter, area, kind, variant);
    }
    QSizeF schematicSize(core::synthesis::active::StageKind kind, int variant) const override {
        return mfbSchematicSize(kind, variant);
    }
    void paintEquation(QPainter& painter, const QRectF& area,
                       core::synthesis::active::StageKind kind) const override {
        paintMfbEquation(painter, area, kind);
    }
};

}  // namespace quarnel::gui
