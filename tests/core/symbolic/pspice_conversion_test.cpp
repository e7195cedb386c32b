// Circuit files of the workbench turned into netsym cards.
#include "core/symbolic/pspice_conversion.h"

#include <gtest/gtest.h>

namespace quarnel::core::symbolic {
namespace {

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

struct LinkCase {
    const char* name;
    const char* text;
    const char* cards;  // the card lines before the I, O, F and END cards
    std::vector<std::string> entries;
};

class LinkResistor : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkResistor, IsListedAndAbsorbedOnlyBehindANonResistor) {
    const PspiceConversion c = convertPspiceNetlist(GetParam().text);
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
    LinkCase{"ZeroIsNoLink",        "L1 1 2 1\nR2 2 3 0\n",         "\nL1 1 2 1\nR2 2 3 0",     {}},
    // The rewritten comment line is dropped again; the card before it is not taken back.
    LinkCase{"AfterDroppedLine",    "C0 5 0 1\n* 1 7 0\nR9 7 8 0.001\nC1 8 0 1\n", "\nC0 5 0 1\nC1 8 0 1", {" R9"}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(ConvertPspiceNetlist, NothingButDroppedLinesMakesNoCards) {
    const PspiceConversion c =
        convertPspiceNetlist("* title\n.WIDTH OUT=80\nVIN 1 0 AC 1\n.PRINT AC VM(2)\n.END\n");
    EXPECT_FALSE(c.cardsProduced);
    EXPECT_EQ(c.cardText, "");
}

TEST(ConvertPspiceNetlist, RunsOfBlanksShrinkToOne) {
    const PspiceConversion c = convertPspiceNetlist("R1      1   2  100\n");
    EXPECT_EQ(c.cardText.substr(0, c.cardText.find("\nI")), "\nR1 1 2 100");
}

TEST(ConvertPspiceNetlist, ZeroOhmListHoldsAtMost41Names) {
    std::string text;
    for (int k = 1; k <= 45; ++k)
        text += "R" + std::to_string(k) + " 1 0 0.001\n";
    EXPECT_EQ(convertPspiceNetlist(text).zeroOhmEntries.size(), 41u);
}

}  // namespace
}  // namespace quarnel::core::symbolic
