// quarnel-cli design and the files it leaves: one run per working folder at a time, saves that
// are all or nothing, and no file with a number that is not finite.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/app/parameter_file.h"
#include "core/app/spec_model.h"
#include "core/common/number_text.h"
#include "core/common/text_lines.h"
#include "core/workfiles/folder_lock.h"
#include "core/workfiles/work_folder.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using quarnel::core::Family;
using quarnel::core::Kind;
using quarnel::core::Topology;
using quarnel::core::app::SpecModel;
using quarnel::core::workfiles::WorkFolder;

std::string writePar(const TempFolder& temp, const SpecModel& model, const std::string& name) {
    const auto path = temp.path() / name;
    quarnel::core::workfiles::writeLinesAt(path, quarnel::core::app::formatParameterFile(model));
    return path.string();
}

ProgramRun cli(const TempFolder& temp, std::vector<std::string> args) {
    return runProgram(QUARNEL_CLI_EXE, args, temp.path());
}

SpecModel digitalLowpass(Family family, const std::string& f1) {
    SpecModel m;
    m.selectKind(Kind::Digital);
    m.selectFamily(family);
    for (const auto& [field, text] : std::vector<std::pair<int, std::string>>{
             {0, "4"}, {1, f1}, {3, "1"}, {4, "40"}, {5, "8000"}}) {
        m.editText(field, text);
    }
    return m;
}

// The files of the working folder that carry a non-finite number.
std::vector<std::string> filesWithNonFiniteNumbers(const fs::path& root) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        const auto lines = quarnel::core::workfiles::readLinesAt(entry.path());
        if (lines && quarnel::core::nonFiniteNumberLine(quarnel::core::joinLines(*lines)))
            found.push_back(entry.path().filename().string());
    }
    return found;
}

TEST(DesignFiles, SecondRunInABusyFolderRefusesNamingIt) {
    TempFolder temp;
    const auto work = temp.path() / "work";
    fs::create_directories(work);
    std::string message;
    const auto held =
        quarnel::core::workfiles::lockWorkFolder(work, std::chrono::milliseconds(0), message);
    ASSERT_TRUE(held) << message;
    const auto par = writePar(temp, digitalLowpass(Family::Butterworth, "1000"), "d.par");
    const auto run = cli(temp, {"design", par, "--workdir", work.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "quarnel-cli design: Another design is running in the working folder " +
                           work.string() + "; try again when it has finished.\n");
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(WorkFolder(work).exists("filter.par"));
}

// Every digital Butterworth and Tchebyscheff design once left a DEFAULT.NET of NaN from a
// ladder computed on its Z^(-1) roots.
TEST(DesignFiles, DigitalDesignsLeaveNoLadderNetlist) {
    TempFolder temp;
    for (const auto family : {Family::Butterworth, Family::Tchebyscheff}) {
        const auto work = temp.path() / ("w" + std::to_string(static_cast<int>(family)));
        const auto par = writePar(temp, digitalLowpass(family, "1000"), "d.par");
        const auto run = cli(temp, {"design", par, "--workdir", work.string()});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_FALSE(WorkFolder(work).exists("DEFAULT.NET"));
        EXPECT_EQ(filesWithNonFiniteNumbers(work), std::vector<std::string>{});
    }
}

// Inputs that once wrote NaN or Inf into the working files. A tiny edge frequency is now
// refused at the start; a zero source into an absurd load passes the checks and fails in the
// ladder. Either way: a message, a failure status, and no file with a non-finite number.
SpecModel passiveZeroSourceIntoLoad(const std::string& load) {
    SpecModel m;
    m.selectKind(Kind::Passive);
    for (const auto& [field, text] :
         std::vector<std::pair<int, std::string>>{{0, "5"}, {1, "1000"}, {5, "0"}, {6, load}}) {
        m.editText(field, text);
    }
    return m;
}

TEST(DesignFiles, DesignThatCannotBeComputedEndsWithAMessageAndNoNonFiniteFile) {
    struct Case {
        SpecModel model;
        int status;
        std::string messageStart;
    };
    const std::vector<Case> cases = {
        {digitalLowpass(Family::Butterworth, "1E-300"), 2,
         "Band Edge Frequencies Must Be Between 1E-06 And 1E+12 Hertz"},
        {passiveZeroSourceIntoLoad("1E+300"), 1,
         "The ladder cannot be computed for these terminations"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        TempFolder temp;
        const auto work = temp.path() / "w";
        const auto par = writePar(temp, cases[i].model, "d.par");
        const auto run = cli(temp, {"design", par, "--workdir", work.string(), "--save", "tiny"});
        EXPECT_EQ(run.status, cases[i].status) << "case " << i << ": " << run.err;
        EXPECT_NE(run.err.find(cases[i].messageStart), std::string::npos)
            << "case " << i << ": " << run.err;
        if (fs::exists(work)) {
            EXPECT_EQ(filesWithNonFiniteNumbers(work), std::vector<std::string>{}) << "case " << i;
        }
        EXPECT_FALSE(fs::exists(work / "files" / "tiny.TFL")) << "case " << i;
    }
}

// A save over the user's files: a private file stays private, and when the circuit file is
// read-only nothing of the pair is replaced.
TEST(DesignFiles, SaveKeepsTheUsersFilesAsTheyWere) {
    TempFolder temp;
    SpecModel m;
    m.selectTopology(Topology::MultipleFeedback);
    for (const auto& [field, text] :
         std::vector<std::pair<int, std::string>>{{0, "2"}, {1, "1000"}, {3, "1"}, {4, "40"}}) {
        m.editText(field, text);
    }
    const auto par = writePar(temp, m, "a.par");
    const auto work = temp.path() / "w";
    const auto files = work / "files";
    fs::create_directories(files);
    const auto tfl = files / "lp.TFL";
    const auto cir = files / "lp.CIR";
    quarnel::core::workfiles::writeTextAt(tfl, "old tfl\n");
    quarnel::core::workfiles::writeTextAt(cir, "old cir\n");
    ::chmod(tfl.c_str(), 0600);

    auto run = cli(temp, {"design", par, "--workdir", work.string(), "--save", "lp"});
    ASSERT_EQ(run.status, 0) << run.err;
    struct stat st {};
    ASSERT_EQ(::stat(tfl.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(quarnel::core::workfiles::readLinesAt(cir)->back(), ".END");

    quarnel::core::workfiles::writeTextAt(tfl, "old tfl\n");
    quarnel::core::workfiles::writeTextAt(cir, "old cir\n");
    ::chmod(cir.c_str(), 0444);
    run = cli(temp, {"design", par, "--workdir", work.string(), "--save", "lp"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Cannot write " + cir.string() + ": the file is read-only\n");
    EXPECT_EQ(quarnel::core::workfiles::readLinesAt(tfl), std::vector<std::string>{"old tfl"});
    EXPECT_EQ(quarnel::core::workfiles::readLinesAt(cir), std::vector<std::string>{"old cir"});
}

}  // namespace
