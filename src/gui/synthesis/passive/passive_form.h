// "Passive": the ladder window of a Butterworth or Tchebyscheff design, the ladder window
// frame over core's PassiveWindow.
#pragma once

#include "core/synthesis/passive/passive_window.h"
#include "core/workfiles/settings_files.h"
#include "gui/synthesis/passive/ladder_window.h"

namespace quarnel::gui {

class Passive : public LadderSynthesisWindow {
    Q_OBJECT
  public:
    Passive(core::workfiles::WorkFolder folder, core::workfiles::UnitSettings units,
            QWidget* parent = nullptr);

    const core::synthesis::passive::PassiveWindow& model() const;
};

}  // namespace quarnel::gui
