// "Tchebyscheff" (`Tcheb`): the Tchebyscheff polynomial of a chosen kind and order as text,
// its plot over an interval in the shared plot window, and its roots through the root finder.
#pragma once

#include <QWidget>
#include <array>
#include <vector>

#include "core/tools/math/tchebyscheff_generator.h"
#include "gui/synthesis/window_picture.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace quarnel::gui {

class Plotform;
class Rooter;

class Tcheb : public QWidget {
    Q_OBJECT
  public:
    Tcheb(Plotform* plotform, Rooter* rooter, QWidget* parent = nullptr);

    // "Generate Polynomial": false when the order was refused (each message shown).
    bool generate();
    // "Plot": shows the plot window with the samples of the last polynomial generated.
    void plot();
    // "Find Roots": hands the coefficients to the root finder and runs it.
    void findRoots();

    core::tools::math::TchebKind kind() const;
    QString polynomialText() const;

    WindowDialogs dialogs{this};

  signals:
    // "Return to Main Menu" or the window closed.
    void returnToMain();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void forget();  // a changed order or kind: the shown polynomial no longer applies

    Plotform* plotform_;
    Rooter* rooter_;
    QLineEdit* order_ = nullptr;    // Text1
    QSpinBox* spin_ = nullptr;      // the spin control beside it
    QLineEdit* initial_ = nullptr;  // Text3
    QLineEdit* final_ = nullptr;    // Text4
    std::array<QRadioButton*, 4> kinds_{};
    QPlainTextEdit* text_ = nullptr;
    QPushButton* plot_ = nullptr;
    QPushButton* findRoots_ = nullptr;
    std::vector<double> coefficients_;
};

}  // namespace quarnel::gui
