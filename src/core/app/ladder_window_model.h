// What a passive ladder window shows and does, whatever ladder it synthesises (Butterworth and
// Tchebyscheff, elliptic odd or even order, elliptic by permutation): the report of the ladder,
// the section box with its scroll bar that picks the section for the Transform Window, the
// rerun the Transform Window starts, and "&Continue". One window frame serves every model.
#pragma once

#include <string>

#include "core/app/transform_window.h"
#include "core/synthesis/passive/butterandtcheb.h"

namespace quarnel::core::app {

// The ladder's own types, as the window models speak them.
using synthesis::passive::LadderInput;
using synthesis::passive::LadderResult;
using synthesis::passive::SectionCode;
using synthesis::passive::TransformState;

class LadderWindowModel : public TransformHost {
  public:
    // The window's caption, also the title of its messages ("Passive").
    virtual std::string caption() const = 0;

    // The synthesis on the files in the working folder (the first call and every rerun);
    // writes DEFAULT.NET. The result carries the report (lines preceded by CR LF), a failure
    // that leaves the window unshown, and a message to tell after showing the report. Throws
    // std::runtime_error naming a file that cannot be written.
    virtual const LadderResult& run() = 0;
    virtual const LadderResult& result() const = 0;

    // The section box ("1" at first) and its scroll bar (1..maxSections).
    virtual const std::string& sectionText() const = 0;
    virtual void typeSection(std::string text) = 0;
    virtual void leaveSectionBox() = 0;    // the scroll bar takes the typed value
    virtual void scrollTo(int value) = 0;  // the scroll bar moves; the box shows its value
    virtual int scrollValue() const = 0;

    // "&Continue": the design is accepted; the transform state is cleared and the Transform
    // Window reset.
    virtual void pressContinue(TransformWindow& transformWindow) = 0;
};

}  // namespace quarnel::core::app
