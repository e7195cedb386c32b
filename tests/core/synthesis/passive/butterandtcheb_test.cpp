/*
 * Tests the Butterworth and Tchebyscheff passive ladder synthesis. butterandtcheb turns a design
 * and a handoff into a ladder Circuit, a drawn report and DEFAULT.NET lines, and runButterandtcheb
 * does the same from the work folder's files and writes DEFAULT.NET only when it succeeds. Inputs
 * come from the ladder fixture (ladderInputs, ladder) given a PassiveCase. The response is checked
 * by comparing ladderGain, from nodal analysis of the netlist, with the design's magnitude scaled
 * by a level that depends on the terminations. A TransformState returned by one call can be passed
 * to the next, so bandpass transforms add up or are reversed across calls.
 */
#include "core/synthesis/passive/butterandtcheb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/common/number_text.h"
#include "core/workfiles/spec_files.h"
#include "ladder_fixture.h"
#include "support/temp_folder.h"
#include "support/print_fields.h"

namespace {

using quarnel::core::Band;
using quarnel::core::Family;
using quarnel::core::numericValue;
using quarnel::core::synthesis::Circuit;
using quarnel::core::synthesis::Element;
using quarnel::core::synthesis::ElementKind;
using quarnel::core::synthesis::passive::butterandtcheb;
using quarnel::core::synthesis::passive::LadderResult;
using quarnel::core::synthesis::passive::negativeNumbersMessage;
using quarnel::core::synthesis::passive::reportLines;
using quarnel::core::synthesis::passive::runButterandtcheb;
using quarnel::core::synthesis::passive::SectionCode;
using quarnel::core::synthesis::passive::TransformState;
using quarnel::test::ladder;
using quarnel::test::ladderGain;
using quarnel::test::PassiveCase;
using quarnel::test::topology;

// A load at or above this value counts as open. The report prints it as INFINITE, while its card
// carries "1E+08".
constexpr double openLoad = 1e8;

// |V(load)/V(source)| of a lossless ladder where its normalised response is 1: it delivers
// the power fraction K = 4R/(R+1)² (R = RL/RS; for an even-order Tchebyscheff ladder times
// 10^(Ap/10), the ripple it is down by at zero frequency), so the voltage ratio is
// √(K RL/RS)/2 (Zverev, sec. 3.6). `rout` is the load the ladder realises.
double passbandLevel(const PassiveCase& c, double rout) {
    // A zero source is computed as 0.1 ohm, as the ladder itself does (test at 408). Worked
    // example with 50 and 50: r = 1, k = 4/4 = 1, and the level is √(1·1)/2 = 0.5.
    const double rs = c.source > 0 ? c.source : 0.1;
    const double r = rout / rs;
    double k = 4 * r / ((r + 1) * (r + 1));
    // An even-order Tchebyscheff ladder is down by the ripple at zero frequency. Multiplying by
    // 10^(Ap/10) restores k, and it is capped at 1 because the power fraction cannot exceed one.
    if (c.family == Family::Tchebyscheff && c.order % 2 == 0)
        k = std::min(1.0, k * std::pow(10.0, c.apDb / 10));
    return std::sqrt(k * rout / rs) / 2;
}

double loadOf(const LadderResult& r) {
    // Every ladder writes its load resistor last, so the last element's value is the realised
    // load. It can differ from the requested one (test at 396).
    return r.circuit.elements.back().value;
}

bool hasNegativeCapacitor(const Circuit& ladder) {
    // The test uses this to tell whether a bandpass transform left a capacitor the ladder cannot
    // be built with.
    return std::any_of(ladder.elements.begin(), ladder.elements.end(), [](const Element& e) {
        return e.kind == ElementKind::Capacitor && e.value < 0;
    });
}

// ---- Ladder shape and response, by band, terminations and first component ----

using quarnel::test::PrintTo;

struct ShapeCase {
    const char* name;
    PassiveCase c;
    // The test's display name comes from the name field, through the lambda that ends the
    // instantiation.
    const char* topology;  // elements as "letter node node", source resistor first
};

class LadderShape : public ::testing::TestWithParam<ShapeCase> {};

// The netlist solved by nodal analysis between its terminations has the design file's
// response times the passband level over a wide grid. Element values are single precision
// (7 digits), far inside the 1E-3 relative tolerance.
TEST_P(LadderShape, HasTheBranchesInOrderAndTheResponseOfTheDesign) {
    const auto& param = GetParam();
    const auto inputs = quarnel::test::ladderInputs(param.c);
    // Empty transform state and empty unit settings: the plain ladder in base units.
    const auto result = butterandtcheb(inputs.design, inputs.handoff, {}, {});
    ASSERT_FALSE(result.failure);
    EXPECT_EQ(topology(result.circuit), param.topology);
    EXPECT_FALSE(result.message);

    // The realised load is used rather than the requested one, because an unrealisable
    // Tchebyscheff ladder changes it.
    const double rout = param.c.load >= openLoad ? openLoad : loadOf(result);
    const double level = passbandLevel(param.c, rout);
    // Roughly 30 frequencies from 50 Hz to 5 kHz, each 1.17 times the last.
    for (double f = 50; f < 5000; f *= 1.17) {
        const double want = level * quarnel::test::designMagnitude(inputs.design, f);
        // Deep stopband points are skipped: there a relative 1E-3 tolerance on a tiny gain would
        // only test rounding.
        if (want < 1e-3 * level) continue;
        EXPECT_NEAR(std::abs(ladderGain(result.circuit, f)), want, 1e-3 * want) << "f = " << f;
    }
}

constexpr auto BW = Family::Butterworth;
constexpr auto TC = Family::Tchebyscheff;
constexpr auto LP = Band::Lowpass;
constexpr auto HP = Band::Highpass;
constexpr auto BP = Band::Bandpass;
constexpr auto BS = Band::Bandstop;

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, LadderShape, ::testing::Values(
    // Equal terminations, order 3: the chosen branch kind first (G = 1, 2, 1).
    ShapeCase{"Order3Parallel", {BW, LP, 3, 50, 50, 0}, "R 1 2|C 2 0|L 2 3|C 3 0|R 3 0"},
    ShapeCase{"Order3Series", {BW, LP, 3, 50, 50, 1}, "R 1 2|L 2 3|C 3 0|L 3 4|R 4 0"},
    // Order 4: the termination ratio decides, not the choice.
    ShapeCase{"Order4LoadAboveSource0", {BW, LP, 4, 50, 100, 0}, "R 1 2|L 2 3|C 3 0|L 3 4|C 4 0|R 4 0"},
    ShapeCase{"Order4LoadAboveSource1", {BW, LP, 4, 50, 100, 1}, "R 1 2|L 2 3|C 3 0|L 3 4|C 4 0|R 4 0"},
    ShapeCase{"Order4LoadBelowSource0", {BW, LP, 4, 100, 50, 0}, "R 1 2|C 2 0|L 2 3|C 3 0|L 3 4|R 4 0"},
    ShapeCase{"Order4LoadBelowSource1", {BW, LP, 4, 100, 50, 1}, "R 1 2|C 2 0|L 2 3|C 3 0|L 3 4|R 4 0"},
    // An open load ends in a shunt capacitor; a zero source begins with a series inductor.
    ShapeCase{"OpenLoad", {BW, LP, 3, 50, openLoad, 1}, "R 1 2|C 2 0|L 2 3|C 3 0|R 3 0"},
    ShapeCase{"ZeroSource", {BW, LP, 3, 0, 50, 0}, "R 1 2|L 2 3|C 3 0|L 3 4|R 4 0"},
    ShapeCase{"TchebyscheffOrder4Equal", {TC, LP, 4, 50, 50, 0}, "R 1 2|L 2 3|C 3 0|L 3 4|C 4 0|R 4 0"},
    ShapeCase{"TchebyscheffOrder5Unequal", {TC, LP, 5, 75, 300, 1}, "R 1 2|L 2 3|C 3 0|L 3 4|C 4 0|L 4 5|R 5 0"},
    ShapeCase{"Highpass", {BW, HP, 3, 50, 50, 0}, "R 1 2|L 2 0|C 2 3|L 3 0|R 3 0"},
    ShapeCase{"TchebyscheffHighpass", {TC, HP, 4, 100, 50, 0}, "R 1 2|L 2 0|C 2 3|L 3 0|C 3 4|R 4 0"},
    ShapeCase{"Bandpass", {BW, BP, 2, 50, 50, 0}, "R 1 2|L 2 3|C 3 4|L 4 0|C 4 0|R 4 0"},
    ShapeCase{"TchebyscheffBandpass", {TC, BP, 3, 50, 100, 1}, "R 1 2|L 2 3|C 3 4|L 4 0|C 4 0|L 4 5|C 5 6|R 6 0"},
    // A bandstop shunt arm (series L and C) moves the main line on by two nodes, joined by
    // a resistor across the arm.
    ShapeCase{"Bandstop", {BW, BS, 3, 50, 50, 0}, "R 1 2|C 2 3|L 3 0|R 2 4|C 4 5|L 4 5|C 5 6|L 6 0|R 5 7|R 7 0"},
    ShapeCase{"TchebyscheffBandstopOpenLoad", {TC, BS, 2, 50, openLoad, 0}, "R 1 2|C 2 3|L 2 3|C 3 4|L 4 0|R 3 5|R 5 0"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// ---- Report and cards ----

// Values by hand: w = 2π·1000 rad/s, Butterworth order 3 between 50 ohms, G = 1, 2, 1:
// L = 50/w = 7957.747 µH, C = 2/(50 w) = 6366.198 nF.
TEST(LadderReport, SeriesFirstLowpassInMicroHenriesAndNanoFarads) {
    // indmul and capmul scale henries and farads for the report only: 7957.747 µH is the
    // .007957747 H on the card, and 6366.198 nF is 6.366198E-06 F.
    quarnel::core::workfiles::UnitSettings units;
    units.indstring = " µH";
    units.indmul = 1e6;
    units.capstring = " nF";
    units.capmul = 1e9;
    const auto result = ladder({BW, LP, 3, 50, 50, 1}, {}, units);
    const std::vector<std::string> expected{
        "                     INPUT           SOURCE RESISTANCE =  50 OHMS",
        "           |                       |        ",
        "           |                       L         7957.747 µH    Section = 1",
        "           |                       |        ",
        "           |                       |       ",
        "           |----------C------------|        6366.198 nF     Section = 2",
        "           |                       |       ",
        "           |                       |        ",
        "           |                       L         7957.747 µH    Section = 3",
        "           |                       |        ",
        "                     OUTPUT         LOAD RESISTANCE =  50 OHMS"};
    EXPECT_EQ(reportLines(result.report), expected);
    // The report starts with CR LF, before the first drawn line.
    EXPECT_EQ(result.report.substr(0, 2), "\r\n");
    // The card writes family and band with no space between them. The source card uses bare
    // literal nodes ("1,2"), and every other card uses spaced nodes.
    const std::vector<std::string> net{"; PASSIVE BUTTERWORTHLOWPASS  ",
                                       "R",
                                       "1,2, 50",
                                       "L",
                                       " 2, 3, .007957747",
                                       "C",
                                       " 3,0, 6.366198E-06",
                                       "L",
                                       " 3, 4, .007957747",
                                       "R",
                                       " 4,0, 50"};
    EXPECT_EQ(result.defaultNet, net);
}

TEST(LadderReport, OpenLoadIsPrintedInfiniteAndCardedAtItsValue) {
    const auto result = ladder({BW, LP, 3, 50, openLoad, 0});
    EXPECT_EQ(reportLines(result.report).back(),
              "                     OUTPUT         LOAD RESISTANCE =  INFINITE  OHMS");
    EXPECT_EQ(result.defaultNet.back(), " 3,0, 1E+08");
}

TEST(LadderReport, UnrealisableTchebyscheffLeadsTheReportAndSetsTheLoadCard) {
    // Butterworth cases with equal terminations realise 50 ohms, but this even-order Tchebyscheff
    // one cannot. The report's first two lines say so and give the load it uses instead.
    const auto result = ladder({TC, LP, 4, 50, 50, 0});
    const auto lines = reportLines(result.report);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], " Filter is not realizable with ROUT = 50 ohms");
    EXPECT_EQ(lines[1].rfind(" Value of ROUT, before transforms, is 99.2", 0), 0u) << lines[1];
    // The number after "is" on the second line is parsed and compared with the load card, which
    // holds it to within 1E-5. The final line prints it through singleText.
    const double newLoad = numericValue(lines[1].substr(lines[1].find("is") + 2));
    EXPECT_NEAR(loadOf(result), newLoad, 1e-5 * newLoad);
    EXPECT_EQ(lines.back(), "                     OUTPUT         LOAD RESISTANCE = " +
                                quarnel::core::singleText(newLoad) + " OHMS");
}

TEST(LadderReport, ZeroSourceIsCardedAndComputedAsATenthOfAnOhm) {
    // The two cases also differ in dual1, and their netlists still match. A zero source forces a
    // series inductor first whatever was chosen, which fits the ZeroSource shape case.
    const auto zero = ladder({BW, LP, 3, 0, 50, 0});
    const auto tenth = ladder({BW, LP, 3, 0.1, 50, 1});
    EXPECT_EQ(zero.defaultNet[2], "1,2, .1");
    EXPECT_EQ(reportLines(zero.report).front(),
              "                     INPUT           SOURCE RESISTANCE =  .1 OHMS");
    EXPECT_EQ(zero.defaultNet, tenth.defaultNet);
}

TEST(LadderReport, BandpassSectionsAlternateSeriesAndShuntCodes) {
    for (int dual1 : {0, 1}) {
        const auto result = ladder({BW, BP, 5, 50, 50, dual1});
        ASSERT_EQ(result.sections, 5);
        for (int s = 1; s <= 5; ++s) {
            // With dual1 = 0 the even sections are series, and with dual1 = 1 the odd ones are.
            // Sections are numbered from 1.
            const bool series = (s % 2 == 0) == (dual1 == 0);
            EXPECT_EQ(result.sectioncode[s],
                      series ? SectionCode::BandpassSeries : SectionCode::Shunt)
                << "dual1 " << dual1 << " section " << s;
        }
        // The entry just past the last section is None, which marks where the sections end.
        EXPECT_EQ(result.sectioncode[6], SectionCode::None);
    }
}

TEST(LadderReport, OtherFamiliesAreRefused) {
    PassiveCase c{Family::InverseTchebyscheff, LP, 3, 50, 50, 0};
    const auto inputs = quarnel::test::ladderInputs(c);
    // Only Butterworth and Tchebyscheff are handled; any other family yields a failure, not a
    // ladder.
    EXPECT_TRUE(butterandtcheb(inputs.design, inputs.handoff, {}, {}).failure);
}

// ---- Capacitive transforms of bandpass series sections ----

// The transform is an exact equivalent behind an ideal K:1 transformer, so the load voltage
// is the plain ladder's divided by the product of the factors at every frequency.
class BandpassTransform : public ::testing::Test {
  protected:
    // Starts from a passed-in state, so transforms recorded earlier are kept. alt = 1 asks for the
    // transform, alt = 0 reverses it (test at 514), and the factor arrives as text, as typed.
    static TransformState implement(int section, const char* k, TransformState state = {}) {
        state.sect = section;
        state.alt = 1;
        state.kBox = k;
        return state;
    }

