// quarnel-cli stdvalues: the circuit-file rewrite of the Standard Values window.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/run_program.h"
#include "support/temp_folder.h"

namespace {

std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(StdValuesCommand, RewritesResistorsOfEachSeries) {
    TempFolder temp;
    const auto circuit = temp.path() / "in.cir";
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
        EXPECT_EQ(slurp(out).substr(0, expected.size()), expected);
    }
}

TEST(StdValuesCommand, BadInputIsRefusedAndWritesNothing) {
    TempFolder temp;
    const auto circuit = temp.path() / "bad.cir";
    std::ofstream(circuit) << "R1 1 2 lots\n";
    const auto out = temp.path() / "out.cir";
    auto run = runProgram(
        QUARNEL_CLI_EXE, {"stdvalues", circuit.string(), "--resistors", "5", "--out", out.string()},
        temp.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Error In Input File\n");
    EXPECT_FALSE(std::filesystem::exists(out));
    run = runProgram(QUARNEL_CLI_EXE, {"stdvalues", circuit.string(), "--resistors", "7"},
                     temp.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "quarnel-cli stdvalues: --resistors takes 1, 5 or 10 (per cent)\n");
}

}  // namespace
