// The pictures of the multiple-feedback window: the schematic of each stage kind with its part
// names, and the transfer function of each kind written in the part values. Both are painted
// with QPainter into any rectangle, scaled to fit and centred, so the same drawing serves the
// window, a saved image and a printout.
#pragma once

#include <QRectF>
#include <QSizeF>
#include <QWidget>
#include <functional>

#include "core/synthesis/active/stage_framework.h"

class QPainter;

namespace quarnel::gui {

// The schematic of an MFB stage. `variant` is the notch form of the stage circuit
// (core::synthesis::active::NotchForm: divider, amplifier or direct); other kinds have one
// picture. Nothing is painted for StageKind::Other.
void paintMfbSchematic(QPainter& painter, const QRectF& area,
                       core::synthesis::active::StageKind kind, int variant);

// The size of that schematic in drawing units (about a pixel each at its natural size): a
// picture area of this size times one factor shows every kind at the same scale.
QSizeF mfbSchematicSize(core::synthesis::active::StageKind kind, int variant);

// The transfer function of an MFB stage kind in terms of its parts; the notch forms share one
// picture.
void paintMfbEquation(QPainter& painter, const QRectF& area,
                      core::synthesis::active::StageKind kind);

// A picture area: a white panel that paints whatever its routine draws into its rectangle.
class PictureArea : public QWidget {
  public:
    explicit PictureArea(QWidget* parent = nullptr);
    void setPainter(std::function<void(QPainter&, const QRectF&)> paint);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::function<void(QPainter&, const QRectF&)> paint_;
};

}  // namespace quarnel::gui
