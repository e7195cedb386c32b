/*
 * Drives the Transform Window's state from the caller's section box and section codes. open
 * chooses the pictures, caption, Implement button and K box for the section. activate refreshes
 * what depends on the section's flag. pressImplement validates K, toggles the flag and asks the
 * host to rerun its synthesis. The window keeps its own per-section flag list, which activate
 * clears until the first implement sets firsttime_ to 1; resetForNewDesign puts firsttime_ back to
 * 0. The example buttons show one of pictures 7..9 and hide Show Associated, and removeExample
 * hides the examples again.
 */
#include "core/app/transform_window.h"

#include <cmath>
#include <utility>

#include "core/common/engineering_number.h"
#include "core/common/number_text.h"

namespace quarnel::core::app {
namespace {

constexpr const char* noTransforms = "No transforms are available for this section.";

bool inRange(int section) {
    return section >= 1 && section <= transformSections;
}

// The section number in a section box; anything outside the int range counts as 0.
int sectionNumber(const std::string& text) {
    const double value = engineeringValue(text);
    // The negated test also sends NaN to 0; within the bound the value is rounded to the nearest
    // int, so "3.6" gives 4 and "2k" gives 2000, which lies outside 1..40.
    if (!(std::abs(value) < 1e6)) return 0;
    return static_cast<int>(std::lround(value));
}

}  // namespace

const char* wherefromName(TransformCaller caller) {
    switch (caller) {
        case TransformCaller::Passive:
            return "passive";
        case TransformCaller::Sellip:
            return "Sellip";
        case TransformCaller::Cellip:
            return "cellip";
        case TransformCaller::Amstutz:
            return "amstutz";
    }
    // Reached only for a value outside the enumerators; it falls back to the passive name.
    return "passive";
}

int TransformWindow::sectionInBox() const {
    return sectionNumber(host_.sectionBox());
}

int TransformWindow::flag(int section) const {
    return inRange(section) ? flags_[section] : 0;
}

bool TransformWindow::open() {
    // Only the transform pictures 1..6 are cleared here; activate clears the examples 7..9.
    for (int i = 1; i <= 6; ++i)
        view_.pictures[i] = false;
    const int s = sectionInBox();
    // For a section outside 1..40 the window stays hidden and no host call is made.
    if (!inRange(s)) return false;
    host_.transformWindowOpened(s);
    const int c = host_.sectionCode(s);
    const std::string section = "Section" + numberText(s);
    view_.visible = true;

    if (host_.caller() == TransformCaller::Passive) {
        if (c != 1 && c != 6) {
            // Other kinds have a picture of their own but no transform.
            const int picture = c == 7 ? 1 : c == 5 ? 5 : c == 8 ? 6 : c == 4 ? 4 : 0;
            if (picture != 0) view_.pictures[picture] = true;
            view_.caption = section + ". " + noTransforms;
            view_.implementVisible = false;
            kOffered_ = false;
        } else {
            // Code 1 shows picture 1 and code 6 picture 6; only these two passive codes record the
            // caller and offer the K box.
            view_.pictures[c == 1 ? 1 : 6] = true;
            view_.caption = section;
            wherefrom_ = wherefromName(TransformCaller::Passive);
            view_.implementVisible = true;
            kOffered_ = true;
        }
    } else if (c == 0) {
        view_.caption = noTransforms;
        view_.implementVisible = false;
        kOffered_ = false;
    } else {
        // For the other callers the code is the picture number itself, and only codes 2 and 3 can
        // be implemented.
        if (c >= 1 && c <= 6) view_.pictures[c] = true;
        wherefrom_ = wherefromName(host_.caller());
        const bool transformable = c == 2 || c == 3;
        view_.implementVisible = transformable;
        view_.caption = transformable ? section : section + ".   " + noTransforms;
        const auto facts = host_.designFacts();
        // K is offered only for code 3 when the design is an elliptic bandpass with dual1 equal to
        // 0.
        kOffered_ = c == 3 && facts.dual1 == 0 && facts.band == Band::Bandpass &&
                    facts.family == Family::Elliptic;
    }
    view_.kVisible = kOffered_;
    activate();
    return true;
}

void TransformWindow::activate() {
    const auto& p = view_.pictures;
    view_.showAssociatedVisible = p[2] || p[3] || p[4] || p[6];
    // Until the first implement (firsttime_ still 0), every activation starts from an empty flag
    // list.
    if (firsttime_ == 0) clearFlags();
    for (int i = 7; i <= 9; ++i)
        view_.pictures[i] = false;
    view_.removeExampleVisible = false;
    temp12_ = sectionInBox();
    const bool transformed = flag(temp12_) == 1;
    view_.implementCaption = transformed ? "Reverse Transform" : "Implement Transform";
    // A section whose flag is 1 shows "Reverse Transform" and hides the K box.
    view_.kVisible = kOffered_ && !transformed;
}

std::optional<std::string> TransformWindow::pressImplement() {
    view_.focusOnK = false;
    const auto typed = parseEngineeringNumber(view_.kBox);
    if (typed.refused()) {
        view_.focusOnK = true;
        return refusedNumberMessage("K", view_.kBox);
    }
    const double k = typed.value;
    // The negated test also refuses NaN; an empty box parses as Empty with value 0 and is refused
    // here.
    if (!(k > 0)) {
        view_.focusOnK = true;
        return std::string(kErrorMessage);
    }
    view_.visible = false;
    // A transform with K = 1 changes nothing and is not implemented.
    if (wherefrom_ == wherefromName(TransformCaller::Passive) && k == 1 && flag(temp12_) == 0) {
        return std::nullopt;
    }
    const int s = sectionInBox();
    // The first implement of a design clears the flags once, after which activate no longer clears
    // them.
    if (firsttime_ == 0) {
        firsttime_ = 1;
        clearFlags();
    }
    // The section box may have been changed to a number without a section since opening.
    if (!inRange(s)) return std::nullopt;
    // Toggles the flag, 0 to 1 to implement and 1 to 0 to reverse; the new value goes to the host
    // as alt.
    flags_[s] = flags_[s] == 0 ? 1 : 0;
    host_.rerun(flags_[s], view_.kBox);
    return std::nullopt;
}

void TransformWindow::showAssociated() {
    auto& p = view_.pictures;
    // Pictures 3 and 4 trade places only when neither 2 nor 6 is shown; otherwise 2 and 6 trade
    // places.
    if ((p[3] || p[4]) && !p[2] && !p[6]) {
        std::swap(p[3], p[4]);
    } else if (p[2] || p[6]) {
        std::swap(p[2], p[6]);
    }
}

void TransformWindow::showExample(int which) {
    if (which < 1 || which > 3) return;
    // Examples 1 and 2 record that Show Associated was visible, so that removeExample can show it
    // again.
    if (which != 3 && view_.showAssociatedVisible) savecommand1_ = 1;
    for (int i = 7; i <= 9; ++i)
        view_.pictures[i] = i == 6 + which;
    view_.removeExampleVisible = true;
    view_.showAssociatedVisible = false;
}

void TransformWindow::removeExample() {
    for (int i = 7; i <= 9; ++i)
        view_.pictures[i] = false;
    if (savecommand1_ == 1) view_.showAssociatedVisible = true;
    view_.removeExampleVisible = false;
    // activate then recomputes the button states, the implement caption and the K box for the
    // section now in the box.
    activate();
}

void TransformWindow::resetForNewDesign() {
    view_.kBox = "1";
    // Flags are not cleared here; the next activate clears them because firsttime_ is 0.
    firsttime_ = 0;
}

}  // namespace quarnel::core::app