    void expectEquivalent(const LadderResult& transformed, double kforward) {
        // kforward is the product of every factor in force, for example 0.5 · 3 = 1.5 in the test
        // at 504.
        EXPECT_DOUBLE_EQ(transformed.kforward, kforward);
        for (double f = 300; f < 6000; f *= 1.25) {
            // Magnitudes are compared from 300 Hz to about 6 kHz, to within 2E-4 relative.
            const auto want = ladderGain(plain_.circuit, f) / kforward;
            EXPECT_NEAR(std::abs(ladderGain(transformed.circuit, f)), std::abs(want),
                        2e-4 * std::abs(want))
                << "f = " << f;
        }
    }

    // Order 4 Butterworth bandpass between 50 ohms. dual1 = 0 makes sections 1 and 3 the series
    // ones that can be transformed.
    PassiveCase case_{BW, BP, 4, 50, 50, 0};  // series, shunt, series, shunt
    // Built once from case_, so a test that changes case_ must rebuild it (test at 495).
    LadderResult plain_ = ladder(case_);
};

TEST_F(BandpassTransform, HalfLeavesNoNegativeCapacitorBeforeAShuntResonator) {
    // The transformer scales the impedances after the section by 1/K²: the load becomes 50/0.5² =
    // 200. The state records factor 0.5 and the transformed flag for section 1.
    const auto result = ladder(case_, implement(1, "0.5"));
    EXPECT_FALSE(hasNegativeCapacitor(result.circuit)) << topology(result.circuit);
    EXPECT_FALSE(result.message);
    // No " -" in the report means it prints no negative value.
    EXPECT_EQ(result.report.find(" -"), std::string::npos);
    // L, shunt C(1-K), series CK, then the shunt resonator with the merged capacitor.
    EXPECT_EQ(topology(result.circuit),
              "R 1 2|L 2 3|C 3 0|C 3 4|L 4 0|C 4 0|L 4 5|C 5 6|L 6 0|C 6 0|R 6 0");
    EXPECT_DOUBLE_EQ(loadOf(result), 200);
    EXPECT_EQ(result.state.kvalue[1], 0.5);
    EXPECT_EQ(result.state.transformed[1], 1);
    expectEquivalent(result, 0.5);
}

TEST_F(BandpassTransform, TwoMergesIntoTheShuntResonatorBefore) {
    // With K = 2 on section 3, the load becomes 50/2² = 12.5. Its series capacitor joins the shunt
    // resonator of section 2 as "C 4 5|C 5 0".
    const auto result = ladder(case_, implement(3, "2"));
    EXPECT_FALSE(hasNegativeCapacitor(result.circuit)) << topology(result.circuit);
    EXPECT_FALSE(result.message);
    EXPECT_EQ(topology(result.circuit),
              "R 1 2|L 2 3|C 3 4|L 4 0|C 4 0|C 4 5|C 5 0|L 5 6|L 6 0|C 6 0|R 6 0");
    EXPECT_DOUBLE_EQ(loadOf(result), 12.5);
    expectEquivalent(result, 2);
}

TEST_F(BandpassTransform, TwoOnTheFirstSectionLeavesANegativeCapacitorAndSaysSo) {
    // K = 2 on section 1 leaves a negative capacitor. The result says so with
    // negativeNumbersMessage, yet it is still the exact equivalent scaled by 1/2.
    const auto result = ladder(case_, implement(1, "2"));
    EXPECT_TRUE(hasNegativeCapacitor(result.circuit));
    EXPECT_EQ(result.message, std::string(negativeNumbersMessage));
    expectEquivalent(result, 2);
}

TEST_F(BandpassTransform, HalfOnTheLastSeriesSectionBeforeTheLoadKeepsItsNegativeCapacitor) {
    // Swaps the placement so that section 4, the series one next to the load, can be transformed.
    case_.dual1 = 1;  // shunt, series, shunt, series
    plain_ = ladder(case_);
    const auto result = ladder(case_, implement(4, "0.5"));
    EXPECT_TRUE(hasNegativeCapacitor(result.circuit));
    EXPECT_EQ(result.message, std::string(negativeNumbersMessage));
    expectEquivalent(result, 0.5);
}

TEST_F(BandpassTransform, EarlierTransformKeepsItsFactorWhenAnotherSectionIsImplemented) {
    const auto first = ladder(case_, implement(1, "0.5"));
    // Passing the first result's state keeps section 1's factor while section 3 is added, so the
    // factors multiply to 0.5 · 3 = 1.5.
    const auto both = ladder(case_, implement(3, "3", first.state));
    EXPECT_EQ(both.state.transformed[1], 1);
    EXPECT_EQ(both.state.transformed[3], 1);
    EXPECT_EQ(both.state.kvalue[1], 0.5);
    EXPECT_FALSE(hasNegativeCapacitor(both.circuit)) << topology(both.circuit);
    expectEquivalent(both, 1.5);
}

TEST_F(BandpassTransform, ReversingReturnsTheLadderAndReportOfBefore) {
    const auto implemented = ladder(case_, implement(3, "2"));
    TransformState reverse = implemented.state;
    // alt = 0 on the same section undoes it: both the netlist and the report match the plain
    // ladder exactly.
    reverse.alt = 0;
    const auto reversed = ladder(case_, reverse);
    EXPECT_EQ(reversed.defaultNet, plain_.defaultNet);
    EXPECT_EQ(reversed.report, plain_.report);
}

TEST_F(BandpassTransform, ShuntSectionsAreNeverTransformed) {
    // Section 2 is a shunt section, so the request changes nothing.
    const auto result = ladder(case_, implement(2, "0.5"));
    EXPECT_EQ(result.defaultNet, plain_.defaultNet);
}

// ---- The file step ----

TEST(RunButterandtcheb, WritesDefaultNetFromTheWorkingFiles) {
    TempFolder temp;
    const quarnel::core::workfiles::WorkFolder folder(temp.path());
    const auto inputs = quarnel::test::ladderInputs({TC, BS, 3, 50, 75, 0});
    quarnel::core::workfiles::writeDesignFile(folder, inputs.design);
    const auto handoffName = quarnel::core::workfiles::passiveHandoffName;
    // The handoff is written in the file format runButterandtcheb reads back.
    folder.writeLines(handoffName, quarnel::core::workfiles::formatPassiveHandoff(inputs.handoff));

    const auto result = runButterandtcheb(folder, {}, {});
    ASSERT_FALSE(result.failure);
    EXPECT_EQ(folder.readLines("default.net"), result.defaultNet);
    // The file's comment joins the family text "TCHEBYSCHEFF TYPE I" and the band with no space.
    EXPECT_EQ(result.defaultNet.front(), "; PASSIVE TCHEBYSCHEFF TYPE IBANDSTOP ");

    std::filesystem::remove(folder.resolve(handoffName));
    // DEFAULT.NET is removed before the second run, so the check at 546 shows that the failing run
    // wrote nothing.
    std::filesystem::remove(folder.resolve("DEFAULT.NET"));
    EXPECT_EQ(runButterandtcheb(folder, {}, {}).failure, std::string("Cannot read tfile1"));
    EXPECT_FALSE(folder.exists("DEFAULT.NET"));
}

// Inputs the ladder cannot be made from: a message, and no DEFAULT.NET (which once came out
// full of NaN).
TEST(RunButterandtcheb, RefusesLaddersItCannotComputeAndWritesNothing) {
    struct Case {
        const char* what;
        PassiveCase ladderCase;
        quarnel::core::Kind kind;
        std::string failure;
    };
    // A zero source against a load of 1E+300 gives element values that are not finite, and the
    // step refuses them by name.
    const std::string terminations =
        "The ladder cannot be computed for these terminations: its element values are not "
        "finite numbers. Check the source and load resistances.";
    // clang-format off
    const std::vector<Case> cases = {
        {"zero source, load 1E+300",     {BW, LP, 3, 0, 1e300, 0}, quarnel::core::Kind::Passive, terminations},
        {"zero source, load 1E+300, TC", {TC, HP, 4, 0, 1e300, 1}, quarnel::core::Kind::Passive, terminations},
        {"digital design",               {BW, LP, 3, 50, 50, 0},   quarnel::core::Kind::Digital,
         "A passive ladder is made from analog designs only."},
    };
    // clang-format on
    for (const auto& c : cases) {
        TempFolder temp;
        const quarnel::core::workfiles::WorkFolder folder(temp.path());
        auto inputs = quarnel::test::ladderInputs(c.ladderCase);
        // Only the kind is overridden, so the digital case is refused for its kind alone.
        inputs.design.kind = c.kind;
        quarnel::core::workfiles::writeDesignFile(folder, inputs.design);
        folder.writeLines(quarnel::core::workfiles::passiveHandoffName,
                          quarnel::core::workfiles::formatPassiveHandoff(inputs.handoff));
        const auto result = runButterandtcheb(folder, {}, {});
        // value_or("computed") turns an unexpected success into a readable mismatch.
        EXPECT_EQ(result.failure.value_or("computed"), c.failure) << c.what;
        EXPECT_FALSE(folder.exists("DEFAULT.NET")) << c.what;
    }
}

}  // namespace
