// "LC Match" (`LCMATCH`): the two L sections that match a source resistance R1 to a load
// resistance R2 at one frequency, with their pictures. The results stay hidden until a match
// is designed.
#pragma once

#include <QWidget>
#include <vector>

#include "gui/synthesis/window_picture.h"

class QLabel;
class QLineEdit;

namespace quarnel::gui {

class PictureArea;

class Lcmatch : public QWidget {
    Q_OBJECT
  public:
    explicit Lcmatch(QWidget* parent = nullptr);

    // "&Calculate": designs both sections and shows them (or tells why there is none).
    void calculate();
    // "&Print": the window's picture without its input R1 and buttons.
    bool print();

    // Which side the pictures put the shunt element on: true after a design with R1 > R2.
    bool showsShuntAtSource() const { return shuntAtSource_; }

    WindowDialogs dialogs{this};

  signals:
    // "C&lose" or the window closed: the window has hidden itself.
    void returnToMain();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void hideResults();
    void setShuntAtSource(bool atSource);

    std::vector<QLineEdit*> inputs_;
    std::vector<QLineEdit*> outputs_;  // in the order of the match form's outputs
    QLabel* or_ = nullptr;
    PictureArea* first_ = nullptr;
    PictureArea* second_ = nullptr;
    bool shuntAtSource_ = false;
    QList<QWidget*> hiddenWhenPrinting_;
};

}  // namespace quarnel::gui
