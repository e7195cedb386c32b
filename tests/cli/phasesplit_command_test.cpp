// quarnel-cli phasesplit: the "90 Degree Phase Splitter" window's "&Calculate".
#include <gtest/gtest.h>

#include <filesystem>

#include "support/run_program.h"
#include "support/temp_folder.h"

namespace {

TEST(PhaseSplitCommand, PrintsTheDesignOrTheWindowsMessages) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* err;
        const char* outStart;
    };
    // clang-format off
    const Case cases[] = {
        {{"--f1", "300", "--f2", "3k", "--poles", "6"}, 0, "",
         "== Table Of Values ==\nTOL=  .07452404 DEGREES   DB= -63.73712 \n"},
        {{"--f1", "300", "--f2", "3000", "--poles", "31"}, 2, "Too Many Poles\n", ""},
        {{"--f1", "3000", "--f2", "300", "--error", "1"}, 2,
         "Upper Frequency Must Be Greater Than Lower Frequency\n", ""},
        {{"--f1", "300", "--f2", "3000"}, 1,
         "quarnel-cli phasesplit: give one of --poles, --error or --rejection\n", ""},
    };
    // clang-format on
    for (const auto& c : cases) {
        TempFolder temp;
        auto args = c.args;
        args.insert(args.begin(), "phasesplit");
        args.push_back("--workdir");
        args.push_back(temp.path().string());
        const auto run = runProgram(QUARNEL_CLI_EXE, args, temp.path());
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out.substr(0, std::string(c.outStart).size()), c.outStart);
        if (c.status == 0) {
            EXPECT_NE(run.out.find("== B-Network Transfer Function ==\nTRANSFER FUNCTION FOR "
                                   "B-NETWORK\n"),
                      std::string::npos);
            EXPECT_GT(std::filesystem::file_size(temp.path() / "default2.net"), 0u);
        }
    }
}

}  // namespace
