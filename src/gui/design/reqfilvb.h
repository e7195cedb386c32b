// "Standard" (`Reqfilvb`): order estimation. The fields are read into a core OrderSpec; the
// first validation message is shown, else the result lines of the core.
#pragma once

#include <QWidget>
#include <array>

#include "core/common/codes.h"
#include "core/design/order_estimation.h"
#include "gui/synthesis/window_picture.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace quarnel::gui {

class Reqfilvb : public QWidget {
    Q_OBJECT
  public:
    explicit Reqfilvb(QWidget* parent = nullptr);

    // Activation from the main window: its Amax, Amin and fs texts, and Digital for the sampled
    // kinds.
    void activateFrom(core::Kind kind, const QString& amax, const QString& amin, const QString& fs);
    // "&Calculate": true when the result lines are shown.
    bool calculate();

    core::design::OrderSpec spec() const;
    QString resultText() const;

    WindowDialogs dialogs{this};

  signals:
    void returnToMain();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void refresh();  // field visibility; clears the results

    std::array<QLineEdit*, 7> fields_{};
    std::array<QLabel*, 7> labels_{};
    std::array<QRadioButton*, 2> domain_{};
    std::array<QRadioButton*, 4> band_{};
    QPlainTextEdit* results_ = nullptr;
};

}  // namespace quarnel::gui
