// "Permutation Synthesis" (`Amstutz`): the ladder window frame over core's AmstutzWindow, with
// "Show Equations" opening the `Synthesis` window of the intermediate polynomials.
#pragma once

#include "core/app/elliptic_window.h"
#include "gui/synthesis/passive/ladder_window.h"

class QPlainTextEdit;

namespace quarnel::gui {

class Amstutz : public LadderSynthesisWindow {
    Q_OBJECT
  public:
    Amstutz(core::workfiles::WorkFolder folder, core::workfiles::UnitSettings units,
            core::synthesis::passive::PermutationInput input, QWidget* parent = nullptr);

    const core::app::AmstutzWindow& model() const;
    // "Show Equations": the `Synthesis` window with the texts of the last run.
    void showEquations();
    QWidget* equationsWindow() const { return synthesis_; }

  private:
    QWidget* synthesis_ = nullptr;
    QPlainTextEdit* equations_ = nullptr;
};

}  // namespace quarnel::gui
