// Reading circuit files into simulator cards, and the cards given back to the simulator.
#include "core/simulation/spice_deck.h"

#include <gtest/gtest.h>

#include <cctype>

#include "core/common/text_lines.h"
#include "core/synthesis/netlist.h"

namespace quarnel::core::simulation {
namespace {

// Each case pairs a number as circuit files write it with the value spiceNumber must give. A
// trailing scale letter multiplies: k by 1e3, MEG by 1e6, m by 1e-3, mil by 25.4e-6, f by 1e-15
// and T by 1e12. Unit letters after it, as in "10uF", leave the value unchanged. The upper-case
// "MEG" spelling is told apart from "m".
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
        // spiceNumber returns an optional, and ASSERT_TRUE stops the loop before an empty one is
        // dereferenced. EXPECT_DOUBLE_EQ then lets "4.7E-09" and "4.7n" differ from 4.7e-9 by only
        // a few ulps.
        const auto value = spiceNumber(c.text);
        ASSERT_TRUE(value) << c.text;
        EXPECT_DOUBLE_EQ(*value, c.value) << c.text;
    }
    // Text with no leading number gives no value, as does the empty string and a number followed
    // by a character that is neither a scale nor a unit letter, like "%".
    EXPECT_FALSE(spiceNumber("abc"));
    EXPECT_FALSE(spiceNumber(""));
    EXPECT_FALSE(spiceNumber("1.5%"));
}

// The program's own circuit file reads back card for card: the amplifier as an E card, each
// capacitor's DC-path resistor, the inductor's series resistor, the sweep and the printed node.
TEST(SpiceDeck, ReadsTheCircuitFileThisProgramWrites) {
    using namespace synthesis;
    // Only the upper frequency and the order are set. For this heading the test expects the sweep
    // to read back as 1000 linear points from 20 Hz to 2000 Hz.
    synthesis::CirHeading heading;
    heading.upperFrequency = 1000;
    heading.order = 2;
    // The op-amp ties its non-inverting input to ground and its inverting input to node 2, with
    // its output on node 4. It must read back as an E card with nodes 4 0 0 2 (output pair, then
    // controlling pair) and gain 1e6.
    const auto text = cirFromElements({resistor(1, 2, 1580), capacitor(2, 3, 4.7e-9),
                                       inductor(3, 4, 1e-3),
                                       opAmp({.nonInverting = 0, .inverting = 2, .output = 4})},
                                      heading);
    const auto parsed = parseSpiceDeck(splitLines(text));
    ASSERT_FALSE(parsed.error) << *parsed.error;
    const auto& deck = parsed.deck;
    // The joined letters fix the card indices used below: cards[1] is R1, cards[2] is C1 and
    // cards[6] is the amplifier.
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
    // AcSweep is braced as spacing, point count, start and stop, so this is 1000 linear points
    // from 20 Hz to 2000 Hz.
    EXPECT_EQ(*deck.sweep, (AcSweep{AcSweep::Spacing::Linear, 1000, 20, 2000}));
    EXPECT_EQ(deck.outputNode, "4");
    // The simulator gets a fixed title and cards composed from what was read: an unchanged
    // value as written, a changed one in full.
    const auto lines = deckLines(deck);
    // Each line sits one index after its card because the fixed title comes first, so cards[1] is
    // lines[2] and cards[6] is lines[7].
    EXPECT_EQ(lines.front(), "* circuit");
    EXPECT_EQ(lines[1], "VIN 1 0 AC 1");
    EXPECT_EQ(lines[2], "R1 1 2 1580");
    EXPECT_EQ(lines[3], "C1 2 3 4.7E-09");
    EXPECT_EQ(lines[7], "EAMP1 4 0 0 2 1000000");
    // Only the copy is changed, so the cards keep their read spellings in lines while the altered
    // R1 is written out as the number 1600.5.
    auto changed = deck;
    changed.cards[1].value = 1600.5;
    EXPECT_EQ(deckLines(changed)[2], "R1 1 2 1600.5");
    EXPECT_EQ(lines.back(), ".end");
}

