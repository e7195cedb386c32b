// The pictures of the Transform Window: each section kind drawn beside its equivalent circuit
// (pictures 1 to 6, one per section code of the calling synthesis window) and three worked
// examples with numbers (pictures 7 to 9). They are illustration only; the element values the
// transforms produce are computed by the synthesis windows. Painted with QPainter into any
// rectangle, scaled to fit and centred.
#pragma once

#include <QRectF>
#include <QSizeF>

class QPainter;

namespace quarnel::gui {

inline constexpr int transformPictureCount = 9;

// Paints picture 1..9; nothing for another number.
void paintTransformPicture(QPainter& painter, const QRectF& area, int picture);

// The natural size of a picture in drawing units (about a pixel each).
QSizeF transformPictureSize(int picture);

}  // namespace quarnel::gui
