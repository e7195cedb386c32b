// The window "FIR Equiripple": designs the equiripple FIR filter of the specification file
// "tfile", shows the design report and hands the filter on to the FIR analysis window.
//
// Use from the main window (which has written "tfile" and hidden itself):
//     auto* analysis = new Pzvc(folder, plotWindow, mainWindow);   // once, shared
//     auto* equiripple = new Windowvb(folder, analysis, mainWindow);
//     connect(equiripple, &Windowvb::returnToMain, mainWindow, &QWidget::show);
//     connect(analysis, &Pzvc::returnToMain, mainWindow, &QWidget::show);
//     ... on the FIR equiripple path: equiripple->start();
// start() runs the design and shows the report; on an input error it shows the diagnostic,
// emits returnToMain() and returns false.
#pragma once

#include <QWidget>

#include "core/fir/equiripple_design.h"
#include "core/workfiles/work_folder.h"
#include "gui/widgets/report_box.h"

class QPlainTextEdit;

namespace quarnel::gui {

class Pzvc;

class Windowvb : public QWidget {
    Q_OBJECT
  public:
    // `analysis` is the FIR analysis window "&Continue" goes on to (not owned).
    Windowvb(core::workfiles::WorkFolder folder, Pzvc* analysis, QWidget* parent = nullptr);

    // Designs the filter of "tfile", shows the report in `Text1` and writes "TFILE". False
    // when the design reported an input error: the diagnostic is shown in a message box,
    // this window stays hidden and returnToMain() is emitted.
    bool cal1();
    // cal1(), then shows this window when it succeeded.
    bool start();

    // "&Continue" (and closing the window): hides this window and runs the FIR analysis.
    void continueToAnalysis();
    // "&Print" and "&Save" of the report; false when cancelled or not done.
    bool printText();
    bool saveText();

    const core::fir::EquirippleResult& result() const { return result_; }

    ReportDialogs dialogs;

  signals:
    // The design path ends here; the main window comes back.
    void returnToMain();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    core::workfiles::WorkFolder folder_;
    Pzvc* analysis_ = nullptr;
    core::fir::EquirippleResult result_;
    QPlainTextEdit* text_ = nullptr;
};

}  // namespace quarnel::gui
