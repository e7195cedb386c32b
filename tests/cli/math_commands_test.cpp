// quarnel-cli roots and tcheb: the root finder and the Tchebyscheff generator headless.
#include <gtest/gtest.h>

#include "support/run_program.h"
#include "support/temp_folder.h"

namespace {

// Unlike the imageparam table, out and err are compared here in full, not by prefix.
struct Case {
    std::vector<std::string> args;
    int status;
    const char* out;
    const char* err;
};

// Status 2 marks a refusal worded as the windows word it. Status 1 marks a command-line error
// prefixed with "quarnel-cli roots:" or "quarnel-cli tcheb:".
TEST(MathCommands, WholeRuns) {
    // Roots are listed in the order the search finds them, as the window lists them.
    // clang-format off
    const Case cases[] = {
        {{"roots", "2,-3,1"}, 0, " 2  0\n 1  0\n", ""},
        {{"roots", "2, -3, 1, 0"}, 0, " 2  0\n 1  0\n", ""},        // trailing zero dropped
        {{"roots", "0,-4,0,1"}, 0, " 0  0\n 2  0\n-2  0\n", ""},    // c(0) = 0: the root 0 first
        {{"roots", "4,-6,2", "--verify"}, 0,
         " 2  0\n 1  0\n"
         "The Reconstruced Coefficients Are\n"
         " 4                 X^ 0\n"
         "-6                 X^ 1\n"
         " 2                 X^ 2\n", ""},
        {{"roots", "0,0,0"}, 2, "", "Not Enough Data Has Been Entered\n"},
        {{"roots", "7"}, 2, "", "Polynomial Order Is Too Low\n"},
        {{"roots", "1,2,x"}, 1, "", "quarnel-cli roots: \"x\" is not a number\n"},
        {{"roots", "1,,2"}, 1, "", "quarnel-cli roots: \"\" is not a number\n"},
        {{"roots"}, 1, "", "quarnel-cli roots: needs the coefficients C0,C1,... (constant term first)\n"},
        {{"tcheb", "first", "5"}, 0, "  16 * w^ 5  -20 * w^ 3  +  5 * w^ 1 \n", ""},
        {{"tcheb", "third", "1", "--roots"}, 0, "  2 * w^ 1  -1\n .5  0\n", ""},
        {{"tcheb", "third", "3.5"}, 2, "", "Order must be an integer.\n"},
        {{"tcheb", "first", "0.5"}, 2, "", "Order must be positive integer.\nOrder must be an integer.\n"},
        {{"tcheb", "fifth", "3"}, 1, "", "quarnel-cli tcheb: unknown kind fifth (first, second, third or fourth)\n"},
    };
    // clang-format on
    TempFolder temp;
    // All cases share one temporary folder as their working directory.
    for (const auto& c : cases) {
        const auto run = runProgram(QUARNEL_CLI_EXE, c.args, temp.path());
        std::string line;
        // The arguments are joined with spaces only to label a failing case in the output.
        for (const auto& a : c.args)
            line += a + " ";
        EXPECT_EQ(run.status, c.status) << line << run.err;
        EXPECT_EQ(run.out, c.out) << line;
        EXPECT_EQ(run.err, c.err) << line;
    }
}

TEST(MathCommands, FortyCoefficientsAreTheMostTaken) {
    TempFolder temp;
    // "1" followed by forty ",1" gives 41 coefficients, a polynomial of order 40, which is the
    // highest order taken.
    std::string list = "1";
    for (int i = 0; i < 40; ++i)
        list += ",1";  // 41 coefficients: order 40
    auto run = runProgram(QUARNEL_CLI_EXE, {"roots", list}, temp.path());
    EXPECT_EQ(run.status, 0) << run.err;
    // One more coefficient makes order 41, which is refused with status 2 and the message below.
    list += ",1";
    run = runProgram(QUARNEL_CLI_EXE, {"roots", list}, temp.path());
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "Polynomial Order Is Too High\n");
}

}  // namespace
