// Inputs out of range end with a message that names them, never with a success that prints
// "Inf" or "NaN": one table over the commands, the size limits of swsim, and the refusal of
// "1e" (an exponent without digits) by every command's numbers.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/common/number_text.h"
#include "support/print_fields.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using quarnel::test::PrintTo;

// The 1 kHz, ζ = 0.707 integrator loop (Active Filter 1).
constexpr const char* loopFile =
    "100000\n1\n100\n1\n1000000\n25330\n22505\n10000\n1000\n1E-08\n1E-08\n1E-09\n"
    "\n\n\n1000\n.707\nFalse\nFalse\nTrue\nFalse\nFalse\nFalse\n";

// A switched-capacitor inverting integrator around its element lines; `extra` goes before
// the source.
std::string switchedNetlist(const std::string& elements, const std::string& infreq = "100 4000 LIN 9",
                            int out = 5) {
    return "TITLE: TEST\nTIMING;\n PERIOD .000125 ;\n CLOCK CLK 1 (0 1/2);\n END;\nCIRCUIT;\n" +
           elements + "V1 (1 0);\n END;\nANALYZE SSS;\n INFREQ " + infreq +
           ";\n SET V1 AC 1.0 0.0;\n PRINT VM( " + std::to_string(out) + " ) VDB( " +
           std::to_string(out) + " ) VP( " + std::to_string(out) + " );\n END;\nEND;\n";
}

constexpr const char* integrator =
    "S1 ( 1 2 ) #CLK;\nS2 ( 2 0 ) CLK;\nS3 ( 3 0 ) CLK;\nS4 ( 3 4 ) #CLK;\n"
    "C1 ( 2 3 ) 1.5;\nC2 ( 4 5 ) 6;\nE1 ( 5 0 0 4 ) 1E9;\n";

// Placeholders in the arguments: {loop} a copy of loopFile, {dir} the temporary folder,
// {golden} the recorded cases, {bandstop1024} a passive bandstop parameter file of order 1024.
struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string errPart;  // a part of standard error that names the input
};

class NonFiniteInputs : public ::testing::TestWithParam<Case> {};

std::string expanded(std::string arg, const TempFolder& temp) {
    const auto put = [&](const std::string& key, const std::string& value) {
        for (auto at = arg.find(key); at != std::string::npos; at = arg.find(key))
            arg.replace(at, key.size(), value);
    };
    put("{loop}", (temp.path() / "loop.pll").string());
    put("{dir}", temp.path().string());
    put("{golden}", (fs::path(QUARNEL_GOLDEN_DIR) / "cases").string());
    put("{bandstop1024}", (temp.path() / "bandstop1024.par").string());
    return arg;
}

