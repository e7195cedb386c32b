// quarnel-cli line, coil, pad and lcmatch: the calculators' results as "NAME = VALUE UNIT".
#include <gtest/gtest.h>

#include "support/run_program.h"
#include "support/temp_folder.h"

namespace {

// Each case holds the arguments, the exit status, and the whole expected standard output and
// standard error. Status 0 prints results, status 2 a message about a value, and status 1 a wrong
// use. In every case here, only status 0 writes to standard output.
TEST(CalculatorCommands, WholeRuns) {
    // clang-format off
    const struct { std::vector<std::string> args; int status; const char* out; const char* err; } cases[] = {
        // The window's defaults when no field is given.
        {{"line", "microstrip"}, 0,
         "Zo = 60.59158 ohms\nTpd = 138.203 ps/inch\nL = 8.373941 nH/inch\nC = 2.280895 pF/inch\n", ""},
        {{"line", "diffstripline", "--d", "12", "--er", "3.6"}, 0, "Zd = 105.4191 ohms\n", ""},
        {{"coil", "solenoid"}, 0, "N = 76.16 Turns\n", ""},
        {{"coil", "toroid", "--d1", "20", "--d2", "10", "--n", "2", "--length", "10", "--ur", "1"}, 0,
         "L = 5.545177 nH\n", ""},
        {{"pad", "--rin", "50", "--rout", "50", "--loss", "6"}, 0,
         "Minimum Possible Loss = 0 dB\nActual Loss = 6 dB\n"
         "Pi R1 = 150.476 ohms\nPi R2 = 37.35188 ohms\nPi R3 = 150.476 ohms\n"
         "T R1 = 16.61394 ohms\nT R2 = 66.93104 ohms\nT R3 = 16.61394 ohms\n", ""},
        {{"lcmatch", "--r1", "200", "--r2", "50", "--f", "1Meg"}, 0,
         "Shunt L = 18377.64 nh\nSeries C = 1837.765 pf\nShunt XL = 115.4701 ohms\n"
         "Series XC = 86.60254 ohms\nShunt C = 1378.323 pf\nSeries L = 13783.23 nh\n"
         "Shunt XC = 115.4701 ohms\nSeries XL = 86.60254 ohms\n", ""},
        // Messages about the inputs: status 2, nothing on standard output.
        {{"coil", "solenoid", "--r", "0"}, 2, "", "Incorrect Entry\n"},
        {{"lcmatch", "--r1", "50", "--r2", "50", "--f", "1k"}, 2, "",
         "R1 equals R2: they match without a network.\n"},
        {{"pad", "--rin", "0", "--rout", "50", "--loss", "6"}, 2, "", "Error in data.\n"},
        {{"line", "stripline", "--w", "4mil"}, 2, "",
         "w (trace width): \"4mil\" is not a number. Type a number with an optional multiplier "
         "p, n, u, m, k, M (or Meg) or G, such as 4.7k or 2.2Meg.\n"},
        // Wrong use: status 1.
        {{"line"}, 1, "",
         "quarnel-cli line: needs a kind, one of "
         "microstrip|stripline|broadside|asymmetric|diffmicrostrip|diffstripline\n"},
        {{"coil", "spiral", "--h", "3"}, 1, "",
         "quarnel-cli coil spiral: unknown option --h (options --d1, --d2, --n)\n"},
        {{"pad", "--rin", "75", "--loss", "3"}, 1, "",
         "quarnel-cli pad: needs --rin, --rout, --loss\n"},
        {{"lcmatch", "--r1", "50", "--r2", "75", "--f"}, 1, "", "quarnel-cli lcmatch: --f needs a value\n"},
    };
    // clang-format on
    TempFolder temp;
    // Worked checks of the table. The pad gives 50·(K+1)/(K-1) = 150.48 and 50·(K-1)/(K+1) = 16.61
    // with K = 10^(6/20) = 1.995. For lcmatch, Q = sqrt(200/50 - 1) = 1.732, so the shunt
    // reactance is 200/Q = 115.47 ohms and the series reactance is 50·Q = 86.60 ohms. 115.47 ohms
    // at 1 MHz is 18377.6 nH.
    for (const auto& c : cases) {
        const auto run = runProgram(QUARNEL_CLI_EXE, c.args, temp.path());
        // The first argument names the calculator in any failure, since the loop carries no case
        // index.
        EXPECT_EQ(run.status, c.status) << c.args[0] << " " << run.err;
        EXPECT_EQ(run.out, c.out) << c.args[0];
        EXPECT_EQ(run.err, c.err) << c.args[0];
    }
}

}  // namespace
