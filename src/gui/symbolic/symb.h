// The Symbolic Analysis window: converts a SPICE circuit file into netsym cards, runs netsym
// on them and shows its filtered output.
#pragma once

#include <QWidget>
#include <functional>

#include "core/symbolic/pspice_conversion.h"
#include "core/workfiles/work_folder.h"

class QPlainTextEdit;
class QPushButton;

namespace quarnel::gui {

class Symb : public QWidget {
    Q_OBJECT
  public:
    explicit Symb(core::workfiles::WorkFolder folder, QWidget* parent = nullptr);

    // "Open Pspice File" on a chosen file; false when it cannot be read.
    bool openCircuit(const QString& path);
    // "Generate Symbolic Output File": runs netsym on the text box content. When netsym
    // stops short (a fatal error naming its limit, the time limit, a report it could not
    // write) or its report cannot be read, the message says why and the cards stay in the
    // text box with the button shown again.
    void generate();

    QString text() const;
    // How long netsym may run before it is ended (milliseconds).
    void setTimeLimit(int milliseconds) { timeLimitMs_ = milliseconds; }
    // Opens a file in the desktop's text viewer; replaceable for tests.
    std::function<void(const QString& path)> openInViewer;
    // Shows a warning (a message box); replaceable for tests.
    std::function<void(const QString& text)> showMessage;

  signals:
    void returnToMain();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    // "Return to Main Menu" without the hiding: the buttons reset, returnToMain() emitted.
    void leave();

    core::workfiles::WorkFolder folder_;
    core::symbolic::PspiceConversion conversion_;
    QPlainTextEdit* text_ = nullptr;
    QPushButton* open_ = nullptr;
    QPushButton* generate_ = nullptr;
    int timeLimitMs_ = 60000;
};

}  // namespace quarnel::gui
