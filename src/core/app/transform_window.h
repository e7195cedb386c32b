// The Transform Window `twindow`: for a section of a passive ladder it shows the equivalent-
// circuit transform that applies to that section kind, takes the factor K, and implements or
// reverses the transform by setting the section's flag in the synthesis window that opened it
// and running that window's synthesis again. The transforms themselves are computed by the
// callers; this model only keeps the window's state and talks to the caller through
// TransformHost.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "core/common/codes.h"

namespace quarnel::core::app {

// The synthesis windows that open the Transform Window.
enum class TransformCaller { Passive, Sellip, Cellip, Amstutz };

// The caller's name as the window records it in `wherefrom`: "passive", "Sellip", "cellip",
// "amstutz".
const char* wherefromName(TransformCaller caller);

// What the Transform Window needs of its caller.
class TransformHost {
  public:
    virtual ~TransformHost() = default;

    virtual TransformCaller caller() const = 0;
    // The text of the caller's section box (`Text2`, or `Text24` of `Amstutz`).
    virtual std::string sectionBox() const = 0;
    // The caller's code of section 1..40 (0 when there is none); its meaning is the caller's.
    virtual int sectionCode(int section) const = 0;

    // The elliptic callers offer the K box only for their bandpass ladders that begin with a
    // shunt branch.
    struct DesignFacts {
        int dual1 = 0;
        Band band = Band::Lowpass;
        Family family = Family::Butterworth;
    };
    virtual DesignFacts designFacts() const { return {}; }

    // The window opened for `section` (the caller records it as the section being worked on).
    virtual void transformWindowOpened(int /*section*/) {}
    // Hands the new flag of the section over as the caller's `alt` and runs the caller's
    // synthesis again; the caller reads K from `kBox` while it emits the section.
    virtual void rerun(int alt, const std::string& kBox) = 0;
};

inline constexpr int transformSections = 40;

// Pictures of the window: 1..6 the transforms (one per caller section code), 7..9 the worked
// examples. Index 0 unused.
using TransformPictures = std::array<bool, 10>;

struct TransformWindowView {
    bool visible = false;
    std::string caption;
    TransformPictures pictures{};
    bool implementVisible = false;  // `Command6`
    std::string implementCaption = "Implement Transform";
    bool kVisible = false;               // `Label2` "K =" and the K box `Text1`
    std::string kBox = "1";              // `Text1`
    bool showAssociatedVisible = false;  // `Command1`
    bool removeExampleVisible = false;   // `Command4`
    bool focusOnK = false;               // after "Error in K value"
};

inline constexpr const char* kErrorMessage = "Error in K value";

class TransformWindow {
  public:
    explicit TransformWindow(TransformHost& host) : host_(host) {}

    // The caller's "Show Transforms for Section": opens the window for the section in the
    // caller's section box and activates it. Returns false when the section is outside 1..40
    // (the window does not open).
    bool open();

    // Every time the window becomes active.
    void activate();

    // "Implement Transform" / "Reverse Transform". Returns the message to show, if any
    // ("Error in K value": K zero, negative or not a number; the design is left unchanged).
    std::optional<std::string> pressImplement();

    void setKBox(std::string text) { view_.kBox = std::move(text); }

    // Picture buttons: "Show Associated Transform", "Example 1".."Example 3" (which = 1..3),
    // "Remove Example".
    void showAssociated();
    void showExample(int which);
    void removeExample();

    // The caller's design was accepted ("&Continue"): the K box back to "1" and `firsttime`
    // to 0, so the next use starts a fresh flag list.
    void resetForNewDesign();

    void hide() { view_.visible = false; }

    const TransformWindowView& view() const { return view_; }
    const std::string& wherefrom() const { return wherefrom_; }
    int firsttime() const { return firsttime_; }
    int flag(int section) const;  // the window's own flag of a section (0 outside 1..40)
    int temp12() const { return temp12_; }

  private:
    int sectionInBox() const;
    void clearFlags() { flags_.fill(0); }

    TransformHost& host_;
    TransformWindowView view_;
    std::string wherefrom_;
    int firsttime_ = 0;
    std::array<int, transformSections + 1> flags_{};
    int temp12_ = 0;
    int savecommand1_ = 0;
    bool kOffered_ = false;  // the K box belongs to the opened section's transform
};

}  // namespace quarnel::core::app
