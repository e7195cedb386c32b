// Reading circuit files into simulator cards, and the cards given back to the simulator.
#include "core/simulation/spice_deck.h"

#include <gtest/gtest.h>

#include "core/common/text_lines.h"
#include "core/synthesis/netlist.h"

namespace quarnel::core::simulation {
namespace {

TEST(SpiceNumber, ScaleSuffixesAndUnits) {
    struct Case {
        const char* text;
        double value;
    };
    // clang-format off
    const Case cases[] = {
        {"1000", 1000}, {"4.7E-09", 4.7e-9}, {"1k", 1e3}, {"4.7n", 4.7e-9}, {"1MEG", 1e6},
        {"2m", 2e-3}, {"10uF", 10e-6}, {"3pF", 3e-12}, {"1G", 1e9}, {"1e10", 1e10},
        {"5f", 5e-15}, {"2T", 2e12}, {"1mil", 25.4e-6},
    };
    // clang-format on
    for (const auto& c : cases) {
        const auto value = spiceNumber(c.text);
        ASSERT_TRUE(value) << c.text;
        EXPECT_DOUBLE_EQ(*value, c.value) << c.text;
    }
    EXPECT_FALSE(spiceNumber("abc"));
    EXPECT_FALSE(spiceNumber(""));
    EXPECT_FALSE(spiceNumber("1.5%"));
}

// The program's own circuit file reads back card for card: the amplifier as an E card, each
// capacitor's DC-path resistor, the inductor's series resistor, the sweep and the printed node.
TEST(SpiceDeck, ReadsTheCircuitFileThisProgramWrites) {
    using namespace synthesis;
    synthesis::CirHeading heading;
    heading.upperFrequency = 1000;
    heading.order = 2;
    const auto text = cirFromElements({resistor(1, 2, 1580), capacitor(2, 3, 4.7e-9),
                                       inductor(3, 4, 1e-3),
                                       opAmp({.nonInverting = 0, .inverting = 2, .output = 4})},
                                      heading);
    const auto parsed = parseSpiceDeck(splitLines(text));
    ASSERT_FALSE(parsed.error) << *parsed.error;
    const auto& deck = parsed.deck;
    std::string letters;
    for (const auto& card : deck.cards)
        letters += card.letter;
    EXPECT_EQ(letters, "VRCRLRE");
    EXPECT_EQ(deck.cards[1].name, "R1");
    EXPECT_DOUBLE_EQ(deck.cards[1].value, 1580);
    EXPECT_FLOAT_EQ(static_cast<float>(deck.cards[2].value), 4.7e-9f);
    EXPECT_EQ(deck.cards[6].nodes, (std::vector<std::string>{"4", "0", "0", "2"}));
    EXPECT_DOUBLE_EQ(deck.cards[6].value, 1e6);
    ASSERT_TRUE(deck.sweep);
    EXPECT_EQ(*deck.sweep, (AcSweep{AcSweep::Spacing::Linear, 1000, 20, 2000}));
    EXPECT_EQ(deck.outputNode, "4");
    // Unchanged cards go back as written; a changed value is written in full.
    const auto lines = deckLines(deck);
    EXPECT_EQ(lines[2], "R1  1  2  1580");
    auto changed = deck;
    changed.cards[1].value = 1600.5;
    EXPECT_EQ(deckLines(changed)[2], "R1 1 2 1600.5");
    EXPECT_EQ(lines.back(), ".end");
}

TEST(SpiceDeck, UnreadableCardsAreNamedWithTheirLine) {
    struct Case {
        std::vector<std::string> lines;
        const char* message;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {{"* t", "V1 1 0 AC 1", "R1 1 2 abc"},        "Line 3: the value abc is not a positive number"},
        {{"* t", "R1 1 2 -5"},                       "Line 2: the value -5 is not a positive number"},
        {{"* t", "C1 1"},                            "Line 2: an element card needs"},
        {{"* t", "E1 2 0 1 1e6"},                    "Line 2: an amplifier card needs"},
        {{"* t", ".AC LOG 10 1 100"},                "Line 2: an .AC card needs"},
        {{"* t", ".AC LIN 10 100 1"},                "Line 2: an .AC card needs"},
        {{"* t", "* comment", "", "3 4 5"},          "Line 4: not a circuit card"},
        {{},                                         "The circuit file is empty"},
    };
    // clang-format on
    for (const auto& c : cases) {
        const auto parsed = parseSpiceDeck(c.lines);
        ASSERT_TRUE(parsed.error) << c.message;
        EXPECT_EQ(parsed.error->rfind(c.message, 0), 0u) << *parsed.error;
    }
}

TEST(SpiceDeck, ContinuationLinesJoinTheirCard) {
    const auto parsed = parseSpiceDeck({"* t", "R1 1 2", "+ 2.2k", ".END", "R2 1 2 junk"});
    ASSERT_FALSE(parsed.error) << *parsed.error;
    ASSERT_EQ(parsed.deck.cards.size(), 1u);
    EXPECT_DOUBLE_EQ(parsed.deck.cards[0].value, 2200);
}

}  // namespace
}  // namespace quarnel::core::simulation
