/*
 * Tests the specification form model: what SpecModel shows, which input it refuses, and what
 * pressing Continue writes. Each case builds a model through make, which selects kind, family,
 * band, FIR method and window before typing the field texts. It then reads validate, visibility or
 * the files written. Validation cases form one table checked for the exact messages, in order,
 * each with the field index that gets focus. Continue tests write TFILE and filter.par into a
 * temporary work folder. The parameter-file tests check that formatParameterFile and
 * applyParameterFile carry every field and choice through a round trip.
 */
#include "core/app/spec_model.h"

#include <gtest/gtest.h>

#include "core/app/continue_design.h"
#include "core/app/parameter_file.h"
#include "support/temp_folder.h"

// Case tables name only the leading members of a setup.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace quarnel::core::app {
namespace {

// Field indices for readability.
enum { T1, T2, T3, T4, T5, T6, T7, T8, T9, T10, T11 };

// The defaults give an Active Butterworth lowpass with a bilinear IIR and a rectangular window, so
// make({}) builds that case. Case tables name only the leading members and rely on these defaults
// for the rest.
struct Setup {
    Kind kind = Kind::Active;
    Family family = Family::Butterworth;
    Band band = Band::Lowpass;
    FirMethod fir = FirMethod::IirBilinear;
    // Field index and the text typed into that field, applied in list order.
    std::vector<std::pair<int, const char*>> texts;
    // Placed last so that only the FIR window cases need to name it.
    FirWindow window = FirWindow::Rectangular;
};

// Returns the model by value, so each test gets its own form state.
SpecModel make(const Setup& s) {
    SpecModel m;
    // Family is selected after kind, because selecting Passive can replace the family, as the
    // Selections test shows.
    m.selectKind(s.kind);
    m.selectFamily(s.family);
    m.selectBand(s.band);
    m.selectFirMethod(s.fir);
    m.selectWindow(s.window);
    // Texts come after every choice. An edit such as the order, which decides whether the single
    // op-amp topology is offered, then sees the final kind, family and band.
    for (const auto& [field, text] : s.texts)
        m.editText(field, text);
    return m;
}

// ---------------------------------------------------------------------------------------
// Validation: every path, messages in the order shown and the field that gets the focus.

struct ValidationCase {
    // Used as the generated test name, so each must be a distinct identifier.
    const char* name;
    Setup setup;
    // Messages, each paired with the field index that gets focus, in the order validate must
    // return them. An empty list means the setup passes.
    std::vector<ValidationMessage> expected;
};

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const ValidationCase& c, std::ostream* os) {
    *os << c.name;
}

using K = Kind;
using F = Family;
using B = Band;

