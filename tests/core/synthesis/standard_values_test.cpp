/*
 * Tests the standard-value routines: the E-series decade tables, rounding a value to the nearest
 * entry of a series, capacitor rounding with its scale factor, and rewriting a circuit file's
 * element lines with standard values. The rewrite is checked on in-memory lines, where the outcome
 * holds either the rewritten text or a message, and through the file form, which reads one file
 * and writes the copy to another. Most tests are tables of cases run through one call, each
 * labelled by its input when it fails.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/synthesis/standard_values.h"
#include "support/temp_folder.h"

namespace {

using namespace quarnel::core::synthesis;

// Each table holds one more entry than its series name says because both decade ends appear, so
// E12 has 13 entries running from 10 down to 1.
TEST(StandardSeries, DecadesRunFromTenDownToOne) {
    // clang-format off
    const struct { Series series; std::size_t size; } cases[] = {
        {Series::E12, 13}, {Series::E24, 25}, {Series::E96, 97}};
    // clang-format on
    for (const auto& c : cases) {
        const auto decade = seriesDecade(c.series);
        ASSERT_EQ(decade.size(), c.size);
        EXPECT_EQ(decade.front(), 10);
        EXPECT_EQ(decade.back(), 1);
        for (std::size_t i = 1; i < decade.size(); ++i)
            EXPECT_LT(decade[i], decade[i - 1]) << "entry " << i;
    }
    // E96 entries are 10^(k/96) rounded to three figures (IEC 60063); check the whole table.
    const auto e96 = seriesDecade(Series::E96);
    // The endpoints 10 and 1 were checked exactly above, so only the inner entries are compared
    // with the formula.
    for (std::size_t i = 1; i + 1 < e96.size(); ++i) {
        // The table runs downward, so entry i sits at 10^((96−i)/96); for example, i = 48 gives
        // 10^0.5 ≈ 3.162, which must be within 0.011 of the stored 3.16.
        const double exact = std::pow(10.0, (96 - static_cast<double>(i)) / 96);
        EXPECT_NEAR(e96[i], exact, 0.011) << "entry " << i;
    }
}

// One input value and the value it should round to in each of the three series.
struct NearestCase {
    double value;
    double e12, e24, e96;
};

TEST(NearestStandardValue, SeriesOfTheThreeTolerances) {
    // clang-format off
    const NearestCase cases[] = {
        {1580,    1500,   1600,   1580},
        {10000,   10000,  10000,  10000},
        {1,       1,      1,      1},
        {9.99e6,  1e7,    1e7,    1e7},
        {0.0347,  0.033,  0.036,  0.0348},
        {4.75,    4.7,    4.7,    4.75},
        {1.24,    1.2,    1.2,    1.24},
    };
    // clang-format on
    for (const auto& c : cases) {
        // The tolerance scales with the expected value, so one rule covers cases from 0.0347 to
        // 1e7.
        EXPECT_NEAR(nearestStandardValue(c.value, Series::E12), c.e12, 1e-9 * c.e12) << c.value;
        EXPECT_NEAR(nearestStandardValue(c.value, Series::E24), c.e24, 1e-9 * c.e24) << c.value;
        EXPECT_NEAR(nearestStandardValue(c.value, Series::E96), c.e96, 1e-9 * c.e96) << c.value;
    }
    // Zero and negative inputs come back unchanged rather than being rounded.
    EXPECT_EQ(nearestStandardValue(0, Series::E12), 0);
    EXPECT_EQ(nearestStandardValue(-5, Series::E24), -5);
}

TEST(StandardCapacitor, NearestOfTheCapacitorSeriesWithNoOnePointFiveStep) {
    EXPECT_DOUBLE_EQ(standardCapacitor(1.5e-9), 1.0e-9);
    EXPECT_DOUBLE_EQ(standardCapacitor(2.0e-9), 2.2e-9);
    EXPECT_DOUBLE_EQ(standardCapacitor(1.0e-5), 1.0e-5);
    EXPECT_DOUBLE_EQ(standardCapacitor(5.7e-8), 4.7e-8);
    EXPECT_DOUBLE_EQ(standardCapacitor(6.0e-12), 6.8e-12);
    // Only the seventh entry changes below; it alone decides whether the factor gains a tenfold
    // step.
    const std::vector<double> small(7, 1000.0);
    EXPECT_DOUBLE_EQ(standardCapacitorFactor(2.0e-9, small), 2.2e-9 / 2.0e-9);
    std::vector<double> large = small;
    // A seventh entry above 500000 multiplies the factor by 10: 2.0e-9 rounds to 2.2e-9, giving
    // 1.1 and then 11.
    large[6] = 500001;
    EXPECT_DOUBLE_EQ(standardCapacitorFactor(2.0e-9, large), 10 * 2.2e-9 / 2.0e-9);
    large[6] = 500000;  // not above the limit
    EXPECT_DOUBLE_EQ(standardCapacitorFactor(2.0e-9, large), 2.2e-9 / 2.0e-9);
}

TEST(StandardCapacitor, PowerOfTenStrictlyAboveAMinimum) {
    EXPECT_DOUBLE_EQ(capacitorPowerOfTenAbove(0.0000023), 0.00001);
    EXPECT_DOUBLE_EQ(capacitorPowerOfTenAbove(1e-6), 1e-5);
    EXPECT_DOUBLE_EQ(capacitorPowerOfTenAbove(9.9e-9), 1e-8);
}

// ---- Circuit-file rewrite ----

TEST(CircuitRewrite, ElementLinesGetStandardValuesByLetterAndChoice) {
    // The input mixes extra spaces, tabs, a lowercase name and an E element. The expected text
    // shows element cards rewritten as name, nodes joined by commas and value, the E line copied
    // as it stands, and .END appended.
    const std::vector<std::string> lines = {
        "* title",       "R1 1 2 1580",           "C1  2   0  1.5E-09",
        "L1 2 3 0.0012", "EAMP1 3 0 0 2 1000000", "r2\t3\t0\t100"};
    // clang-format off
    const struct { StdValuesChoice choice; const char* r1; const char* c1; const char* l1; } cases[] = {
        {{ResistorChoice::OnePercent, false, false},  "R1   1, 2, 1580", "C1   2, 0, 1.5E-09", "L1   2, 3, .0012"},
        {{ResistorChoice::TenPercent, false, false},  "R1   1, 2, 1500", "C1   2, 0, 1.5E-09", "L1   2, 3, .0012"},
        {{ResistorChoice::FivePercent, true, true},   "R1   1, 2, 1600", "C1   2, 0, 1.5E-09", "L1   2, 3, .0012"},
        {{ResistorChoice::NoChange, true, false},     "R1   1, 2, 1580", "C1   2, 0, 1.5E-09", "L1   2, 3, .0012"},
    };
    // clang-format on
    for (const auto& c : cases) {
        // The message is checked to be empty first, so a refused input fails here instead of at
        // the text comparison.
        const auto outcome = rewriteWithStandardValues(lines, c.choice);
        ASSERT_FALSE(outcome.message) << *outcome.message;
        EXPECT_EQ(outcome.text, std::string("* title\n") + c.r1 + "\n" + c.c1 + "\n" + c.l1 +
                                    "\nEAMP1 3 0 0 2 1000000\nr2   3, 0, 100\n.END\n");
    }
    // E24 capacitors and inductors move only when chosen: 1.6E-09 is not in E24 either.
    const auto both = rewriteWithStandardValues({"* t", "C1 2 0 1.65E-09", "L1 2 3 0.0012"},
                                                {ResistorChoice::NoChange, true, true});
    // In E24, 1.65 lies between 1.6 and 1.8 and is nearer 1.6, so it is written as 1.6E-09,
    // keeping the input's exponent form; .0012 is already standard.
    EXPECT_EQ(both.text, "* t\nC1   2, 0, 1.6E-09\nL1   2, 3, .0012\n.END\n");
}

// Exact ties between two series values go to 9.1 and 9.31, and the value written is the
// standard value itself (the nudged entries that settle the tie once leaked into the file
// as 91000.01).
TEST(CircuitRewrite, TiesGoToNineOneAndTheWrittenValueIsStandard) {
    // clang-format off
    const struct { const char* card; ResistorChoice choice; const char* written; } cases[] = {
        {"R1 1 2 95500", ResistorChoice::FivePercent, "R1   1, 2, 91000"},
        {"R1 1 2 91000", ResistorChoice::FivePercent, "R1   1, 2, 91000"},
        {"R1 1 2 9.2E-01", ResistorChoice::FivePercent, "R1   1, 2, .91"},
        {"R1 1 2 94200", ResistorChoice::OnePercent,  "R1   1, 2, 93100"},
        {"R1 1 2 93100", ResistorChoice::OnePercent,  "R1   1, 2, 93100"},
        {"C1 1 2 9.3E-09", ResistorChoice::NoChange,  "C1   1, 2, 9.1E-09"},
    };
    // clang-format on
    for (const auto& c : cases) {
        // For example, 95500 lies exactly halfway between 91000 and 100000 and is expected to give
        // 91000; 94200 lies halfway between the E96 neighbours 93100 and 95300 and gives 93100.
        const auto outcome = rewriteWithStandardValues({"* t", c.card}, {c.choice, true, true});
        ASSERT_FALSE(outcome.message) << *outcome.message;
        EXPECT_EQ(outcome.text, std::string("* t\n") + c.written + "\n.END\n") << c.card;
    }
}

// The rewrite holds only what the circuit reader accepts: the title when it is a plain
// comment, the cards read, no line after .END; a file with any card refused gives the
// reader's message naming the line, and no text.
TEST(CircuitRewrite, WritesOnlyCardsItRead) {
    // The first line is not a plain comment, so the title becomes "* circuit". The commented
    // ".include" line does not appear in the output, and nothing after .END is read, including the
    // .control block.
    const auto outcome = rewriteWithStandardValues(
        {".lib evil.CIR x", "V1 1 0 AC 1", "* .include x", "R1 1 0 1580", ".END", ".lib x",
         ".control", "shell touch pwned", ".endc"},
        {ResistorChoice::TenPercent});
    ASSERT_FALSE(outcome.message) << *outcome.message;
    EXPECT_EQ(outcome.text, "* circuit\nV1 1 0 AC 1\nR1   1, 0, 1500\n.END\n");

    // clang-format off
    const struct { std::vector<std::string> lines; const char* message; } refused[] = {
        {{"* t", "R1 1 0 1k", ".include /etc/passwd"}, "Line 3: the command .include is not read"},
        {{"* t", "C1>/some/file 2 0 1n"},              "Line 2: the name C1>/some/file may hold"},
        {{"* t", "R1 1.5 1E20 1580"},                  "Line 2: the node 1.5 may hold only"},
        {{"* t", "R1 1 0 1k", "K1 R1 R1 1"},           "Line 3: K1 couples R1, which is no inductor"},
    };
    // clang-format on
    for (const auto& c : refused) {
        const auto r = rewriteWithStandardValues(c.lines, {ResistorChoice::OnePercent});
        ASSERT_TRUE(r.message) << c.message;
        // rfind at position 0 checks only that the message begins with the expected words, so the
        // rest of the reader's wording may vary.
        EXPECT_EQ(r.message->rfind(c.message, 0), 0u) << *r.message;
        EXPECT_EQ(r.text, "");
    }
    // Titles are kept only as plain comments.
    // clang-format off
    const struct { const char* title; const char* written; } titles[] = {
        {"* PASSIVE  LOWPASS  BUTTERWORTH ORDER= 5", "* PASSIVE  LOWPASS  BUTTERWORTH ORDER= 5"},
        {"*  PASSIVE  BANDPASS   ORDER= 3",          "*  PASSIVE  BANDPASS   ORDER= 3"},
        {"*ng_script",                               "* circuit"},
        {"* x; .include /etc/passwd",                "* circuit"},
        {"ACTIVE LOWPASS",                           "* circuit"},
    };
    // clang-format on
    for (const auto& t : titles) {
        // Only the first output line is compared. A star with no following space, a title hiding a
        // command after a semicolon, and a line with no star are all replaced by "* circuit".
        const auto r = rewriteWithStandardValues({t.title, "R1 1 0 1580"}, {});
        EXPECT_EQ(r.text.substr(0, r.text.find('\n')), t.written) << t.title;
    }
}

// A circuit file may name its nodes by any number; the rewrite keeps them as written rather
// than refusing or truncating the ones no synthesis step would make.
TEST(CircuitRewrite, NodesThatAreNotSmallWholeNumbersPassThrough) {
    // The node 1E20 is written back exactly as given, and 1580 still rounds to 1500 under the
    // ten-percent choice.
    const auto outcome =
        rewriteWithStandardValues({"* t", "R7 15 1E20 1580"}, {ResistorChoice::TenPercent});
    ASSERT_FALSE(outcome.message);
    EXPECT_EQ(outcome.text, "* t\nR7   15, 1E20, 1500\n.END\n");
}

TEST(CircuitRewrite, MalformedElementLineIsAnInputError) {
    // A non-numeric node or a value with a suffix stops the rewrite with the generic input error.
    for (const char* bad : {"R1 a 2 100", "R1 1 2 1k"}) {
        const auto outcome =
            rewriteWithStandardValues({"* ok", "C1 1 0 1E-09", bad}, {ResistorChoice::OnePercent});
        EXPECT_EQ(outcome.message, std::optional<std::string>("Error In Input File")) << bad;
        // The text keeps what was written before the bad card, with no .END added.
        EXPECT_EQ(outcome.text, "* ok\nC1   1, 0, 1E-09\n");
    }
    // A file with a title but no cards is also an input error.
    EXPECT_EQ(rewriteWithStandardValues({"* no cards"}, {}).message,
              std::optional<std::string>("Error In Input File"));
}

// A dot in a folder name (the default working folder lies under "~/.local/share") once cut
// the proposal there, so the copy landed outside the working folder.
TEST(CircuitRewrite, ProposedNameCutsOnlyTheFileExtensionAndAddsTheChoices) {
    // One path the user chose, the rounding choice, and the name expected to be proposed for the
    // copy.
    struct Case {
        const char* chosen;
        StdValuesChoice choice;
        const char* proposed;
    };
    // clang-format off
    const Case cases[] = {
        {"files/lp.cir",                        {ResistorChoice::FivePercent, true, true},   "files/lp_R5_C5_L5.cir"},
        {"my.dir/lp.cir",                       {ResistorChoice::OnePercent, true, false},   "my.dir/lp_C5_R1.cir"},
        {"/home/u/.local/share/Quarnel/files/lp5.cir", {ResistorChoice::FivePercent},        "/home/u/.local/share/Quarnel/files/lp5_R5.cir"},
        {"C:\\Quarnel.1\\files\\lp.cir",  {ResistorChoice::TenPercent},                "C:\\Quarnel.1\\files\\lp_R10.cir"},
        {"lp.cir",                              {ResistorChoice::TenPercent},                "lp_R10.cir"},
        {"lp.v2.cir",                           {ResistorChoice::TenPercent},                "lp.v2_R10.cir"},
        {"my.dir/lp",                           {ResistorChoice::TenPercent},                "my.dir/lp_R10.cir"},
        {"files/.cir",                          {ResistorChoice::TenPercent},                "files/.cir_R10.cir"},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(proposedStandardValuesName(c.chosen, c.choice), c.proposed) << c.chosen;
}

// The E12 text starts with a space, while E24 uses two decimals and breaks the line after its
// tenth entry.
TEST(CircuitRewrite, SeriesDisplayTexts) {
    EXPECT_EQ(seriesDisplayText(Series::E12), " 10 8.2 6.8 5.6 4.7 3.9 3.3 2.7 2.2 1.8 1.5 1.2 1");
    EXPECT_EQ(seriesDisplayText(Series::E24).substr(0, 62),
              "10.00 9.10 8.20 7.50 6.80 6.20 5.60 5.10 4.70 4.30 \n 3.90 3.60");
}

TEST(CircuitRewrite, FileFormWritesTheCopyWithAFinalLineBreak) {
    // The folder gives the input and output files a location of their own for the duration of the
    // test.
    TempFolder temp;
    const auto input = temp.path() / "lp.cir";
    const auto output = temp.path() / "lp_R5.cir";
    {
        std::FILE* f = std::fopen(input.c_str(), "w");
        // The input has no .END line; the rewrite adds one.
        std::fputs("* x\nR1 1 2 1580\n", f);
        std::fclose(f);
    }
    const auto outcome = stdValuesRewrite(input, {ResistorChoice::FivePercent}, output);
    ASSERT_FALSE(outcome.message);
    std::FILE* f = std::fopen(output.c_str(), "r");
    ASSERT_NE(f, nullptr);
    char buffer[256] = {};
    const auto size = std::fread(buffer, 1, sizeof buffer - 1, f);
    std::fclose(f);
    // The file form adds one more line break after the text that the in-memory form returns, and
    // 1580 becomes 1600 in E24.
    EXPECT_EQ(std::string(buffer, size), "* x\nR1   1, 2, 1600\n.END\n\n");
    // An input file that does not exist gives a message rather than a copy.
    EXPECT_TRUE(stdValuesRewrite(temp.path() / "missing.cir", {}, output).message.has_value());
}

}  // namespace
