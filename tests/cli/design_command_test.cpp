// quarnel-cli design: whole standard output, standard error and exit status of a few runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "core/app/parameter_file.h"
#include "core/app/spec_model.h"
#include "core/workfiles/work_folder.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace {

using quarnel::core::Band;
using quarnel::core::Family;
using quarnel::core::Kind;
using quarnel::core::app::SpecModel;
using quarnel::core::workfiles::WorkFolder;

// Serialises the model into the single path design.par in the temporary folder, so each call
// overwrites the previous call's file. Tests that need several parameter files at once must copy
// them away or write them under their own names.
std::string writePar(const TempFolder& temp, const SpecModel& model) {
    const auto path = temp.path() / "design.par";
    quarnel::core::workfiles::writeLinesAt(path, quarnel::core::app::formatParameterFile(model));
    return path.string();
}

// Shorthand for runs that pass only the temporary folder to runProgram. DesignSave calls
// runProgram directly so it can pass the folder a second time.
ProgramRun cli(const TempFolder& temp, std::vector<std::string> args) {
    return runProgram(QUARNEL_CLI_EXE, args, temp.path());
}

// Only field 1 is filled, so the order in field 0 stays empty. Validation ends the run with status
// 2, and TFILE never appears in the working folder.
TEST(DesignCommand, EmptyOrderFailsValidationWithStatusTwo) {
    TempFolder temp;
    SpecModel m;
    m.editText(1, "1000");
    const auto work = (temp.path() / "work").string();
    const auto run = cli(temp, {"design", writePar(temp, m), "--workdir", work});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "Filter Order Too Low\n");
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(WorkFolder(work).exists("TFILE"));
}