// clang-format off
const ValidationCase validationCases[] = {
    {"EmptyOrderIsTooLow", {K::Active, F::Butterworth, B::Lowpass, FirMethod::IirBilinear, {{T2, "1000"}}},
     {{"Filter Order Too Low", T1}}},
    {"EllipticOrderTwoIsTooLow", {K::Active, F::Elliptic, B::Lowpass, FirMethod::IirBilinear,
        {{T1, "2"}, {T2, "1000"}, {T4, "1"}, {T5, "60"}}},
     {{"Filter Order Too Low", T1}}},
    {"EllipticOrder21IsTooHigh", {K::Active, F::Elliptic, B::Lowpass, FirMethod::IirBilinear,
        {{T1, "21"}, {T2, "1000"}, {T4, "0.1"}, {T5, "100"}}},
     {{"Filter Order Too High", T1}}},
    {"EllipticSelectivityCheckFires", {K::Active, F::Elliptic, B::Lowpass, FirMethod::IirBilinear,
        {{T1, "10"}, {T2, "1000"}, {T4, "1"}, {T5, "5"}}},
     {{"Either Decrease Passband Attenuation Or Increase Stopband Attenuation", T4}}},
    {"EllipticSelectivityCheckPassesAt10dB", {K::Active, F::Elliptic, B::Lowpass, FirMethod::IirBilinear,
        {{T1, "10"}, {T2, "1000"}, {T4, "1"}, {T5, "10"}}}, {}},
    {"AllAnalogChecksRunTogether", {K::Active, F::Tchebyscheff, B::Bandpass, FirMethod::IirBilinear,
        {{T1, "45"}, {T2, "0"}, {T3, "-1"}, {T4, "50"}}},
     {{"Filter Order Too High", T1}, {"Frequency Cannot Be Less Than Or Equal To Zero", T2},
      {"Upper Band Edge Frequency Must Be Greater Than Lower Band Edge", T3}, {"Be Reasonable", T4}}},
    {"HiddenFieldsAreNotChecked", {K::Active, F::Butterworth, B::Lowpass, FirMethod::IirBilinear,
        {{T1, "3"}, {T2, "1000"}, {T3, "5"}, {T4, "-1"}}}, {}},
    {"BandstopButterworthChecksStopband", {K::Active, F::Butterworth, B::Bandstop, FirMethod::IirBilinear,
        {{T1, "3"}, {T2, "1000"}, {T3, "2000"}}},
     {{"Attenuation Cannot Be Negative or Zero", T5}}},
    {"StopbandBelowPassband", {K::Active, F::InverseTchebyscheff, B::Lowpass, FirMethod::IirBilinear,
        {{T1, "3"}, {T2, "1000"}, {T4, "3"}, {T5, "2"}}},
     {{"Stopband Attenuation Must Be Greater Than Passband Attenuation", T5}}},
    {"PassiveInfiniteLoadWithSource", {K::Passive, F::Butterworth, B::Lowpass, FirMethod::IirBilinear,
        {{T1, "3"}, {T2, "1000"}, {T6, "50"}, {T7, "inf"}}}, {}},
    {"PassiveInfiniteLoadWithZeroSource", {K::Passive, F::Butterworth, B::Lowpass, FirMethod::IirBilinear,
        {{T1, "3"}, {T2, "1000"}, {T6, "0"}, {T7, "Inf"}}},
     {{"Infinite Terminations Are Not Allowed With Zero Source Resistance", T7}}},
    {"NegativeSourceStopsBeforeBChecks", {K::Passive, F::Butterworth, B::Lowpass, FirMethod::IirBilinear,
        {{T1, "3"}, {T2, "1000"}, {T6, "-50"}, {T7, "-1"}}},
     {{"Resistance Value Cannot Be Negative", T6}}},
    {"BChecksStopAtTheFirst", {K::Passive, F::Butterworth, B::Lowpass, FirMethod::IirBilinear,
        {{T1, "3"}, {T2, "1000"}, {T6, "50"}, {T7, "-1"}}},
     {{"Load Resistance Cannot Be Negative", T7}}},
    {"EmptyLoadAndZeroSource", {K::Passive, F::Tchebyscheff, B::Lowpass, FirMethod::IirBilinear,
        {{T1, "3"}, {T2, "1000"}, {T4, "1"}, {T6, "0"}}},
     {{"Source and Load Resistances Cannot Be Zero", T7}}},
    {"EmptyLoadWithSource", {K::Passive, F::Tchebyscheff, B::Lowpass, FirMethod::IirBilinear,
        {{T1, "3"}, {T2, "1000"}, {T4, "1"}, {T6, "50"}}},
     {{"Load Resistance Cannot Be Zero", T7}}},
    {"EllipticZeroTerminations", {K::Passive, F::Elliptic, B::Lowpass, FirMethod::IirBilinear,
        {{T1, "3"}, {T2, "1000"}, {T4, "1"}, {T5, "40"}, {T6, "0"}, {T7, "0"}}},
     {{"Zero Source And Load Resistances Are Not Allowed", T6}}},
    {"EllipticInfiniteLoadIsZero", {K::Passive, F::Elliptic, B::Lowpass, FirMethod::IirBilinear,
        {{T1, "3"}, {T2, "1000"}, {T4, "1"}, {T5, "40"}, {T6, "50"}, {T7, "inf"}}},
     {{"Load Resistance Cannot Be Zero", T7}}},
    {"EllipticHighOrderUnequal", {K::Passive, F::Elliptic, B::Lowpass, FirMethod::IirBilinear,
        {{T1, "11"}, {T2, "1000"}, {T4, "0.1"}, {T5, "80"}, {T6, "50"}, {T7, "100"}}},
     {{"Unequal Source and Load Restances must be equal for Elliptic Filter Order Greater than 9", T1}}},
    {"EllipticSourceAboveLoad", {K::Passive, F::Elliptic, B::Lowpass, FirMethod::IirBilinear,
        {{T1, "5"}, {T2, "1000"}, {T4, "0.1"}, {T5, "60"}, {T6, "100"}, {T7, "50"}}},
     {{"Load Resistances Must Be Higher Than Source Resistance", T7}}},
    {"DigitalNyquist", {K::Digital, F::Butterworth, B::Bandpass, FirMethod::IirBilinear,
        {{T1, "3"}, {T2, "1000"}, {T3, "5000"}, {T6, "8000"}}},
     {{"Sampling Frequency Must Be Greater Than Twice Highest Bandpass Frequency", T6}}},
    // An edge at exactly half the sampling frequency has no room below the Nyquist limit.
    {"DigitalLowpassEdgeAtHalfSampling", {K::Digital, F::Butterworth, B::Lowpass, FirMethod::IirBilinear,
        {{T1, "4"}, {T2, "4000"}, {T6, "8000"}}},
     {{"Sampling Frequency Must Be Greater Than Twice Highest Bandpass Frequency", T6}}},
    {"DigitalBandpassUpperEdgeAtHalfSampling", {K::Digital, F::Butterworth, B::Bandpass, FirMethod::IirBilinear,
        {{T1, "3"}, {T2, "1000"}, {T3, "4000"}, {T6, "8000"}}},
     {{"Sampling Frequency Must Be Greater Than Twice Highest Bandpass Frequency", T6}}},
    {"SwitchedCapacitorEdgeAtHalfSampling", {K::SwitchedCapacitor, F::Butterworth, B::Lowpass, FirMethod::IirBilinear,
        {{T1, "4"}, {T2, "4000"}, {T6, "8000"}}},
     {{"Sampling Frequency Must Be Greater Than Twice Highest Bandpass Frequency", T6}}},
    {"DigitalEdgeJustBelowHalfSampling", {K::Digital, F::Butterworth, B::Lowpass, FirMethod::IirBilinear,
        {{T1, "4"}, {T2, "3999.99"}, {T6, "8000"}}}, {}},
    {"EquirippleEdgeAtHalfSampling", {K::Digital, F::Butterworth, B::Lowpass, FirMethod::Equiripple,
        {{T1, "31"}, {T4, "1"}, {T5, "40"}, {T6, "3000"}, {T8, "1000"}, {T9, "1500"}}},
     {{"Sampling Frequency Must Be Greater Than Twice F2", T6}}},
    {"EquirippleBandpassF4AtHalfSampling", {K::Digital, F::Butterworth, B::Bandpass, FirMethod::Equiripple,
        {{T1, "31"}, {T4, "1"}, {T5, "40"}, {T6, "5200"}, {T8, "500"}, {T9, "1000"}, {T10, "2000"}, {T11, "2600"}}},
     {{"Sampling Frequency Must Be Greater Than Twice F4", T6}}},
    {"WindowEdgeAtHalfSampling", {K::Digital, F::Butterworth, B::Lowpass, FirMethod::Window,
        {{T1, "21"}, {T2, "4000"}, {T6, "8000"}}},
     {{"Sampling Frequency Must Be Greater Than Twice Highest Bandpass Frequency", T6}}},
    // Frequencies beyond what double precision can carry through a design.
    {"DigitalAbsurdSamplingFrequency", {K::Digital, F::Butterworth, B::Lowpass, FirMethod::IirBilinear,
        {{T1, "4"}, {T2, "1000"}, {T6, "1e200"}}},
     {{"Sampling Frequency Must Be Between 1E-06 And 1E+12 Hertz", T6}}},
    {"DigitalHighestSamplingFrequency", {K::Digital, F::Butterworth, B::Lowpass, FirMethod::IirBilinear,
        {{T1, "4"}, {T2, "1000"}, {T6, "1E12"}}}, {}},
    {"DigitalVanishingEdge", {K::Digital, F::Butterworth, B::Lowpass, FirMethod::IirBilinear,
        {{T1, "4"}, {T2, "1e-300"}, {T6, "1"}}},
     {{"Band Edge Frequencies Must Be Between 1E-06 And 1E+12 Hertz", T2}}},
    {"ActiveAbsurdUpperEdge", {K::Active, F::Butterworth, B::Bandpass, FirMethod::IirBilinear,
        {{T1, "4"}, {T2, "1000"}, {T3, "1e30"}}},
     {{"Band Edge Frequencies Must Be Between 1E-06 And 1E+12 Hertz", T3}}},
    {"EquirippleAbsurdSamplingFrequency", {K::Digital, F::Butterworth, B::Lowpass, FirMethod::Equiripple,
        {{T1, "31"}, {T4, "1"}, {T5, "40"}, {T6, "1e200"}, {T8, "1e199"}, {T9, "2e199"}}},
     {{"Sampling Frequency Must Be Between 1E-06 And 1E+12 Hertz", T6},
      {"Band Edge Frequencies Must Be Between 1E-06 And 1E+12 Hertz", T8}}},
    {"WindowAbsurdSamplingFrequency", {K::Digital, F::Butterworth, B::Lowpass, FirMethod::Window,
        {{T1, "21"}, {T2, "1000"}, {T6, "1e200"}}},
     {{"Sampling Frequency Must Be Between 1E-06 And 1E+12 Hertz", T6}}},
    // Engineering numbers: multipliers are read, other text is refused naming the field.
    {"MultipliersInEveryField", {K::Digital, F::Elliptic, B::Bandpass, FirMethod::IirBilinear,
        {{T1, "4"}, {T2, "1k"}, {T3, "1.5K"}, {T4, "500m"}, {T5, "60"}, {T6, "8k"}}}, {}},
    {"MultiplierReadBeforeTheNyquistCheck", {K::Digital, F::Butterworth, B::Lowpass, FirMethod::IirBilinear,
        {{T1, "4"}, {T2, "5k"}, {T6, "8k"}}},
     {{"Sampling Frequency Must Be Greater Than Twice Highest Bandpass Frequency", T6}}},
    {"TrailingTextIsRefusedNamingTheField", {K::Active, F::Tchebyscheff, B::Lowpass, FirMethod::IirBilinear,
        {{T1, "4"}, {T2, "1kHz"}, {T4, "0.5dB"}}},
     {{"Passband Edge Cutoff Frequency In Hz: \"1kHz\" is not a number. Type a number with an optional "
       "multiplier p, n, u, m, k, M (or Meg) or G, such as 4.7k or 2.2Meg.", T2},
      {"Passband Ripple In dB: \"0.5dB\" is not a number. Type a number with an optional "
       "multiplier p, n, u, m, k, M (or Meg) or G, such as 4.7k or 2.2Meg.", T4}}},
    {"WordWithoutNumberIsRefused", {K::Digital, F::Butterworth, B::Lowpass, FirMethod::Equiripple,
        {{T1, "31"}, {T4, "1"}, {T5, "40"}, {T6, "8000"}, {T8, "1000"}, {T9, "two"}}},
     {{"F2: \"two\" is not a number. Type a number with an optional "
       "multiplier p, n, u, m, k, M (or Meg) or G, such as 4.7k or 2.2Meg.", T9}}},
    {"HiddenFieldTextIsNotJudged", {K::Active, F::Butterworth, B::Lowpass, FirMethod::IirBilinear,
        {{T1, "3"}, {T2, "1000"}, {T3, "junk"}, {T7, "inf"}, {T11, "x"}}}, {}},
    {"InfiniteLoadWordIsNotRefused", {K::Passive, F::Butterworth, B::Lowpass, FirMethod::IirBilinear,
        {{T1, "3"}, {T2, "1000"}, {T6, "50"}, {T7, "Infinite"}}}, {}},
    {"EmptyFieldIsStillZero", {K::Passive, F::Butterworth, B::Lowpass, FirMethod::IirBilinear,
        {{T1, "3"}, {T2, "1k"}, {T6, "50"}}},
     {{"Load Resistance Cannot Be Zero", T7}}},
    {"EquirippleAllChecksRun", {K::Digital, F::Butterworth, B::Bandpass, FirMethod::Equiripple,
        {{T1, "2"}, {T4, "0"}, {T5, "0"}, {T6, "0"}, {T8, "0"}, {T9, "0"}, {T10, "0"}, {T11, "0"}}},
     {{"At Least 3 Taps Are Required", T1}, {"Passband Ripple Must Be A Positive Number", T4},
      {"Stopband Attenuation Must Be Greater Than Passband Ripple", T5},
      {"Sampling Frequency Must Be Greater Than Zero Hertz", T6},
      {"Frequency F1 Must Be Greater Than Zero Hertz", T8}, {"Frequency F2 Must Be Greater Than F1", T9},
      {"Frequency F3 Must Be Greater Than F2", T10}, {"Frequency F4 Must Be Greater Than F3", T11}}},
    {"EquirippleLowpassChecksTwiceF2", {K::Digital, F::Butterworth, B::Lowpass, FirMethod::Equiripple,
        {{T1, "31"}, {T4, "1"}, {T5, "40"}, {T6, "3000"}, {T8, "1000"}, {T9, "1600"}}},
     {{"Sampling Frequency Must Be Greater Than Twice F2", T6}}},
    {"EquirippleBandpassChecksTwiceF4", {K::Digital, F::Butterworth, B::Bandpass, FirMethod::Equiripple,
        {{T1, "31"}, {T4, "1"}, {T5, "40"}, {T6, "5000"}, {T8, "500"}, {T9, "1000"}, {T10, "2000"}, {T11, "2600"}}},
     {{"Sampling Frequency Must Be Greater Than Twice F4", T6}}},
    {"EquirippleTooManyTaps", {K::Digital, F::Butterworth, B::Lowpass, FirMethod::Equiripple,
        {{T1, "513"}, {T4, "1"}, {T5, "40"}, {T6, "8000"}, {T8, "1000"}, {T9, "1500"}}},
     {{"No More Than 512 Taps Are Allowed", T1}}},
    {"WindowChecks", {K::Digital, F::Butterworth, B::Bandpass, FirMethod::Window,
        {{T1, "21"}, {T2, "3000"}, {T3, "2000"}, {T6, "5000"}, {T7, "1.5"}}, FirWindow::GeneralizedHamming},
     {{"Upper Frequency Must Be Greater Than Lower Frequency", T3},
      {"Sampling Frequency Must Be Greater Than Twice Highest Bandpass Frequency", T6},
      {"Alpha Should Be Between 0 and 1", T7}}},
    {"KaiserNeedsAttenuation", {K::Digital, F::Butterworth, B::Lowpass, FirMethod::Window,
        {{T1, "21"}, {T2, "1000"}, {T6, "8000"}}, FirWindow::Kaiser},
     {{"Kaiser Window Attenuation Must Be Greater Than Zero", T7}}},
};
// clang-format on

