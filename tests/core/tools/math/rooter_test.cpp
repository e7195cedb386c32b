#include "core/tools/math/rooter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/common/text_lines.h"

namespace {

namespace math = quarnel::core::tools::math;

std::string lines(int count, const std::string& each) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i ? "\n" : "") + each;
    return text;
}

TEST(Rooter, CoefficientTextIsRefusedWithTheRightMessage) {
    // clang-format off
    const struct { const char* name; std::string text; const char* message; } cases[] = {
        {"41 lines: order 40 is the most",   lines(41, "1") + "\n1", math::orderTooHighMessage},
        {"one line is no polynomial",        "5",                    math::orderTooLowMessage},
        {"empty text",                       "",                     math::orderTooLowMessage},
        {"every coefficient zero",           "0\n0\n0",              math::notEnoughDataMessage},
        {"text without numbers reads as 0",  "a\nb",                 math::notEnoughDataMessage},
        {"only a constant once trimmed",     "5\n0\n0",              math::orderTooLowMessage},
        {"root beyond the double range",     "1E-300\n1E300",       math::beyondRangeMessage},
        // Shown in single precision: the roots would read Inf.
        {"root beyond 1E+30",                "1\n2\n.2E-53",         math::rootsTooLargeMessage},
    };
    // clang-format on
    for (const auto& c : cases) {
        const auto outcome = math::calculateRoots(c.text);
        ASSERT_TRUE(outcome.message) << c.name;
        EXPECT_EQ(*outcome.message, c.message) << c.name;
        EXPECT_FALSE(outcome.roots) << c.name;
    }
    // Order 40 exactly is taken.
    EXPECT_FALSE(math::calculateRoots(lines(41, "1")).message);
    // Coefficients far beyond single precision with roots inside it are solved: the roots of
    // 6s² + 6E116 s³ are 0, 0 and -1E-116.
    const auto large = math::calculateRoots("0\n0\n6\n6E116");
    ASSERT_FALSE(large.message) << *large.message;
    ASSERT_TRUE(large.roots);
    EXPECT_EQ(large.roots->roots.size(), 3u);
    EXPECT_EQ(large.text.find("Inf"), std::string::npos) << large.text;
}

TEST(Rooter, ResultTextListsTheRootsInColumns) {
    // x² − 3x + 2, typed with blanks and CR LF as pasted from another program.
    const auto outcome = math::calculateRoots("2 \r\n -3\r\n1 ");
    ASSERT_FALSE(outcome.message);
    ASSERT_TRUE(outcome.roots);
    EXPECT_EQ(outcome.roots->order, 2);
    const auto shown = quarnel::core::splitLines(outcome.text);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0], "           THE ROOTS ARE");
    EXPECT_EQ(shown[1], "      REAL           IMAGINARY");
    // Real part from column 6, imaginary from column 21; the two roots in either order.
    const std::string one = "      1              0";
    const std::string two = "      2              0";
    EXPECT_TRUE((shown[2] == one && shown[3] == two) || (shown[2] == two && shown[3] == one))
        << outcome.text;
}

TEST(Rooter, UnsettledRootIsMarkedAndExplained) {
    math::PolynomialRoots roots;
    roots.order = 2;
    roots.lead = 1;
    roots.roots = {{0.5, 0}, {-1, 2}};
    roots.settled = {true, false};
    const auto shown = quarnel::core::splitLines(math::rootsText(roots));
    ASSERT_EQ(shown.size(), 6u);
    EXPECT_EQ(shown[2], "      .5             0");
    EXPECT_EQ(shown[3], "     -1              2  *");
    EXPECT_EQ(shown[5], "* not settled in 99 Newton steps: the point of least residual is shown");
}

TEST(Rooter, TrailingZeroLinesLowerTheOrder) {
    const auto outcome = math::calculateRoots("2\n-3\n1\n0\n0");
    ASSERT_TRUE(outcome.roots);
    EXPECT_EQ(outcome.roots->order, 2);
    EXPECT_EQ(quarnel::core::splitLines(outcome.text).size(), 4u);
}

TEST(Rooter, VerifyListsTheCoefficientsMultipliedOut) {
    // 2x² − 6x + 4: the lead 2 is restored.
    const auto outcome = math::calculateRoots("4\n-6\n2");
    ASSERT_TRUE(outcome.roots);
    EXPECT_EQ(math::verifyText(*outcome.roots),
              "The Reconstruced Coefficients Are\n"
              " 4                 X^ 0\n"
              "-6                 X^ 1\n"
              " 2                 X^ 2\n");
}

TEST(Rooter, PolynomialFileRoundTrips) {
    const std::string coefficients = "2\n-3\n1";
    const std::string file = math::polynomialFileText(coefficients);
    EXPECT_EQ(file, " 2\n2\n-3\n1\n");
    const auto back = math::parsePolynomialFile(quarnel::core::splitLines(file));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->order, 2);
    EXPECT_EQ(back->coefficientText, coefficients);
}

TEST(Rooter, DamagedPolynomialFileIsRefused) {
    // clang-format off
    const std::vector<std::vector<std::string>> cases = {
        {},                               // empty file
        {" 3", "1", "2", "3"},            // fewer coefficient lines than the order announces
        {" 0", "1"},                      // order below 1
        {" 41", "1"},                     // order above 40
        {"order", "1", "2"},              // no number where the order belongs
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_FALSE(math::parsePolynomialFile(c)) << (c.empty() ? "" : c.front());
}

}  // namespace
