/*
 * Tests the transfer-function file layout. formatTransferFunctionFile turns a TransferFunctionFile
 * into text lines, and parseTransferFunctionFile reads lines back, reporting whether an end word
 * and all the data were found. The write and read functions carry the same data through a file on
 * disk. Coefficient-only files end with ENDOFFILE. Files with pole-zero data end the coefficient
 * part with NOTEOF and append that data after it.
 */
#include "core/workfiles/tfl_file.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace quarnel::core::workfiles {
namespace {

TEST(TflFileTest, CoefficientFormLines) {
    TransferFunctionFile f;
    f.gain = 1;
    f.numerator = {1};
    f.denominator = {1, 1.5, 0.5};
    // Traced layout: digital flag 0, gain 1, numerator order 0, denominator order 2, then the
    // single numerator coefficient and the three denominator coefficients. Each number has a
    // leading blank, and 0.5 loses its leading zero.
    const std::vector<std::string> expected = {" 0", " 1",   " 0",  " 2",       " 1",
                                               " 1", " 1.5", " .5", "ENDOFFILE"};
    EXPECT_EQ(formatTransferFunctionFile(f), expected);
    const auto back = parseTransferFunctionFile(expected);
    EXPECT_TRUE(back.complete);
    EXPECT_FALSE(back.file.poleZero);
    EXPECT_EQ(back.file.denominator, f.denominator);
}

TEST(TflFileTest, PoleZeroFormRoundTrip) {
    TransferFunctionFile f;
    f.digital = true;
    f.gain = -0.25;
    f.numerator = {1, 2, 1};
    f.denominator = {3, -2.8, 1};
    f.poleZero = TflPoleZeroData{6627.4, {{-1, 0}, {-1, 0}}, {{1.4, 1}, {1.4, -1}}, 1000, 0, 8000};
    const auto lines = formatTransferFunctionFile(f);
    // The 11 lines are flag, gain, two orders, 3 + 3 coefficients and NOTEOF. One value follows
    // NOTEOF, then 8 lines for the real and imaginary parts of two zeros and two poles, then 3
    // final values. That puts 1000 at index 20 and 8000 at index 22.
    ASSERT_EQ(lines.size(), 11u + 1 + 8 + 3);
    EXPECT_EQ(lines[0], " 1");
    EXPECT_EQ(lines[10], "NOTEOF");
    EXPECT_EQ(lines[11], " 6627.4");
    EXPECT_EQ(lines[20], " 1000");
    EXPECT_EQ(lines[22], " 8000");
    const auto back = parseTransferFunctionFile(lines);
    EXPECT_TRUE(back.complete);
    ASSERT_TRUE(back.file.poleZero);
    EXPECT_EQ(back.file.gain, -0.25);
    EXPECT_EQ(back.file.poleZero->poles, f.poleZero->poles);
    EXPECT_EQ(back.file.poleZero->zeros, f.poleZero->zeros);
    EXPECT_EQ(back.file.poleZero->fs, 8000);

    TempFolder temp;
    writeTransferFunctionFile(temp.path() / "a.TFL", f);
    const auto read = readTransferFunctionFile(temp.path() / "a.TFL");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->file.numerator, f.numerator);
    // A file that does not exist reads as no value.
    EXPECT_FALSE(readTransferFunctionFile(temp.path() / "missing.TFL"));
}

TEST(TflFileTest, DamagedFilesAreReadAsFarAsTheyGo) {
    // clang-format off
    struct Case { const char* name; std::vector<std::string> lines; bool properEnd; bool complete; std::size_t denominator; };
    // Each case shows how far the parser got. The denominator size counts coefficients kept,
    // properEndWord whether ENDOFFILE or NOTEOF was found, and complete whether everything after
    // it was present. The short file still gives three entries because order 2 was read. A
    // negative or a 5000 order leaves the denominator empty. NOTEOF followed by one value is a
    // proper end with incomplete pole-zero data.
    const std::vector<Case> cases = {
        {"short",          {" 0", " 1", " 0", " 2", " 1", " 1"},                   false, false, 3},
        {"wrong end word", {" 0", " 1", " 0", " 0", " 1", " 1", "END"},            false, false, 1},
        {"negative order", {" 0", " 1", "-3", " 1", " 1", " 1", "ENDOFFILE"},       false, false, 0},
        {"huge order",     {" 0", " 1", " 0", " 5000", " 1", "ENDOFFILE"},          false, false, 0},
        {"short pz data",  {" 0", " 1", " 0", " 0", " 1", " 1", "NOTEOF", " 5"},   true,  false, 1},
    };
    // clang-format on
    for (const auto& c : cases) {
        const auto r = parseTransferFunctionFile(c.lines);
        EXPECT_EQ(r.properEndWord, c.properEnd) << c.name;
        EXPECT_EQ(r.complete, c.complete) << c.name;
        EXPECT_EQ(r.file.denominator.size(), c.denominator) << c.name;
    }
}

}  // namespace
}  // namespace quarnel::core::workfiles
