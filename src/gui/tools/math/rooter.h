// "Polynomial Root Finder" (`Rooter`): the coefficients typed or pasted one per line, the
// roots found by core/tools/math, the check by multiplying them out, and ".pol" files.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/tools/math/polynomial_roots.h"
#include "core/workfiles/work_folder.h"
#include "gui/synthesis/window_picture.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace quarnel::gui {

class Rooter : public QWidget {
    Q_OBJECT
  public:
    explicit Rooter(core::workfiles::WorkFolder folder, QWidget* parent = nullptr);

    // The Tchebyscheff generator's "Find Roots": the coefficient text is put in, the window
    // shown and "&Calculate" pressed; "&Return" then goes back to the generator.
    void findRootsFor(const QString& coefficientText);

    // "&Calculate": false when a message was shown instead of roots.
    bool calculate();
    // "&Verify": the coefficients multiplied out from the roots found.
    void verify();
    // "C&lear".
    void clear();
    // "&Open" of a file; false (with a message) when it cannot be read as a ".pol" file.
    bool openFile(const QString& path);
    // "&Save" to a file; false (with a message) when it cannot be written.
    bool saveFile(const QString& path);

    // Who opened the window: "tcheb" for the Tchebyscheff generator, empty for the main window.
    const QString& wherefrom() const { return wherefrom_; }

    WindowDialogs dialogs{this};
    // "&Quit": ends the program; the main window sets it.
    std::function<void()> quit;

  signals:
    // "&Return" or the window closed when the main window opened it.
    void returnToMain();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void leave();

    core::workfiles::WorkFolder folder_;
    QString wherefrom_;
    QPlainTextEdit* coefficients_ = nullptr;  // Text1
    QLineEdit* order_ = nullptr;              // Text2
    QPlainTextEdit* result_ = nullptr;        // Text3
    QPushButton* verify_ = nullptr;
    std::optional<core::tools::math::PolynomialRoots> roots_;
};

}  // namespace quarnel::gui
