// quarnel-cli verify: the as-built check of a circuit file against its target.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>

#include <sys/resource.h>

#include "core/workfiles/folder_lock.h"
#include "core/workfiles/tfl_file.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace {

// An RC lowpass (1 kOhm, 100 nF) in the layout of the program's circuit files, and its target
// as a transfer-function file: the pole -1 normalised to 1/RC = 10000 rad/s, band edge 1.59 kHz.
struct RcFiles {
    std::filesystem::path cir, tfl;
};
RcFiles writeRcFiles(const std::filesystem::path& folder, const std::string& extraCard = "") {
    RcFiles f{folder / "RC.CIR", folder / "RC.TFL"};
    std::ofstream(f.cir) << "* ACTIVE LOWPASS  BUTTERWORTH ORDER= 1\n.WIDTH OUT=80\n"
                            ".AC LIN  10  100  10000\nVIN 1 0 AC 1\nR1  1  2  1000\n"
                            "C1  2  0  1E-07\n"
                         << extraCard << ".PRINT AC VM( 2 )\n.END\n";
    quarnel::core::workfiles::TransferFunctionFile tfl;
    tfl.numerator = {1};
    tfl.denominator = {1, 1};
    tfl.poleZero = quarnel::core::workfiles::TflPoleZeroData{10000, {}, {-1.0}, 1591.549, 0, 0};
    quarnel::core::workfiles::writeTransferFunctionFile(f.tfl, tfl);
    return f;
}

// The whole report of a run with a slow amplifier-free circuit: the designed and built circuits
// are the RC itself, E12 rounding leaves 1 k and 100 n alone, and the mask's passband ends at
// the 1.59 kHz edge (the last passband point, 1200 Hz, is 1.9377 dB below the 100 Hz one); zero
// tolerances give identical runs and full yield.
TEST(VerifyCommand, ReportsDeviationMaskAndYield) {
    TempFolder temp;
    const auto files = writeRcFiles(temp.path());
    const auto run = runProgram(QUARNEL_CLI_EXE,
                                {"verify", files.cir.string(), "--target", files.tfl.string(),
                                 "--std", "E12", "--montecarlo", "4", "--tol", "R=0%,C=0%",
                                 "--as", "3"},
                                temp.path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out,
              "== As Built ==\n"
              "Op-amp model: ideal (the circuit file's gain)\n"
              "Standard values: R E12, C and L E12\n"
              "Sweep: 10 linear points from 100 Hz to 10000 Hz\n"
              "Circuit as designed, worst deviation from the target: 0 dB at 6700 Hz\n"
              "Circuit as built, worst deviation from the target: 0 dB at 6700 Hz\n"
              "Mask: passband loss from -.5 to 2.4377 dB, stopband loss at least 3 dB\n"
              "Circuit as built: meets the mask by .5 dB at 100 Hz\n"
              "Monte Carlo: 4 runs, seed 1, tolerances R 0 %, C 0 %, L 5 %, GBW 0 %\n"
              "Yield: 100 % (4 of 4 runs meet the mask)\n"
              "Worst runs:\n"
              "  run 1       meets the mask by .5 dB at 100 Hz\n"
              "  run 2       meets the mask by .5 dB at 100 Hz\n"
              "  run 3       meets the mask by .5 dB at 100 Hz\n"
              "  run 4       meets the mask by .5 dB at 100 Hz\n");
}

// Images come from the Qt plot module, built beside quarnel-cli where Qt is.
#if QUARNEL_CLI_HAS_PLOTS
// --plot and --histogram write the plot window's drawings as images; a histogram needs runs.
TEST(VerifyCommand, PlotAndHistogramImages) {
    TempFolder temp;
    const auto files = writeRcFiles(temp.path());
    const auto plot = temp.path() / "built.png";
    const auto histogram = temp.path() / "margins.svg";
    const auto run = runProgram(QUARNEL_CLI_EXE,
                                {"verify", files.cir.string(), "--target", files.tfl.string(),
                                 "--montecarlo", "8", "--tol", "R=5%,C=5%", "--plot",
                                 plot.string(), "--histogram", histogram.string()},
                                temp.path());
    ASSERT_EQ(run.status, 0) << run.err;
    std::ifstream png(plot, std::ios::binary);
    std::string magic(8, '\0');
    png.read(magic.data(), 8);
    EXPECT_EQ(magic, "\x89PNG\r\n\x1a\n");
    std::ifstream svg(histogram);
    const std::string text((std::istreambuf_iterator<char>(svg)), {});
    EXPECT_NE(text.find("<svg"), std::string::npos);

    const auto refused = runProgram(QUARNEL_CLI_EXE,
                                    {"verify", files.cir.string(), "--target", files.tfl.string(),
                                     "--histogram", (temp.path() / "none.png").string()},
                                    temp.path());
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err,
              "quarnel-cli verify: --histogram needs a Monte Carlo run (--montecarlo N)\n");
    EXPECT_FALSE(std::filesystem::exists(temp.path() / "none.png"));
}
#endif