// Every line given to the simulator is a card of a kind read here with checked words: no dot
// command, no word outside letters, digits, "_" and the characters of a number.
void expectOnlyCheckedCards(const std::vector<std::string>& lines) {
    // Only the title and the .end line are required. The loop checks the lines strictly between
    // them, with k running from 1 to size minus 2, so a deck with no cards passes.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.front(), "* circuit");
    EXPECT_EQ(lines.back(), ".end");
    for (std::size_t k = 1; k + 1 < lines.size(); ++k) {
        const std::string& line = lines[k];
        ASSERT_FALSE(line.empty());
        // The first character, upper-cased, must be an element letter from the set shown. A line
        // in the body starting with '.' or '*' fails here.
        EXPECT_NE(std::string("RCLVIEGFHK").find(static_cast<char>(std::toupper(line[0]))),
                  std::string::npos)
            << line;
        // Only letters, digits, '_', space, '.', '+' and '-' pass, which is enough for names,
        // nodes and numbers such as "-1E+6". The tabs and commas of the file must therefore have
        // been rewritten as spaces.
        for (const char c : line)
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ' ' ||
                        c == '.' || c == '+' || c == '-')
                << line;
    }
}

// What a file may hold, in the spellings circuit files use; the title and everything after
// .END never reach the simulator.
TEST(SpiceDeck, CardsReadInEverySpellingAndOnlyThoseAreSimulated) {
    // The first line is the title whatever it holds, so ".lib" there is not read as a command.
    // Lines after .end are never read: "R9 1 2 junk" would otherwise be refused.
    const std::vector<std::string> lines = {
        ".lib evil.CIR x",                      // a title is never read
        "* comment .include /etc/passwd",
        "v1\t1\t0\tdc 0 ac 1 0",
        "R1   1, 2, 1k ; inline comment .control",
        "r2 2 out_a",
        "+ 2.2MEG $ continued card",
        "C1 out_a 0 10uF",
        "L1 2 3 1m",
        "L2 3 0 1mil",
        "K1 L1 L2 0.5",
        "E1 4 0 out_a 0 -1E+6",
        "G1 0 5 4 0 1e-3",
        "F1 5 0 V1 2",
        "H1 6 0 v1 50",
        "I1 0 6 AC 1m",
        ".AC DEC 10 1 1MEG",
        ".PRINT AC VM( out_a ) VP(out_a)",
        ".PROBE VM(5)",
        ".WIDTH OUT=80",
        ".end",
        ".lib x",
        ".control",
        "shell touch pwned",
        ".endc",
        "R9 1 2 junk",
    };
    const auto parsed = parseSpiceDeck(lines);
    ASSERT_FALSE(parsed.error) << *parsed.error;
    const auto& deck = parsed.deck;
    EXPECT_EQ(deck.title, ".lib evil.CIR x");
    // The twelve cards are v1, R1, r2, C1, L1, L2, K1, E1, G1, F1, H1 and I1. Comments, the dot
    // commands and .end are not cards, so cards[2] is r2 with its continued value, cards[3] is C1,
    // cards[5] is L2 and cards[6] is K1.
    ASSERT_EQ(deck.cards.size(), 12u);
    EXPECT_DOUBLE_EQ(deck.cards[2].value, 2.2e6);
    EXPECT_EQ(deck.cards[2].nodes, (std::vector<std::string>{"2", "out_a"}));
    EXPECT_DOUBLE_EQ(deck.cards[3].value, 10e-6);
    EXPECT_DOUBLE_EQ(deck.cards[5].value, 25.4e-6);
    EXPECT_EQ(deck.cards[6].devices, (std::vector<std::string>{"L1", "L2"}));
    // "DEC 10 1 1MEG" gives 10 points per decade from 1 Hz to 1e6 Hz. The output node is out_a
    // from .PRINT, not the 5 named by the later .PROBE.
    EXPECT_EQ(*deck.sweep, (AcSweep{AcSweep::Spacing::Decade, 10, 1, 1e6}));
    EXPECT_EQ(deck.outputNode, "out_a");
    // deckLines keeps each card's own spelling of names and values but separates words with single
    // spaces. The source's "dc" and "ac" come out upper-case, the inline comment is dropped and
    // the r2 continuation is joined.
    EXPECT_EQ(deckLines(deck),
              (std::vector<std::string>{"* circuit", "v1 1 0 DC 0 AC 1 0", "R1 1 2 1k",
                                        "r2 2 out_a 2.2MEG", "C1 out_a 0 10uF", "L1 2 3 1m",
                                        "L2 3 0 1mil", "K1 L1 L2 0.5", "E1 4 0 out_a 0 -1E+6",
                                        "G1 0 5 4 0 1e-3", "F1 5 0 V1 2", "H1 6 0 v1 50",
                                        "I1 0 6 AC 1m", ".end"}));
    expectOnlyCheckedCards(deckLines(deck));
    // The cards as read, for the rewrites: inline comments gone, continuations joined.
    ASSERT_EQ(parsed.read.size(), 16u);
    EXPECT_EQ(parsed.read[1].line, 4u);
    EXPECT_EQ(parsed.read[1].text, "R1   1, 2, 1k");
    EXPECT_EQ(parsed.read[2].text, "r2 2 out_a 2.2MEG");
}

