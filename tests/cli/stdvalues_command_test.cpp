// quarnel-cli stdvalues: the circuit-file rewrite of the Standard Values window.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "core/workfiles/folder_lock.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace {

// Reads the whole file through its stream buffer. A file that cannot be opened inserts nothing, so
// the result is an empty string.
std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The same circuit is rounded at 1, 5 and 10 per cent: 1580 stays 1580 at 1 %, becomes 1600 at 5 %
// and 1500 at 10 %, so each tolerance picks from its own series. The capacitor keeps 1.5E-09.
TEST(StdValuesCommand, RewritesResistorsOfEachSeries) {
    TempFolder temp;
    const auto circuit = temp.path() / "in.cir";
    // The input separates fields with spaces. The rewrite pads the name and puts commas between
    // the nodes and the value, as the expected lines show.
    std::ofstream(circuit) << "* A TEST\nR1 1 2 1580\nC1 2 0 1.5E-09\n.END\n";
    // clang-format off
    const struct { const char* tolerance; const char* resistor; } cases[] = {
        {"1",  "R1   1, 2, 1580"},
        {"5",  "R1   1, 2, 1600"},
        {"10", "R1   1, 2, 1500"},
    };
    // clang-format on
    for (const auto& c : cases) {
        const auto out = temp.path() / "out.cir";
        const auto run = runProgram(QUARNEL_CLI_EXE,
                                    {"stdvalues", circuit.string(), "--resistors", c.tolerance,
                                     "--capacitors", "--out", out.string()},
                                    temp.path());
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string expected =
            std::string("* A TEST\n") + c.resistor + "\nC1   2, 0, 1.5E-09\n.END\n";
        EXPECT_EQ(run.out, "== Standard Values ==\n" + expected) << c.tolerance;
        // Only a prefix of the written file is compared, because the file may end with more than
        // the printed text. The later test expects one extra newline there.
        EXPECT_EQ(slurp(out).substr(0, expected.size()), expected);
    }
}

TEST(StdValuesCommand, BadInputIsRefusedAndWritesNothing) {
    TempFolder temp;
    const auto circuit = temp.path() / "bad.cir";
    const auto out = temp.path() / "out.cir";
    // clang-format off
    const struct { const char* text; const char* err; } cases[] = {
        {"* t\nR1 1 2 1k\n",   "Error In Input File\n"},
        {"* t\nR1 1 2 lots\n", "Line 2: the value lots is not a positive number (R1 1 2 lots)\n"},
        {"R1 1 2 1580\n",      "Error In Input File\n"},  // the first line is the title
    };
    // clang-format on
    for (const auto& c : cases) {
        // The same bad.cir is truncated and rewritten for each case.
        std::ofstream(circuit) << c.text;
        const auto run = runProgram(QUARNEL_CLI_EXE,
                                    {"stdvalues", circuit.string(), "--resistors", "5", "--out",
                                     out.string()},
                                    temp.path());
        EXPECT_EQ(run.status, 1) << c.text;
        EXPECT_EQ(run.err, c.err);
        // No case here ever succeeds, so out.cir never exists beforehand. Its absence therefore
        // shows that a refused rewrite leaves no partial output.
        EXPECT_FALSE(std::filesystem::exists(out));
    }
    // No --resistors option is given here, and only the status is checked, not the message.
    auto run = runProgram(QUARNEL_CLI_EXE, {"stdvalues", circuit.string()}, temp.path());
    EXPECT_EQ(run.status, 1);
    // 7 is not one of the offered tolerances, and the message lists the three that are accepted.
    run = runProgram(QUARNEL_CLI_EXE, {"stdvalues", circuit.string(), "--resistors", "7"},
                     temp.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "quarnel-cli stdvalues: --resistors takes 1, 5 or 10 (per cent)\n");
}

