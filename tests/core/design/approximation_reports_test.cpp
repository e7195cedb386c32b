/*
 * Checks the text builders for the approximation reports line by line: the Tchebyscheff polynomial
 * term text, the Tchebyscheff, inverse Tchebyscheff and Butterworth magnitude-squared layouts, and
 * the rational table report with and without its impedance note.
 */
#include "core/design/approximation_reports.h"

#include <gtest/gtest.h>

namespace quarnel::core::design {
namespace {

TEST(TchebyscheffTermsText, OddAndEvenOrders) {
    // The sign of the following coefficient decides between " + " and a lone blank; an even
    // order ends with the constant term.
    EXPECT_EQ(tchebyscheffTermsText(1, " * w'^"), "1 * w'^1 ");
    EXPECT_EQ(tchebyscheffTermsText(2, " * w'^"), "2 * w'^2  -1");
    EXPECT_EQ(tchebyscheffTermsText(3, " * w'^"), "4 * w'^3  -3 * w'^1 ");
    EXPECT_EQ(tchebyscheffTermsText(4, " * w'^"), "8 * w'^4  -8 * w'^2  + 1");
    EXPECT_EQ(tchebyscheffTermsText(5, " * (wx/w')^"),
              "16 * (wx/w')^5  -20 * (wx/w')^3  + 5 * (wx/w')^1 ");
}

TEST(TchebyReport, ThirdOrderLayout) {
    // The ripple factor is printed without its leading zero, as ".2589254" in the denominator
    // line.
    const auto lines = tchebyReport(3, 0.2589254);
    // The underscore rule is 43 = 23 + 20 characters long, "4 * w'^3  -3 * w'^1 " being 20
    // characters.
    const std::vector<std::string> expected = {
        "  Analog normalized lowpass for w' = 1",
        "  [MAG]^2 = 1/(1+e^2 * [Tn(w')]^2) ",
        "  Magnitude squared equation is ",
        std::string(22, ' ') + "1",  // Len(H) = 20: 20/2 + 12 blanks
        std::string(43, '_'),
        " 1 + .2589254 * (4 * w'^3  -3 * w'^1 )^2",
        "  ",
    };
    EXPECT_EQ(lines, expected);
}

TEST(TchebyIIReport, SecondOrderLayout) {
    const auto lines = tchebyIIReport(2, 0.01, 1.5);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "  Analog normalized lowpass for bandpass 0 < w' < 1");
    EXPECT_EQ(lines[2], "  wx =1.5");
    EXPECT_EQ(lines[4], ".01 * (2 * (wx/w')^2  -1)^2");
    EXPECT_EQ(lines[5], std::string(23 + 17, '_'));  // Len(H) = 17
    EXPECT_EQ(lines[6], " 1 + .01 * (2 * (wx/w')^2  -1)^2");
}

TEST(ButterReport, ExponentIsTwiceTheOrder) {
    const auto lines = butterReport(3);
    ASSERT_EQ(lines.size(), 7u);
    // The exponent is printed as 2n with a leading blank, here " 6" for order 3.
    EXPECT_EQ(lines[5], "    1 + w'^ 6 ");
    EXPECT_EQ(lines[6], "    ");
}

TEST(RationalReport, TableAndTheOptionalImpedanceNote) {
    RationalReportData data{3, {0.8759733}, {2.755863}, -28.34, 0.2589, 2.4140625, false};
    const auto odd = rationalReport(data);
    // rfind(text, 0) == 0 is a starts-with test, so the table header must begin with the wo
    // column.
    EXPECT_EQ(odd[0].rfind("  wo(i)", 0), 0u);
    EXPECT_NE(odd[0].find("  wz(i)"), std::string::npos);
    EXPECT_EQ(odd[1].rfind(" .8759733", 0), 0u);
    EXPECT_NE(odd[1].find(" 2.755863"), std::string::npos);
    EXPECT_EQ(odd[2], "  B=-28.34 ");
    EXPECT_EQ(odd[4], "  wx = 2.4140625 ");
    EXPECT_EQ(odd[8], " ");  // the odd layout has a blank line before the fraction
    EXPECT_EQ(odd.back(), "  ");
    // Order 3 gives one wo and one wz row and a blank line before the fraction, 15 lines in all.
    EXPECT_EQ(odd.size(), 15u);

    data.n = 4;
    data.wo = {0.4, 0.9};
    data.wz = {5.0, 2.2};
    const auto even = rationalReport(data);
    EXPECT_EQ(even.size(), 15u);  // one more table row, no blank line
    // The even layout names each wo in the denominator product, here wo1 and wo2 for order 4.
    EXPECT_EQ(even[11], "      1   +    e^2  *  (B * (wo1^2 - w'^2) * (wo2^2 - w'^2) .....)^2");

    data.inputImpedanceNote = true;
    const auto passive = rationalReport(data);
    // The impedance note appends 18 lines after the even report and ends in a line of 17 blanks.
    ASSERT_EQ(passive.size(), even.size() + 18);
    EXPECT_EQ(passive[even.size()].rfind(" For a normalized function with 1 ohm load", 0), 0u);
    EXPECT_EQ(passive.back(), std::string(17, ' '));
}

}  // namespace
}  // namespace quarnel::core::design
