// The window "FIR Equiripple": designs the equiripple FIR filter of a specification, shows the
// design report and, at "&Continue", hands the filter on (continued(); result().filter).
//
// Use from the main window (which has written "tfile" and hidden itself):
//     auto* equiripple = new Windowvb(folder, mainWindow);
//     connect(equiripple, &Windowvb::returnToMain, mainWindow, &QWidget::show);
//     connect(equiripple, &Windowvb::continued, ...);  // the FIR analysis follows
//     ... on the FIR equiripple path: equiripple->start(spec);
// start() runs the design and shows the report; on an input error it shows the diagnostic,
// emits returnToMain() and returns false.
#pragma once

#include <optional>

#include "core/fir/equiripple_design.h"
#include "core/workfiles/work_folder.h"
#include "gui/fir/fir_design_window.h"

namespace quarnel::gui {

class Windowvb : public FirDesignWindow {
    Q_OBJECT
  public:
    explicit Windowvb(core::workfiles::WorkFolder folder, QWidget* parent = nullptr);

    // Designs the filter of the specification handed on (or, without one, of the folder's
    // "tfile"), shows the report in `Text1` and writes "TFILE". False when the design reported
    // an input error: the diagnostic is shown in a message box, this window stays hidden and
    // returnToMain() is emitted.
    bool cal1();
    // cal1() on the specification, then shows this window when it succeeded.
    bool start(const core::workfiles::EquirippleSpecFile& spec);
    // The same for the specification in the folder's "tfile".
    bool start();

    // "&Save" of the report; false when cancelled or not done.
    bool saveText();

    const core::fir::EquirippleResult& result() const { return result_; }

  private:
    std::optional<core::workfiles::EquirippleSpecFile> spec_;
    core::fir::EquirippleResult result_;
};

}  // namespace quarnel::gui
