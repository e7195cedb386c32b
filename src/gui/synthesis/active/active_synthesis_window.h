// The active synthesis window of every topology ("Multiple Feedback" `Act1` and its kin): the
// synthesis of a design as a cascade of op-amp stages, one stage at a time, on the shared
// stage window frame. The stages are formed, gained and written to DEFAULT.NET by core's
// ActiveSynthesis over the topology's StageDesigner; the topology's StagePictures draw them.
// Beside the frame's buttons the window has "&Std-Res", the standard resistors of the stage.
#pragma once

#include "core/app/active_synthesis.h"
#include "gui/synthesis/active/stage_synthesis_window.h"

namespace quarnel::gui {

class Act_res;
class StagePictures;

class ActiveSynthesisWindow : public StageSynthesisWindow {
    Q_OBJECT
  public:
    // `designer` and `pictures` are the topology's; both must outlive the window. The
    // window's objectName is the designer's windowName(), its caption the pictures' caption().
    ActiveSynthesisWindow(const core::synthesis::active::StageDesigner& designer,
                          const StagePictures& pictures, core::workfiles::WorkFolder folder,
                          QWidget* parent = nullptr);
    ~ActiveSynthesisWindow() override;

    // "&Std-Res".
    void showStandardResistors() override;

    const core::app::ActiveSynthesis& synthesis() const { return synthesis_; }
    Act_res* resistorWindow();

  protected:
    core::app::StageSession& session() override { return synthesis_; }
    const core::app::StageSession& session() const override { return synthesis_; }
    Schematic stageSchematic() const override;
    Painter stageEquation() const override;
    bool stageHasStandardResistors() const override;

  private:
    const StagePictures& pictures_;
    core::app::ActiveSynthesis synthesis_;
    Act_res* resistorWindow_ = nullptr;
};

}  // namespace quarnel::gui
