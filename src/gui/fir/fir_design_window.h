// The frame of the two FIR design windows ("FIR Equiripple", "FIR Window"): the report box
// `Text1`, the way on to the FIR analysis ("&Continue" and closing the window) and the way
// back to the main window after an input error. Each window adds its buttons and its design
// call (`cal1`, `cal2`) and shows the outcome through showDesign().
#pragma once

#include <QWidget>
#include <string>

#include "core/workfiles/work_folder.h"
#include "gui/widgets/report_box.h"

class QPlainTextEdit;

namespace quarnel::gui {

class FirDesignWindow : public QWidget {
    Q_OBJECT
  public:
    // "&Continue" (and closing the window): hides this window and emits continued().
    void continueToAnalysis();
    // "&Print" of the report; false when cancelled or not done.
    bool printText();

    ReportDialogs dialogs;

  signals:
    // The design path ends here; the main window comes back.
    void returnToMain();
    // "&Continue": the FIR analysis of the design follows.
    void continued();

  protected:
    FirDesignWindow(core::workfiles::WorkFolder folder, const char* caption, Qt::WindowFlags flags,
                    QWidget* parent);

    // Shows a design's outcome. With an error message: the message in a box, this window
    // hidden, returnToMain() emitted, false. Otherwise the report in `Text1` (and a message for
    // a hand-off that could not be written), true.
    bool showDesign(const std::string& errorMessage, const std::string& report,
                    const std::string& fileError);
    // Shows and raises this window when `designed`; returns it.
    bool showWhen(bool designed);

    void closeEvent(QCloseEvent* event) override;

    core::workfiles::WorkFolder folder_;
    QString caption_;
    QPlainTextEdit* text_ = nullptr;
};

}  // namespace quarnel::gui