TEST_P(NonFiniteInputs, EndWithAMessageNamingTheInputAndPrintNoInfiniteNumber) {
    const auto& c = GetParam();
    TempFolder temp;
    std::ofstream(temp.path() / "loop.pll") << loopFile;
    {
        // The recorded passive bandstop with 1024 in its order field (line 1).
        std::ifstream in(fs::path(QUARNEL_GOLDEN_DIR) / "cases" / "passive_bandstop_tchebyscheff" /
                         "design.par");
        std::ofstream par(temp.path() / "bandstop1024.par");
        std::string line;
        for (bool first = true; std::getline(in, line); first = false)
            par << (first ? "1024" : line) << "\n";
    }
    std::vector<std::string> args;
    for (const auto& a : c.args)
        args.push_back(expanded(a, temp));
    const auto run = runProgram(QUARNEL_CLI_EXE, args, temp.path(), temp.path());
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.errPart), std::string::npos) << run.err;
    EXPECT_EQ(quarnel::core::nonFiniteNumberLine(run.out), 0u) << run.out;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Commands, NonFiniteInputs, ::testing::Values(
    // Sections parked far above the band multiply out beyond the results' range.
    Case{"EqualizerOfOrder40", {"design", "{golden}/active_lowpass_butterworth_mfb/design.par",
                                "--workdir", "{dir}/work", "--equalize", "40"}, 2,
         "quarnel-cli design: --equalize 40: An equalizer of order 40 for this filter"},
    Case{"PassiveBandstopOfOrder1024", {"design", "{bandstop1024}", "--workdir", "{dir}/work"}, 2,
         "Filter Order Too High"},
    Case{"PllHugeKd", {"pll", "{loop}", "--set", "kd=1e300", "--response", "Vo/Vr"}, 2,
         "Kd: \"1e300\" is out of range"},
    Case{"PllNegativeResistor", {"pll", "{loop}", "--set", "r1=-1"}, 2,
         "R1: \"-1\" is negative"},
    Case{"PllHugeTime", {"pll", "{loop}", "--response", "Vo/Vr", "--time", "1e300"}, 1,
         "--time needs a number of seconds above 0 and not above 1E+06"},
    Case{"PllKdWithoutExponentDigits", {"pll", "{loop}", "--set", "kd=1e"}, 2,
         "Kd: \"1e\" is not a number"},
    Case{"BodeHugeNumerator", {"bode", "--num", "1e300", "--den", "1,1", "--from", "1", "--to", "3"}, 2,
         "Scale The Numerator Or Denominator Coefficients"},
    Case{"LaplaceHugeTime", {"laplace", "--num", "1", "--den", "1,1", "--time", "1e300"}, 2,
         "Time In Seconds Must Be 1E+15 Or Less"},
    // Found by the option fuzzer: the step response of a numerator of 9E+55 passes the double range.
    Case{"LaplaceHugeNumerator", {"laplace", "--num", "88888888888888888888888888888888888888888888888888888881",
                                  "--den", "21,2,1", "--step", "--time", "10"}, 2,
         "The Response Is Out Of Range: Scale The Numerator Or Denominator Coefficients"},
    Case{"LcMatchTinyFrequency", {"lcmatch", "--r1", "50", "--r2", "300", "--f", "1e-300"}, 2,
         "\"1e-300\" is out of range"},
    Case{"MicrostripHugePermittivity", {"line", "microstrip", "--er", "1e300"}, 2,
         "\"1e300\" is out of range"},
    Case{"SolenoidTinyRadius", {"coil", "solenoid", "--r", "1e-300"}, 2,
         "\"1e-300\" is out of range"},
    Case{"PhaseSplitterHugeUpperEdge", {"phasesplit", "--f1", "300", "--f2", "1e300", "--poles", "6",
                                        "--workdir", "{dir}"}, 2,
         "Upper Frequency Must Be Between 1E-06 And 1E+12 Hertz"},
    Case{"OrderExtremeAttenuations", {"order", "--band", "lowpass", "--amax", "1e-300", "--amin", "1e300",
                                      "--edges", "1000,2000"}, 2,
         "Maximum Passband Attenuation Must Be Between 1E-06 And 1000 dB"},
    Case{"OrderHugeStopbandAttenuation", {"order", "--band", "lowpass", "--amax", "1", "--amin", "1e300",
                                          "--edges", "1000,2000"}, 2,
         "Minimum Stopband Attenuation Must Be Between 1E-06 And 1000 dB"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// "1e" is no number: every command refuses it where a number is asked for, instead of
// reading its leading digit.
// clang-format off
INSTANTIATE_TEST_SUITE_P(ExponentWithoutDigits, NonFiniteInputs, ::testing::Values(
    Case{"Tcheb", {"tcheb", "first", "1e"}, 2, "Order: \"1e\" is not a number"},
    Case{"Roots", {"roots", "1,1e"}, 1, "\"1e\" is not a number"},
    Case{"Order", {"order", "--band", "lowpass", "--amax", "1e", "--amin", "40", "--edges", "1,2"}, 1,
         "--amax needs a number, not \"1e\""},
    Case{"Bode", {"bode", "--num", "1e", "--den", "1,1", "--from", "1", "--to", "3"}, 1, "\"1e\""},
    Case{"Laplace", {"laplace", "--num", "1", "--den", "1,1", "--time", "1e"}, 1, "--time needs"},
    Case{"Calculator", {"pad", "--rin", "1e", "--rout", "75", "--loss", "10"}, 2, "\"1e\" is not a number"},
    Case{"PhaseSplitter", {"phasesplit", "--f1", "1e", "--f2", "3000", "--poles", "6"}, 1,
         "--f1 needs a number, not \"1e\""},
    Case{"PllOption", {"pll", "{loop}", "--response", "Vo/Vr", "--time", "1e"}, 1, "--time needs a number"},
    Case{"Design", {"design", "x.par", "--equalize", "1e"}, 1, "--equalize needs an equalizer order"},
    Case{"Swsim", {"swsim", "x.SW", "--points", "1e"}, 1, "--points needs a whole number"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(SineCommand, AFrequencyWithoutExponentDigitsIsNoNumber) {
    TempFolder temp;
    const auto run = runProgram(QUARNEL_CLI_EXE, {"sine", "1e", "--workdir", temp.path().string()},
                                temp.path());
    // Refused as a number before anything is loaded or written.
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("Frequency: \"1e\" is not a number"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(temp.path() / "filter.par"));
}

// swsim's limits: each ends quickly with its message (exit status 1).
struct SwsimCase {
    const char* name;
    std::string netlist;
    std::vector<std::string> options;
    std::string errPart;
};

class SwsimLimits : public ::testing::TestWithParam<SwsimCase> {};

std::string switchChain(int switches) {
    // A chain of switches alternating on the two phases, each node held by a capacitor.
    std::string elements = "C0 ( 1 0 ) 1;\n";
    for (int k = 1; k <= switches; ++k) {
        elements += "S" + std::to_string(k) + " ( " + std::to_string(k) + " " +
                    std::to_string(k + 1) + " ) " + (k % 2 ? "CLK" : "#CLK") + ";\n";
        elements += "C" + std::to_string(k) + " ( " + std::to_string(k + 1) + " 0 ) 1;\n";
    }
    return elements;
}

TEST_P(SwsimLimits, EndQuicklyWithTheirMessage) {
    const auto& c = GetParam();
    TempFolder temp;
    const auto path = temp.path() / "net.SW";
    std::ofstream(path) << c.netlist;
    std::vector<std::string> args{"swsim", path.string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto start = std::chrono::steady_clock::now();
    const auto run = runProgram(QUARNEL_CLI_EXE, args, temp.path());
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find(c.errPart), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_LT(seconds, 5.0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Netlists, SwsimLimits, ::testing::Values(
    SwsimCase{"SwitchChain", switchedNetlist(std::string(integrator) + switchChain(3200)), {},
              "3204 switches; the simulator takes at most 1000"},
    SwsimCase{"CapacitorNodes", [] {
                  std::string caps;
                  for (int k = 10; k < 1210; ++k)
                      caps += "CX" + std::to_string(k) + " ( " + std::to_string(k) + " 0 ) 1;\n";
                  return switchedNetlist(std::string(integrator) + caps);
              }(), {}, "1206 nodes; the simulator takes at most 1000"},
    SwsimCase{"SweepInTheFile", switchedNetlist(integrator, "100 4000 LIN 1000000"), {},
              "INFREQ asks for 1000000 points; the simulator takes at most 10000"},
    SwsimCase{"SweepOption", switchedNetlist(integrator), {"--points", "1000000"},
              "--points needs a whole number from 1 to 10000"},
    SwsimCase{"SweepAboveTheFrequencyLimit", switchedNetlist(integrator, "100 1e300 LIN 9"), {},
              "the simulator sweeps up to 1E+12 Hz"},
    // The source reaches no capacitor of the integrator: the printed node is dead.
    SwsimCase{"DeadCircuit", switchedNetlist("S2 ( 2 0 ) CLK;\nS3 ( 3 0 ) CLK;\nS4 ( 3 4 ) #CLK;\n"
                                             "C1 ( 2 3 ) 1.5;\nC2 ( 4 5 ) 6;\nE1 ( 5 0 0 4 ) 1E9;\n"
                                             "C9 ( 1 0 ) 1;\n"), {},
              "the source never reaches the printed node 5: its response is 0 at every frequency"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
