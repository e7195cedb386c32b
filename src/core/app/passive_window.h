// The model of the `Passive` window (caption "Passive"): the report of the Butterworth or
// Tchebyscheff ladder, the section box with its scroll bar, and the transform state that
// survives the reruns started from the Transform Window.
#pragma once

#include <optional>
#include <string>

#include "core/app/ladder_window_model.h"
#include "core/app/transform_window.h"
#include "core/synthesis/passive/butterandtcheb.h"
#include "core/workfiles/settings_files.h"
#include "core/workfiles/work_folder.h"

namespace quarnel::core::app {

inline constexpr const char* passiveCaption = "Passive";

class PassiveWindow : public LadderWindowModel {
  public:
    // The window of a design handed on by the approximation.
    PassiveWindow(workfiles::WorkFolder folder, workfiles::UnitSettings units, LadderInput input)
        : folder_(std::move(folder)), units_(std::move(units)), input_(std::move(input)) {}
    // The window of the design the folder holds: TFILE and "tfile1" are read at the first run.
    PassiveWindow(workfiles::WorkFolder folder, workfiles::UnitSettings units)
        : folder_(std::move(folder)), units_(std::move(units)) {}

    // `butterandtcheb` on the design: the first run and every rerun. Writes DEFAULT.NET.
    // Throws std::runtime_error naming the file when it cannot be written.
    const LadderResult& run() override;
    const LadderResult& result() const override { return result_; }
    const TransformState& transformState() const { return state_; }

    // The section box `Text2` ("1" at first) and the scroll bar `VScroll1` (1..40).
    const std::string& sectionText() const override { return sectionText_; }
    void typeSection(std::string text) override { sectionText_ = std::move(text); }
    void leaveSectionBox() override;    // the scroll bar takes the typed value (kept within 1..40)
    void scrollTo(int value) override;  // the scroll bar moves; the box shows its value
    int scrollValue() const override { return scrollValue_; }

    // "&Continue": the design is accepted. Clears the transform state and resets the
    // Transform Window (K box "1", `firsttime` 0). The results window follows.
    void pressContinue(TransformWindow& transformWindow) override;

    std::string caption() const override { return passiveCaption; }

    // TransformHost
    TransformCaller caller() const override { return TransformCaller::Passive; }
    std::string sectionBox() const override { return sectionText_; }
    int sectionCode(int section) const override;
    void transformWindowOpened(int section) override { state_.sect = section; }
    void rerun(int alt, const std::string& kBox) override;

  protected:
    workfiles::WorkFolder folder_;
    workfiles::UnitSettings units_;
    std::optional<LadderInput> input_;
    TransformState state_;
    LadderResult result_;
    std::string sectionText_ = "1";
    int scrollValue_ = 1;
};

}  // namespace quarnel::core::app
