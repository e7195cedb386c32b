// quarnel-cli imageparam: the "Image Parameter" window's design run from the command line.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/run_program.h"
#include "support/temp_folder.h"

namespace {

// Each case gets its own temporary folder, so the DEFAULT.NET or files/lp.CIR written by the
// saving case cannot satisfy or spoil another case's checks.
TEST(ImageParamCommand, RunsRefusesAndSaves) {
    struct Case {
        std::vector<std::string> args;
        int status;
        // Only this prefix is compared, so whatever follows it in standard error may vary.
        const char* err;  // the start of standard error
    };
    // clang-format off
    const Case cases[] = {
        {{"--band", "lowpass", "--arm", "shunt", "--ksections", "2", "--msections", "1",
          "--f1", "1000", "--r", "50", "--notch", "1000"},                      2, "Error in data entry\n"},
        {{"--band", "bandpass", "--arm", "series", "--ksections", "1", "--msections", "1",
          "--f1", "1k", "--f2", "2k", "--r", "50", "--notch", "1500"},          2,
         "Notch Frequency Must Be In One Of The Stopbands \n"},
        {{"--band", "notch"},                                                   1,
         "quarnel-cli imageparam: --band takes lowpass, bandpass, bandstop or highpass\n"},
        {{"--band", "lowpass", "--ksections", "two"},                           1,
         "quarnel-cli imageparam: --ksections needs a number, not \"two\"\n"},
        {{"--band", "lowpass", "--arm", "series", "--ksections", "2", "--msections", "0",
          "--f1", "1000", "--r", "50", "--save", "lp"},                         0, "Saved "},
    };
    // clang-format on
    for (const auto& c : cases) {
        TempFolder temp;
        auto args = c.args;
        // The subcommand goes first and --workdir last, after the case's own options, so every run
        // writes only into its temporary folder.
        args.insert(args.begin(), "imageparam");
        args.push_back("--workdir");
        args.push_back(temp.path().string());
        const auto run = runProgram(QUARNEL_CLI_EXE, args, temp.path());
        EXPECT_EQ(run.status, c.status) << run.err;
        // The substr is cut to the prefix length. A shorter standard error stays shorter than the
        // prefix and fails the comparison.
        EXPECT_EQ(run.err.substr(0, std::string(c.err).size()), c.err);
        // DEFAULT.NET must exist exactly when the run succeeds. Refusals, whether status 2 for a
        // bad design or status 1 for a bad option, leave no netlist.
        EXPECT_EQ(std::filesystem::exists(temp.path() / "DEFAULT.NET"), c.status == 0) << c.err;
        if (c.status == 0) {
            // The 46 characters are the 22-character heading line, a blank line, 18 spaces of
            // padding and "INPUT".
            EXPECT_EQ(run.out.substr(0, 46), "== Image Parameter ==\n\n                  INPUT");
            // --save lp puts the circuit under files/ with the .CIR suffix.
            EXPECT_TRUE(std::filesystem::exists(temp.path() / "files" / "lp.CIR"));
        }
    }
}

}  // namespace