// A value whose unit letters the simulator might read otherwise ("a" is atto to some) goes
// to it as the number this reader took.
TEST(SpiceDeck, UnknownUnitLettersAreSimulatedAsTheValueRead) {
    // "1ohm" and "1a" both read as 1. deckLines writes that number, so the simulator never sees
    // the letters.
    const auto parsed = parseSpiceDeck({"* t", "R1 1 0 1ohm", "C1 1 0 1a"});
    ASSERT_FALSE(parsed.error) << *parsed.error;
    EXPECT_EQ(deckLines(parsed.deck)[1], "R1 1 0 1");
    EXPECT_EQ(deckLines(parsed.deck)[2], "C1 1 0 1");
}

// Cards the simulator would act on beyond the circuit, and cards that are not what they claim
// to be, are refused with their line; nothing of a file they name appears.
TEST(SpiceDeck, RefusedCardsNameTheirLine) {
    struct Case {
        std::vector<std::string> body;  // the lines after the title
        const char* message;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {{".include /etc/passwd"},                 "Line 2: the command .include is not read"},
        {{"R1 1 0 1k", ".INC /etc/passwd"},        "Line 3: the command .INC is not read"},
        {{".lib evil.CIR x"},                      "Line 2: the command .lib is not read"},
        {{".control", "shell touch x", ".endc"},   "Line 2: the command .control is not read"},
        {{"shell touch x"},                        "Line 2: a card shell is of no kind read here"},
        {{".param r=1k"},                          "Line 2: the command .param is not read"},
        {{".options noacct"},                      "Line 2: the command .options is not read"},
        {{".endl"},                                "Line 2: the command .endl is not read"},
        {{"X1 1 2 sub"},                           "Line 2: a card X1 is of no kind read here"},
        {{"B1 1 0 V=time"},                        "Line 2: a card B1 is of no kind read here"},
        {{"C1>/some/file 2 0 1n"},                 "Line 2: the name C1>/some/file may hold only"},
        {{"R\"1 1 0 1k"},                          "Line 2: the name R\"1 may hold only"},
        {{"R1 1 2>x 1k"},                          "Line 2: the node 2>x may hold only"},
        {{"R1 1 `id` 1k"},                         "Line 2: the node `id` may hold only"},
        {{"R1 1 a|b 1k"},                          "Line 2: the node a|b may hold only"},
        {{"R 1 1 0 1k"},                           "Line 2: an element card needs"},
        {{"R1 1 0 1k TC=0.1"},                     "Line 2: an element card needs"},
        {{"R1 1 0 {rval}"},                        "Line 2: the value {rval} is not a positive number"},
        {{"R1 1 0 0"},                             "Line 2: the value 0 is not a positive number"},
        {{"R1 1 0 0x10"},                          "Line 2: the value 0x10 is not a positive number"},
        {{"R1 1 0 inf"},                           "Line 2: the value inf is not a positive number"},
        {{"R1 1 0 1k", "r1 2 0 1k"},               "Line 3: the name r1 is used on line 2 already"},
        {{"R1 1 0 1k", "R2 1 0 2k", "K1 R1 R2 0.5"}, "Line 4: K1 couples R1, which is no inductor"},
        {{"K1 L1 L2 0.5", "L1 1 0 1m"},            "Line 2: K1 couples L2, which is no inductor"},
        {{"L1 1 0 1m", "K1 L1 l1 0.5"},            "Line 3: K1 couples L1 with itself"},
        {{"L1 1 0 1m", "L2 1 0 1m", "K1 L1 L2 2"}, "Line 4: the coupling 2 is not a number"},
        {{"F1 1 0 VX 2"},                          "Line 2: F1 is controlled by VX, which is no voltage"},
        {{"R1 1 0 1k", "H1 1 0 R1 2"},             "Line 3: H1 is controlled by R1, which is no voltage"},
        {{"V1 1 0 SIN(0 1 1k)"},                   "Line 2: a source card holds"},
        {{"V1 1 0 AC 1 0 extra"},                  "Line 2: a source card holds"},
        {{"E1 2 0 POLY(1) 1 0 0 1"},               "Line 2: an amplifier card needs"},
        {{"+ R1 1 0 1k"},                          "Line 2: a continuation line (\"+\") needs a card"},
        {{".AC LIN 10 1 100 extra"},               "Line 2: an .AC card needs"},
        {{".PRINT AC VM(5;rm x)"},                 "Line 2: a .PRINT card names voltages"},
        {{".PRINT AC VM(a>b)"},                    "Line 2: a .PRINT card names voltages"},
        {{".PROBE I(V1)"},                         "Line 2: a .PROBE card names voltages"},
        {{".WIDTH OUT=80;", ".WIDTH OUT=/x"},      "Line 3: a .WIDTH card holds settings"},
    };
    // clang-format on
    for (const auto& c : cases) {
        // Every case gets the same ".include" title, which is kept only as the title. The "root:"
        // check then shows that no content of the named file reaches the message.
        std::vector<std::string> lines = {".include /etc/passwd"};
        lines.insert(lines.end(), c.body.begin(), c.body.end());
        const auto parsed = parseSpiceDeck(lines);
        ASSERT_TRUE(parsed.error) << c.message;
        // rfind with position 0 succeeds only when the error begins with the expected text. The
        // line number must therefore come first, and whatever follows the prefix is not checked.
        EXPECT_EQ(parsed.error->rfind(c.message, 0), 0u) << *parsed.error;
        EXPECT_EQ(parsed.error->find("root:"), std::string::npos) << *parsed.error;
        // A refused file yields no partial result: both the cards and the read list stay empty.
        EXPECT_TRUE(parsed.deck.cards.empty());
        EXPECT_TRUE(parsed.read.empty());
    }
}

