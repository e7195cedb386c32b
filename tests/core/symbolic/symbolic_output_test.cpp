// What the Symbolic Analysis window shows of netsym's output.
#include "core/symbolic/symbolic_output.h"

#include <gtest/gtest.h>

namespace quarnel::core::symbolic {
namespace {

// `lines` lines of `width` characters: collected, each counts width + 1 characters.
std::string block(int lines, int width, char fill = 'x') {
    std::string text;
    for (int k = 0; k < lines; ++k)
        text += std::string(width, fill) + "\n";
    return text;
}

// An empty list of link-resistor names with the active flag set, so no line is hidden and no note
// is added.
const SymbolicOutputContext kActive{{}, true};

TEST(FilterSymbolicOutput, ExactlyThousandCharactersAreShownWithTheirLength) {
    // 1000 characters is the smallest output shown; each collected line comes out with a leading
    // newline instead of a trailing one.
    const SymbolicOutputView view = filterSymbolicOutput(block(10, 99), kActive);
    EXPECT_FALSE(view.dataError);
    EXPECT_EQ(view.collectedLength, 1000u);
    std::string collected;
    for (int k = 0; k < 10; ++k)
        collected += "\n" + std::string(99, 'x');
    EXPECT_EQ(view.text, "Output File Length =  1000 Characters\n\n" + collected);
}

TEST(FilterSymbolicOutput, NineHundredNinetyNineCharactersAreADataError) {
    // 9 lines of 100 characters plus a last line of 98 without a newline, which still counts 99,
    // gives 999: one short of the limit.
    const SymbolicOutputView view =
        filterSymbolicOutput(block(9, 99) + std::string(98, 'x'), kActive);
    EXPECT_EQ(view.collectedLength, 999u);
    EXPECT_TRUE(view.dataError);
    EXPECT_EQ(view.text, "Data Error. File might be too large.");
}

TEST(FilterSymbolicOutput, EmptyOutputIsADataError) {
    const SymbolicOutputView view = filterSymbolicOutput("", kActive);
    EXPECT_TRUE(view.dataError);
    EXPECT_EQ(view.collectedLength, 0u);
}

TEST(FilterSymbolicOutput, PassiveCircuitHidesLinkTermsAndCountsAndAddsTheNote) {
    // The prompt line collects as an empty line, and the "Number of terms" line is dropped.
    const std::string symout =
        "Enter > Enter >       > \aEnter > \r\n"
        "Numerator:\r\n"
        "+ R5 * s^0\r\n"
        "+ R3 * C1 * s^1\r\n"
        "+ R50 * s^0\r\n"
        "Number of terms = 3\r\n" +
        block(10, 99);
    // In a passive circuit, the line holding the listed " R3" is hidden and the note about 0 ohm
    // resistors comes before the collected text.
    const SymbolicOutputView view = filterSymbolicOutput(symout, {{" R3"}, false});
    std::string expectedCollected = "\n\nNumerator:\n+ R5 * s^0\n+ R50 * s^0";
    for (int k = 0; k < 10; ++k)
        expectedCollected += "\n" + std::string(99, 'x');
    // The length in the header is the size of the collected text, so it is computed here from the
    // expected lines.
    EXPECT_EQ(view.text,
              "Output File Length =  " + std::to_string(expectedCollected.size()) +
                  " Characters\n"
                  "\nLines with resistors that are supposed to be 0 ohms, are not included in "
                  "this window\nfor passive circuits, since the product of terms in that line "
                  "would equate to 0.\n" +
                  expectedCollected);
}

TEST(FilterSymbolicOutput, LinkNameDoesNotHideLongerNames) {
    // " R5" hides only the line where R5 stands as a whole name, not R50.
    const SymbolicOutputView view =
        filterSymbolicOutput("+ R50 * C1 * s^1\n+ R5 * s^0\n" + block(10, 99), {{" R5"}, false});
    EXPECT_NE(view.text.find("+ R50 * C1 * s^1"), std::string::npos);
    EXPECT_EQ(view.text.find("+ R5 * s^0"), std::string::npos);
}

TEST(FilterSymbolicOutput, ActiveCircuitKeepsEveryLine) {
    const SymbolicOutputView view =
        filterSymbolicOutput("+ R3 * s^0\nNumber of terms = 1\n" + block(10, 99), {{" R3"}, true});
    EXPECT_NE(view.text.find("\n+ R3 * s^0\nNumber of terms = 1\n"), std::string::npos);
    EXPECT_EQ(view.text.find("0 ohms"), std::string::npos);
}

TEST(FilterSymbolicOutput, LongOutputIsAlsoOpenedInTheEditor) {
    // 600 lines of 100 characters is 60000, which stays in the window; one more character also
    // opens the editor.
    EXPECT_FALSE(filterSymbolicOutput(block(600, 99), kActive).openInTextEditor);  // 60000
    EXPECT_TRUE(filterSymbolicOutput(block(600, 99) + "x", kActive).openInTextEditor);
}

}  // namespace
}  // namespace quarnel::core::symbolic
