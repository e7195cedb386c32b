/*
 * Keeps the `Passive` window's synthesis input, transform state and section box between reruns.
 * Reruns started from the Transform Window set alt and K in the shared state before synthesising
 * again. "&Continue" clears that state so the next design starts fresh.
 */
#include "core/app/passive_window.h"

#include <algorithm>
#include <cmath>

#include "core/common/engineering_number.h"
#include "core/common/number_text.h"

namespace quarnel::core::app {

const LadderResult& PassiveWindow::run() {
    // The input is read from the folder only on the first run of a window built without one. After
    // a failed read it stays empty, so the next run tries again.
    if (!input_) {
        std::string failure;
        input_ = synthesis::passive::readLadderInput(folder_, failure);
        if (!input_) {
            result_ = LadderResult{};
            result_.failure = failure;
            return result_;
        }
    }
    result_ = synthesis::passive::runButterandtcheb(folder_, *input_, units_, state_);
    // A failure leaves the previous transform state for the next rerun.
    if (!result_.failure) state_ = result_.state;
    return result_;
}

void PassiveWindow::leaveSectionBox() {
    // Unreadable text gives 1. Otherwise the value is rounded and clamped: "2.6" gives 3, and "55"
    // gives 40.
    const double typed = engineeringValue(sectionText_);
    scrollValue_ =
        std::isnan(typed) ? 1 : static_cast<int>(std::clamp(std::round(typed), 1.0, 40.0));
}

void PassiveWindow::scrollTo(int value) {
    scrollValue_ = std::clamp(value, 1, synthesis::passive::maxSections);
    sectionText_ = fieldText(scrollValue_);
}

void PassiveWindow::pressContinue(TransformWindow& transformWindow) {
    // Clears the transformed flags, the section codes, the section and alt, so the next design
    // starts without transforms.
    state_.transformed.fill(0);
    result_.sectioncode.fill(SectionCode::None);
    state_.sect = 0;
    state_.alt = 0;
    transformWindow.resetForNewDesign();
    state_.kBox = std::string(1, '1');  // (a literal here trips a GCC 12 -Wrestrict false alarm)
}

int PassiveWindow::sectionCode(int section) const {
    // Sections outside 1..maxSections read as 0.
    if (section < 1 || section > synthesis::passive::maxSections) return 0;
    return static_cast<int>(result_.sectioncode[section]);
}

void PassiveWindow::rerun(int alt, const std::string& kBox) {
    // Set before run() because the synthesis reads alt and the K box from state_.
    state_.alt = alt;
    state_.kBox = kBox;
    run();
}

}  // namespace quarnel::core::app