TEST(VerifyCommand, FailuresAreMessagesWithExitStatusOne) {
    TempFolder temp;
    const auto good = writeRcFiles(temp.path());
    const auto badFolder = temp.path() / "bad";
    std::filesystem::create_directories(badFolder);
    const auto bad = writeRcFiles(badFolder, "Q1 2 1 0 NOSUCHMODEL\n");
    const std::string cli = QUARNEL_CLI_EXE;
    struct Case {
        std::vector<std::string> command;
        const char* errorStart;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {{cli, "verify", bad.cir.string(), "--target", bad.tfl.string()},
         "quarnel-cli verify: Line 7: a card Q1 is of no kind read here"},
        {{cli, "verify", good.cir.string(), "--target", good.tfl.string(), "--montecarlo", "1e"},
         "quarnel-cli verify: --montecarlo needs a number of runs from 1 to 1000000\n"},
        {{cli, "verify", good.cir.string(), "--target", good.tfl.string(), "--seed", "1x"},
         "quarnel-cli verify: --seed needs a whole number\n"},
        {{"env", "QUARNEL_NGSPICE_LIBRARY=/nonexistent/libngspice.so", cli, "verify",
          good.cir.string(), "--target", good.tfl.string()},
         "The circuit simulator is not available: cannot load /nonexistent/libngspice.so"},
        {{"env", "QUARNEL_SIMULATOR=/nonexistent/quarnel-simulator", cli, "verify",
          good.cir.string(), "--target", good.tfl.string()},
         "The circuit simulator is not available: cannot start /nonexistent/quarnel-simulator"},
        {{cli, "verify", good.cir.string(), "--target", good.tfl.string(), "--opamp", "fast"},
         "quarnel-cli verify: the op-amp model is ideal, gbw=HZ or gbw=HZ,rout=OHMS"},
        {{cli, "verify", good.cir.string(), "--target", good.tfl.string(), "--std", "E6"},
         "quarnel-cli verify: --std needs E96, E24 or E12\n"},
        {{cli, "verify", good.cir.string(), "--target", good.tfl.string(), "--tol", "R=200%"},
         "quarnel-cli verify: tolerances are R=, C=, L= or GBW="},
        {{cli, "verify", good.cir.string()},
         "quarnel-cli verify: needs a circuit file and --target TFILE or FILE.TFL\n"},
        {{cli, "verify", good.cir.string(), "--target", good.cir.string()},
         "quarnel-cli verify: "},
        {{cli, "verify", (temp.path() / "none.cir").string(), "--target", good.tfl.string()},
         "quarnel-cli verify: cannot read "},
    };
    // clang-format on
    for (const auto& c : cases) {
        const std::vector<std::string> args(c.command.begin() + 1, c.command.end());
        const auto run = runProgram(c.command.front(), args, temp.path());
        EXPECT_EQ(run.status, 1) << c.errorStart << run.err;
        EXPECT_EQ(run.err.rfind(c.errorStart, 0), 0u) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

// A file whose element card the program itself cannot read names its line before any
// simulation.
TEST(VerifyCommand, UnreadableCardNamesItsLine) {
    TempFolder temp;
    const auto files = writeRcFiles(temp.path(), "R9 2 0 lots\n");
    const auto run = runProgram(
        QUARNEL_CLI_EXE, {"verify", files.cir.string(), "--target", files.tfl.string()}, temp.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "quarnel-cli verify: Line 7: the value lots is not a positive number (R9 2 0 "
                       "lots)\n");
}

double childrenProcessorSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A circuit far over the simulator's element limit ends at once, the limit named. (Simulated,
// this one took half a minute and 2 GB.) Processor time, not the clock, on a shared machine.
TEST(VerifyCommand, CircuitOverTheElementLimitIsRefusedQuickly) {
    TempFolder temp;
    std::string cards;
    for (int k = 0; k < 200000; ++k)
        cards += "RX" + std::to_string(k) + " 2 0 1E9\n";
    const auto files = writeRcFiles(temp.path(), cards);
    const double before = childrenProcessorSeconds();
    const auto run = runProgram(
        QUARNEL_CLI_EXE, {"verify", files.cir.string(), "--target", files.tfl.string()}, temp.path());
    EXPECT_LT(childrenProcessorSeconds() - before, 10);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "The circuit has 200003 elements; the simulator takes at most 20000.\n");
    EXPECT_EQ(run.out, "");
}

// The files of a folder and their contents, to see that a run changed nothing there.
std::map<std::string, std::string> folderContents(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().string()] =
            std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    return files;
}

