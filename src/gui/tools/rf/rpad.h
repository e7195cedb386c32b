// "Resistor Pad" (`RPAD`): the Pi and the T pad between Rin and Rout for a wanted loss, side
// by side with their pictures, the minimum possible and the actual loss.
#pragma once

#include <QWidget>
#include <vector>

#include "gui/synthesis/window_picture.h"

class QLineEdit;

namespace quarnel::gui {

class Rpad : public QWidget {
    Q_OBJECT
  public:
    explicit Rpad(QWidget* parent = nullptr);

    // "&Calculate": designs both pads from the fields and shows them (or "Error in data.").
    void calculate();
    // "&Print": the window's picture without its input Rin and buttons, on the chosen printer.
    bool print();

    WindowDialogs dialogs{this};

  signals:
    // "&Return to Main Menu" or the window closed: the window has hidden itself.
    void returnToMain();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void clearResults();

    std::vector<QLineEdit*> inputs_;
    // In the order of the pad form's outputs: Pi minimum and actual loss, Pi R1..R3, T R1..R3;
    // then the T pad's own minimum and actual loss fields.
    std::vector<QLineEdit*> outputs_;
    QLineEdit* teeMinimum_ = nullptr;
    QLineEdit* teeActual_ = nullptr;
    QList<QWidget*> hiddenWhenPrinting_;
};

}  // namespace quarnel::gui
