// The pictures of the VCVS window: the Sallen-Key schematics of the lowpass, bandpass and
// highpass stages (each with the input divider and follower when the stage gain is below 1),
// their transfer functions, and the multiple-feedback pictures for first-order stages and
// notch sections, which this window builds the same way.
#pragma once

#include "gui/synthesis/active/stage_pictures.h"

namespace quarnel::gui {

// For the lowpass and highpass kinds the schematic variant is
// core::synthesis::active::VcvsForm (direct or divider); for notch sections it is the
// multiple-feedback notch form.
class VcvsPictures : public StagePictures {
  public:
    QString caption() const override { return "VCVS"; }
    void paintSchematic(QPainter& painter, const QRectF& area,
                        core::synthesis::active::StageKind kind, int variant) const override;
    QSizeF schematicSize(core::synthesis::active::StageKind kind, int variant) const override;
    void paintEquation(QPainter& painter, const QRectF& area,
                       core::synthesis::active::StageKind kind) const override;
};

}  // namespace quarnel::gui