// Circuit files that ask the simulator to include files, run shell commands or write where a
// card name redirects: the run touches nothing outside its own folder, and what it refuses it
// refuses naming the line.
TEST(VerifyCommand, CircuitFilesRunNoCommandAndWriteNothingOutside) {
    TempFolder work, outside;
    const auto files = writeRcFiles(work.path());
    const auto pwned = outside.path() / "pwned";
    const auto sentinel = outside.path() / "sentinel";
    std::ofstream(sentinel) << "keep me\n";
    const auto before = folderContents(outside.path());
    const auto deck = [&](const std::string& text) {
        const auto path = work.path() / "evil.CIR";
        std::ofstream(path) << text;
        return path.string();
    };
    const std::string shell = "shell touch " + pwned.string() + "\n";
    struct Case {
        std::string deck;
        std::vector<std::string> options;
        int status;
        const char* errorStart;
    };
    const std::vector<Case> cases = {
        // The title and everything after .END are never read: the circuit is V1 and R1.
        {".lib evil.CIR x\nV1 1 0 AC 1\nR1 1 0 1k\n.END\n.lib x\n.control\n" + shell +
             ".endc\n.endl\n",
         {}, 0, ""},
        {".include /etc/passwd\nVIN 1 0 AC 1\nR1 1 2 1000\nC1 2 0 1E-07\n.END\n", {}, 0, ""},
        {"* t\nVIN 1 0 AC 1\nR1 1 2 1000\nC1 2 0 1E-07\n.control\n" + shell + ".endc\n.END\n",
         {}, 1, "quarnel-cli verify: Line 5: the command .control is not read"},
        {"* t\nVIN 1 0 AC 1\nR1 1 2 1000\n.include " + sentinel.string() + "\n.END\n", {}, 1,
         "quarnel-cli verify: Line 4: the command .include is not read"},
        {"* t\nVIN 1 0 AC 1\nR1 1 2 1000\nC1>" + sentinel.string() + " 2 0 1E-07\n.END\n",
         {"--montecarlo", "1"}, 1, "quarnel-cli verify: Line 4: the name C1>"},
        {"* t\nVIN 1 0 AC 1\nR1 1 2 1000\nC1 2 0 1E-07\nK1 R1 C1 0.5\n.END\n", {}, 1,
         "quarnel-cli verify: Line 5: K1 couples R1, which is no inductor"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"verify", deck(c.deck), "--target", files.tfl.string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const auto run = runProgram(QUARNEL_CLI_EXE, args, work.path(), work.path());
        EXPECT_EQ(run.status, c.status) << c.deck << run.err;
        EXPECT_EQ(run.err.rfind(c.errorStart, 0), 0u) << run.err;
        EXPECT_EQ(run.out.find("root:"), std::string::npos);
        EXPECT_EQ(run.err.find("root:"), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(pwned)) << c.deck;
        EXPECT_EQ(folderContents(outside.path()), before) << c.deck;
    }
}

// --table into a working folder waits for the folder's lock like any run that writes there.
TEST(VerifyCommand, TableIntoABusyWorkingFolderIsRefused) {
    TempFolder temp;
    const auto files = writeRcFiles(temp.path());
    const auto folder = temp.path() / "work";
    std::filesystem::create_directories(folder / "files");
    std::string problem;
    const auto held = quarnel::core::workfiles::lockWorkFolder(folder, {}, problem);
    ASSERT_TRUE(held) << problem;
    const auto table = folder / "files" / "table.txt";
    const auto run = runProgram(QUARNEL_CLI_EXE,
                                {"verify", files.cir.string(), "--target", files.tfl.string(),
                                 "--table", table.string()},
                                temp.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Another design is running in the working folder"), std::string::npos)
        << run.err;
    EXPECT_FALSE(std::filesystem::exists(table));
}

}  // namespace