// A digital bandpass of order 50 with edges 3000 and 2000 breaks two rules at once. Both messages
// are printed one per line, and the status is still 2.
TEST(DesignCommand, SeveralMessagesComeOneALineInWindowOrder) {
    TempFolder temp;
    SpecModel m;
    m.selectKind(Kind::Digital);
    m.selectBand(Band::Bandpass);
    m.editText(0, "50");
    m.editText(1, "3000");
    m.editText(2, "2000");
    const auto run =
        cli(temp, {"design", writePar(temp, m), "--workdir", (temp.path() / "w").string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err,
              "Filter Order Too High\n"
              "Upper Band Edge Frequency Must Be Greater Than Lower Band Edge\n");
}

// The working folder new/work does not exist beforehand; the run creates it together with its
// files, config and tfile2 entries, and --save puts lp2.TFL under files. Field 6 holds the text
// "inf", and the design must accept it.
TEST(DesignCommand, SkipSynthesisRunsTheResultsWindowAndCreatesFolders) {
    TempFolder temp;
    SpecModel m;
    m.selectTopology(quarnel::core::Topology::SkipSynthesis);
    m.editText(0, "2");
    m.editText(1, "1000");
    m.editText(6, "inf");
    const auto work = temp.path() / "new" / "work";
    const auto run =
        cli(temp, {"design", writePar(temp, m), "--workdir", work.string(), "--save", "lp2"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    WorkFolder folder(work);
    EXPECT_TRUE(folder.exists("files"));
    EXPECT_TRUE(folder.exists("config"));
    EXPECT_TRUE(folder.exists("tfile2"));
    EXPECT_TRUE(std::filesystem::exists(work / "files" / "lp2.TFL"));
    // filter.par is rewritten with 42 lines, and index 6 holds field 6 exactly as typed.
    EXPECT_EQ(folder.readLines("filter.par")->size(), 42u);
    EXPECT_EQ(folder.readLines("filter.par")->at(6), "inf");  // typed text is kept
    // A second-order Butterworth at 1 kHz: -3.01 dB and -90 degrees at the cutoff, the 51st
    // line of the frequency-response table.
    const auto table = run.out.find("== Results: Frequency Response ==");
    ASSERT_NE(table, std::string::npos) << run.out;
    std::istringstream lines(run.out.substr(table));
    std::string line;
    // The loop only advances. Afterwards, line holds the 53rd line counted from the section
    // header, which must start with " 1000 ". If output ran short, line keeps the last line read
    // and the checks below fail.
    for (int i = 0; i < 53 && std::getline(lines, line); ++i) {
    }
    EXPECT_EQ(line.rfind(" 1000 ", 0), 0u) << line;
    EXPECT_NE(line.find("-3.01"), std::string::npos) << line;
    EXPECT_NE(line.find("-90"), std::string::npos) << line;
}

// --save writes NAME.TFL and NAME.CIR into the working folder's "files", whether the folder
// is given as an absolute path or relative to the current directory.
struct SaveCase {
    // Shown as the case's label and used as the suffix of the instantiated test name.
    const char* name;
    // When true, the working folder is passed as the bare name "wa1", and the files are still
    // expected under the temporary folder.
    bool relative;
    Kind kind;
};

// Lets gtest print a failing case by its name instead of as raw bytes.
void PrintTo(const SaveCase& c, std::ostream* os) {
    *os << c.name;
}

class DesignSave : public ::testing::TestWithParam<SaveCase> {};

// A fifth-order multiple-feedback design with fields 5 and 6 at 50. For each folder form, both
// files must end up in temp/wa1/files, and no folder named wa1 may appear inside files.
TEST_P(DesignSave, WritesTheDesignFilesIntoTheFilesFolder) {
    const auto& c = GetParam();
    TempFolder temp;
    SpecModel m;
    m.selectKind(c.kind);
    m.selectTopology(quarnel::core::Topology::MultipleFeedback);
    for (const auto& [field, text] :
         std::vector<std::pair<int, std::string>>{{0, "5"}, {1, "1000"}, {5, "50"}, {6, "50"}}) {
        m.editText(field, text);
    }
    const auto par = writePar(temp, m);
    const std::string workdir = c.relative ? "wa1" : (temp.path() / "wa1").string();
    // The temporary folder is passed a second time here, unlike in cli; the relative case relies
    // on it to find wa1 under the temporary folder.
    const auto run =
        runProgram(QUARNEL_CLI_EXE, {"design", par, "--workdir", workdir, "--save", "lp5"},
                   temp.path(), temp.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(std::filesystem::exists(temp.path() / "wa1" / "files" / "lp5.TFL"));
    EXPECT_TRUE(std::filesystem::exists(temp.path() / "wa1" / "files" / "lp5.CIR"));
    EXPECT_FALSE(std::filesystem::exists(temp.path() / "wa1" / "files" / "wa1"));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Folders, DesignSave, ::testing::Values(
    SaveCase{"ActiveRelative", true, Kind::Active},
    SaveCase{"ActiveAbsolute", false, Kind::Active},
    SaveCase{"PassiveRelative", true, Kind::Passive}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// A switched-capacitor design runs the window with every stage committed and saves its
// netlist; swsim reads it back and reproduces the design's response.
TEST(DesignCommand, SwitchedCapacitorSynthesisSavesANetlistThatSwsimSimulates) {
    // Fourth order at 1000 Hz with field 5 at 8000. The option --gain 2=2 sets stage 2's gain to
    // 2, which swsim must reproduce later.
    TempFolder temp;
    SpecModel m;
    m.selectKind(Kind::SwitchedCapacitor);
    m.editText(0, "4");
    m.editText(1, "1000");
    m.editText(5, "8000");
    const auto work = temp.path() / "w";
    const auto run = cli(temp, {"design", writePar(temp, m), "--workdir", work.string(), "--gain",
                                "2=2", "--save", "lp4"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // Counts occurrences of text in standard output, resuming the search one character after each
    // hit. The fourth-order design must show two stage headings, one per quadratic.
    const auto count = [&run](const std::string& text) {
        std::size_t n = 0;
        for (auto at = run.out.find(text); at != std::string::npos; at = run.out.find(text, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("== Switched Capacitor ==\n THE QUADRATIC FUNCTION FOR STAGE"), 2u);
    EXPECT_EQ(count("== Results: Show Quadratics =="), 1u);
    const WorkFolder folder(work);
    EXPECT_FALSE(folder.exists("DEFAULT.SW"));  // moved to the saved name
    const auto saved = folder.filesDir() / "lp4.SW";
    ASSERT_TRUE(std::filesystem::exists(saved));

    // Three points are requested, but only the header and the first two data lines, at 0 Hz and
    // 1000 Hz, are read and checked.
    const auto sim = cli(temp, {"swsim", saved.string(), "--points", "3"});
    ASSERT_EQ(sim.status, 0) << sim.err;
    std::istringstream lines(sim.out);
    std::string header, dc, edge, top;
    std::getline(lines, header);
    std::getline(lines, dc);
    std::getline(lines, edge);
    EXPECT_EQ(header, "FREQUENCY VM(22) VDB(22) VP(22)");
    // The Butterworth response at 0 and 1000 Hz, doubled by the gain of stage 2: 6.02 dB and
    // 3.01 dB (within the 1/A error of the amplifiers).
    double f = 0, vm = 0, vdb = 0;
    std::istringstream(dc) >> f >> vm >> vdb;
    EXPECT_EQ(f, 0);
    EXPECT_NEAR(vm, 2, 1e-4);
    // The 1000 Hz line reuses the same variables; only its frequency and decibel value are
    // checked.
    std::istringstream(edge) >> f >> vm >> vdb;
    EXPECT_EQ(f, 1000);
    EXPECT_NEAR(vdb, 6.0206 - 3.0103, 1e-3);
}

// The netlist uses CRLF line endings, and its eighth line declares L1, the element swsim names as
// unknown. Every case here, from a missing file through bad options to no file at all, is a usage
// error with status 1 and no standard output.
TEST(DesignCommand, SwsimRefusesBrokenNetlistsNamingTheLine) {
    TempFolder temp;
    const auto path = temp.path() / "bad.SW";
    quarnel::core::workfiles::writeTextAt(
        path, "TITLE: X\r\nTIMING;\r\nPERIOD 1E-4;\r\nCLOCK CLK 1 (0 1/2);\r\nEND;\r\n"
              "CIRCUIT;\r\nS1 ( 1 2 ) CLK;\r\nL1 ( 2 0 ) 1;\r\nEND;\r\n");
    // clang-format off
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"swsim", path.string()}, "quarnel-cli swsim: " + path.string() + " line 8: unknown element L1\n"},
        {{"swsim", (temp.path() / "none.SW").string()}, "quarnel-cli swsim: cannot read " + (temp.path() / "none.SW").string() + "\n"},
        {{"swsim", path.string(), "--points", "0"}, "quarnel-cli swsim: --points needs a whole number from 1 to 10000\n"},
        {{"swsim", path.string(), "--plot", "phase=x.png"}, "quarnel-cli swsim: --plot draws logmag or linmag\n"},
        {{"swsim"}, "quarnel-cli swsim: swsim needs a switched-capacitor netlist (.SW)\n"},
    };
    // clang-format on
    for (const auto& [args, err] : cases) {
        const auto run = cli(temp, args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, err);
        EXPECT_EQ(run.out, "");
    }
}

// Multipliers in the parameter file's fields and in numeric options read as their values:
// each pair of runs prints the same texts. Other trailing text is refused naming the field.
TEST(DesignCommand, FieldsAndOptionsTakeEngineeringMultipliers) {
    TempFolder temp;
    const auto work = (temp.path() / "w").string();
    // Builds a third-order passive bandpass with a series first component and writes it under the
    // given name. This lets plain.par, eng.par and bad.par sit side by side, unlike writePar's
    // single path.
    const auto ladderPar = [&](const std::string& name, const std::string& f1,
                               const std::string& f2) {
        SpecModel ladder;  // passive Butterworth bandpass: section 1 is a series resonator
        ladder.selectKind(Kind::Passive);
        ladder.selectBand(Band::Bandpass);
        ladder.selectFirstComponentSeries(true);
        for (const auto& [field, text] : std::vector<std::pair<int, std::string>>{
                 {0, "3"}, {1, f1}, {2, f2}, {5, "50"}, {6, "50"}}) {
            ladder.editText(field, text);
        }
        const auto path = temp.path() / name;
        quarnel::core::workfiles::writeLinesAt(path,
                                               quarnel::core::app::formatParameterFile(ladder));
        return path.string();
    };
    const auto plain = ladderPar("plain.par", "1000", "2000");
    // "1k" and "2 K" must read as 1000 and 2000, with a space allowed before the multiplier and K
    // accepted as kilo. "500m" in --transform must read as 0.5.
    const auto engineering = ladderPar("eng.par", "1k", "2 K");
    const auto a = cli(temp, {"design", plain, "--workdir", work, "--transform", "1=0.5"});
    const auto b = cli(temp, {"design", engineering, "--workdir", work, "--transform", "1=500m"});
    EXPECT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(b.status, 0) << b.err;
    // Equal outputs would also hold if both runs failed alike; the status checks and the search
    // for 1000 rule that out.
    EXPECT_EQ(a.out, b.out);
    EXPECT_NE(a.out.find("1000"), std::string::npos);

    // "2kHz" has text after its multiplier. The refusal has status 2 and names the field by its
    // window label.
    const auto refused =
        cli(temp, {"design", ladderPar("bad.par", "1k", "2kHz"), "--workdir", work});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err,
              "Passband Edge High Frequency Cutoff In Hz: \"2kHz\" is not a number. Type a number "
              "with an optional multiplier p, n, u, m, k, M (or Meg) or G, such as 4.7k or "
              "2.2Meg.\n");
}

// A half order is rounded once, away from zero, for the ladder's first element as for the
// approximation: order 2.5 with "First Component Parallel" is the third-order ladder that
// begins with a shunt element, exactly as order 3.
TEST(DesignCommand, HalfOrderIsTheRoundedOrderThroughout) {
    TempFolder temp;
    // Every run writes design.par again and uses the same working folder w. The two runs are
    // compared only through their captured standard output.
    const auto run = [&](const std::string& order) {
        SpecModel m;
        m.selectKind(Kind::Passive);
        for (const auto& [field, text] : std::vector<std::pair<int, std::string>>{
                 {0, order}, {1, "1000"}, {5, "50"}, {6, "50"}}) {
            m.editText(field, text);
        }
        return cli(temp, {"design", writePar(temp, m), "--workdir", (temp.path() / "w").string()});
    };
    const auto half = run("2.5");
    const auto three = run("3");
    EXPECT_EQ(half.status, 0) << half.err;
    // Whole outputs are compared, so a difference in any stage that reads the order, such as the
    // approximation or the ladder's first element, would show.
    EXPECT_EQ(half.out, three.out);
    // A lowpass ladder that begins with a shunt element begins with a capacitor.
    EXPECT_NE(half.out.find("FARADS     Section = 1"), std::string::npos) << half.out;
}

// Requests a window would refuse end the run with that window's own text and status 1.
TEST(DesignCommand, RefusedWindowRequestsEndWithTheWindowsText) {
    TempFolder temp;
    SpecModel fir;
    fir.selectKind(Kind::Digital);
    fir.selectFirMethod(quarnel::core::FirMethod::Equiripple);
    for (const auto& [field, text] : std::vector<std::pair<int, std::string>>{
             {0, "31"}, {3, "1"}, {4, "40"}, {5, "8000"}, {7, "1000"}, {8, "1500"}}) {
        fir.editText(field, text);
    }
    SpecModel ladder;  // a passive Butterworth bandpass: section 1 is a shunt resonator
    ladder.selectKind(Kind::Passive);
    ladder.selectBand(Band::Bandpass);
    for (const auto& [field, text] : std::vector<std::pair<int, std::string>>{
             {0, "3"}, {1, "1000"}, {2, "2000"}, {5, "50"}, {6, "50"}}) {
        ladder.editText(field, text);
    }
    SpecModel window;  // the same taps by the window method
    window.selectKind(Kind::Digital);
    window.selectFirMethod(quarnel::core::FirMethod::Window);
    for (const auto& [field, text] : std::vector<std::pair<int, std::string>>{
             {0, "31"}, {1, "1000"}, {5, "8000"}}) {
        window.editText(field, text);
    }
    // writePar always writes design.par, so the window and FIR parameter files are copied to their
    // own names before the next call overwrites it. The ladder, written last, keeps design.par.
    const auto windowPar = writePar(temp, window);
    const auto windowCopy = (temp.path() / "window.par").string();
    std::filesystem::copy_file(windowPar, windowCopy);
    const auto firPar = writePar(temp, fir);
    const auto firCopy = (temp.path() / "fir.par").string();
    std::filesystem::copy_file(firPar, firCopy);
    const auto ladderPar = writePar(temp, ladder);
    // The cases cover quantization bits on both sides of 4 to 32, --save for both FIR methods, a
    // transform on section 1 of this ladder, and a K of 0 on section 2.
    const auto work = (temp.path() / "w").string();
    // clang-format off
    const struct { std::vector<std::string> args; std::string errEnd; } cases[] = {
        {{"design", firCopy, "--workdir", work, "--quant", "40"},
         "Quantization Bits Must Be In The Range Of 4-32 Bits\n"},
        {{"design", windowCopy, "--workdir", work, "--quant", "3"},
         "Quantization Bits Must Be In The Range Of 4-32 Bits\n"},
        {{"design", windowCopy, "--workdir", work, "--save", "fir1"},
         "quarnel-cli design: --save is not available for FIR designs (the FIR analysis window "
         "has no save menu; the coefficients are in dspfilter.asm in the working folder)\n"},
        {{"design", ladderPar, "--workdir", work, "--transform", "1=0.5"},
         "Section 1. No transforms are available for this section.\n"},
        {{"design", ladderPar, "--workdir", work, "--transform", "2=0"}, "Error in K value\n"},
        {{"design", firCopy, "--workdir", work, "--save", "fir1"},
         "quarnel-cli design: --save is not available for FIR designs (the FIR analysis window "
         "has no save menu; the coefficients are in dspfilter.asm in the working folder)\n"},
    };
    // clang-format on
    for (const auto& c : cases) {
        // Only the end of standard error is compared, so text printed before the refusal does not
        // matter. The ASSERT ends the case before substr could be given a start past the end of
        // the string.
        const auto run = cli(temp, c.args);
        EXPECT_EQ(run.status, 1) << c.errEnd;
        ASSERT_GE(run.err.size(), c.errEnd.size()) << run.err;
        EXPECT_EQ(run.err.substr(run.err.size() - c.errEnd.size()), c.errEnd) << run.err;
    }
}

// errStart is matched as a prefix of standard error, so a message may continue after it.
struct UsageCase {
    std::vector<std::string> args;
    int status;
    const char* errStart;
};

// For a.par, the --gain, --transform and --bogus cases expect the option's message, not a file
// error. Values with trailing text, such as "2x" or "1kHz", are refused there, unlike the
// multipliers that numeric fields accept.
TEST(DesignCommand, UsageErrorsExitWithOne) {
    TempFolder temp;
    // clang-format off
    const UsageCase cases[] = {
        {{"design"},                                     1, "quarnel-cli design: design needs a parameter file"},
        {{"design", "/nonexistent/x.par"},               1, "quarnel-cli design: cannot read /nonexistent/x.par"},
        {{"design", "a.par", "--gain", "x"},             1, "quarnel-cli design: --gain needs STAGE=G"},
        {{"design", "a.par", "--gain", "1=2x"},          1, "quarnel-cli design: --gain needs STAGE=G"},
        {{"design", "a.par", "--transform", "1=1kHz"},   1, "quarnel-cli design: --transform needs SECTION=K"},
        {{"design", "a.par", "--bogus"},                 1, "quarnel-cli design: unknown option --bogus"},
        {{"frobnicate"},                                 1, "quarnel-cli: unknown command frobnicate"},
        {{"sine"},                                       1, "quarnel-cli sine: needs the frequency in Hz"},
        {{"sine", "1000", "--bogus"},                    1, "quarnel-cli sine: unexpected argument --bogus"},
        {{"sine", "1000", "2000"},                       1, "quarnel-cli sine: unexpected argument 2000"},
    };
    // clang-format on
    for (const auto& c : cases) {
        const auto run = cli(temp, c.args);
        EXPECT_EQ(run.status, c.status) << c.args.back();
        // rfind with start position 0 can only match at the beginning, so a result of 0 means
        // standard error starts with errStart.
        EXPECT_EQ(run.err.rfind(c.errStart, 0), 0u) << run.err;
    }
}

TEST(SineCommand, ATextThatIsNoFrequencyIsRefusedNamingTheField) {
    // The command line names the field at once (the window loads zeros that the main window
    // then refuses); nothing is loaded or written.
    TempFolder temp;
    const auto work = (temp.path() / "w").string();
    // "abc" in the frequency position is a refused value, so the status is 2 rather than the usage
    // status 1.
    const auto run = cli(temp, {"sine", "abc", "--workdir", work});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("Frequency: \"abc\" is not a number.", 0), 0u) << run.err;
    EXPECT_FALSE(WorkFolder(work).exists("dspfilter.asm"));
    EXPECT_FALSE(WorkFolder(work).exists("filter.par"));
}

TEST(SineCommand, StartsFromTheStoredSpecificationAndLeavesItsOtherFields) {
    // The main window starts with "filter.par"; the sine window overwrites the order, the
    // edges, the sampling frequency and the choices, and the stored text of Text7 stays.
    TempFolder temp;
    const auto work = temp.path() / "w";
    SpecModel before;
    before.selectKind(Kind::Passive);
    before.selectFamily(Family::Elliptic);
    before.editText(6, "75");
    std::filesystem::create_directories(work);
    quarnel::core::workfiles::writeLinesAt(work / "filter.par",
                                           quarnel::core::app::formatParameterFile(before));
    // "1.5k" takes a multiplier, as design's fields do. Standard output must begin with F1 and F2
    // at 0.3 Hz below and above 1500, then fs = 50000.
    const auto run = cli(temp, {"sine", "1.5k", "--workdir", work.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.rfind("== DSP Sine Wave Synthesis ==\nF1 = 1499.7\nF2 = 1500.3\n"
                            "fs = 50000\n== Results: Transfer Function ==\n",
                            0),
              0u)
        << run.out;
    const auto stored = WorkFolder(work).readLines("filter.par");
    // The ASSERT guards the dereferences below. Passive and Elliptic from before the run must be
    // replaced by the flagged choices, while index 6 keeps the 75 written before the run.
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->at(0), "1");
    EXPECT_EQ(stored->at(6), "75");
    EXPECT_EQ(stored->at(13), "True");  // Digital
    EXPECT_EQ(stored->at(16), "True");  // Bandpass
    EXPECT_EQ(stored->at(19), "True");  // Butterworth
    EXPECT_EQ(stored->at(28), "True");  // IIR Bilinear
}

// Status 0 with nothing on standard error; standard output must include at least the design and
// sine command forms.
TEST(DesignCommand, HelpListsTheCommands) {
    TempFolder temp;
    const auto run = cli(temp, {"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("design PARFILE"), std::string::npos);
    EXPECT_NE(run.out.find("sine FREQ"), std::string::npos);
    EXPECT_EQ(run.err, "");
}

}  // namespace
