// The filter specification as the main window holds it: the selection codes, the eleven
// text fields, which fields are shown with which labels, the checks made at "&Continue" and
// the first-ladder-element rule. One operation per user action; every operation leaves the
// codes consistent, so a window only mirrors this model.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/common/codes.h"

namespace quarnel::core::app {

inline constexpr int fieldCount = 11;

// The text fields Text1..Text11 by what they hold; the index of a field is its number − 1.
enum class SpecField {
    Order = 0,       // Text1: filter order, or number of taps
    Edge1 = 1,       // Text2: (first) band edge, Hz
    Edge2 = 2,       // Text3: second band edge, Hz
    PassbandDb = 3,  // Text4: passband ripple or attenuation, dB
    StopbandDb = 4,  // Text5: stopband attenuation, dB
    Source = 5,      // Text6: source resistance, or sampling frequency
    Load = 6,        // Text7: load resistance, or the FIR window's parameter
    TemplateF1 = 7,  // Text8..Text11: the equiripple band template's edges F1..F4, Hz
    TemplateF2 = 8,
    TemplateF3 = 9,
    TemplateF4 = 10,
};
constexpr int fieldIndex(SpecField field) {
    return static_cast<int>(field);
}

// Field index 0..10 stands for Text1..Text11.
struct FieldView {
    bool visible = false;
    std::string label;
};

// What the window shows for the current codes.
struct Visibility {
    bool topologyGroup = false;
    bool firstComponentGroup = false;
    bool digitalMethodGroup = false;
    bool familyGroup = false;
    bool bandGroup = false;
    bool windowGroup = false;
    bool hilbertBox = false;
    bool swapBox = false;  // never shown
    bool inverseTchebyscheffChoice = true;
    bool singleOpAmpChoice = false;
    bool recommend = true;
    bool bandTemplate = false;  // the band template picture beside F1..F4
    std::array<FieldView, fieldCount> fields;
};

struct ValidationMessage {
    std::string message;
    int field = 0;  // 0..10 for Text1..Text11: the field that receives the input focus

    bool operator==(const ValidationMessage&) const = default;
};

// The design path a valid specification goes to.
enum class DesignPath { FirEquiripple, FirWindow, Analog };

class SpecModel {
  public:
    SpecModel();  // designer defaults: Active, Butterworth, Lowpass, State-Variable, IIR
                  // Bilinear, Rectangular Window, First Component Parallel, empty fields

    // User actions.
    void selectKind(Kind kind);
    void selectFamily(Family family);
    void selectBand(Band band);
    void selectFirMethod(FirMethod method);
    void selectWindow(FirWindow window);
    void setHilbert(bool on);
    void selectTopology(Topology topology);
    void selectFirstComponentSeries(bool series);
    void setSwapBox(bool on) { swapBox_ = on; }
    void editText(int field, std::string text);  // editing Text1 re-evaluates Single Op-Amp
    void clear();                                // empties every field; codes unchanged

    // Validation at "&Continue": every message in the order shown. Text in a shown field that
    // is not a number (with an optional multiplier, engineering_number.h) is refused first,
    // one message per field naming it, and nothing else is checked. Sets error1, limit1/2,
    // swap1 (passive) and, when the analog checks pass, dual1 from the order rounded half
    // away from zero, as the approximation rounds it.
    std::vector<ValidationMessage> validate();

    Visibility visibility() const;
    DesignPath path() const;
    double value(int field) const;  // numeric value of a field (engineeringValue)
    double value(SpecField field) const { return value(fieldIndex(field)); }
    bool infiniteLoad() const;  // Text7 begins with "i" or "I"

    // Codes and fields.
    Kind kind() const { return active_; }
    Family family() const { return butter_; }
    Band band() const { return lowpass_; }
    FirMethod firMethod() const { return fir_; }
    FirWindow firWindow() const { return window1_; }
    bool hilbert() const { return hilbert_; }
    Topology topology() const { return syn_; }
    // The topology last chosen among the regular ones (in force while Single Op-Amp is not
    // offered), and the topology last chosen of all (Single Op-Amp included, restored when
    // the choice is offered again).
    Topology regularTopology() const { return oldregularsyn_; }
    Topology lastTopology() const { return lastsyn_; }
    bool firstComponentSeries() const { return firstSeries_; }
    bool swapBox() const { return swapBox_; }
    int dual1() const { return dual1_; }
    std::optional<int> swap1() const { return swap1_; }
    int error1() const { return error1_; }
    int limit1() const { return limit1_; }
    int limit2() const { return limit2_; }
    const std::string& text(int field) const { return texts_.at(static_cast<std::size_t>(field)); }
    const std::array<std::string, fieldCount>& texts() const { return texts_; }

    // Restores a stored `syn` and selects the topology it names (loading a parameter file).
    void restoreTopology(Topology stored);
    // The Single Op-Amp rule: offered only for an active Butterworth or Tchebyscheff lowpass
    // or highpass of order exactly 3; then `syn` becomes `lastsyn`, otherwise `oldregularsyn`.
    void applySingleOpAmpRule();
    bool singleOpAmpOffered() const;

  private:
    // A message for every shown field whose text is not a number (engineering_number.h).
    std::vector<ValidationMessage> refusedNumbers() const;
    std::vector<ValidationMessage> validateEquiripple() const;
    std::vector<ValidationMessage> validateWindow() const;
    std::vector<ValidationMessage> validateAnalog();

    Kind active_ = Kind::Active;
    Family butter_ = Family::Butterworth;
    Band lowpass_ = Band::Lowpass;
    FirMethod fir_ = FirMethod::IirBilinear;
    FirWindow window1_ = FirWindow::Rectangular;
    bool hilbert_ = false;
    Topology syn_ = Topology::StateVariable;
    Topology oldregularsyn_ = Topology::StateVariable;
    Topology lastsyn_ = Topology::StateVariable;
    bool firstSeries_ = false;
    bool swapBox_ = false;
    int dual1_ = 0;
    std::optional<int> swap1_;
    int error1_ = 0;
    int limit1_ = 40;
    int limit2_ = 1;
    std::array<std::string, fieldCount> texts_;
};

}  // namespace quarnel::core::app
