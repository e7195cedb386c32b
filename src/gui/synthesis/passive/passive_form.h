// "Passive": the ladder window of a Butterworth or Tchebyscheff design, the ladder window
// frame over core's PassiveWindow.
#pragma once

#include "core/app/passive_window.h"
#include "core/workfiles/settings_files.h"
#include "gui/synthesis/passive/ladder_window.h"

namespace quarnel::gui {

class Passive : public LadderSynthesisWindow {
    Q_OBJECT
  public:
    // The window of the design the approximation handed on.
    Passive(core::workfiles::WorkFolder folder, core::workfiles::UnitSettings units,
            core::synthesis::passive::LadderInput input, QWidget* parent = nullptr);
    // The window of the design the folder holds (TFILE and "tfile1", read at the first run).
    Passive(core::workfiles::WorkFolder folder, core::workfiles::UnitSettings units,
            QWidget* parent = nullptr);

    const core::app::PassiveWindow& model() const;
};

}  // namespace quarnel::gui
