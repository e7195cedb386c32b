// quarnel-cli order, bode and laplace: whole outputs of representative runs, and the messages
// and exit status of refused input.
#include <gtest/gtest.h>

#include <fstream>

#include "support/run_program.h"
#include "support/temp_folder.h"

namespace {

// For a 3 dB passband up to 1 kHz and a 40 dB stopband from 2 kHz, the Butterworth value is
// log10((10^4 - 1) / (10^0.3 - 1)) / (2·log10(2000/1000)) = 4.00203 / 0.60206 = 6.64721. Each USE
// ORDER is the required order rounded up to the next whole number.
TEST(OrderCommand, AnalogLowpassLines) {
    TempFolder temp;
    const auto run = runProgram(QUARNEL_CLI_EXE,
                                {"order", "--band", "lowpass", "--amax", "3", "--amin", "40",
                                 "--edges", "1k,2k"},
                                temp.path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "== Standard ==\n"
              "REQUIRED BUTTERWORTH FILTER ORDER     = 6.64721       USE ORDER = 7 \n"
              "REQUIRED TCHEBYSCHEFF I FILTER ORDER  = 4.024895      USE ORDER = 5 \n"
              "REQUIRED TCHEBYSCHEFF II FILTER ORDER = 4.024895      USE ORDER = 5 \n"
              "REQUIRED ELLIPTIC FILTER ORDER        = 2.982774      USE ORDER = 3 \n");
    EXPECT_EQ(run.err, "");
}

// Status 2 marks values the calculation refuses with its own message, and status 1 marks a
// malformed command line. Examples from the table: 14 coefficients, constant term first, make
// order 13, one above the limit of 12; "1,1,1" over "1,1" is order 2 over order 1; going from 0 to
// 1000 in steps of 2 would take 500 increments.
TEST(AnalysisCommands, RefusedInput) {
    TempFolder temp;
    // clang-format off
    const struct { std::vector<std::string> args; int status; const char* err; } cases[] = {
        {{"order", "--band", "lowpass", "--amax", "3", "--amin", "40", "--edges", "2000,1000"},
         2, "F2 Must Be Greater Than F1\n"},
        {{"order", "--band", "bandpass", "--amax", "1", "--amin", "40", "--edges", "100,200,300,400",
          "--fs", "700"},
         2, "Sampling Frequency Must Be Greater Than Twice The Highest Frequency\n"},
        {{"order", "--band", "notch", "--amax", "1", "--amin", "40", "--edges", "1,2"},
         1, "quarnel-cli order: --band takes lowpass, bandpass, bandstop or highpass\n"},
        {{"bode", "--num", "1", "--den", "1,1", "--from", "0", "--to", "1000", "--step", "2"},
         2, "Too Many Increments\n"},
        {{"bode", "--num", "1,x", "--den", "1,1", "--from", "0", "--to", "1"},
         1, "quarnel-cli bode: --num takes numbers separated by commas, constant term first, not \"1,x\"\n"},
        {{"bode", "--num", "1", "--den", "1,1", "--fs", "0", "--from", "0", "--to", "1"},
         2, "Sampling Frequency Cannot Be Negative Or Zero\n"},
        {{"laplace", "--num", "1,1,1", "--den", "1,1"},
         2, "Numerator Order Cannot Be Greater Than Denominator Order\n"},
        {{"laplace", "--num", "1", "--den", "1,1,1,1,1,1,1,1,1,1,1,1,1,1"},
         2, "Denominator Order Cannot Be Greater Than 12\n"},
    };
    // clang-format on
    for (const auto& c : cases) {
        const auto run = runProgram(QUARNEL_CLI_EXE, c.args, temp.path());
        // The command name goes into the failure message because the loop carries no case index.
        EXPECT_EQ(run.status, c.status) << c.args[0] << " " << run.err;
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
    }
}

// For 1/(s+1), the gain at w is 1/sqrt(1+w^2), the phase is -atan(w) and the group delay is
// 1/(1+w^2) seconds. At w = 1 that gives .7071068, -45 degrees and 500000 µs; at w = 2 it gives
// .4472136, -63.43 degrees and 200000 µs. The row labelled 0 holds the values of w = 0.001: phase
// -.0573 degrees and gain .9999995.
TEST(BodeCommand, FirstOrderTableInRadians) {
    TempFolder temp;
    const auto run = runProgram(QUARNEL_CLI_EXE,
                                {"bode", "--num", "1", "--den", "1,1", "--from", "0", "--to", "2",
                                 "--step", "1", "--radians"},
                                temp.path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "== Table Of Results ==\n"
              "  W             MAG             MAG(DB)        PHASE       GROUP DELAY(uS)\n"
              " 0              .9999995       -4.342943E-06   -.05729576     999999\n"
              " 1              .7071068       -3.0103         -45            500000\n"
              " 2              .4472136       -6.9897         -63.43495      200000\n");
}

TEST(LaplaceCommand, DigitalFileIsRefused) {
    TempFolder temp;
    const auto file = temp.path() / "d.TFL";
    // The program reads the file written here as a digital transfer function, which laplace
    // refuses with status 2.
    std::ofstream(file) << " 1\n 1\n 0\n 1\n 1\n 1\n-.5\nENDOFFILE\n";
    const auto run = runProgram(QUARNEL_CLI_EXE, {"laplace", file.string()}, temp.path());
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "Cannot Operate On Digital Files\n");
}

// (s^2+1)/(s+1)^2 splits as 1 + 2/(s+1)^2 - 2/(s+1). The residues 1, 2 and -2 pair, in order, with
// the printed terms 1, (S+1)^2 and S+1. The double pole at -1 is listed twice, and the
// reconstructed denominator 1, 2, 1 matches the input.
TEST(LaplaceCommand, ExpansionOnlyReport) {
    TempFolder temp;
    const auto run = runProgram(
        QUARNEL_CLI_EXE, {"laplace", "--num", "1,0,1", "--den", "1,2,1", "--expansion-only"},
        temp.path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "== Output Options ==\n"
              "         Partial Fraction Expansion / Inverse Laplace Transforms\n"
              "Partial Fraction Expansion \n"
              "The Degree of the Numerator =  2\n"
              "The Degree of the Denominator =  2\n"
              "\n"
              " The  Numerator Coefficients Are\n"
              " S^ 0    1\n"
              " S^ 1    0\n"
              " S^ 2    1\n"
              " The  Denominator Coefficients Are\n"
              " S^ 0    1\n"
              " S^ 1    2\n"
              " S^ 2    1\n"
              " The Poles Are\n"
              "    Real       Imaginary\n"
              "-1                0\n"
              "-1                0\n"
              "THE DENOMINATOR TERMS IN THE PARTIAL FRACTION EXPANSION ARE\n"
              " 1\n"
              "( S +  1 ) ^  2\n"
              "S +  1\n"
              "THE RECONSTRUCTED DENOMINATOR COEFFICIENTS ARE\n"
              " 1                S^ 0\n"
              " 2                S^ 1\n"
              " 1                S^ 2\n"
              "THE RESPECTIVE RESIDUES ARE \n"
              " 1\n"
              " 2\n"
              "-2\n"
              "THE ERROR IN THE PARTIAL FRACTION EXPANSION IS  1.116111E-14 %\n");
}

}  // namespace
