// The switched-capacitor synthesis window `SW14` ("Switched Capacitor"): the synthesis of a
// design in Z^(-1) as a cascade of switched-capacitor sections, one stage at a time, on the
// shared stage window frame. Everything shown is computed by core's ScSynthesis, which also
// writes DEFAULT.SW and TFILE. The capacitor list stands under the schematic, and "Show
// Equations" stays available while a gain is typed.
#pragma once

#include "core/app/sc_synthesis.h"
#include "gui/synthesis/active/stage_synthesis_window.h"

namespace quarnel::gui {

class Sw14 : public StageSynthesisWindow {
    Q_OBJECT
  public:
    explicit Sw14(core::workfiles::WorkFolder folder, QWidget* parent = nullptr);

    const core::app::ScSynthesis& synthesis() const { return synthesis_; }

  protected:
    core::app::StageSession& session() override { return synthesis_; }
    const core::app::StageSession& session() const override { return synthesis_; }
    Schematic stageSchematic() const override;
    Painter stageEquation() const override;

  private:
    core::app::ScSynthesis synthesis_;
};

}  // namespace quarnel::gui
