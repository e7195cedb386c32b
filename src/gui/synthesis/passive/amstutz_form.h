// "Permutation Synthesis" (`Amstutz`): the ladder window frame over core's AmstutzWindow, with
// "Show Equations" opening the `Synthesis` window of the intermediate polynomials.
#pragma once

#include "core/app/elliptic_window.h"
#include "gui/synthesis/passive/ladder_window.h"

namespace quarnel::gui {

class Synthesis;

class Amstutz : public LadderSynthesisWindow {
    Q_OBJECT
  public:
    Amstutz(core::workfiles::WorkFolder folder, core::workfiles::UnitSettings units,
            core::synthesis::passive::PermutationInput input, QWidget* parent = nullptr);

    const core::app::AmstutzWindow& model() const;
    // "Show Equations": the `Synthesis` window with the equations of the last run.
    void showEquations();
    Synthesis* equationsWindow() const { return synthesis_; }

  private:
    Synthesis* synthesis_ = nullptr;
};

}  // namespace quarnel::gui
