// Circuit files of the workbench turned into netsym cards.
#include "core/symbolic/pspice_conversion.h"
#include "support/print_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace quarnel::core::symbolic {
namespace {

// The conversion of a circuit file with a title line and the given cards.
PspiceConversion convertCards(const std::string& cards) {
    return convertPspiceNetlist("* title\n" + cards);
}

// A third-order passive ladder as the results window saves it: numbers in number text form
// (leading blank, hence double blanks), bleed resistors across capacitors, an inductor with
// its series link resistor on a node of its own.
constexpr const char* kPassiveLadder =
    "* PASSIVE  LOWPASS  BUTTERWORTH ORDER= 3\r\n"
    ".WIDTH OUT=80\r\n"
    ".AC LIN  1000  20  2000\r\n"
    "VIN 1 0 AC 1\r\n"
    "R1 1 2  50\r\n"
    "C1 2 0  1E-06\r\n"
    "R2 2 0  10000000000\r\n"
    "L1 2 5  .001\r\n"
    "R3 5 3  .00001\r\n"
    "C2 3 0  1E-06\r\n"
    "R4 3 0  10000000000\r\n"
    "R5 3 0  50\r\n"
    ".PRINT AC VM(3)\r\n"
    ".PROBE VM(3)\r\n"
    ".END\r\n";

TEST(ConvertPspiceNetlist, PassiveLadderBecomesCardsWithTheLinkAbsorbed) {
    const PspiceConversion c = convertPspiceNetlist(kPassiveLadder);
    EXPECT_TRUE(c.cardsProduced);
    EXPECT_EQ(c.cardText,
              "\nR1 1 2 50"
              "\nC1 2 0 1E-06"
              "\nL1 2 3 .001"
              "\nC2 3 0 1E-06"
              "\nR5 3 0 50"
              "\nI          1"
              "\nO          3"
              "\nF  20   2000  0   1.258925412"
              "\nEND");
    EXPECT_EQ(c.zeroOhmEntries, (std::vector<std::string>{" R3"}));
    EXPECT_FALSE(c.hasAmplifier);
    EXPECT_EQ(c.outputNode, "3");
    EXPECT_EQ(c.fstart, "20");
    EXPECT_EQ(c.fend, "2000");
}

TEST(ConvertPspiceNetlist, AmplifierBecomesAnOpAmpCard) {
    // EAMP name, output, reference, non-inverting, inverting, gain.
    const PspiceConversion c = convertPspiceNetlist(
        "* ACTIVE LOWPASS\n.ac lin 1000 40 4000\nr1 1 2 1000\nc1 2 4 1e-08\n"
        "eamp1 4 0 0 3 1000000\nr2 2 3 1000\n.probe vm(4)\n.end\n");
    EXPECT_EQ(c.cardText,
              "\nR1 1 2 1000\nC1 2 4 1E-08\nA1 3 0 4 0\nR2 2 3 1000"
              "\nI          1\nO          4\nF  40   4000  0   1.258925412\nEND");
    EXPECT_TRUE(c.hasAmplifier);
    EXPECT_TRUE(c.zeroOhmEntries.empty());
}

using quarnel::test::PrintTo;

struct LinkCase {
    const char* name;
    const char* text;
    const char* cards;  // the card lines before the I, O, F and END cards
    std::vector<std::string> entries;
};

class LinkResistor : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkResistor, IsListedAndAbsorbedOnlyBehindANonResistor) {
    const PspiceConversion c = convertCards(GetParam().text);
    EXPECT_EQ(c.cardText.substr(0, c.cardText.find("\nI          1")), GetParam().cards);
    EXPECT_EQ(c.zeroOhmEntries, GetParam().entries);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Lines, LinkResistor, ::testing::Values(
    LinkCase{"AfterCapacitor",      "C3 4 7 1E-9\nR9 7 8 0.001\n",  "\nC3 4 8 1E-9",             {" R9"}},
    LinkCase{"AfterResistor",       "R2 4 7 100\nR9 7 8 0.001\n",   "\nR2 4 7 100\nR9 7 8 0.001", {" R9"}},
    LinkCase{"NotInSeries",         "C3 4 7 1E-9\nR9 6 8 0.001\n",  "\nC3 4 7 1E-9\nR9 6 8 0.001", {" R9"}},
    LinkCase{"JustBelowLimit",      "L1 1 2 1\nR2 2 3 0.0599\n",    "\nL1 1 3 1",                {" R2"}},
    LinkCase{"AtLimit",             "L1 1 2 1\nR2 2 3 0.06\n",      "\nL1 1 2 1\nR2 2 3 0.06",  {}},
    // A comment line is not read: the link follows the card before it, here not in series.
    LinkCase{"AfterComment",        "C0 5 0 1\n* 1 7 0\nR9 7 8 0.001\nC1 8 0 1\n", "\nC0 5 0 1\nR9 7 8 0.001\nC1 8 0 1", {" R9"}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(ConvertPspiceNetlist, NothingButDroppedLinesMakesNoCards) {
    const PspiceConversion c =
        convertPspiceNetlist("* title\n.WIDTH OUT=80\nVIN 1 0 AC 1\n.PRINT AC VM(2)\n.END\n");
    EXPECT_FALSE(c.cardsProduced);
    EXPECT_EQ(c.cardText, "");
}

// netsym gets only what the circuit reader accepts: never the title, a refused card or
// anything after .END.
TEST(ConvertPspiceNetlist, OnlyCardsTheCircuitReaderAcceptsAreConverted) {
    const PspiceConversion c = convertPspiceNetlist(
        "R7 1 2 3\nR1 1 2 1000\nC1 2 0 1E-08\n.AC DEC 10 1 1K\n.PROBE VM(2)\n.END\nR8 4 5 6\n"
        ".control\n");
    ASSERT_FALSE(c.error) << *c.error;
    EXPECT_EQ(c.cardText.substr(0, c.cardText.find("\nI")), "\nR1 1 2 1000\nC1 2 0 1E-08");

    for (const char* bad : {"* t\nR1 1 2 1000\n.include /etc/passwd\n",
                            "* t\nR1 1 2 1000\nshell touch x\n", "* t\nR1 1 2>x 1000\n",
                            "* t\nR1 1 2 0\n"}) {
        const PspiceConversion refused = convertPspiceNetlist(bad);
        ASSERT_TRUE(refused.error) << bad;
        EXPECT_EQ(refused.error->rfind("Line ", 0), 0u) << *refused.error;
        EXPECT_FALSE(refused.cardsProduced);
        EXPECT_EQ(refused.cardText, "");
    }
}

// The sweep comes from the .AC card and the output from .PROBE alone: a node named LINE is a
// node, and "LIN" inside a .PROBE (found by the deck fuzzer) is no sweep.
TEST(ConvertPspiceNetlist, SweepAndOutputComeFromTheirOwnCards) {
    const PspiceConversion c = convertPspiceNetlist(
        "* t\nR1 1 LINE 1000\nC1 LINE 0 1E-08\n.AC LIN 100 20 2000\n.PROBE VM( 9 LIN)\n.END\n");
    ASSERT_FALSE(c.error) << *c.error;
    EXPECT_EQ(c.cardText.substr(0, c.cardText.find("\nI")), "\nR1 1 LINE 1000\nC1 LINE 0 1E-08");
    EXPECT_EQ(c.fstart, "20");
    EXPECT_EQ(c.fend, "2000");
    EXPECT_NE(c.cardText.find("\nF  20   2000  0"), std::string::npos) << c.cardText;
}

TEST(ConvertPspiceNetlist, RunsOfBlanksShrinkToOne) {
    const PspiceConversion c = convertCards("R1      1   2  100\n");
    EXPECT_EQ(c.cardText.substr(0, c.cardText.find("\nI")), "\nR1 1 2 100");
}

TEST(ConvertPspiceNetlist, ZeroOhmListHoldsAtMost41Names) {
    std::string text;
    for (int k = 1; k <= 45; ++k)
        text += "R" + std::to_string(k) + " 1 0 0.001\n";
    EXPECT_EQ(convertCards(text).zeroOhmEntries.size(), 41u);
}

}  // namespace
}  // namespace quarnel::core::symbolic

namespace quarnel::core::symbolic {
namespace {

// Leakage resistors across capacitors are dropped by their value, however it is written;
// resistors below the threshold stay.
struct LeakageCase {
    const char* line;
    bool dropped;
};

class LeakageResistor : public ::testing::TestWithParam<LeakageCase> {};

TEST_P(LeakageResistor, IsDroppedByValueNotBySpelling) {
    const PspiceConversion c =
        convertCards(std::string("C1 2 0 1E-08\n") + GetParam().line + "\n.PROBE VM(2)\n");
    const bool kept =
        c.cardText.find("\n" + std::string(GetParam().line).substr(0, 3)) != std::string::npos;
    EXPECT_EQ(!kept, GetParam().dropped) << c.cardText;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Values, LeakageResistor, ::testing::Values(
    LeakageCase{"R4  2  0  1E+10",        true},   // as the workbench's circuit writer spells it
    LeakageCase{"R4 2 0 10000000000",     true},
    LeakageCase{"R4 2 0 1e10",            true},
    LeakageCase{"R4\t2\t0\t1E+10",        true},
    LeakageCase{"R4 2 0 10G",             true},
    LeakageCase{"R4 2 0 1000MEG",         true},
    LeakageCase{"R4 2 0 1E+09",           true},
    LeakageCase{"R4 2 0 9.9E+08",         false},
    LeakageCase{"R4 2 0 100MEG",          false},
    LeakageCase{"R4 2 0 10000",           false},
    LeakageCase{"C4 2 0 1E+10",           false}),  // only resistors are leakage paths
    [](const auto& info) { return "Row" + std::to_string(info.index); });
// clang-format on

TEST(ConvertPspiceNetlist, WorkbenchActiveStageKeepsOnlyItsOwnElements) {
    // One multiple-feedback stage as the circuit writer saves it: the two 1E+10 resistors
    // across the capacitors would otherwise appear in every term.
    const PspiceConversion c = convertPspiceNetlist(
        "* ACTIVE LOWPASS  BUTTERWORTH ORDER= 2\n.WIDTH OUT=80\n.AC LIN  1000  20  2000\n"
        "VIN 1 0 AC 1\nR1  1  2  295021.8\nR2  2  4  295021.8\nR3  2  3  8585.905\n"
        "C1  2  0  1E-08\nR4  2  0  1E+10\nC2  3  4  1E-09\nR5  3  4  1E+10\n"
        "EAMP1  4  0  0  3  1000000\n.PRINT AC VM( 4 )\n.PROBE VM( 4 )\n.END\n");
    EXPECT_EQ(c.cardText,
              "\nR1 1 2 295021.8\nR2 2 4 295021.8\nR3 2 3 8585.905\nC1 2 0 1E-08"
              "\nC2 3 4 1E-09\nA1 3 0 4 0\nI          1\nO           4 "
              "\nF  20   2000  0   1.258925412\nEND");
}

struct SweepLineCase {
    const char* line;
    const char* fstart;
    const char* fend;
};

class AcLine : public ::testing::TestWithParam<SweepLineCase> {};

TEST_P(AcLine, FieldsAreSeparatedByAnyBlanks) {
    const PspiceConversion c = convertCards(std::string(GetParam().line) + "\nR1 1 2 5\n");
    EXPECT_EQ(c.fstart, GetParam().fstart);
    EXPECT_EQ(c.fend, GetParam().fend);
    EXPECT_NE(c.cardText.find(std::string("\nF  ") + GetParam().fstart + "   " + GetParam().fend +
                              "  0   1.258925412"),
              std::string::npos);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Lines, AcLine, ::testing::Values(
    SweepLineCase{".AC LIN  1000  20  2000",       "20", "2000"},
    SweepLineCase{".AC\tLIN\t1000\t20\t2000",      "20", "2000"},
    SweepLineCase{".ac lin 1000\t \t20 \t 2000\t", "20", "2000"},
    SweepLineCase{"  .AC LIN 100 1E3 1E5",         "1E3", "1E5"},
    SweepLineCase{".AC          LIN   10   5   50", "5", "50"}));
// clang-format on

TEST(SpiceValue, ReadsScaleSuffixes) {
    // clang-format off
    const std::vector<std::pair<const char*, double>> cases{
        {"1E+10", 1e10}, {"10000000000", 1e10}, {"10G", 1e10}, {"2.2MEG", 2.2e6},
        {"2.2meg", 2.2e6}, {"4.7K", 4.7e3}, {"1KOHM", 1e3}, {"1M", 1e-3}, {"3U", 3e-6},
        {"4.7n", 4.7e-9}, {"22P", 22e-12}, {"1F", 1e-15}, {"1T", 1e12}, {".00001", 1e-5},
        {"-2D3", -2e3}, {"1E", 1}, {"", 0}, {"X", 0}};
    // clang-format on
    for (const auto& [text, value] : cases)
        EXPECT_DOUBLE_EQ(spiceValue(text), value) << text;
}

}  // namespace
}  // namespace quarnel::core::symbolic
