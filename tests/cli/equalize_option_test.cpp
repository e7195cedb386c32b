// quarnel-cli design --equalize M: the results window's group delay equalizer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/run_program.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Reads the whole file in binary so the TFILE comparison below is byte for byte. A file that
// cannot be opened gives an empty string, not an error.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// These are the recorded golden case folders; their design.par files serve as ready-made inputs.
const fs::path cases = fs::path(QUARNEL_GOLDEN_DIR) / "cases";

// The equalized design reaches the results window (order n + M) while the design file stays
// byte for byte the unequalized one, and no temporary design file is left behind.
TEST(EqualizeOption, ResultsShowTheEqualizedDesignAndTfileStaysAsDesigned) {
    const auto par = (cases / "active_lowpass_butterworth_mfb" / "design.par").string();
    // plain holds the reference TFILE of the unequalized run. equalized is reused for every order
    // M, so each run replaces the same TFILE and must leave no tfilesave or tfile_eq beside it.
    TempFolder plain, equalized;
    const auto a = runProgram(QUARNEL_CLI_EXE, {"design", par, "--workdir", plain.path().string()},
                              plain.path());
    ASSERT_EQ(a.status, 0) << a.err;
    // These orders lie inside the accepted range of 1 to 40. The order appears in the printed
    // heading and in the degree of the results' denominator.
    for (const char* m : {"1", "2", "4", "11"}) {
        const auto b = runProgram(
            QUARNEL_CLI_EXE,
            {"design", par, "--workdir", equalized.path().string(), "--equalize", m},
            equalized.path());
        ASSERT_EQ(b.status, 0) << b.err;
        EXPECT_EQ(slurp(equalized.path() / "TFILE"), slurp(plain.path() / "TFILE")) << m;
        EXPECT_FALSE(fs::exists(equalized.path() / "tfilesave"));
        EXPECT_FALSE(fs::exists(equalized.path() / "tfile_eq"));
        EXPECT_NE(b.out.find("== Group Delay Equalizer ==\nGROUP DELAY EQUALIZER OF ORDER  " +
                             std::string(m) + "\n"),
                  std::string::npos);
        // The denominator of the results' transfer function has 5 + M + 1 coefficients.
        const auto tf = b.out.substr(b.out.find("THE NORMALIZED DENOMINATOR"));
        // The unequalized denominator reaches S^ 5, so M = 4 must print S^ 9 and no S^ 10. The
        // trailing newline stops "S^ 1" from matching inside "S^ 10".
        EXPECT_NE(tf.find("S^ " + std::to_string(5 + std::stoi(m)) + "\n"), std::string::npos) << m;
        EXPECT_EQ(tf.find("S^ " + std::to_string(6 + std::stoi(m)) + "\n"), std::string::npos) << m;
    }
}

TEST(EqualizeOption, RefusedForOtherDesignsAndOrders) {
    TempFolder temp;
    // A highpass elliptic design with the in-range order 3 shows that the refusal depends on the
    // design's kind and band, not on M.
    const auto par = (cases / "active_highpass_elliptic_mfb" / "design.par").string();
    auto run = runProgram(QUARNEL_CLI_EXE,
                          {"design", par, "--workdir", temp.path().string(), "--equalize", "3"},
                          temp.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("quarnel-cli design: the group delay equalizer is offered for Active "
                           "Lowpass designs only\n"),
              std::string::npos);
    // 41 is one past the upper limit of 40 named in the refusal, which is a command-line error
    // with status 1.
    run = runProgram(QUARNEL_CLI_EXE,
                     {"design", par, "--workdir", temp.path().string(), "--equalize", "41"},
                     temp.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "quarnel-cli design: --equalize needs an equalizer order from 1 to 40\n");
}

}  // namespace
