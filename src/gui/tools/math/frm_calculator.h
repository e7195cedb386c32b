// "Calculator" (`frmCalculator`): a desk calculator beside the main window. The buttons and
// the keyboard press keys of core/tools/math's Calculator; its display can be selected and
// copied into the design fields.
#pragma once

#include <QWidget>
#include <functional>

#include "core/tools/math/calculator.h"

class QLineEdit;

namespace quarnel::gui {

class FrmCalculator : public QWidget {
    Q_OBJECT
  public:
    explicit FrmCalculator(QWidget* parent = nullptr);

    // Opens the window centred on the screen.
    void open();
    // Presses one key as its button does.
    void press(core::tools::math::CalculatorKey key);
    QString display() const;

    // The beep of a refused key; replaceable for tests.
    std::function<void()> beep;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void refresh();

    core::tools::math::Calculator calculator_;
    QLineEdit* display_ = nullptr;
};

}  // namespace quarnel::gui
