// A picture area: a white panel that paints whatever its routine draws into its rectangle
// (schematics, equations, transform pictures).
#pragma once

#include <QRectF>
#include <QWidget>
#include <functional>

class QPainter;

namespace quarnel::gui {

class PictureArea : public QWidget {
  public:
    explicit PictureArea(QWidget* parent = nullptr);
    // The routine paints into the area less a 6-pixel margin.
    void setPainter(std::function<void(QPainter&, const QRectF&)> paint);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::function<void(QPainter&, const QRectF&)> paint_;
};

}  // namespace quarnel::gui
