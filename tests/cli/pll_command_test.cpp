// quarnel-cli pll: the loop figures of a parameter file, overrides with their synthesis, the
// plot menu's settling lines, and refused input.
#include <gtest/gtest.h>

#include <fstream>

#include "support/run_program.h"
#include "support/temp_folder.h"

namespace {

// The 1 kHz, ζ = 0.707 integrator loop (Active Filter 1).
constexpr const char* activeLoopFile =
    "100000\n1\n100\n1\n1000000\n25330\n22505\n10000\n1000\n1E-08\n1E-08\n1E-09\n"
    "\n\n\n1000\n.707\nFalse\nFalse\nTrue\nFalse\nFalse\nFalse\n";

// The text defaults to the integrator loop, and every caller in this file uses that default. The
// temporary ofstream is flushed and closed at the end of the statement, before the caller starts
// the program.
std::string writeLoop(const TempFolder& temp, const char* text = activeLoopFile) {
    const auto path = (temp.path() / "loop.pll").string();
    std::ofstream(path) << text;
    return path;
}

// The whole standard output is compared exactly, so any change in field order, padding or the
// digits printed for the computed figures fails this test.
TEST(PllCommand, LoopFiguresOfTheIntegratorLoop) {
    TempFolder temp;
    const auto run = runProgram(QUARNEL_CLI_EXE, {"pll", writeLoop(temp)}, temp.path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "== Simple PLL ==\n"
              "Loop filter: Active Filter 1\n"
              "Vref                              100000\n"
              "R                                 1\n"
              "N                                 100\n"
              "Kd                                1\n"
              "Kvco                              1000000\n"
              "R1                                25330\n"
              "R2                                22505\n"
              "C1                                1E-08\n"
              "Loop Natural Frequency in Hz      1000.007\n"
              "Damping Factor                    .7070196\n"
              "Loop Bandwidth in Hz              2058.071\n"
              "Phase Margin                      65.5257 degrees at 1553.649 Hz\n"
              "Gain Margin                       Phase never reaches -180 degrees\n"
              "Reference Attenuation [Kd*F(s)]   1.027167 dB\n");
    EXPECT_EQ(run.err, "");
}

// The overrides are given as repeated --set NAME=VALUE options. Only single lines are looked for,
// so the rest of the report may change without failing the test.
TEST(PllCommand, NaturalFrequencyOverrideSizesTheResistors) {
    TempFolder temp;
    const auto run = runProgram(QUARNEL_CLI_EXE,
                                {"pll", writeLoop(temp), "--set", "c1=0", "--set", "fn=500"},
                                temp.path());
    // Worked R1, taking K as Kd·Kvco = 1·1000000 from the file: ωn² = 3141.59² ≈ 9.8696e6, so
    // N·ωn²·C1 = 100·9.8696e6·1e-8 ≈ 9.8696, and 1e6/9.8696 ≈ 101321, printed as 101321.4.
    ASSERT_EQ(run.status, 0) << run.err;
    // C1 of 0 becomes 10 nF; R2 = 2·0.707/(C1·ωn), R1 = K/(N·ωn²·C1) with ωn = 6.28318·500;
    // the loop read back from the single-precision fields is within 1e-7 of 500 Hz.
    EXPECT_NE(run.out.find("R1                                101321.4\n"), std::string::npos) << run.out;
    // Worked R2: C1·ωn = 1e-8·3141.59 ≈ 3.14159e-5, and 2·0.707 = 1.414, so 1.414/3.14159e-5 ≈
    // 45009, printed as 45009.05.
    EXPECT_NE(run.out.find("R2                                45009.05\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("C1                                1E-08\n"), std::string::npos);
    EXPECT_NE(run.out.find("Loop Natural Frequency in Hz      499.9999\n"), std::string::npos) << run.out;
}

// No --low or --high is given, so the range line shows the run's own choice of 0 to 5000 Hz and
// 0.002 s. The settling section must be the very last text printed.
TEST(PllCommand, ResponseEndsWithTheSettlingLines) {
    TempFolder temp;
    const auto run = runProgram(QUARNEL_CLI_EXE, {"pll", writeLoop(temp), "--response", "Vo/Vr"},
                                temp.path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Low Freq. 0  High Freq. 5000  Time in Seconds .002\n"),
              std::string::npos);
    const std::string tail =
        "== Settling ==\n"
        "Adjacent channel setting time to 10% of final value = .0006 seconds\n"
        "Peak frequency overshoot in hopping to adjacent channel = 20%\n";
    // Guards the substr below. If the output were shorter than the tail, size() minus tail.size()
    // would wrap as an unsigned value and substr would throw out_of_range.
    ASSERT_GE(run.out.size(), tail.size());
    EXPECT_EQ(run.out.substr(run.out.size() - tail.size()), tail);
}

// Images come from the Qt plot module, built beside quarnel-cli where Qt is.
#if QUARNEL_CLI_HAS_PLOTS
TEST(PllCommand, PlotsAreWrittenForAStableLoop) {
    TempFolder temp;
    const auto step = (temp.path() / "step.png").string();
    const auto run = runProgram(QUARNEL_CLI_EXE,
                                {"pll", writeLoop(temp), "--plot", "step=" + step}, temp.path());
    ASSERT_EQ(run.status, 0) << run.err;
    // Only checks that the image file exists and can be opened, not its format.
    EXPECT_TRUE(std::ifstream(step).good());
}
#else
// Without Qt (the sanitizer build) there is no plot module: a plot request is refused with a
// message naming it, and no image appears.
TEST(PllCommand, PlotsNeedTheQtBuild) {
    TempFolder temp;
    const auto step = (temp.path() / "step.png").string();
    const auto run = runProgram(QUARNEL_CLI_EXE,
                                {"pll", writeLoop(temp), "--plot", "step=" + step}, temp.path());
    // Only the part of the message naming the Qt build is matched, so the rest of the wording may
    // change.
    EXPECT_NE(run.err.find("(the Qt build of quarnel-cli)"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(step));
}
#endif

// All cases share one folder and one loop file. The table gives status 1 to malformed options and
// missing files, and status 2 to loop values the design itself cannot use.
TEST(PllCommand, RefusedInput) {
    TempFolder temp;
    const auto file = writeLoop(temp);
    // clang-format off
    const struct { std::vector<std::string> args; int status; const char* err; } cases[] = {
        {{"pll"}, 1, "quarnel-cli pll: needs a PLL parameter file (pll.par or *.pll)\n"},
        {{"pll", "missing.pll"}, 1, "quarnel-cli pll: cannot read missing.pll\n"},
        {{"pll", file, "--filter", "7"}, 1,
         "quarnel-cli pll: --filter needs 1 to 6 (Passive Filter 1, 2, Active Filter 1 to 4)\n"},
        {{"pll", file, "--set", "q=1"}, 1, "quarnel-cli pll: unknown field q in --set\n"},
        {{"pll", file, "--response", "Vx/Vr"}, 1,
         "quarnel-cli pll: --response needs Vo/Vr, V1/Vr, V2/Vm, V3/Vm, Vo/Vm, V2/Vr or F(s)\n"},
        {{"pll", file, "--filter", "1", "--set", "damping=0.1"}, 2,
         "This damping is too low for this natural frequency: R2 would be negative\n"},
        {{"pll", file, "--set", "n=0", "--response", "Vo/Vr"}, 2,
         "The closed loop has no characteristic polynomial: check N and the loop filter\n"},
        {{"pll", file, "--response", "Vo/Vr", "--low", "5000", "--high", "5000"}, 2,
         "High Freq. Must Be Above Low Freq.\n"},
    };
    // clang-format on
    for (const auto& c : cases) {
        const auto run = runProgram(QUARNEL_CLI_EXE, c.args, temp.path());
        EXPECT_EQ(run.status, c.status) << run.err;
        // The whole of standard error is compared, so each message must end with exactly one
        // newline.
        EXPECT_EQ(run.err, c.err);
    }
}

}  // namespace
