/*
 * Checks that designImageFilter turns an ImageSpec into LC ladder arms and a circuit. The spec
 * carries the band, the first branch, the constant-k count, the m-derived notches, the cutoffs and
 * the termination. Each circuit is solved by nodal analysis at its load to confirm passband levels
 * and notch depths. checkImageSpec is checked for its messages and their order, and for which
 * field the focus points to. runImageFilter writes DEFAULT.NET only when that check passes.
 * imageCircuitFileText is compared line by line with a SPICE-style circuit file, and
 * saveImageCircuitFile with the name it writes.
 */
#include "core/synthesis/image/image_parameter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "core/common/text_lines.h"
#include "core/synthesis/netlist.h"
#include "support/temp_folder.h"
#include "core/synthesis/active/nodal_analysis.h"

namespace {

using namespace quarnel::core;
using namespace quarnel::core::synthesis;
using namespace quarnel::core::synthesis::image;

// A five-decimal value of 2π that turns hertz into radians per second for both the expected values
// and nodalGain.
constexpr double twoPi = 6.28318;

// mt is set to the number of notches, and the notches are copied into s.notches, whose size must
// hold them all.
ImageSpec spec(Band band, FirstBranch first, int kt, std::vector<double> notches, double f1,
               double f2 = 0, double r = 50) {
    ImageSpec s;
    s.band = band;
    s.firstBranch = first;
    s.kt = kt;
    s.mt = static_cast<double>(notches.size());
    s.f1 = f1;
    s.f2 = f2;
    s.ro = r;
    for (std::size_t i = 0; i < notches.size(); ++i)
        s.notches[i] = notches[i];
    return s;
}

double gainDb(const ImageDesign& d, double hz) {
    // The last element is the load, from the final node to ground, so its first node is where the
    // output is measured.
    const int load = static_cast<int>(d.circuit.elements.back().nodes[0].number);
    return 20 * std::log10(std::abs(quarnel::test::nodalGain(d.circuit.elements, load, twoPi * hz)));
}

// The textbook lowpass of two constant-k sections between m = 0.6 half sections: the series
// arms of adjacent sections merge to 0.8 L, 1.0 L, 0.8 L.
TEST(ImageParameterLadder, LowpassShuntChainHasTheMergedHalfSections) {
    const auto d = designImageFilter(spec(Band::Lowpass, FirstBranch::Shunt, 2, {}, 1000), {});
    ASSERT_TRUE(d.check.ok());
    // For fc = 1000 Hz and 50 Ω: l = 100/6283.18 ≈ 15.9 mH and c = 2/314159 ≈ 6.37 µF.
    const double w = twoPi * 1000, l = 2 * 50 / w, c = 2 / (w * 50);
    struct Expected {
        ImageBranch kind;
        double l, c;
    };
    // clang-format off
    const Expected expected[] = {
        {ImageBranch::ShuntSeriesLC, (1 - 0.36) * l / 1.2, 0.3 * c},
        {ImageBranch::SeriesL,       0.8 * l,              0},
        {ImageBranch::ShuntC,        0,                    c},
        {ImageBranch::SeriesL,       1.0 * l,              0},
        {ImageBranch::ShuntC,        0,                    c},
        {ImageBranch::SeriesL,       0.8 * l,              0},
        {ImageBranch::ShuntSeriesLC, (1 - 0.36) * l / 1.2, 0.3 * c},
    };
    // clang-format on
    ASSERT_EQ(d.arms.size(), std::size(expected));
    for (std::size_t i = 0; i < d.arms.size(); ++i) {
        EXPECT_EQ(d.arms[i].kind, expected[i].kind) << "arm " << i;
        EXPECT_NEAR(d.arms[i].l, expected[i].l, 1e-12) << "arm " << i;
        EXPECT_NEAR(d.arms[i].c, expected[i].c, 1e-15) << "arm " << i;
    }
    EXPECT_EQ(d.circuit.comment, ";LOWPASS CONSTANT-K FILTER");
    // Flat (equal terminations: -6.02 dB) to 0.9 fc, the m = 0.6 notch at fc/0.8.
    for (double f : {10.0, 500.0, 900.0}) EXPECT_NEAR(gainDb(d, f), -6.0206, 0.05) << f;
    // The m = 0.6 notch falls at 1000/√(1 − 0.36) = 1250 Hz, while 1200 Hz is still far from it.
    EXPECT_LT(gainDb(d, 1250), -150);
    EXPECT_GT(gainDb(d, 1200), -70);
}

// Notches placed by the m-derived sections land where they were typed, in every band; the
// mirrored notch of a bandpass or bandstop section (fl·fh/f) comes with it.
TEST(ImageParameterLadder, TypedNotchesAreZerosOfTransmission) {
    struct Case {
        Band band;
        FirstBranch first;
        std::vector<double> notches;
        double f1, f2;
    };
    // clang-format off
    const Case cases[] = {
        {Band::Lowpass,  FirstBranch::Shunt,  {1100, 1600},  1000, 0},
        {Band::Lowpass,  FirstBranch::Series, {1400},        1000, 0},
        {Band::Highpass, FirstBranch::Shunt,  {700, 900},    1000, 0},
        {Band::Highpass, FirstBranch::Series, {850},         1000, 0},
        {Band::Bandpass, FirstBranch::Shunt,  {800, 2600},   1000, 2000},
        {Band::Bandpass, FirstBranch::Series, {700},         1000, 2000},
        {Band::Bandstop, FirstBranch::Shunt,  {1200, 1800},  1000, 2000},
        {Band::Bandstop, FirstBranch::Series, {1300},        1000, 2000},
    };
    // clang-format on
    for (const auto& c : cases) {
        // kt = 1, so each design has one constant-k section plus one m-derived section for each
        // notch.
        const auto d = designImageFilter(spec(c.band, c.first, 1, c.notches, c.f1, c.f2), {});
        ASSERT_TRUE(d.check.ok());
        for (double f : c.notches) {
            std::vector<double> zeros{f};
            // For the two-edge bands the mirror f1·f2/f is also a zero; for example 800 Hz between
            // 1000 and 2000 Hz mirrors to 2500 Hz.
            if (hasTwoEdges(c.band)) zeros.push_back(c.f1 * c.f2 / f);
            for (double z : zeros) {
                EXPECT_LT(gainDb(d, z), -120) << toCode(c.band) << " notch " << f << " at " << z;
                // 1% away the gain rises by more than 30 dB, so each point is a sharp zero and not
                // just a deep stopband.
                EXPECT_GT(gainDb(d, z * 1.01), gainDb(d, z) + 30) << toCode(c.band) << " " << z;
            }
        }
    }
}

// Every band and first-branch choice lays its arms out in the order of the classical tables;
// "Series" designs begin and end with series arms, and lowpass and highpass "Series" designs
// need no joining resistors (none of their shunt arms has an inner node).
TEST(ImageParameterLadder, ArmOrderPerBandAndChoice) {
    using B = ImageBranch;
    struct Case {
        Band band;
        FirstBranch first;
        std::vector<B> kinds;  // input, K section, M section, output
        int joiners;
    };
    // clang-format off
    const Case cases[] = {
        {Band::Lowpass,  FirstBranch::Shunt,  {B::ShuntSeriesLC, B::SeriesL, B::ShuntC, B::SeriesL, B::ShuntSeriesLC, B::SeriesL, B::ShuntSeriesLC}, 3},
        {Band::Lowpass,  FirstBranch::Series, {B::SeriesTank, B::ShuntC, B::SeriesL, B::ShuntC, B::SeriesTank, B::ShuntC, B::SeriesTank}, 0},
        {Band::Highpass, FirstBranch::Shunt,  {B::ShuntSeriesLC, B::SeriesC, B::ShuntL, B::SeriesC, B::ShuntSeriesLC, B::SeriesC, B::ShuntSeriesLC}, 3},
        {Band::Highpass, FirstBranch::Series, {B::SeriesTank, B::ShuntL, B::SeriesC, B::ShuntL, B::SeriesTank, B::ShuntL, B::SeriesTank}, 0},
        {Band::Bandpass, FirstBranch::Shunt,  {B::FourElementShunt, B::SeriesResonator, B::ShuntTank, B::SeriesResonator, B::FourElementShunt, B::SeriesResonator, B::FourElementShunt}, 3},
        {Band::Bandpass, FirstBranch::Series, {B::FourElementSeries, B::ShuntTank, B::SeriesResonator, B::ShuntTank, B::FourElementSeries, B::ShuntTank, B::FourElementSeries}, 0},
        {Band::Bandstop, FirstBranch::Shunt,  {B::FourElementShunt, B::SeriesTank, B::ShuntSeriesLC, B::SeriesTank, B::FourElementShunt, B::SeriesTank, B::FourElementShunt}, 4},
        {Band::Bandstop, FirstBranch::Series, {B::FourElementSeries, B::ShuntSeriesLC, B::SeriesTank, B::ShuntSeriesLC, B::FourElementSeries, B::ShuntSeriesLC, B::FourElementSeries}, 3},
    };
    // clang-format on
    for (const auto& c : cases) {
        // Each notch is placed in that band's stopband: above fc, below fc, above fh, or between
        // the edges.
        const double notch = c.band == Band::Lowpass    ? 1500
                             : c.band == Band::Highpass ? 600
                             : c.band == Band::Bandpass ? 3000
                                                        : 1500;
        const auto d = designImageFilter(spec(c.band, c.first, 1, {notch}, 1000, 2000), {});
        ASSERT_TRUE(d.check.ok());
        std::vector<B> kinds;
        for (const auto& a : d.arms) kinds.push_back(a.kind);
        EXPECT_EQ(kinds, c.kinds) << toCode(c.band) << " " << static_cast<int>(c.first);
        const auto& e = d.circuit.elements;
        int joiners = 0;
        // The first and last elements, source and load, are excluded, so only the joining
        // resistors are counted.
        for (std::size_t i = 1; i + 1 < e.size(); ++i)
            if (e[i].kind == ElementKind::Resistor) ++joiners;
        EXPECT_EQ(joiners, c.joiners) << toCode(c.band) << " " << static_cast<int>(c.first);
        if (c.first == FirstBranch::Series) {
            // The records after the source and before the load are those of series arms.
            EXPECT_NE(e[1].nodes[1], groundNode);
            EXPECT_NE(e[e.size() - 2].nodes[1], groundNode);
        }
        // Source 1-2, load from the last node to ground, every L and C value positive.
        EXPECT_EQ(e.front().nodes, (std::vector<NetNode>{NetNode::literalNode(1),
                                                         NetNode::literalNode(2)}));
        EXPECT_EQ(e.back().nodes[1], groundNode);
        // Resistors count too, so the joining resistors must also be positive.
        for (const auto& el : e) EXPECT_GT(el.value, 0);
    }
}

// The checks in their order, the first failing count, frequency or resistance ending the run,
// every notch examined with the focus on the last failing one.
TEST(ImageParameterCheck, MessagesAndFocus) {
    using F = ImageField;
    struct Case {
        const char* what;
        ImageSpec spec;
        std::vector<ImageMessage> messages;
    };
    // kt and mt are overridden as doubles, so fractional and negative counts reach the check.
    const auto lp = [](double kt, double mt, std::vector<double> notches, double fc = 1000,
                       double r = 50) {
        auto s = spec(Band::Lowpass, FirstBranch::Shunt, 1, notches, fc, 0, r);
        s.kt = kt;
        s.mt = mt;
        return s;
    };
    // The trailing spaces are part of the message text.
    const char* stopbands = "Notch Frequency Must Be In One Of The Stopbands ";
    // clang-format off
    const Case cases[] = {
        {"no sections",         lp(0, 0, {}),               {{"Incorrect Number of Constant-K Sections", F::KSections}}},
        {"21 sections",         lp(21, 0, {}),              {{"Incorrect Number of Constant-K Sections", F::KSections}}},
        {"2.5 sections",        lp(2.5, 0, {}),             {{"Incorrect Number of Constant-K Sections", F::KSections}}},
        {"6 m-derived",         lp(2, 6, {}),               {{"Incorrect Number of M-Derived Sections", F::MSections}}},
        {"-1 m-derived",        lp(2, -1, {}),              {{"Incorrect Number of M-Derived Sections", F::MSections}}},
        {"zero cutoff",         lp(2, 0, {}, 0),            {{"Cutoff Frequency Cannot Be Zero Or Less", F::Frequency1}}},
        {"zero resistance",     lp(2, 0, {}, 1000, 0),      {{"Terminating Resistance Must Be Greater Than Zero", F::Resistance}}},
        {"notch at cutoff",     lp(2, 1, {1000}),           {{"Error in data entry", F::Notch, 1}}},
        {"notch in passband",   lp(2, 2, {1500, 900}),      {{"Notch Frequency Must Be Greater Than The Cutoff Frequency ", F::Notch, 2}}},
        {"two bad notches",     lp(2, 3, {800, 1000, 1500}),
                                {{"Notch Frequency Must Be Greater Than The Cutoff Frequency ", F::Notch, 1},
                                 {"Error in data entry", F::Notch, 2}}},
        {"mt 0 reads no notch", lp(2, 0, {-5, 0, 3}),       {}},
        {"highpass notch above",spec(Band::Highpass, FirstBranch::Shunt, 1, {1200}, 1000),
                                {{"Notch Frequency Must Be Less Than The Cutoff Frequency ", F::Notch, 1}}},
        {"highpass notch at 0", spec(Band::Highpass, FirstBranch::Shunt, 1, {0}, 1000),
                                {{"Error in data entry", F::Notch, 1}}},
        {"bandpass fl 0",       spec(Band::Bandpass, FirstBranch::Shunt, 1, {}, 0, 2000),
                                {{"Low Frequency Cutoff Cannot Be Zero Or Less", F::Frequency1}}},
        {"bandpass fh = fl",    spec(Band::Bandpass, FirstBranch::Shunt, 1, {}, 1000, 1000),
                                {{"High Frequency Cutoff Must Be Greater Than Low Frequency Cutoff", F::Frequency2}}},
        {"bandpass notch at fl",spec(Band::Bandpass, FirstBranch::Shunt, 1, {1000}, 1000, 2000),
                                {{"Error in data entry", F::Notch, 1}}},
        {"bandpass notch at fh",spec(Band::Bandpass, FirstBranch::Series, 1, {500, 2000}, 1000, 2000),
                                {{"Error in data entry", F::Notch, 2}}},
        {"bandpass in passband",spec(Band::Bandpass, FirstBranch::Shunt, 1, {1500}, 1000, 2000),
                                {{stopbands, F::Notch, 1}}},
        {"bandstop outside",    spec(Band::Bandstop, FirstBranch::Shunt, 1, {1500, 2100}, 1000, 2000),
                                {{"Notch Frequency Must Be Between Lower and Upper Cutoff Frequencies ", F::Notch, 2}}},
        {"bandstop at fh",      spec(Band::Bandstop, FirstBranch::Shunt, 1, {2000}, 1000, 2000),
                                {{"Error in data entry", F::Notch, 1}}},
    };
    // clang-format on
    for (const auto& c : cases) {
        // With mt = 0 the notch entries are not read at all, so −5, 0 and 3 raise no message.
        const auto check = checkImageSpec(c.spec);
        EXPECT_EQ(check.messages, c.messages) << c.what;
        if (!c.messages.empty()) {
            // The focus is the last message, and a failed check leaves the notch list empty.
            EXPECT_EQ(check.focus(), c.messages.back()) << c.what;
            EXPECT_TRUE(check.notches.empty()) << c.what;
        }
    }
}

// The notch at the exact centre of a bandstop filter maps to an infinite lowpass notch: the
// limit m = 1 makes its section a constant-k one, whose arms resonate at the centre.
TEST(ImageParameterCheck, BandstopNotchAtTheCentreIsAConstantKSection) {
    // The geometric centre of 1000 and 4000 Hz is 2000 Hz.
    const double centre = std::sqrt(1000.0 * 4000.0);
    const auto d =
        designImageFilter(spec(Band::Bandstop, FirstBranch::Shunt, 1, {centre}, 1000, 4000), {});
    ASSERT_TRUE(d.check.ok());
    ASSERT_EQ(d.check.notches.size(), 1u);
    // The check reports an infinite lowpass equivalent and m = 1 for this notch.
    EXPECT_TRUE(std::isinf(d.check.notches[0].lowpassEquivalent));
    EXPECT_EQ(d.check.notches[0].m, 1);
    // Index 4 would be a FourElementShunt for other bandstop notches; here it is the constant-k
    // ShuntSeriesLC arm.
    EXPECT_EQ(d.arms[4].kind, ImageBranch::ShuntSeriesLC);
    EXPECT_EQ(d.notes.size(), 1u);
    // Every element value stays finite and positive even though the lowpass equivalent is
    // infinite.
    for (const auto& e : d.circuit.elements) EXPECT_TRUE(std::isfinite(e.value) && e.value > 0);
    EXPECT_LT(gainDb(d, centre), -120);
}

TEST(ImageParameterFiles, DefaultNetIsWrittenOnlyByAPassingRun) {
    TempFolder temp;
    workfiles::WorkFolder folder(temp.path());
    // A marker file shows whether a refused run leaves DEFAULT.NET alone.
    folder.writeLines("DEFAULT.NET", {";EARLIER"});
    const auto refused =
        runImageFilter(folder, spec(Band::Lowpass, FirstBranch::Shunt, 1, {900}, 1000), {});
    EXPECT_FALSE(refused.check.ok());
    EXPECT_EQ(*folder.readLines("DEFAULT.NET"), std::vector<std::string>{";EARLIER"});

    // A passing run replaces the marker with the circuit's netlist lines.
    const auto d = runImageFilter(folder, spec(Band::Highpass, FirstBranch::Series, 1, {}, 1000), {});
    ASSERT_TRUE(d.check.ok());
    EXPECT_EQ(*folder.readLines("DEFAULT.NET"), defaultNetLines(d.circuit));
    EXPECT_EQ(d.circuit.comment, ";HIGHPASS CONSTANT-K FILTER");
}

// The circuit file of a one-section lowpass, line by line: 100-point sweep to 2F, a 1E+10 ohm
// resistor across each capacitor, 0.001 ohm in series with each inductor through new nodes
// above the load node, CR LF line ends.
TEST(ImageParameterFiles, CircuitFileText) {
    const auto s = spec(Band::Lowpass, FirstBranch::Series, 1, {}, 1000);
    const auto d = designImageFilter(s, {});
    // Lines are compared after splitting, so the CR LF ends are checked separately below.
    const auto lines = splitLines(imageCircuitFileText(s, d));
    const std::vector<std::string> expected{
        "*  PASSIVE   LOWPASS   ORDER=  7",
        ".WIDTH OUT=80",
        ".AC LIN  100  20  2000",
        "VIN 1 0 AC 1",
        "R1  1  2  50",
        "L1  2  6  .004774652",
        "R2  6  3  0.001",
        "C1  2  3  3.395308E-06",
        "R3  2  3  10000000000",
        "C2  3  0  5.092963E-06",
        "R4  3  0  10000000000",
        "L2  3  7  .01591551",
        "R5  7  4  0.001",
        "C3  4  0  5.092963E-06",
        "R6  4  0  10000000000",
        "L3  4  8  .004774652",
        "R7  8  5  0.001",
        "C4  4  5  3.395308E-06",
        "R8  4  5  10000000000",
        "R9  5  0  50",
        ".PRINT AC VM( 5)",
        ".PROBE VM( 5)",
        ".END",
    };
    EXPECT_EQ(lines, expected);
    // Each line, including .END, ends in CR LF.
    EXPECT_NE(imageCircuitFileText(s, d).find(".END\r\n"), std::string::npos);

    TempFolder temp;
    // The stem "lp" gets the .CIR extension added.
    const auto path = saveImageCircuitFile(temp.path() / "lp", s, d);
    EXPECT_EQ(path.filename(), "lp.CIR");
    EXPECT_TRUE(std::filesystem::exists(path));
}

}  // namespace
