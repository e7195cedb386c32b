/*
 * Defines a plain widget that fills itself white and then gives its painter, with its rectangle
 * shrunk by 6 pixels on every side, to the routine set by setPainter.
 */
#include "gui/widgets/picture_area.h"

#include <QPainter>

namespace quarnel::gui {

PictureArea::PictureArea(QWidget* parent) : QWidget(parent) {
    // The widget is marked opaque because paintEvent covers every pixel with white.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureArea::setPainter(std::function<void(QPainter&, const QRectF&)> paint) {
    paint_ = std::move(paint);
    update();
}

void PictureArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (paint_) paint_(painter, QRectF(rect()).adjusted(6, 6, -6, -6));
}

}  // namespace quarnel::gui
