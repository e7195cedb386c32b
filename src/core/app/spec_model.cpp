/*
 * Holds the main window's specification: the selection codes, the eleven field texts and the
 * remembered topologies. Each select or edit call updates one code or text and, where kind,
 * family, band or Text1 changes, re-applies the Single Op-Amp rule so the shown topology stays
 * consistent. visibility derives shown fields and labels from the codes alone. validate first
 * refuses shown text that is not a number, then dispatches on path() to one of three checkers that
 * read values and visibility, and records error1 and, on the analog path, the order limits, swap1
 * and dual1.
 */
#include "core/app/spec_model.h"

#include <cmath>

#include "core/common/engineering_number.h"
#include "core/design/approximation.h"

namespace quarnel::core::app {
namespace {

// The indices of the controls Text1..Text11.
constexpr int text1 = fieldIndex(SpecField::Order), text2 = fieldIndex(SpecField::Edge1),
              text3 = fieldIndex(SpecField::Edge2), text4 = fieldIndex(SpecField::PassbandDb),
              text5 = fieldIndex(SpecField::StopbandDb), text6 = fieldIndex(SpecField::Source),
              text7 = fieldIndex(SpecField::Load), text8 = fieldIndex(SpecField::TemplateF1),
              text9 = fieldIndex(SpecField::TemplateF2), text10 = fieldIndex(SpecField::TemplateF3),
              text11 = fieldIndex(SpecField::TemplateF4);

// The range of frequencies a design accepts, in Hz. Beyond it the products of frequencies
// that the bilinear transform and the component values need leave double (and, for
// netlists, single) precision, and a design would come out with infinite or undefined
// coefficients; no electronic filter or sampled system works outside it.
constexpr double lowestFrequency = 1E-06;
constexpr double highestFrequency = 1E+12;

// Zero and negative values pass this test; the positivity checks report them. Example: 5E-07 is
// outside, 0 is not.
bool outsideFrequencyRange(double f) {
    return f > 0 && (f < lowestFrequency || f > highestFrequency);
}

// The range texts repeat lowestFrequency and highestFrequency, so changing either constant needs
// the message changed too.
constexpr const char* bandEdgeOutOfRange =
    "Band Edge Frequencies Must Be Between 1E-06 And 1E+12 Hertz";
constexpr const char* samplingOutOfRange =
    "Sampling Frequency Must Be Between 1E-06 And 1E+12 Hertz";

// A band edge at half the sampling frequency or above has no room below the Nyquist limit
// (the bilinear transform puts an edge at fs/2 on z = -1). Without a positive sampling
// frequency the plain comparison stands; that fault has a message of its own.
bool atOrAboveHalfSampling(double f, double fs) {
    // Example: fs = 1000 refuses f = 500 and passes f = 499; with fs = 0 and f = 0 the equality
    // branch is skipped and nothing is refused.
    return 2 * f > fs || (fs > 0 && 2 * f == fs);
}

// The order the approximation designs from the typed value.
double designOrder(double typed) {
    return design::typedOrder(typed);
}

// Strips spaces and tabs from both ends; an all-blank text gives an empty string, so "  inf "
// becomes "inf".
std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

}  // namespace

SpecModel::SpecModel() = default;

// A passive design cannot keep Inverse Tchebyscheff, so it moves to Elliptic; visibility hides
// that choice for Passive too.
void SpecModel::selectKind(Kind kind) {
    active_ = kind;
    if (kind == Kind::Passive && butter_ == Family::InverseTchebyscheff) {
        butter_ = Family::Elliptic;
    }
    applySingleOpAmpRule();
}

void SpecModel::selectFamily(Family family) {
    butter_ = family;
    applySingleOpAmpRule();
}

void SpecModel::selectBand(Band band) {
    lowpass_ = band;
    applySingleOpAmpRule();
}

void SpecModel::selectFirMethod(FirMethod method) {
    fir_ = method;
}
void SpecModel::selectWindow(FirWindow window) {
    window1_ = window;
}
void SpecModel::setHilbert(bool on) {
    hilbert_ = on;
}

// Single Op-Amp never becomes the regular topology, so oldregularsyn_ always holds one to fall
// back on when the rule withdraws Single Op-Amp; lastsyn_ remembers every choice.
void SpecModel::selectTopology(Topology topology) {
    syn_ = topology;
    if (topology != Topology::SingleOpAmp) oldregularsyn_ = topology;
    lastsyn_ = topology;
}

void SpecModel::selectFirstComponentSeries(bool series) {
    firstSeries_ = series;
    // dual1 follows the choice directly here; validateAnalog may exchange it once the order is
    // known.
    dual1_ = series ? 1 : 0;
}

void SpecModel::editText(int field, std::string text) {
    // at() throws std::out_of_range for an index outside 0..10; only Text1 feeds the Single Op-Amp
    // rule, so only it re-applies the rule.
    texts_.at(static_cast<std::size_t>(field)) = std::move(text);
    if (field == text1) applySingleOpAmpRule();
}

void SpecModel::clear() {
    for (auto& t : texts_)
        t.clear();
    // Emptying Text1 changes the order the rule sees, so the rule is re-applied while the codes
    // stay.
    applySingleOpAmpRule();
}

void SpecModel::restoreTopology(Topology stored) {
    selectTopology(stored);
}

bool SpecModel::singleOpAmpOffered() const {
    // The order is compared as a parsed value, so any text that evaluates to exactly 3 qualifies.
    return active_ == Kind::Active &&
           (butter_ == Family::Butterworth || butter_ == Family::Tchebyscheff) &&
           (lowpass_ == Band::Lowpass || lowpass_ == Band::Highpass) && value(text1) == 3.0;
}

void SpecModel::applySingleOpAmpRule() {
    // Switching syn_ between the two remembered topologies loses neither: offering the choice
    // again restores the last one picked.
    syn_ = singleOpAmpOffered() ? lastsyn_ : oldregularsyn_;
}

double SpecModel::value(int field) const {
    return engineeringValue(texts_.at(static_cast<std::size_t>(field)));
}

bool SpecModel::infiniteLoad() const {
    const auto t = trimmed(texts_[text7]);
    // Only the first character after trimming counts, so "  Inf" and "infinite" both mean an
    // infinite load.
    return !t.empty() && (t[0] == 'i' || t[0] == 'I');
}

DesignPath SpecModel::path() const {
    if (active_ == Kind::Digital && fir_ == FirMethod::Equiripple) return DesignPath::FirEquiripple;
    if (active_ == Kind::Digital && fir_ == FirMethod::Window) return DesignPath::FirWindow;
    // A Digital design with IIR Bilinear, and every Active or Passive design, takes the analog
    // path.
    return DesignPath::Analog;
}

Visibility SpecModel::visibility() const {
    Visibility v;
    const DesignPath p = path();
    const bool equiripple = p == DesignPath::FirEquiripple;
    const bool firWindow = p == DesignPath::FirWindow;
    const bool analog = p == DesignPath::Analog;
    // A Hilbert transformer needs no band, so it hides the band group and the edge fields.
    const bool hilbertTransformer = firWindow && hilbert_;

    v.topologyGroup = active_ == Kind::Active;
    v.firstComponentGroup = active_ == Kind::Passive;
    v.digitalMethodGroup = active_ == Kind::Digital;
    v.familyGroup = analog;
    v.bandGroup = !hilbertTransformer;
    v.windowGroup = firWindow;
    v.hilbertBox = firWindow;
    v.inverseTchebyscheffChoice = active_ != Kind::Passive;
    v.singleOpAmpChoice = singleOpAmpOffered();
    v.recommend = !firWindow;
    v.bandTemplate = equiripple;

    auto& f = v.fields;
    // Text1: order or number of taps.
    f[text1].visible = true;
    // Both FIR methods ask for taps; analog labels show the order ranges that validateAnalog's
    // limits enforce.
    if (!analog) {
        f[text1].label = "Type Number of Taps (3-512)";
    } else if (butter_ == Family::Elliptic) {
        f[text1].label = "Type Filter Order (3-20)";
    } else {
        f[text1].label = "Type Filter Order (1-40)";
    }

    // Text2/Text3: band edges.
    if ((analog || firWindow) && !hilbertTransformer) {
        f[text2].visible = true;
        switch (lowpass_) {
            case Band::Lowpass:
            case Band::Highpass:
            case Band::Approximation:  // a design file's band, never chosen here
                f[text2].label = "Passband Edge Cutoff Frequency In Hz";
                break;
            case Band::Bandpass:
                f[text2].label = "Passband Edge Low Frequency Cutoff In Hz";
                f[text3] = {true, "Passband Edge High Frequency Cutoff In Hz"};
                break;
            case Band::Bandstop:
                f[text2].label = "Stopband Edge Low Frequency Cutoff In Hz";
                f[text3] = {true, "Stopband Edge High Frequency Cutoff In Hz"};
                break;
        }
    }

    // Text4: passband attenuation.
    if (analog) {
        switch (butter_) {
            case Family::Butterworth:
                break;
            case Family::Tchebyscheff:
                f[text4] = {true, "Passband Ripple In dB"};
                break;
            case Family::InverseTchebyscheff:
                f[text4] = {true, "Passband Edge Attenuation In dB"};
                break;
            case Family::Elliptic:
                f[text4] = {true, "Maximum Passband Attenuation In dB"};
                break;
        }
    } else if (equiripple) {
        f[text4] = {true, "Maximum Passband Attenuation In dB"};
    }

    // Text5: stopband attenuation.
    const bool text5Shown =
        equiripple || (analog && (butter_ == Family::InverseTchebyscheff ||
                                  butter_ == Family::Elliptic || lowpass_ == Band::Bandstop));
    // Text5 shows for every equiripple design, and on the analog path for the stopband families
    // and any bandstop.
    if (text5Shown) f[text5] = {true, "Minimum Stopband Attenuation In dB"};

    // Text6/Text7: terminations, sampling frequency or window parameter.
    if (active_ == Kind::Passive) {
        if (butter_ == Family::Elliptic) {
            f[text6] = {true, "Type Source  Resistance In Ohms"};
        } else {
            f[text6] = {true, "Type Source Resistance In Ohms"};
        }
        f[text7] = {true, "Type Load Resistance In Ohms"};
    } else if (!isAnalog(active_)) {
        f[text6] = {true, "Type Sampling Frequency In Hz"};
        if (firWindow && window1_ == FirWindow::GeneralizedHamming) {
            f[text7] = {true, "Alpha Value For Generalized Hamming"};
        } else if (firWindow && window1_ == FirWindow::Kaiser) {
            f[text7] = {true, "Attenuation In dB For Kaiser Window"};
        }
    }

    // Text8..Text11: equiripple band edges.
    if (equiripple) {
        f[text8] = {true, "F1"};
        f[text9] = {true, "F2"};
        // hasTwoEdges decides whether the template needs F3 and F4, which the equiripple checks
        // then test.
        if (hasTwoEdges(lowpass_)) {
            f[text10] = {true, "F3"};
            f[text11] = {true, "F4"};
        }
    }
    return v;
}

std::vector<ValidationMessage> SpecModel::refusedNumbers() const {
    std::vector<ValidationMessage> m;
    const auto v = visibility();
    for (int field = 0; field < fieldCount; ++field) {
        const auto& view = v.fields[static_cast<std::size_t>(field)];
        const auto& typed = texts_[static_cast<std::size_t>(field)];
        // Hidden fields are skipped, so text left in them never blocks validation.
        if (!view.visible || !parseEngineeringNumber(typed).refused()) continue;
        // An infinite load is written as a word beginning with "i".
        if (field == text7 && active_ == Kind::Passive && infiniteLoad()) continue;
        // The message names the field's current label, so the same field is named differently
        // under different codes.
        m.push_back({refusedNumberMessage(view.label, typed), field});
    }
    return m;
}

std::vector<ValidationMessage> SpecModel::validate() {
    // error1 is cleared first so a passing validation clears an earlier failure.
    error1_ = 0;
    // Text that is not a number is refused first: the checks below would otherwise judge
    // a value the user never meant.
    std::vector<ValidationMessage> messages = refusedNumbers();
    if (!messages.empty()) {
        error1_ = 1;
        return messages;
    }
    switch (path()) {
        case DesignPath::FirEquiripple:
            messages = validateEquiripple();
            break;
        case DesignPath::FirWindow:
            messages = validateWindow();
            break;
        case DesignPath::Analog:
            messages = validateAnalog();
            break;
    }
    if (!messages.empty()) error1_ = 1;
    return messages;
}

std::vector<ValidationMessage> SpecModel::validateEquiripple() const {
    // Every check runs and every failing one adds its message; none stops the others.
    std::vector<ValidationMessage> m;
    const auto v = visibility();
    const double taps = value(text1), ap = value(text4), as = value(text5), fs = value(text6);
    const double f1 = value(text8), f2 = value(text9), f3 = value(text10), f4 = value(text11);
    const bool f3Shown = v.fields[text10].visible, f4Shown = v.fields[text11].visible;
    if (taps < 3) m.push_back({"At Least 3 Taps Are Required", text1});
    if (taps > 512) m.push_back({"No More Than 512 Taps Are Allowed", text1});
    if (ap <= 0) m.push_back({"Passband Ripple Must Be A Positive Number", text4});
    if (ap >= as) m.push_back({"Stopband Attenuation Must Be Greater Than Passband Ripple", text5});
    if (fs <= 0) m.push_back({"Sampling Frequency Must Be Greater Than Zero Hertz", text6});
    if (outsideFrequencyRange(fs)) m.push_back({samplingOutOfRange, text6});
    if (f1 <= 0) m.push_back({"Frequency F1 Must Be Greater Than Zero Hertz", text8});
    if (f1 >= f2) m.push_back({"Frequency F2 Must Be Greater Than F1", text9});
    // F3 and F4 are ordered only when shown, so a lowpass with blank F3 and F4 passes these
    // checks.
    if (f3Shown && f2 >= f3) m.push_back({"Frequency F3 Must Be Greater Than F2", text10});
    if (f4Shown && f3 >= f4) m.push_back({"Frequency F4 Must Be Greater Than F3", text11});
    const int edges[] = {text8, text9, text10, text11};
    for (const int edge : edges) {
        if (v.fields[static_cast<std::size_t>(edge)].visible &&
            outsideFrequencyRange(value(edge))) {
            m.push_back({bandEdgeOutOfRange, edge});
            // The break keeps at most one range message for the template edges, at the first edge
            // outside the range.
            break;
        }
    }
    // Sampling is checked against the highest shown edge: F4 when four edges show, else F2.
    // Example: F2 = 200 with fs = 400 is refused.
    if (f4Shown && atOrAboveHalfSampling(f4, fs)) {
        m.push_back({"Sampling Frequency Must Be Greater Than Twice F4", text6});
    }
    if (!f4Shown && atOrAboveHalfSampling(f2, fs)) {
        m.push_back({"Sampling Frequency Must Be Greater Than Twice F2", text6});
    }
    return m;
}

std::vector<ValidationMessage> SpecModel::validateWindow() const {
    static const char* const tooLowForSampling =
        "Sampling Frequency Must Be Greater Than Twice Highest Bandpass Frequency";
    std::vector<ValidationMessage> m;
    const auto v = visibility();
    const double taps = value(text1), f1 = value(text2), f2 = value(text3), fs = value(text6);
    const double parameter = value(text7);
    const bool f1Shown = v.fields[text2].visible, f2Shown = v.fields[text3].visible;
    if (taps < 3) m.push_back({"At Least 3 Taps Are Required", text1});
    if (taps > 512) m.push_back({"No More Than 512 Taps Are Allowed", text1});
    if (f1Shown && f1 <= 0) m.push_back({"Frequency Cannot Be Less Than Or Equal To Zero", text2});
    if (f2Shown && f1 >= f2) {
        m.push_back({"Upper Frequency Must Be Greater Than Lower Frequency", text3});
    }
    if (f1Shown && outsideFrequencyRange(f1)) m.push_back({bandEdgeOutOfRange, text2});
    if (f2Shown && outsideFrequencyRange(f2)) m.push_back({bandEdgeOutOfRange, text3});
    // Each shown edge is tested separately, so both edges at or above fs/2 add the same message
    // twice.
    if (f1Shown && atOrAboveHalfSampling(f1, fs)) m.push_back({tooLowForSampling, text6});
    if (f2Shown && atOrAboveHalfSampling(f2, fs)) m.push_back({tooLowForSampling, text6});
    if (fs <= 0) m.push_back({"Sampling Frequency Must Be A Positive Number", text6});
    if (outsideFrequencyRange(fs)) m.push_back({samplingOutOfRange, text6});
    // Alpha must lie in (0, 1]; exactly 1 passes, 0 does not.
    if (window1_ == FirWindow::GeneralizedHamming && (parameter <= 0 || parameter > 1)) {
        m.push_back({"Alpha Should Be Between 0 and 1", text7});
    }
    if (window1_ == FirWindow::Kaiser && parameter <= 0) {
        m.push_back({"Kaiser Window Attenuation Must Be Greater Than Zero", text7});
    }
    return m;
}

// Works in three phases: independent checks that all report, then ordered checks that report only
// the first failure, then dual1, which is set only when both phases pass.
std::vector<ValidationMessage> SpecModel::validateAnalog() {
    std::vector<ValidationMessage> m;
    const bool passive = active_ == Kind::Passive;
    const bool elliptic = butter_ == Family::Elliptic;
    const bool ladderFamily = butter_ == Family::Butterworth || butter_ == Family::Tchebyscheff;
    // swap1 is set only for passive designs; otherwise it keeps what it held.
    if (passive) swap1_ = 0;
    // The limits match the Text1 labels: an elliptic order runs 3..20, any other 1..40.
    if (elliptic) {
        limit1_ = 20;
        limit2_ = 3;
    } else {
        limit1_ = 40;
        limit2_ = 1;
    }
    const auto v = visibility();
    const bool shown3 = v.fields[text3].visible, shown4 = v.fields[text4].visible;
    const bool shown5 = v.fields[text5].visible, shown6 = v.fields[text6].visible;
    const bool shown7 = v.fields[text7].visible;
    const double order = value(text1), f1 = value(text2), f2 = value(text3);
    const double n = designOrder(order);
    const double ap = value(text4), as = value(text5), r6 = value(text6), r7 = value(text7);

    // The typed order is compared here, while n, the order the approximation designs, drives the
    // selectivity and parity tests.
    if (order > limit1_) m.push_back({"Filter Order Too High", text1});
    if (order < limit2_) m.push_back({"Filter Order Too Low", text1});
    if (f1 <= 0) m.push_back({"Frequency Cannot Be Less Than Or Equal To Zero", text2});
    if (outsideFrequencyRange(f1)) m.push_back({bandEdgeOutOfRange, text2});
    if (shown3 && f1 >= f2) {
        m.push_back({"Upper Band Edge Frequency Must Be Greater Than Lower Band Edge", text3});
    }
    if (shown3 && outsideFrequencyRange(f2)) m.push_back({bandEdgeOutOfRange, text3});
    if (shown4 && ap <= 0) m.push_back({"Value Must Be Greater Than Zero", text4});
    if (shown4 && ap > 40) m.push_back({"Be Reasonable", text4});
    if (shown4 && shown5 && as <= ap) {
        m.push_back({"Stopband Attenuation Must Be Greater Than Passband Attenuation", text5});
    }
    if (shown5 && as <= 0) m.push_back({"Attenuation Cannot Be Negative or Zero", text5});
    // The selectivity check compares the attenuations in dB as typed; 1.6 is empirical.
    if (elliptic && ap > 0 && as > 0 &&
        std::log10(as) - std::log10(ap) < 1.6 * std::fabs(n) / 20.0) {
        m.push_back(
            {"Either Decrease Passband Attenuation Or Increase Stopband Attenuation", text4});
    }
    if (passive && shown6 && r6 < 0) m.push_back({"Resistance Value Cannot Be Negative", text6});
    // The ordered checks below run only when every independent check has passed.
    if (!m.empty()) return m;

    // The lambda is called at once and returns the first failing check, so the order of these
    // tests decides which single message appears.
    const auto firstOf = [&]() -> std::optional<ValidationMessage> {
        const bool digitalLike = !isAnalog(active_);
        static const char* const tooLowForSampling =
            "Sampling Frequency Must Be Greater Than Twice Highest Bandpass Frequency";
        if (passive && elliptic && r7 == 0 && r6 == 0) {
            return ValidationMessage{"Zero Source And Load Resistances Are Not Allowed", text6};
        }
        // Text6 holds the sampling frequency for a kind isAnalog rejects, so r6 serves as fs here.
        if (digitalLike && atOrAboveHalfSampling(f1, r6))
            return ValidationMessage{tooLowForSampling, text6};
        if (digitalLike && shown3 && atOrAboveHalfSampling(f2, r6))
            return ValidationMessage{tooLowForSampling, text6};
        if (digitalLike && outsideFrequencyRange(r6)) {
            return ValidationMessage{samplingOutOfRange, text6};
        }
        // Applies only to Butterworth or Tchebyscheff ladders, the families that may take an
        // infinite load.
        if (passive && ladderFamily && r6 == 0 && shown7 && infiniteLoad()) {
            return ValidationMessage{
                "Infinite Terminations Are Not Allowed With Zero Source Resistance", text7};
        }
        if (passive && shown7 && r7 < 0) {
            return ValidationMessage{"Load Resistance Cannot Be Negative", text7};
        }
        // For a non-elliptic passive design, a blank Text7 with a zero source counts as both
        // terminations zero.
        if (passive && !elliptic && shown7 && trimmed(texts_[text7]).empty() && r6 == 0) {
            return ValidationMessage{"Source and Load Resistances Cannot Be Zero", text7};
        }
        // A zero load is allowed only as an infinite load on a Butterworth or Tchebyscheff ladder.
        if (passive && shown7 && r7 == 0 && !(infiniteLoad() && ladderFamily)) {
            return ValidationMessage{"Load Resistance Cannot Be Zero", text7};
        }
        // Above order 9 an elliptic passive design needs equal terminations; up to 9 it only needs
        // the load no lower than the source.
        if (passive && elliptic && n > 9 && r6 != r7) {
            return ValidationMessage{
                "Unequal Source and Load Restances must be equal for Elliptic Filter Order "
                "Greater than 9",
                text1};
        }
        if (passive && elliptic && r6 > r7) {
            return ValidationMessage{"Load Resistances Must Be Higher Than Source Resistance",
                                     text7};
        }
        return std::nullopt;
    }();
    if (firstOf) {
        m.push_back(*firstOf);
        return m;
    }

    // First ladder element: for an even-order Butterworth or Tchebyscheff ladder the roles of
    // the two choices are exchanged, because such a ladder ends with the other element kind.
    const bool even = std::fmod(std::fabs(n), 2.0) == 0.0;
    if (ladderFamily && even) {
        dual1_ = firstSeries_ ? 0 : 1;
    } else {
        dual1_ = firstSeries_ ? 1 : 0;
    }
    return m;
}

}  // namespace quarnel::core::app
