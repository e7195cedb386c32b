#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/dsp/controller_program.h"
#include "support/temp_folder.h"

namespace {

using quarnel::core::dsp::controllerProgramLines;
using quarnel::core::dsp::ensureControllerProgram;
using quarnel::core::workfiles::WorkFolder;

// The program uses every symbol that dspfilter.asm defines, and nothing it does not.
TEST(ControllerProgram, TakesItsFilterFromTheCoefficientFile) {
    std::string text;
    for (const auto& line : controllerProgramLines())
        text += line + "\n";
    for (const char* used : {"include 'dspfilter.asm'", "#ntaps", "#states", "#coef",
                             "FILTERTYPE==1", "FILTERTYPE==3", "#T0PRELOAD", "#T1PRELOAD"})
        EXPECT_NE(text.find(used), std::string::npos) << used;
}

TEST(ControllerProgram, WrittenOnlyWhenMissing) {
    TempFolder temp;
    const WorkFolder folder(temp.path());
    ASSERT_FALSE(ensureControllerProgram(folder));
    EXPECT_EQ(*folder.readLines("main.asm"), controllerProgramLines());

    // A program the user adapted to a board stays as it is.
    folder.writeLines("MAIN.ASM", {"; board"});
    ASSERT_FALSE(ensureControllerProgram(folder));
    EXPECT_EQ(*folder.readLines("main.asm"), std::vector<std::string>{"; board"});
}

TEST(ControllerProgram, AFolderThatCannotTakeItIsToldByName) {
    TempFolder temp;
    // A plain file where the working folder should be.
    std::ofstream(temp.path() / "not-a-folder") << "x";
    const WorkFolder folder(temp.path() / "not-a-folder");
    const auto message = ensureControllerProgram(folder);
    ASSERT_TRUE(message);
    EXPECT_NE(message->find("main.asm"), std::string::npos) << *message;
}

}  // namespace