class Validation : public ::testing::TestWithParam<ValidationCase> {};

// The table shows how the checks group. Analog checks all run together: order, edge and ripple in
// one pass. Passive resistance checks stop at the first refusal. Fields hidden on the chosen path
// are never judged, even when they hold junk text. Each frequency must be below half the sampling
// frequency, so an edge at exactly 4000 with 8000 Hz sampling is refused, while 3999.99 passes.
TEST_P(Validation, ShowsTheMessagesInOrder) {
    auto model = make(GetParam().setup);
    const auto messages = model.validate();
    EXPECT_EQ(messages, GetParam().expected);
    // error1 is 1 whenever validate returned any message and 0 when it returned none.
    EXPECT_EQ(model.error1(), GetParam().expected.empty() ? 0 : 1);
}

// Names each instance after its case's name field.
INSTANTIATE_TEST_SUITE_P(Table, Validation, ::testing::ValuesIn(validationCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Validation, EllipticLimitsAreSetAtContinue) {
    // The frequency is left empty, so validate refuses the form; it still sets the order limits.
    auto m = make({K::Active, F::Elliptic, B::Lowpass, FirMethod::IirBilinear, {{T1, "3"}}});
    m.validate();
    // The elliptic order range is 3 to 20, matching the "(3-20)" label. limit1 is the top of the
    // range and limit2 the bottom.
    EXPECT_EQ(m.limit1(), 20);
    EXPECT_EQ(m.limit2(), 3);
    // Changing the family alone does not move the limits. They change at the next validate, here
    // to Butterworth's 1 to 40.
    m.selectFamily(F::Butterworth);
    m.validate();
    EXPECT_EQ(m.limit1(), 40);
    EXPECT_EQ(m.limit2(), 1);
}

// ---------------------------------------------------------------------------------------
// Visibility and labels.

TEST(Visibility, LowpassButterworthHidesBothAttenuations) {
    // The default setup hides the upper edge, both attenuations and the sampling or source field.
    const auto v = make({}).visibility();
    EXPECT_FALSE(v.fields[T4].visible);
    EXPECT_FALSE(v.fields[T5].visible);
    EXPECT_FALSE(v.fields[T3].visible);
    EXPECT_FALSE(v.fields[T6].visible);
    EXPECT_EQ(v.fields[T1].label, "Type Filter Order (1-40)");
    EXPECT_EQ(v.fields[T2].label, "Passband Edge Cutoff Frequency In Hz");
    // The topology group shows for this Active setup; the swap box stays hidden.
    EXPECT_TRUE(v.topologyGroup);
    EXPECT_FALSE(v.swapBox);
}

TEST(Visibility, BandstopButterworthShowsStopbandAttenuation) {
    const auto v = make({K::Active, F::Butterworth, B::Bandstop}).visibility();
    EXPECT_TRUE(v.fields[T5].visible);
    EXPECT_EQ(v.fields[T5].label, "Minimum Stopband Attenuation In dB");
    // For bandstop, T2 and T3 name the stopband edges instead of a passband edge.
    EXPECT_EQ(v.fields[T2].label, "Stopband Edge Low Frequency Cutoff In Hz");
    EXPECT_EQ(v.fields[T3].label, "Stopband Edge High Frequency Cutoff In Hz");
}

TEST(Visibility, PassiveEllipticLabelsAndGroups) {
    // Passive elliptic shows order 3 to 20 and the source and load fields. The first-component
    // group replaces the topology group, and InverseTchebyscheff is not offered.
    const auto v = make({K::Passive, F::Elliptic, B::Lowpass}).visibility();
    EXPECT_EQ(v.fields[T1].label, "Type Filter Order (3-20)");
    EXPECT_EQ(v.fields[T4].label, "Maximum Passband Attenuation In dB");
    EXPECT_EQ(v.fields[T6].label, "Type Source  Resistance In Ohms");
    EXPECT_EQ(v.fields[T7].label, "Type Load Resistance In Ohms");
    EXPECT_TRUE(v.firstComponentGroup);
    EXPECT_FALSE(v.topologyGroup);
    EXPECT_FALSE(v.inverseTchebyscheffChoice);
}

TEST(Visibility, EquiripplePathShowsTapsAndBandEdges) {
    const auto v =
        make({K::Digital, F::Tchebyscheff, B::Bandstop, FirMethod::Equiripple}).visibility();
    // On the equiripple path T1 counts taps (3 to 512). The single edge field T2 is hidden, and
    // the band edges F1 to F4 move to T8 to T11.
    EXPECT_EQ(v.fields[T1].label, "Type Number of Taps (3-512)");
    EXPECT_FALSE(v.fields[T2].visible);
    EXPECT_EQ(v.fields[T4].label, "Maximum Passband Attenuation In dB");
    EXPECT_TRUE(v.fields[T5].visible);
    EXPECT_EQ(v.fields[T6].label, "Type Sampling Frequency In Hz");
    EXPECT_FALSE(v.fields[T7].visible);
    for (int f : {T8, T9, T10, T11})
        EXPECT_TRUE(v.fields[f].visible) << f;
    EXPECT_EQ(v.fields[T11].label, "F4");
    // The family group is hidden on this path, while the band template and recommend controls
    // show.
    EXPECT_FALSE(v.familyGroup);
    EXPECT_TRUE(v.bandTemplate);
    EXPECT_TRUE(v.recommend);
    // A lowpass equiripple hides F3 in T10; its validation cases use only F1 and F2.
    const auto lowpass = make({K::Digital, F::Tchebyscheff, B::Lowpass, FirMethod::Equiripple});
    EXPECT_FALSE(lowpass.visibility().fields[T10].visible);
}

TEST(Visibility, WindowPathAndHilbert) {
    // The window path shows the window choice and the Hilbert box, but no recommend control and no
    // ripple field. T7 stays hidden for the rectangular window.
    auto m = make({K::Digital, F::Butterworth, B::Bandpass, FirMethod::Window});
    auto v = m.visibility();
    EXPECT_TRUE(v.windowGroup);
    EXPECT_TRUE(v.hilbertBox);
    EXPECT_FALSE(v.recommend);
    EXPECT_FALSE(v.fields[T4].visible);
    EXPECT_TRUE(v.fields[T3].visible);
    EXPECT_FALSE(v.fields[T7].visible);
    // T7 becomes the window's own parameter field, with a label that depends on the window.
    m.selectWindow(FirWindow::Kaiser);
    EXPECT_EQ(m.visibility().fields[T7].label, "Attenuation In dB For Kaiser Window");
    m.selectWindow(FirWindow::GeneralizedHamming);
    EXPECT_EQ(m.visibility().fields[T7].label, "Alpha Value For Generalized Hamming");
    // Turning on Hilbert hides the band choice and both edge fields.
    m.setHilbert(true);
    v = m.visibility();
    EXPECT_FALSE(v.bandGroup);
    EXPECT_FALSE(v.fields[T2].visible);
    EXPECT_FALSE(v.fields[T3].visible);
}

TEST(Selections, PassiveTurnsInverseTchebyscheffIntoElliptic) {
    auto m = make({K::Active, F::InverseTchebyscheff});
    // Passive offers no InverseTchebyscheff, so switching to Passive replaces it with Elliptic.
    m.selectKind(K::Passive);
    EXPECT_EQ(m.family(), F::Elliptic);
}

TEST(Selections, SingleOpAmpFollowsOrderFamilyAndBand) {
    auto m = make({K::Active, F::Butterworth, B::Highpass});
    // Vcvs is picked first so that it becomes the regular topology remembered behind the single
    // op-amp choice.
    m.selectTopology(Topology::Vcvs);
    m.editText(T1, "3");
    // An order-3 Butterworth highpass offers the single op-amp choice.
    EXPECT_TRUE(m.visibility().singleOpAmpChoice);
    m.selectTopology(Topology::SingleOpAmp);
    EXPECT_EQ(m.topology(), Topology::SingleOpAmp);
    EXPECT_EQ(m.regularTopology(), Topology::Vcvs);

    m.editText(T1, "4");  // withdrawn: the last regular topology comes back
    EXPECT_FALSE(m.visibility().singleOpAmpChoice);
    EXPECT_EQ(m.topology(), Topology::Vcvs);
    EXPECT_EQ(m.lastTopology(), Topology::SingleOpAmp);

    m.editText(T1, "3");  // offered again: the last choice comes back
    EXPECT_EQ(m.topology(), Topology::SingleOpAmp);

    // Bandpass withdraws the offer and restores the regular Vcvs.
    m.selectBand(B::Bandpass);
    EXPECT_EQ(m.topology(), Topology::Vcvs);
    m.selectBand(B::Lowpass);
    // With Elliptic the topology stays Vcvs, while lastTopology still holds SingleOpAmp for when
    // the offer returns.
    m.selectFamily(F::Elliptic);
    EXPECT_EQ(m.topology(), Topology::Vcvs);
    EXPECT_EQ(m.regularTopology(), Topology::Vcvs);
    EXPECT_EQ(m.lastTopology(), Topology::SingleOpAmp);
}

// The first ladder element: even Butterworth/Tchebyscheff orders exchange the two choices.
struct Dual1Case {
    Family family;
    const char* order;
    // True when the first ladder element is chosen as series.
    bool series;
    // Expected dual1 after validate.
    int dual1;
};

// clang-format off
const Dual1Case dual1Cases[] = {
    {F::Butterworth,  "3", false, 0}, {F::Butterworth,  "3", true, 1},
    {F::Butterworth,  "4", false, 1}, {F::Butterworth,  "4", true, 0},
    {F::Tchebyscheff, "6", false, 1}, {F::Elliptic,     "4", false, 0},
    {F::Elliptic,     "4", true,  1}, {F::Tchebyscheff, "3.6", false, 1},
    // Half orders round away from zero, as the approximation designs them: 2.5 is a
    // third-order ladder, 3.5 a fourth-order one.
    {F::Butterworth,  "2.5", false, 0}, {F::Butterworth, "2.5", true, 1},
    {F::Tchebyscheff, "3.5", false, 1}, {F::Butterworth, "4.5", false, 0},
};
// clang-format on

TEST(Dual1, RecomputedAtContinue) {
    // Each case is a passive lowpass with valid edge, ripple, attenuation and 50-ohm terminations,
    // so only order, family and series choice vary. Butterworth order 3 gives 0 for shunt and 1
    // for series, and order 4 exchanges them to 1 and 0. Elliptic order 4 is not exchanged. "3.6"
    // counts as order 4, giving 1 like Tchebyscheff 6.
    for (const auto& c : dual1Cases) {
        auto m =
            make({K::Passive,
                  c.family,
                  B::Lowpass,
                  FirMethod::IirBilinear,
                  {{T1, c.order}, {T2, "1000"}, {T4, "0.5"}, {T5, "60"}, {T6, "50"}, {T7, "50"}}});
        m.selectFirstComponentSeries(c.series);
        // dual1 is recomputed by validate, so the form has to pass for the value to be meaningful.
        ASSERT_TRUE(m.validate().empty()) << c.order;
        EXPECT_EQ(m.dual1(), c.dual1) << c.order << " series " << c.series;
        // swap1 stays 0 in every case here.
        EXPECT_EQ(m.swap1(), 0);
    }
}

// ---------------------------------------------------------------------------------------
// Continue writes the specification files and filter.par.

TEST(Continue, PassiveInfiniteLoadWritesHundredMegohms) {
    TempFolder temp;
    workfiles::WorkFolder folder(temp.path());
    auto m = make({K::Passive,
                   F::Butterworth,
                   B::Lowpass,
                   FirMethod::IirBilinear,
                   {{T1, "3"}, {T2, "1000"}, {T6, "50"}, {T7, "Inf"}}});
    // pressContinue validates first and writes only when there are no messages; the Active test
    // below shows that a refusal writes no file.
    const auto result = pressContinue(m, folder);
    ASSERT_TRUE(result.messages.empty());
    const auto lines = *folder.readLines("TFILE");
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(lines[9], " 50");
    // The infinite load is written as 1e8 ohms, 100 megohms.
    EXPECT_EQ(lines[10], " 100000000");
    EXPECT_EQ(lines[13], " 0");
    // filter.par has 42 lines here too, the same length formatParameterFile returns.
    EXPECT_EQ(folder.readLines("FILTER.PAR")->size(), 42u);
}

TEST(Continue, MultipliersReachTheSpecificationFileAsValues) {
    TempFolder temp;
    workfiles::WorkFolder folder(temp.path());
    auto m = make({K::Passive,
                   F::Butterworth,
                   B::Bandpass,
                   FirMethod::IirBilinear,
                   {{T1, "3"}, {T2, "1k"}, {T3, "2.2 k"}, {T6, "50"}, {T7, "1.2K"}}});
    // Multipliers are read, with or without a space before them: "2.2 k" becomes 2200 and "1.2K"
    // becomes 1200.
    ASSERT_TRUE(pressContinue(m, folder).messages.empty());
    const auto lines = *folder.readLines("TFILE");
    EXPECT_EQ(lines[5], " 1000");
    EXPECT_EQ(lines[6], " 2200");
    EXPECT_EQ(lines[10], " 1200");
    EXPECT_EQ(folder.readLines("filter.par")->at(1), "1k");  // the typed text is kept
}

TEST(Continue, PassiveEllipticWritesTheLoadTwice) {
    TempFolder temp;
    workfiles::WorkFolder folder(temp.path());
    auto m = make({K::Passive,
                   F::Elliptic,
                   B::Lowpass,
                   FirMethod::IirBilinear,
                   {{T1, "5"}, {T2, "1000"}, {T4, "0.1"}, {T5, "60"}, {T6, "50"}, {T7, "75"}}});
    ASSERT_TRUE(pressContinue(m, folder).messages.empty());
    // The work folder finds a file whatever the case of its name, so "tfile" reads the TFILE that
    // was written.
    const auto lines = *folder.readLines("tfile");
    // For a passive elliptic, both terminal lines carry the load value 75 rather than the source's
    // 50.
    EXPECT_EQ(lines[9], " 75");
    EXPECT_EQ(lines[10], " 75");
}

TEST(Continue, ActiveLeavesSwapLineEmptyAndFailureWritesNothing) {
    TempFolder temp;
    workfiles::WorkFolder folder(temp.path());
    // No order is typed, so validation fails and neither file is created.
    auto m = make({K::Active, F::Butterworth, B::Lowpass, FirMethod::IirBilinear, {{T2, "1000"}}});
    EXPECT_FALSE(pressContinue(m, folder).messages.empty());
    EXPECT_FALSE(folder.exists("TFILE"));
    EXPECT_FALSE(folder.exists("filter.par"));
    // Typing order 4 lets the same model pass on the next Continue.
    m.editText(T1, "4");
    ASSERT_TRUE(pressContinue(m, folder).messages.empty());
    EXPECT_EQ(folder.readLines("TFILE")->at(13), "");
    EXPECT_EQ(folder.readLines("TFILE")->at(11), " 2");  // State-Variable
}

TEST(Continue, HilbertWritesFourOnTheBandLine) {
    TempFolder temp;
    workfiles::WorkFolder folder(temp.path());
    auto m = make(
        {K::Digital, F::Butterworth, B::Lowpass, FirMethod::Window, {{T1, "31"}, {T6, "8000"}}});
    m.setHilbert(true);
    const auto result = pressContinue(m, folder);
    ASSERT_TRUE(result.messages.empty());
    // pressContinue also reports which design path follows, here the window FIR path.
    EXPECT_EQ(result.path, DesignPath::FirWindow);
    const auto lines = *folder.readLines("tfile");
    // The window path's TFILE has 8 lines, against 14 for the passive one.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[1], " 4");
}

// ---------------------------------------------------------------------------------------
// Parameter files.

TEST(ParameterFile, SaveThenOpenRestoresEveryFieldAndChoice) {
    // Padded text, exponent form and text in a hidden field are all stored exactly as typed.
    auto m = make({K::Digital,
                   F::Elliptic,
                   B::Bandstop,
                   FirMethod::Window,
                   {{T1, "  7 "}, {T2, "1e3"}, {T7, "0.54"}, {T11, "x"}},
                   FirWindow::GeneralizedHamming});
    m.setHilbert(true);
    m.selectFirstComponentSeries(true);
    m.selectTopology(Topology::HighQ);
    const auto lines = formatParameterFile(m);
    // The first lines hold the field texts in field order, as the short-file test relies on.
    ASSERT_EQ(lines.size(), 42u);

    SpecModel back;
    applyParameterFile(back, lines);
    // texts() compares every field, so the padded "  7 " and the hidden "x" must survive the trip.
    EXPECT_EQ(back.texts(), m.texts());
    EXPECT_EQ(back.kind(), K::Digital);
    EXPECT_EQ(back.family(), F::Elliptic);
    EXPECT_EQ(back.band(), B::Bandstop);
    EXPECT_EQ(back.firMethod(), FirMethod::Window);
    EXPECT_EQ(back.firWindow(), FirWindow::GeneralizedHamming);
    EXPECT_TRUE(back.hilbert());
    EXPECT_TRUE(back.firstComponentSeries());
    EXPECT_EQ(back.topology(), Topology::HighQ);
    // Formatting the restored model gives the same lines again, so the trip neither loses nor adds
    // anything.
    EXPECT_EQ(formatParameterFile(back), lines);
}

TEST(ParameterFile, SingleOpAmpTopologyIsRestored) {
    auto m = make({K::Active, F::Tchebyscheff, B::Lowpass, FirMethod::IirBilinear, {{T1, "3"}}});
    // The single op-amp topology, kept apart from the regular topology, must also be written and
    // read back.
    m.selectTopology(Topology::SingleOpAmp);
    SpecModel back;
    applyParameterFile(back, formatParameterFile(m));
    EXPECT_EQ(back.topology(), Topology::SingleOpAmp);
}

TEST(ParameterFile, ShortFileLeavesTheRestAsItWas) {
    SpecModel m =
        make({K::Passive, F::Tchebyscheff, B::Highpass, FirMethod::IirBilinear, {{T5, "keep"}}});
    // Only four lines are given: T1 to T4 take them in order, with T3 becoming empty. T5 and every
    // choice keep what they had.
    applyParameterFile(m, {"5", "2000", "", "0.5"});
    EXPECT_EQ(m.text(T1), "5");
    EXPECT_EQ(m.text(T4), "0.5");
    EXPECT_EQ(m.text(T5), "keep");
    EXPECT_EQ(m.kind(), K::Passive);
    EXPECT_EQ(m.band(), B::Highpass);
}

}  // namespace
}  // namespace quarnel::core::app
