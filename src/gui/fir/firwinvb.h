// The window "FIR Window": designs the window-method FIR filter (or Hilbert transformer) of a
// specification, shows the design report and, at "&Continue", hands the filter on
// (continued(); result().filter).
//
// Use from the main window (which has written "tfile" and hidden itself):
//     auto* window = new Firwinvb(folder, mainWindow);
//     connect(window, &Firwinvb::returnToMain, mainWindow, &QWidget::show);
//     connect(window, &Firwinvb::continued, ...);  // the FIR analysis follows
//     ... on the FIR window path: window->start(spec);
// start() runs the design and shows the report; on an input error it shows the message,
// emits returnToMain() and returns false.
#pragma once

#include <optional>

#include "core/fir/window_design.h"
#include "core/workfiles/work_folder.h"
#include "gui/fir/fir_design_window.h"

namespace quarnel::gui {

class Firwinvb : public FirDesignWindow {
    Q_OBJECT
  public:
    explicit Firwinvb(core::workfiles::WorkFolder folder, QWidget* parent = nullptr);

    // Designs the filter of the specification handed on (or, without one, of the folder's
    // "tfile"), shows the report in `Text1` and writes "TFILE". False when the design reported
    // an input error: the message is shown, this window stays hidden and returnToMain() is
    // emitted.
    bool cal2();
    // cal2() on the specification, then shows this window when it succeeded.
    bool start(const core::workfiles::WindowSpecFile& spec);

    const core::fir::WindowDesignResult& result() const { return result_; }

  private:
    std::optional<core::workfiles::WindowSpecFile> spec_;
    core::fir::WindowDesignResult result_;
};

}  // namespace quarnel::gui
