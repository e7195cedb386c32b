/*
 * The two constructors differ only in whether PassiveWindow receives a LadderInput. Both name the
 * window "Passive" and use the frame's default control names.
 */
#include "gui/synthesis/passive/passive_form.h"

namespace quarnel::gui {

Passive::Passive(core::workfiles::WorkFolder folder, core::workfiles::UnitSettings units,
                 QWidget* parent)
    : LadderSynthesisWindow(std::make_unique<core::app::PassiveWindow>(folder, std::move(units)),
                            folder, "Passive", parent) {}

Passive::Passive(core::workfiles::WorkFolder folder, core::workfiles::UnitSettings units,
                 core::synthesis::passive::LadderInput input, QWidget* parent)
    : LadderSynthesisWindow(
          std::make_unique<core::app::PassiveWindow>(folder, std::move(units), std::move(input)),
          folder, "Passive", parent) {}

// The cast holds because both constructors build a PassiveWindow.
const core::app::PassiveWindow& Passive::model() const {
    return static_cast<const core::app::PassiveWindow&>(ladderModel());
}

}  // namespace quarnel::gui
