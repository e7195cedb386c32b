/*
 * Tests the working-folder layer. WorkFolder matches names without regard to case, fixes a
 * relative root as an absolute path, writes files so a failure leaves no temporary and names the
 * file, and reads CRLF or LF lines. LineReader keeps reading damaged input leniently, and the
 * tests check its results. The spec, hand-off and design files have fixed line layouts that
 * round-trip. The unit config is created when missing, and palette fields fall back to defaults.
 */
#include "core/workfiles/work_folder.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/workfiles/design_file.h"
#include "core/workfiles/settings_files.h"
#include "core/workfiles/spec_files.h"
#include "support/temp_folder.h"

namespace quarnel::core::workfiles {
namespace {

TEST(WorkFolder, NamesMatchWithoutRegardToCase) {
    TempFolder temp;
    WorkFolder folder(temp.path());
    ASSERT_TRUE(folder.ensureExists());
    folder.writeLines("TFILE", {"", " 1"});
    EXPECT_TRUE(folder.exists("tfile"));
    folder.writeLines("tfile", {"", " 2"});  // replaces TFILE, does not create a second file
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(temp.path())) {
        if (entry.is_regular_file()) ++count;
    }
    // Exactly one regular file remains in the root, so the lowercase write found TFILE and
    // overwrote it. The files subdirectory is not counted.
    EXPECT_EQ(count, 1);
    EXPECT_EQ(folder.readLines("Tfile")->at(1), " 2");
    // ensureExists also creates the files subdirectory.
    EXPECT_TRUE(std::filesystem::is_directory(folder.filesDir()));
}

// A folder given relative to the current directory hands out absolute paths, so a path built
// from it and joined to the folder again (a saved design's name) is not prefixed twice, and a
// later change of directory does not move it.
TEST(WorkFolder, RelativeFolderIsFixedAtConstruction) {
    TempFolder temp;
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(temp.path());
    // The relative name is resolved against the current directory at construction, so restoring
    // the directory on the next line does not move root().
    const WorkFolder folder("wa1");
    std::filesystem::current_path(previous);
    EXPECT_TRUE(folder.root().is_absolute());
    ASSERT_TRUE(folder.ensureExists());
    EXPECT_TRUE(std::filesystem::is_directory(temp.path() / "wa1" / "files"));
    const auto saved = folder.filesDir() / "lp5";
    // A saved name is joined to filesDir only when relative, and since filesDir is absolute the
    // path is not prefixed twice.
    EXPECT_EQ(saved.is_relative() ? folder.filesDir() / saved : saved,
              temp.path() / "wa1" / "files" / "lp5");
}

TEST(WorkFolder, FailedWriteLeavesNoTemporaryAndReportsTheFile) {
    TempFolder temp;
    WorkFolder folder(temp.path());
    ASSERT_TRUE(folder.ensureExists());
    // A folder in the way of the file: the rename fails, the folder and its content stay.
    std::filesystem::create_directory(temp.path() / "filter.par");
    std::ofstream(temp.path() / "filter.par" / "keep") << "x";
    // The error text must contain the name of the file that could not be written.
    try {
        folder.writeLines("filter.par", {"a"});
        FAIL() << "expected a failure";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("filter.par"), std::string::npos);
    }
    EXPECT_TRUE(std::filesystem::exists(temp.path() / "filter.par" / "keep"));
    // No name containing .tmp may be left in the folder after the failed rename.
    for (const auto& entry : std::filesystem::directory_iterator(temp.path())) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos);
    }
}

TEST(WorkFolder, ReadsCrLfAndLfLinesAlike) {
    TempFolder temp;
    // Binary mode keeps the \r bytes, so the reader itself must strip them. The uppercase name
    // still finds the lowercase file.
    std::ofstream(temp.path() / "config", std::ios::binary) << "True\r\nFalse\nFalse\r\n";
    const auto lines = WorkFolder(temp.path()).readLines("CONFIG");
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, (std::vector<std::string>{"True", "False", "False"}));
}

TEST(LineReader, ShortAndMalformedFilesReadAsFarAsTheyGo) {
    // Traced: skip drops the empty first line, " 3" gives 3, the blank-padded "2.5E+1" gives 25,
    // "garbage" gives 0 and "True" gives true. complete holds because every line was used without
    // overrun. Reads past the end return 0 or "" and make complete false.
    LineReader r({"", " 3", "  2.5E+1  ", "garbage", "True"});
    r.skip();
    EXPECT_EQ(r.integer(), 3);
    EXPECT_DOUBLE_EQ(r.number(), 25.0);
    EXPECT_DOUBLE_EQ(r.number(), 0.0);
    EXPECT_TRUE(r.boolean());
    EXPECT_TRUE(r.complete());
    EXPECT_DOUBLE_EQ(r.number(), 0.0);  // past the end
    EXPECT_EQ(r.text(), "");
    EXPECT_FALSE(r.complete());
}