// A message shows the card, but never characters that would act on a terminal.
TEST(SpiceDeck, MessagesShowOnlyPrintableText) {
    // The card holds an escape sequence, a bell and 100 'a's. The message must drop the control
    // characters and stay under 160 characters, so the card cannot be quoted in full.
    const auto parsed = parseSpiceDeck({"* t", "Q1 1 2 \x1b[2J\x07 " + std::string(100, 'a')});
    ASSERT_TRUE(parsed.error);
    for (const char c : *parsed.error)
        EXPECT_TRUE(std::isprint(static_cast<unsigned char>(c))) << *parsed.error;
    EXPECT_LT(parsed.error->size(), 160u);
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
        {{"* t", "* comment", "", "3 4 5"},          "Line 4: a card 3 is of no kind read here"},
        {{},                                         "The circuit file is empty"},
    };
    // clang-format on
    for (const auto& c : cases) {
        const auto parsed = parseSpiceDeck(c.lines);
        ASSERT_TRUE(parsed.error) << c.message;
        EXPECT_EQ(parsed.error->rfind(c.message, 0), 0u) << *parsed.error;
    }
}

// Upper-case ".END" ends the deck as ".end" does, so "R2 1 2 junk" after it is never read. "R1 1
// 2" with "+ 2.2k" makes one card worth 2200.
TEST(SpiceDeck, ContinuationLinesJoinTheirCard) {
    const auto parsed = parseSpiceDeck({"* t", "R1 1 2", "+ 2.2k", ".END", "R2 1 2 junk"});
    ASSERT_FALSE(parsed.error) << *parsed.error;
    ASSERT_EQ(parsed.deck.cards.size(), 1u);
    EXPECT_DOUBLE_EQ(parsed.deck.cards[0].value, 2200);
}

}  // namespace
}  // namespace quarnel::core::simulation
