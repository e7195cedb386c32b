// netsym as the workbench runs it: cards on standard input, the whole report on standard
// output, exit status 0 or 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>

#include "netsym/analysis_driver.h"

#include "netsym_run.h"
#include "support/print_fields.h"

namespace quarnel::netsym {
namespace {

using testing::runProgram;

// The banner is printed once, before the first prompt, and every whole-report expectation begins
// with it.
const std::string kBanner =
    "\n\nLinear Network Analysis Program\n\n"
    "Nodes:       0 (ref node) to 999999\n\n"
    "Element Types:\n"
    "Resistors:   R***  n1  n2  val\n"
    "Conductor:   G***  n1  n2  val\n"
    "Capacitors:  C***  n1  n2  val\n"
    "Inductors:   L***  n1  n2  val\n"
    "VCVS:        K***  ni1  ni2  no1  no2  val\n"
    "VCCS:        V***  ni1  ni2  no1  no2  val\n"
    "CCVS:        H***  ni1  ni2  no1  no2  val\n"
    "CCCS:        J***  ni1  ni2  no1  no2  val\n"
    "Op-Amps:     A***  ni1  n12  no1  no2\n"
    "Input:       I     nin\n"
    "Output:      O     nout\n"
    "Frequencies: F     fstart  fend  fadd  fmul\n"
    "End:         END\n\n";

// Six cards give six prompts, the sixth reading END, and the report starts on a new line. The
// terms are printed by element name, then the numeric coefficients a0 = 3000 and b0 = 4000. The
// four sweep rows show 20*log10(0.75) = -2.499 rounded to -2.50.
TEST(NetsymProgram, VoltageDividerWholeReport) {
    // R2/(R1 + R2) = 3000/4000: -2.50 dB at every frequency, phase 0.
    const auto run = runProgram("R1 1 2 1000\nR2 2 0 3000\nI 1\nO 2\nF 1 1000 0 10\nEND\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, kBanner +
                           "Enter > Enter > Enter > Enter > Enter > Enter > \n"
                           "Numerator:\n"
                           "+ R2 * s^0\n"
                           "Number of terms = 1\n\n"
                           "Denominator:\n"
                           "+ R2 * s^0\n"
                           "+ R1 * s^0\n"
                           "Number of terms = 2\n\n"
                           "Order = 0\n"
                           "Numerator:            Denominator:\n"
                           "a0 = 3.000000e+003    b0 = 4.000000e+003\n\n"
                           "Frequency Response:\n"
                           "Frequency       Gain(dB)     Phase\n"
                           "1.0000e+000       -2.50        0.00\n"
                           "1.0000e+001       -2.50        0.00\n"
                           "1.0000e+002       -2.50        0.00\n"
                           "1.0000e+003       -2.50        0.00\n\n");
}

// b1 is R1*C1 = 1e3 * 1e-6 = 1e-3. The numerator has no s^1 term, so a1 prints as 0.
TEST(NetsymProgram, RcLowpassWithRejectedCardAndNoSweep) {
    // 1/(1 + R1*C1*s) with R1*C1 = 1 ms. The blank line is rejected (bell prompt); fend not
    // above fstart leaves out the response table.
    const auto run = runProgram("r1 1 2 1e3\n\nc1 2 0 1e-6\ni 1\no 2\nf 5 5 0 1\nend\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, kBanner +
                           "Enter > Enter >       > \aEnter > Enter > Enter > Enter > \n"
                           "Numerator:\n"
                           "+ s^0\n"
                           "Number of terms = 1\n\n"
                           "Denominator:\n"
                           "+ s^0\n"
                           "+ r1 * c1 * s^1\n"
                           "Number of terms = 2\n\n"
                           "Order = 1\n"
                           "Numerator:            Denominator:\n"
                           "a0 = 1.000000e+000    b0 = 1.000000e+000\n"
                           "a1 = 0.000000e+000    b1 = 1.000000e-003\n\n");
}

// 0.1 times 1591.54943 is 159.154943, which is fend, and the next step would pass it, so there are
// two rows. At 0.1 Hz omega*RC is about 6.3e-4, which gives -0.04 degrees and a gain that rounds
// to -0.00.
TEST(NetsymProgram, RcLowpassResponseAboveAndBelowUnitOmega) {
    // The corner is at 1/(2*pi*1 ms) = 159.15 Hz: -3.01 dB and -45 degrees there; the sweep
    // passes |omega| = 1 between 0.1 Hz and 1 Hz, where the evaluation switches to the
    // reversed polynomials.
    const auto run =
        runProgram("R1 1 2 1000\nC1 2 0 1e-6\nI 1\nO 2\nF 0.1 159.154943 0 1591.54943\nEND\n");
    EXPECT_EQ(run.status, 0);
    const auto table = run.out.substr(run.out.find("Frequency Response:"));
    EXPECT_EQ(table,
              "Frequency Response:\n"
              "Frequency       Gain(dB)     Phase\n"
              "1.0000e-001       -0.00       -0.04\n"
              "1.5915e+002       -3.01      -45.00\n\n");
}

// The last line has no newline and there is no END card. A fifth prompt is still printed before
// the end of input is found, and the report follows with a0 = 1000 and b0 = 2000 from the equal
// resistors.
TEST(NetsymProgram, EndOfInputWithoutEndCardEndsReading) {
    const auto run = runProgram("R1 1 2 1000\nR2 2 0 1000\nI 1\nO 2");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("Enter > Enter > Enter > Enter > Enter > \nNumerator:\n"),
              std::string::npos);
    EXPECT_NE(run.out.find("a0 = 1.000000e+003    b0 = 2.000000e+003\n"), std::string::npos);
}

// The regex requires the timing line to be the last line, after a blank line, with two decimals.
TEST(NetsymProgram, TimingLineOnlyWithTheTimingCard) {
    const std::string cards = "R1 1 2 1000\nC1 2 0 1e-6\nI 1\nO 2\nF 1 100 0 10\n";
    const auto withTiming = runProgram(cards + "D\nEND\n");
    EXPECT_TRUE(
        std::regex_search(withTiming.out, std::regex("\n\nTime elapsed = [0-9]+\\.[0-9]{2} s\n$")));
    const auto without = runProgram(cards + "END\n");
    EXPECT_EQ(without.out.find("Time elapsed"), std::string::npos);
}

// Element cards for n resistors in a ladder-like chain, each on its own line.
std::string resistorCards(int count) {
    // Every resistor runs from a node between 1 and 30 to ground, so counts above 30 reuse nodes.
    std::string cards;
    for (int k = 1; k <= count; ++k)
        cards += "R" + std::to_string(k) + " " + std::to_string(k % 30 + 1) + " 0 100\n";
    return cards;
}

using quarnel::test::PrintTo;

// name becomes the test's name, cards come before the I, O and END cards the test appends, and
// tail must match the very end of the output.
struct FatalCase {
    const char* name;
    std::string cards;
    std::string tail;  // the report's end
};

class NetsymFatalErrors : public ::testing::TestWithParam<FatalCase> {};

// The output must end with the fatal message, so nothing follows it. The appended I, O and END
// cards are never even prompted for.
TEST_P(NetsymFatalErrors, ReportsAndExitsWithStatusOne) {
    const auto run = runProgram(GetParam().cards + "I 1\nO 2\nEND\n");
    EXPECT_EQ(run.status, 1);
    ASSERT_GE(run.out.size(), GetParam().tail.size());
    EXPECT_EQ(run.out.substr(run.out.size() - GetParam().tail.size()), GetParam().tail);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cards, NetsymFatalErrors, ::testing::Values(
    FatalCase{"NodeOutOfRange", "R1 1 1000000 100\n",
              "Enter > Fatal error: node out of range in branch class: node numbers are 0 to 999999\n"},
    FatalCase{"NegativeNode", "R1 1 2 100\nK1 -1 0 2 0 10\n",
              "Enter > Enter > Fatal error: node out of range in branch class: node numbers are 0 "
              "to 999999\n"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(NetsymProgram, TwentyFourElementsAreAccepted) {
    // Each card adds one element, so 24 cards must give neither a fatal error nor a rejection
    // prompt.
    const auto run = runProgram(resistorCards(24) + "I 1\nO 2\nEND\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.find("Fatal error"), std::string::npos);
    EXPECT_EQ(run.out.find("      > \a"), std::string::npos);
}

TEST(NetsymProgram, CircuitsBeyondTwentyFourElementsAndFortyNodes) {
    // Nine stages, each a VCVS of gain 2 (two elements and an internal node) loaded by a
    // 1k/3k divider that feeds the next stage: 36 elements, nine internal nodes, node
    // numbers up to 200. Each stage passes 2 * 3/4, so the gain is 1.5^9.
    std::string cards;
    // in holds the node that feeds the next stage: node 1 first, then each stage's divider
    // midpoint. For k = 1 K1 drives 111 and the midpoint is 120; for k = 9 these are 191 and 200,
    // and 200 becomes the output node.
    std::string in = "1";
    for (int k = 1; k <= 9; ++k) {
        const std::string s = std::to_string(k), out = std::to_string(100 + 10 * k + 1),
                          mid = std::to_string(110 + 10 * k);
        cards += "K" + s + " " + in + " 0 " + out + " 0 2\n";
        cards += "RA" + s + " " + out + " " + mid + " 1000\n";
        cards += "RB" + s + " " + mid + " 0 3000\n";
        in = mid;
    }
    const auto run = runProgram(cards + "I 1\nO " + in + "\nEND\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.find("Fatal error"), std::string::npos);
    EXPECT_EQ(run.out.find("      > \a"), std::string::npos);
    std::smatch m;
    // a0 and b0 are read from the coefficient table and compared as a ratio. 1.5^9 = 38.443359375,
    // and the tolerance is about one part in a million.
    ASSERT_TRUE(std::regex_search(run.out, m, std::regex("\na0 = +(\\S+)    b0 = +(\\S+)\n")));
    EXPECT_NEAR(std::stod(m[1]) / std::stod(m[2]), 38.443359375, 38.44 * 1e-6);
}

struct SweepCase {
    const char* name;
    const char* card;
    std::string frequencies;  // the first column of every table line
};

class NetsymSweep : public ::testing::TestWithParam<SweepCase> {};

// R1 = R2 = 1 halves the input, so every table row reads -6.02 dB and 0.00 degrees. The regex
// collects the first column of those rows.
TEST_P(NetsymSweep, EndsAndListsTheseFrequencies) {
    const auto run =
        runProgram(std::string("R1 1 2 1\nR2 2 0 1\nI 1\nO 2\n") + GetParam().card + "\nEND\n");
    ASSERT_EQ(run.status, 0);
    std::string column;
    // The trailing newline is only looked ahead at, not consumed, so it can still start the match
    // for the next row.
    const std::regex line("\n(\\S+) +-6\\.02 +0\\.00(?=\n)");
    for (std::sregex_iterator it(run.out.begin(), run.out.end(), line), end; it != end; ++it)
        column += (*it)[1].str() + " ";
    EXPECT_EQ(column, GetParam().frequencies);
}

// A sweep that could not end (a step that does not raise f, non-finite limits, more than
// 10000 frequencies) is refused: no table.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Cards, NetsymSweep, ::testing::Values(
    SweepCase{"Additive",          "F 1 3 1 1",    "1.0000e+000 2.0000e+000 3.0000e+000 "},
    SweepCase{"Multiplicative",    "F 1 100 0 10", "1.0000e+000 1.0000e+001 1.0000e+002 "},
    SweepCase{"RefusedNoStepAtAll",       "F 1 100 0 1",  ""},
    SweepCase{"RefusedZeroStartNoOffset", "F 0 100 0 10", ""},
    SweepCase{"RefusedNegativeStartGrowingDownwards", "F -1 100 0 2", ""},
    SweepCase{"RefusedStepLostInRounding", "F 1 2 1e-30 1", ""},
    SweepCase{"RefusedEndlessTable", "F 1 1e300 0 1.000000000001", ""},
    SweepCase{"RefusedInfiniteEnd", "F 1 inf 0 2", ""},
    SweepCase{"NegativeStartRising", "F -2 1 1 1", "-2.0000e+000 -1.0000e+000 0.0000e+000 1.0000e+000 "},
    SweepCase{"RejectedFmulBelowOne", "F 1 100 0 0.5", ""},
    SweepCase{"RejectedDescending", "F 100 1 0 10", ""}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
}  // namespace quarnel::netsym

namespace quarnel::netsym {
namespace {

TEST(NetsymProgram, NoCommonSpanningTreeGivesZeroSums) {
    // Node 3 carries only V1's output current. N = D = 0: the response is H = 0, shown as
    // -0.00 dB (20 log10 is replaced by -1E-300) and -270 degrees.
    const auto run = runProgram("R1 1 2 1\nV1 1 0 3 0 1\nI 1\nO 2\nF 1 2 1 1\nEND\n");
    EXPECT_EQ(run.status, 0);
    // With "F 1 2 1 1" the sweep is 1 and 2 Hz. Both sums are empty, both coefficients are zero,
    // and each row shows the zero response.
    EXPECT_EQ(run.out.substr(run.out.find("\nNumerator:")),
              "\nNumerator:\n"
              "Number of terms = 0\n\n"
              "Denominator:\n"
              "Number of terms = 0\n\n"
              "Order = 0\n"
              "Numerator:            Denominator:\n"
              "a0 = 0.000000e+000    b0 = 0.000000e+000\n\n"
              "Frequency Response:\n"
              "Frequency       Gain(dB)     Phase\n"
              "1.0000e+000       -0.00     -270.00\n"
              "2.0000e+000       -0.00     -270.00\n\n");
}

}  // namespace
}  // namespace quarnel::netsym

namespace quarnel::netsym {
namespace {

// Accepts `room` bytes, then fails every write, as a full disk does.
class FullDevice : public std::streambuf {
  public:
    // room is the total number of bytes accepted over the buffer's life, and kept collects them.
    explicit FullDevice(std::size_t room) : room_(room) {}
    std::string kept;

  protected:
    // Takes as much of the block as still fits and returns that count. A count below n makes the
    // ostream treat the write as failed. kept never grows past room_, so the subtraction cannot
    // wrap.
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        const auto taken = std::min<std::size_t>(room_ - kept.size(), static_cast<std::size_t>(n));
        kept.append(s, taken);
        return static_cast<std::streamsize>(taken);
    }
    // Single characters are kept until room_ is reached; after that, eof is returned to signal the
    // failure.
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof()) || kept.size() >= room_)
            return traits_type::eof();
        kept.push_back(traits_type::to_char_type(c));
        return c;
    }

  private:
    std::size_t room_;
};

// Each section is a resistor from node k to k+1 and a capacitor from k+1 to ground, and the output
// is the last node. The sweep doubles from 10 Hz, giving rows from 10 to 640 Hz.
std::string ladderCards(int sections) {
    std::string cards;
    for (int k = 1; k <= sections; ++k) {
        const std::string a = std::to_string(k), b = std::to_string(k + 1);
        cards += "R" + a + " " + a + " " + b + " 1000\nC" + a + " " + b + " 0 1e-8\n";
    }
    return cards + "I 1\nO " + std::to_string(sections + 1) + "\nF 10 1000 0 2\nEND\n";
}

TEST(NetsymOutput, ReportThatCannotBeWrittenInFullIsAFailure) {
    // Full at the banner, among the terms, at the response table, and never.
    const std::string cards = ladderCards(6);
    std::ostringstream whole, ignored;
    std::istringstream wholeIn(cards);
    ASSERT_EQ(runNetsym(wholeIn, whole, ignored), 0);
    // The size of the complete report sets the rooms below; only room == size can hold all of it.
    const std::size_t size = whole.str().size();
    for (std::size_t room : {std::size_t{10}, size / 2, size - 40, size}) {
        std::istringstream in(cards);
        FullDevice device(room);
        std::ostream out(&device);
        std::ostringstream err;
        // Any short write must give kStatusInputOutput and exactly one line on the error stream,
        // even though the analysis itself succeeds.
        const int status = runNetsym(in, out, err);
        if (room == size) {
            EXPECT_EQ(status, 0);
            EXPECT_EQ(err.str(), "");
        } else {
            EXPECT_EQ(status, kStatusInputOutput) << room;
            EXPECT_EQ(err.str(), "netsym: the report could not be written in full\n") << room;
        }
    }
}

TEST(NetsymOutput, ProgramWritingToAFullDeviceExitsNonZero) {
    // Every write to /dev/full fails for lack of space, which is how the real program's standard
    // output is made to fail.
    ASSERT_EQ(access("/dev/full", W_OK), 0) << "/dev/full is needed to fill standard output";
    // mkstemp replaces the six X characters with a unique name and opens the file, so the cards
    // can be fed to the program as standard input.
    char path[] = "/tmp/netsym_cards_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const std::string cards = ladderCards(8);
    ASSERT_EQ(write(fd, cards.data(), cards.size()), static_cast<ssize_t>(cards.size()));
    close(fd);
    // NETSYM_EXE names the program to run. timeout ends a run that takes longer than 60 seconds,
    // and standard error is discarded because only the exit status is checked.
    const std::string command =
        std::string("timeout 60 '") + NETSYM_EXE + "' < " + path + " > /dev/full 2>/dev/null";
    const int raw = std::system(command.c_str());
    // The file is removed before the assertions, so a failing check does not leave it behind.
    std::remove(path);
    // std::system returns a wait status; WIFEXITED and WEXITSTATUS take the program's exit code
    // out of it.
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), kStatusInputOutput);
}

}  // namespace
}  // namespace quarnel::netsym
