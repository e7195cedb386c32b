// quarnel-cli symbolic: converts a circuit file, runs netsym and prints the window's text.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "support/run_program.h"
#include "support/temp_folder.h"

namespace {

// A divider R1/R2 driven at node 1 and probed at node 2, with a 0.01 ohm link resistor in
// series after the capacitor: the link is absorbed into the capacitor card.
const char* const dividerCircuit =
    "* PASSIVE LOWPASS  BUTTERWORTH ORDER=1\n"
    ".WIDTH OUT=80\n"
    ".AC LIN 1000 20 2000\n"
    "VIN 1 0 AC 1\n"
    "R1 1 2 1000\n"
    "C1 2 5 1E-06\n"
    "R2 5 0 0.01\n"
    "R3 2 0 1000\n"
    ".PRINT AC VM(2)\n"
    ".PROBE VM(2)\n"
    ".END\n";

// The same run with the circuit and the working folder given as absolute paths and as paths
// relative to the current directory.
class SymbolicFolders : public ::testing::TestWithParam<bool> {};

TEST_P(SymbolicFolders, PrintsCardsThenFilteredOutput) {
    const bool relative = GetParam();
    TempFolder temp;
    const auto circuit = temp.path() / "divider.cir";
    std::ofstream(circuit) << dividerCircuit;
    // Both forms name the same temp/work folder, so the check on symout below holds for either
    // parameter.
    const auto work = relative ? std::string("work") : (temp.path() / "work").string();
    const auto run = runProgram(
        QUARNEL_CLI_EXE,
        {"symbolic", relative ? std::string("divider.cir") : circuit.string(), "--workdir", work},
        temp.path(), temp.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string cards =
        "== Symbolic Analysis ==\n"
        "\nR1 1 2 1000\nC1 2 0 1E-06\nR3 2 0 1000\nI          1\nO          2\n"
        "F  20   2000  0   1.258925412\nEND\n"
        "== Symbolic Analysis ==\n";
    // An ASSERT, so a short output stops here. Otherwise substr(cards.size()) below would throw
    // when the output is shorter than the cards.
    ASSERT_EQ(run.out.substr(0, cards.size()), cards);
    const std::string shown = run.out.substr(cards.size());
    // A short report of a tiny circuit falls under the data-error rule of the window.
    EXPECT_TRUE(shown.rfind("Output File Length = ", 0) == 0 ||
                shown == "Data Error. File might be too large.\n")
        << shown;
    // The run must leave netsym's report file in the working folder, even when the window's text
    // is the data-error line.
    EXPECT_TRUE(std::filesystem::exists(temp.path() / "work" / "symout"));
}

// Runs the test with false and true. The name generator labels the runs Absolute and Relative
// instead of 0 and 1.
INSTANTIATE_TEST_SUITE_P(AbsoluteAndRelative, SymbolicFolders, ::testing::Bool(),
                         [](const auto& info) {
                             return std::string(info.param ? "Relative" : "Absolute");
                         });

// Each refusal exits with 1 and prints nothing on standard output. The third file has a title and
// .END but no element card between them.
TEST(SymbolicCommand, RefusesMissingAndEmptyCircuits) {
    TempFolder temp;
    const auto empty = temp.path() / "empty.cir";
    std::ofstream(empty) << "* nothing here\n.END\n";
    // clang-format off
    const struct { std::vector<std::string> args; std::string err; } cases[] = {
        {{"symbolic"}, "quarnel-cli symbolic: symbolic needs a circuit file (.cir)\n"},
        {{"symbolic", "/nonexistent.cir"}, "quarnel-cli symbolic: cannot read /nonexistent.cir\n"},
        {{"symbolic", empty.string(), "--workdir", temp.path().string()},
         "quarnel-cli symbolic: " + empty.string() + " holds no circuit element\n"},
    };
    // clang-format on
    for (const auto& c : cases) {
        const auto run = runProgram(QUARNEL_CLI_EXE, c.args, temp.path());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
    }
}

}  // namespace

namespace {

// A netsym stand-in: a shell script with the given body.
std::filesystem::path fakeNetsym(const TempFolder& temp, const std::string& body) {
    // Writes the script into the test's folder and sets its permissions to owner read, write and
    // execute only, replacing the other bits, so it can be run in place of netsym.
    const auto path = temp.path() / "fake_netsym.sh";
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

// Three ways the script can end. A "Fatal error:" line on its standard output is relayed after
// "netsym stopped:". Status 2 is reported as an incomplete symout. Any other status is named. All
// three make the command exit with 1.
TEST(SymbolicCommand, NetsymThatStopsShortIsAFailure) {
    // clang-format off
    const struct { const char* name; std::string body; std::string err; } cases[] = {
        {"fatal error names the limit",
         "cat > /dev/null; echo 'Fatal error: element limit exceeded in void "
         "graph::add_branch(branch): at most 1000000 elements'; exit 1",
         "quarnel-cli symbolic: netsym stopped: element limit exceeded in void "
         "graph::add_branch(branch): at most 1000000 elements\n"},
        {"report not written in full", "echo partial; exit 2",
         "quarnel-cli symbolic: netsym could not write its report (symout) in full\n"},
        {"other status", "exit 7", "quarnel-cli symbolic: netsym stopped with status 7\n"},
    };
    // clang-format on
    for (const auto& c : cases) {
        TempFolder temp;
        const auto circuit = temp.path() / "divider.cir";
        std::ofstream(circuit) << dividerCircuit;
        const auto fake = fakeNetsym(temp, c.body);
        // env sets QUARNEL_NETSYM for this one run only, so the test process's own environment
        // stays unchanged.
        const auto run =
            runProgram("/usr/bin/env",
                       {"QUARNEL_NETSYM=" + fake.string(), QUARNEL_CLI_EXE, "symbolic",
                        circuit.string(), "--workdir", (temp.path() / "work").string()},
                       temp.path());
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_EQ(run.err, c.err) << c.name;
    }
}

TEST(SymbolicCommand, FullStandardOutputIsAFailure) {
    // Every write to /dev/full fails with no space left on the device, which is how standard
    // output is made to fail.
    ASSERT_EQ(access("/dev/full", W_OK), 0) << "/dev/full is needed to fill standard output";
    TempFolder temp;
    const auto circuit = temp.path() / "divider.cir";
    std::ofstream(circuit) << dividerCircuit;
    // Built as a shell command so that standard output can be redirected to /dev/full. The single
    // quotes keep paths containing spaces as one word each.
    const std::string command = std::string("'") + QUARNEL_CLI_EXE + "' symbolic '" +
                                circuit.string() + "' --workdir '" +
                                (temp.path() / "work").string() + "' > /dev/full 2>/dev/null";
    // std::system returns a wait status, which the W macros decode. A run killed by a signal fails
    // the ASSERT instead of reading a meaningless exit code.
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    // Exit status 1 shows that a failed write to standard output counts as a failure rather than
    // being ignored.
    EXPECT_EQ(WEXITSTATUS(raw), 1);
}

TEST(SymbolicCommand, TabSeparatedAcLineGivesAFiniteSweep) {
    // The .AC words are read across tabs: the sweep is 20..2000 Hz and the run ends.
    TempFolder temp;
    const auto circuit = temp.path() / "tabs.cir";
    std::ofstream(circuit) << "* RC\n.AC\tLIN\t1000\t20\t2000\nVIN 1 0 AC 1\nR1\t1\t2\t1000\n"
                              "C1\t2\t0\t1E-06\nR2\t2\t0\t1E+10\n.PROBE VM(2)\n.END\n";
    const auto run = runProgram(QUARNEL_CLI_EXE,
                                {"symbolic", circuit.string(), "--workdir",
                                 (temp.path() / "work").string(), "--timeout", "20"},
                                temp.path());
    EXPECT_EQ(run.status, 0) << run.err;
    // This is the same F line the space-separated divider gives, so the tabs are read as
    // separators.
    EXPECT_NE(run.out.find("\nF  20   2000  0   1.258925412\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("R2"), std::string::npos);  // the leakage resistor is dropped
    // The frequency table must start at 20 Hz, and a row at 200 Hz must appear further on.
    EXPECT_NE(run.out.find("Frequency Response:\nFrequency       Gain(dB)     Phase\n2.0000e+001 "),
              std::string::npos);
    EXPECT_NE(run.out.find("\n2.0000e+002 "), std::string::npos);
}

}  // namespace