TEST(SpecFiles, AnalogSpecRoundTripsAndKeepsEmptyLines) {
    AnalogSpecFile spec;
    spec.kind = Kind::Passive;
    spec.band = Band::Bandpass;
    spec.family = Family::Tchebyscheff;
    spec.order = 5;
    spec.f1 = 1000;
    spec.f2 = 2000;
    spec.ap = 0.5;
    spec.terminationOrFs = 50;
    spec.load = 100000000;
    spec.dual1 = 1;
    spec.swap1 = 0;
    const auto lines = formatAnalogSpec(spec);
    // There are 14 lines, the first one empty. The load is written as a plain integer without
    // exponent, and 0.5 as " .5".
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[10], " 100000000");
    EXPECT_EQ(lines[7], " .5");
    const auto back = parseAnalogSpec(lines);
    EXPECT_EQ(back.kind, Kind::Passive);
    EXPECT_EQ(back.band, Band::Bandpass);
    EXPECT_EQ(back.family, Family::Tchebyscheff);
    EXPECT_DOUBLE_EQ(back.load, 100000000);
    spec.swap1.reset();
    // An unset swap1 is written as an empty final line rather than a number.
    EXPECT_EQ(formatAnalogSpec(spec)[13], "");
}

TEST(SpecFiles, FirLayoutsHaveTheirLineCounts) {
    // A default equiripple spec takes 10 lines, a window spec 8 with the band code on its second
    // line, and the passive hand-off 7.
    EXPECT_EQ(formatEquirippleSpec({}).size(), 10u);
    WindowSpecFile w;
    w.bandCode = 4;
    const auto lines = formatWindowSpec(w);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[1], " 4");
    EXPECT_EQ(parseWindowSpec(lines).bandCode, 4);
    EXPECT_EQ(formatPassiveHandoff({}).size(), 7u);
}

TEST(DesignFile, RoundTripsPolesZerosAndTrailer) {
    quarnel::core::design::Design d;
    d.kind = Kind::Digital;
    d.band = Band::Highpass;
    d.familyCode = 2;
    d.zeros = {{0, 2.756}, {0, -2.756}};
    d.poles = {{-0.5238, 0}, {-0.2272, 0.9766}, {-0.2272, -0.9766}};
    d.denorm = 6283.185308;
    d.gain = 0.0123;
    d.dual1 = 1;
    const auto lines = formatDesignFile(d);
    EXPECT_EQ(lines.size(), 6u + 2 * 2 + 2 * 3 + 16);
    EXPECT_EQ(lines[4], " 3");
    EXPECT_EQ(lines[5], " 2");
    const auto back = parseDesignFile(lines);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->poles, d.poles);
    EXPECT_EQ(back->zeros, d.zeros);
    EXPECT_DOUBLE_EQ(back->denorm, d.denorm);
    EXPECT_DOUBLE_EQ(back->gain, d.gain);
    EXPECT_EQ(back->dual1, 1);
    EXPECT_EQ(back->familyCode, 2);
}

TEST(DesignFile, DamagedCountsDoNotRunAway) {
    // A pole count of 1E+30 and a zero count of -5 must still parse and leave both lists empty.
    const auto back = parseDesignFile({"", " 0", " 0", " 0", " 1E+30", "-5"});
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->poles.empty());
    EXPECT_TRUE(back->zeros.empty());
}

TEST(Settings, ConfigIsCreatedWithHenriesAndFarads) {
    TempFolder temp;
    WorkFolder folder(temp.path());
    // With no config file present, one is written with seven flags that select henries and farads.
    const auto config = loadOrCreateUnitConfig(folder);
    EXPECT_EQ(
        *folder.readLines("config"),
        (std::vector<std::string>{"True", "False", "False", "True", "False", "False", "False"}));
    const auto units = unitSettings(config);
    EXPECT_EQ(units.indstring, " HENRIES");
    EXPECT_EQ(units.capstring, " FARADS");
}

TEST(Settings, UnitChoicesGiveStringsAndMultipliers) {
    UnitConfig c;
    // Here the third and seventh flags select nanohenries and picofarads with multipliers 1e9 and
    // 1e12. In the second set, the second and fifth flags give microhenries and a capacitance
    // multiplier of 1e6.
    c.choices = {false, false, true, false, false, false, true};
    const auto u = unitSettings(c);
    EXPECT_EQ(u.indstring, " nH");
    EXPECT_DOUBLE_EQ(u.indmul, 1e9);
    EXPECT_EQ(u.capstring, " pF");
    EXPECT_DOUBLE_EQ(u.capmul, 1e12);
    c.choices = {false, true, false, false, true, false, false};
    EXPECT_EQ(unitSettings(c).indstring, " µH");
    EXPECT_DOUBLE_EQ(unitSettings(c).capmul, 1e6);
}

TEST(Settings, PaletteDefaultsWhenMissingOrDamaged) {
    TempFolder temp;
    WorkFolder folder(temp.path());
    const Palette defaults;
    // With no palette file, each field takes its default, for example grid 65280 and labels 65535.
    EXPECT_EQ(readPalette(folder).grid, 65280);
    EXPECT_EQ(readPalette(folder).labels, 65535);
    // The lines fill grid, background and graph in order, and every later field has no line.
    folder.writeLines("palette", {" 1", "-5", "junk"});
    const auto p = readPalette(folder);
    EXPECT_EQ(p.grid, 1);
    EXPECT_EQ(p.background, defaults.background);  // out of range: default
    EXPECT_EQ(p.graph, 0);                         // unreadable number reads as 0
    EXPECT_EQ(p.zeros, defaults.zeros);            // missing: default
    Palette custom;
    custom.poles = 123456;
    // A non-default value written by writePalette reads back unchanged.
    writePalette(folder, custom);
    EXPECT_EQ(readPalette(folder).poles, 123456);
}

}  // namespace
}  // namespace quarnel::core::workfiles