// The rewrite of a file that asks the simulator to include files or run commands keeps none
// of it: the title becomes a plain comment, nothing after .END is written, and a file with
// such a card before .END is refused naming its line. Nothing outside the run's folder is
// touched.
TEST(StdValuesCommand, WritesOnlyCardsItUnderstood) {
    // The run works only in work. outside holds a sentinel file whose content, and the folder's
    // entry count, are checked at the end.
    TempFolder work, outside;
    const auto pwned = outside.path() / "pwned";
    const auto sentinel = outside.path() / "sentinel";
    std::ofstream(sentinel) << "keep me\n";
    const auto circuit = work.path() / "evil.CIR";
    const auto out = work.path() / "out.cir";
    // The file this shell line would create must never appear.
    const std::string shell = "shell touch " + pwned.string() + "\n";

    // The first deck has R1 = 1k, which the rewrite refuses as not a plain number, so this run
    // stops with status 1 before writing anything.
    std::ofstream(circuit) << ".lib evil.CIR x\nV1 1 0 AC 1\nR1 1 0 1k\nR2 1 0 95500\n.END\n"
                              ".lib x\n.control\n"
                           << shell << ".endc\n.endl\n";
    auto run = runProgram(QUARNEL_CLI_EXE,
                          {"stdvalues", circuit.string(), "--resistors", "5", "--out", out.string()},
                          work.path(), work.path());
    // R1's "1k" is no plain number, as the rewrite has always required.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Error In Input File\n");

    // The same deck with 1000 is accepted. The .lib title line is replaced by a plain comment, and
    // everything after .END is dropped.
    std::ofstream(circuit) << ".lib evil.CIR x\nV1 1 0 AC 1\nR1 1 0 1000\nR2 1 0 95500\n.END\n"
                              ".lib x\n.control\n"
                           << shell << ".endc\n.endl\n";
    run = runProgram(QUARNEL_CLI_EXE,
                     {"stdvalues", circuit.string(), "--resistors", "5", "--out", out.string()},
                     work.path(), work.path());
    ASSERT_EQ(run.status, 0) << run.err;
    // Worked rounding at 5 %: 95500 becomes 91000, and 1000 stays. V1, which is neither a resistor
    // nor a capacitor, is kept as it was written.
    const std::string expected = "* circuit\nV1 1 0 AC 1\nR1   1, 0, 1000\nR2   1, 0, 91000\n.END\n";
    EXPECT_EQ(run.out, "== Standard Values ==\n" + expected);
    // The written file carries one newline more than the printed text.
    EXPECT_EQ(slurp(out), expected + "\n");

    // Each deck puts a .control block, an .include or a card name containing '>' before .END. Each
    // must be refused with its line number and leave no output.
    for (const std::string& bad :
         {"* t\nR1 1 0 1000\n.control\n" + shell + ".endc\n.END\n",
          "* t\nR1 1 0 1000\n.include " + sentinel.string() + "\n.END\n",
          "* t\nC1>" + sentinel.string() + " 1 0 1E-09\n.END\n"}) {
        // The accepted run above created out.cir, so it is removed first; otherwise the existence
        // check below would see that file.
        std::filesystem::remove(out);
        std::ofstream(circuit) << bad;
        run = runProgram(QUARNEL_CLI_EXE,
                         {"stdvalues", circuit.string(), "--resistors", "5", "--out", out.string()},
                         work.path(), work.path());
        EXPECT_EQ(run.status, 1) << bad;
        EXPECT_EQ(run.err.rfind("Line 3: ", 0) == 0 || run.err.rfind("Line 2: ", 0) == 0, true)
            << run.err;
        EXPECT_FALSE(std::filesystem::exists(out));
    }
    EXPECT_FALSE(std::filesystem::exists(pwned));
    EXPECT_EQ(slurp(sentinel), "keep me\n");
    // Exactly one entry, the sentinel, may remain in the outside folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(outside.path()),
                            std::filesystem::directory_iterator()),
              1);
}

// --out into a working folder waits for the folder's lock like any run that writes there.
TEST(StdValuesCommand, OutIntoABusyWorkingFolderIsRefused) {
    TempFolder temp;
    const auto circuit = temp.path() / "in.cir";
    std::ofstream(circuit) << "* t\nR1 1 2 1580\n.END\n";
    const auto folder = temp.path() / "work";
    std::filesystem::create_directories(folder / "files");
    std::string problem;
    // The lock stays taken for as long as held owns it. The reset() below releases it.
    auto held = quarnel::core::workfiles::lockWorkFolder(folder, {}, problem);
    ASSERT_TRUE(held) << problem;
    // A file inside files/ and one directly in the folder both count as writing into the working
    // folder.
    for (const auto& out : {folder / "files" / "out.cir", folder / "out.cir"}) {
        const auto run = runProgram(
            QUARNEL_CLI_EXE,
            {"stdvalues", circuit.string(), "--resistors", "5", "--out", out.string()},
            temp.path());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "quarnel-cli stdvalues: Another design is running in the working "
                           "folder " + folder.string() + "; try again when it has finished.\n");
        EXPECT_FALSE(std::filesystem::exists(out));
    }
    held.reset();
    const auto run = runProgram(QUARNEL_CLI_EXE,
                                {"stdvalues", circuit.string(), "--resistors", "5", "--out",
                                 (folder / "files" / "out.cir").string()},
                                temp.path());
    // Once the lock is released, the same run succeeds, which shows that the refusals came from
    // the lock and not from the paths.
    EXPECT_EQ(run.status, 0) << run.err;
}

}  // namespace
