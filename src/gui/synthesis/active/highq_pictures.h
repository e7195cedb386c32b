// The pictures of the high-Q op-amp window: the high-Q biquad with its tap connections, its
// transfer function in the part values, and the first-order stages it shares with the
// multiple-feedback window.
#pragma once

#include "gui/synthesis/active/stage_pictures.h"

namespace quarnel::gui {

// The high-Q biquad, drawn for every second-order kind. `variant` is the tap choice of the
// stage circuit (core::synthesis::active::HighQTaps::variant): R7 from A or −A, R8 from B or
// −B.
void paintHighQBiquad(QPainter& painter, const QRectF& area, int variant);
QSizeF highQBiquadSize();
void paintHighQBiquadEquation(QPainter& painter, const QRectF& area);

class HighQPictures : public StagePictures {
  public:
    QString caption() const override { return "High-Q Op-Amp"; }
    void paintSchematic(QPainter& painter, const QRectF& area,
                        core::synthesis::active::StageKind kind, int variant) const override;
    QSizeF schematicSize(core::synthesis::active::StageKind kind, int variant) const override;
    void paintEquation(QPainter& painter, const QRectF& area,
                       core::synthesis::active::StageKind kind) const override;
    bool componentsBelowSchematic(core::synthesis::active::StageKind) const override {
        return false;
    }
};

}  // namespace quarnel::gui
