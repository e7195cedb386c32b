// The pictures of the third-order single op-amp window: the lowpass (three series resistors)
// and highpass (three series capacitors) sections around one follower, and their transfer
// functions in the part values.
#pragma once

#include "gui/synthesis/active/stage_pictures.h"

namespace quarnel::gui {

// The section is StageKind::ThirdOrder with variant 0 (lowpass) or 1 (highpass).
class SingleOpAmpPictures : public StagePictures {
  public:
    QString caption() const override { return "Third Order, Single Op-Amp"; }
    void paintSchematic(QPainter& painter, const QRectF& area,
                        core::synthesis::active::StageKind kind, int variant) const override;
    QSizeF schematicSize(core::synthesis::active::StageKind kind, int variant) const override;
    // Both forms' equations, lowpass above highpass.
    void paintEquation(QPainter& painter, const QRectF& area,
                       core::synthesis::active::StageKind kind) const override;
};

}  // namespace quarnel::gui
