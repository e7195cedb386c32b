// quarnel-cli phasesplit: the "90 Degree Phase Splitter" window's "&Calculate".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/run_program.h"
#include "support/temp_folder.h"

namespace {

// Each case runs the command in a fresh folder and checks the exit status, the exact standard
// error and the start of standard output. The cases show three outcomes: status 0 for a design, 2
// for a design the window refuses with its own message, and 1 for a malformed command line.
TEST(PhaseSplitCommand, PrintsTheDesignOrTheWindowsMessages) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* err;
        const char* outStart;
    };
    // clang-format off
    const Case cases[] = {
        // 229.183·K^6 with K = exp(π²/ln q): the ripple of the six-pole design (equal to the
        // band-edge error on the last TOL line).
        {{"--f1", "300", "--f2", "3k", "--poles", "6"}, 0, "",
         "== Table Of Values ==\nTOL=  .07446316 DEGREES   DB= -63.74422 \n"},
        {{"--f1", "300", "--f2", "3000", "--poles", "31"}, 2, "Too Many Poles\n", ""},
        {{"--f1", "3000", "--f2", "300", "--error", "1"}, 2,
         "Upper Frequency Must Be Greater Than Lower Frequency\n", ""},
        {{"--f1", "300", "--f2", "3000"}, 1,
         "quarnel-cli phasesplit: give one of --poles, --error or --rejection\n", ""},
        {{"--f1", "300", "--f2", "3000", "--poles", "6", "--plot", "phase=p.png"}, 1,
         "quarnel-cli phasesplit: --plot takes KIND=FILE with KIND phases or difference\n", ""},
        {{"--f1", "300", "--f2", "3000", "--poles", "6", "--plot", "phases"}, 1,
         "quarnel-cli phasesplit: --plot takes KIND=FILE with KIND phases or difference\n", ""},
    };
    // clang-format on
    for (const auto& c : cases) {
        // Each case gets its own folder, so the default2.net checked for the design case cannot be
        // left over from an earlier case.
        TempFolder temp;
        auto args = c.args;
        // The subcommand goes in front and --workdir at the end, so every case writes into its own
        // temporary folder.
        args.insert(args.begin(), "phasesplit");
        args.push_back("--workdir");
        args.push_back(temp.path().string());
        const auto run = runProgram(QUARNEL_CLI_EXE, args, temp.path());
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(run.err, c.err);
        // Only the first outStart.size() characters are compared. An empty outStart makes this
        // check pass on any output, which is what the refused cases rely on.
        EXPECT_EQ(run.out.substr(0, std::string(c.outStart).size()), c.outStart);
        if (c.status == 0) {
            // A successful design also prints the B-network transfer function section somewhere
            // after the table of values.
            EXPECT_NE(run.out.find("== B-Network Transfer Function ==\nTRANSFER FUNCTION FOR "
                                   "B-NETWORK\n"),
                      std::string::npos);
            // file_size throws when the file is missing, and gtest reports that as a failure, so
            // this also checks that default2.net was written.
            EXPECT_GT(std::filesystem::file_size(temp.path() / "default2.net"), 0u);
        }
    }
}

// Images come from the Qt plot module, built beside quarnel-cli where Qt is.
#if QUARNEL_CLI_HAS_PLOTS
// Each requested graph is written in the format of its file's extension; a design the window
// refuses writes none.
TEST(PhaseSplitCommand, PlotsArePngOrSvgByExtension) {
    TempFolder temp;
    const auto phases = temp.path() / "phases.png";
    const auto difference = temp.path() / "difference.svg";
    // Reads at most the first 8 bytes in binary. gcount trims the result when the file is shorter
    // or cannot be opened, so a missing file gives an empty string rather than eight NUL bytes.
    const auto start = [](const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::string head(8, '\0');
        in.read(head.data(), 8);
        return head.substr(0, static_cast<std::size_t>(in.gcount()));
    };
    const std::vector<std::string> design = {"phasesplit", "--f1", "300", "--f2", "3000",
                                             "--workdir", temp.path().string(), "--plot",
                                             "phases=" + phases.string(), "--plot",
                                             "difference=" + difference.string()};
    // The base argument list has no pole count. Adding 31 poles gives the refused design, and
    // status 2 with neither file present shows that a refusal writes no image.
    auto refused = design;
    refused.insert(refused.end(), {"--poles", "31"});
    EXPECT_EQ(runProgram(QUARNEL_CLI_EXE, refused, temp.path()).status, 2);
    EXPECT_FALSE(std::filesystem::exists(phases));
    EXPECT_FALSE(std::filesystem::exists(difference));

    auto accepted = design;
    accepted.insert(accepted.end(), {"--poles", "6"});
    const auto run = runProgram(QUARNEL_CLI_EXE, accepted, temp.path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // Compares against the eight-byte PNG signature, which shows that the .png extension chose the
    // PNG format.
    EXPECT_EQ(start(phases), "\x89PNG\r\n\x1a\n");
    std::ifstream svg(difference);
    const std::string text((std::istreambuf_iterator<char>(svg)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("<svg"), std::string::npos);
    // The SVG must carry the difference graph's title, not just be any SVG document.
    EXPECT_NE(text.find("Phase difference A-B minus 90 degrees"), std::string::npos);
}
#endif

}  // namespace
