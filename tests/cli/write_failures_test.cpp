// What a command leaves when it cannot finish writing: a full disk at any file, or a kill in
// the middle of its commit. Every run replaces its files as one set, so the folder holds the
// whole old set or the whole new one, and a failure names the file with exit status 1.
// QUARNEL_TEST_FULL_DISK and QUARNEL_TEST_COMMIT_STOP are the writer's test hooks.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "core/workfiles/atomic_files.h"
#include "core/workfiles/folder_lock.h"
#include "support/run_program.h"
#include "support/temp_folder.h"
#include "support/print_fields.h"

namespace {

using quarnel::test::PrintTo;

namespace fs = std::filesystem;

const fs::path casesRoot = fs::path(QUARNEL_GOLDEN_DIR) / "cases";
// An active Butterworth design with its save lp5, then a passive Tchebyscheff bandstop.
const fs::path activePar = casesRoot / "active_lowpass_butterworth_mfb" / "design.par";
const fs::path passivePar = casesRoot / "passive_bandstop_tchebyscheff" / "design.par";

std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file below `root` by its relative path, the folder lock left out.
std::map<std::string, std::string> folderFiles(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        const auto relative = fs::relative(entry.path(), root).generic_string();
        if (relative != quarnel::core::workfiles::folderLockName)
            files[relative] = fileBytes(entry.path());
    }
    return files;
}

// quarnel-cli with one environment variable set.
ProgramRun cliWith(const std::string& variable, const std::vector<std::string>& args,
                   const fs::path& scratch) {
    std::vector<std::string> command{variable, QUARNEL_CLI_EXE};
    command.insert(command.end(), args.begin(), args.end());
    return runProgram("env", command, scratch);
}

// A working folder that holds the active design (and files/lp5.*).
void designActive(const fs::path& work, const fs::path& scratch) {
    const auto run = runProgram(QUARNEL_CLI_EXE,
                                {"design", activePar.string(), "--workdir", work.string(), "--save",
                                 "lp5", "--gain", "1=2"},
                                scratch);
    ASSERT_EQ(run.status, 0) << run.err;
}

std::vector<std::string> passiveRun(const fs::path& work) {
    return {"design", passivePar.string(), "--workdir", work.string(), "--save", "lp5"};
}

// ---- A full disk at any file of a design run: every file stays old ----

class FullDiskInADesign : public ::testing::TestWithParam<const char*> {};

TEST_P(FullDiskInADesign, LeavesEveryFileOfTheFolderAsItWas) {
    TempFolder temp;
    const fs::path work = temp.path() / "work";
    designActive(work, temp.path());
    const auto before = folderFiles(work);

    const std::string failing = GetParam();
    const auto run = cliWith("QUARNEL_TEST_FULL_DISK=" + failing, passiveRun(work), temp.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Cannot write "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(failing + ": No space left on device"), std::string::npos) << run.err;
    EXPECT_TRUE(folderFiles(work) == before) << "the folder changed";
}

// The specification, a report of the approximation, the ladder's netlist and the save.
INSTANTIATE_TEST_SUITE_P(Files, FullDiskInADesign,
                         ::testing::Values("filter.par", "tcheby", "DEFAULT.NET", "lp5.CIR"),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (auto& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// ---- A design run killed while it commits: the next run finds one whole set ----

struct KillCase {
    const char* name;
    int stopAfter;  // steps of the commit (1: the journal is in place, then one per file)
    bool expectNew;
};

class KilledDesign : public ::testing::TestWithParam<KillCase> {};

TEST_P(KilledDesign, NextRunCompletesOrRollsBackTheCommit) {
    const KillCase& c = GetParam();
    TempFolder temp;
    const fs::path work = temp.path() / "work";
    const fs::path reference = temp.path() / "reference";
    designActive(work, temp.path());
    fs::copy(work, reference, fs::copy_options::recursive);
    const auto before = folderFiles(work);
    ASSERT_EQ(runProgram(QUARNEL_CLI_EXE, passiveRun(reference), temp.path()).status, 0);
    const auto after = folderFiles(reference);
    ASSERT_FALSE(after == before);

    const auto killed = cliWith("QUARNEL_TEST_COMMIT_STOP=" + std::to_string(c.stopAfter),
                                passiveRun(work), temp.path());
    ASSERT_EQ(killed.status, quarnel::core::workfiles::commitStopStatus) << killed.err;

    // The next run that takes the folder finishes the commit.
    std::string message;
    ASSERT_TRUE(
        quarnel::core::workfiles::lockWorkFolder(work, std::chrono::milliseconds(0), message))
        << message;
    EXPECT_TRUE(folderFiles(work) == (c.expectNew ? after : before))
        << "the folder holds neither the old set nor the new one";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Steps, KilledDesign, ::testing::Values(
    KillCase{"BeforeTheJournal",  0, false},
    KillCase{"JournalWritten",    1, true},
    KillCase{"AfterThreeFiles",   4, true},
    KillCase{"AfterFiveFiles",    6, true}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// ---- phasesplit and the plot writer ----

TEST(FullDisk, PhaseSplitKeepsBothNetworks) {
    TempFolder temp;
    const std::vector<std::string> args{"phasesplit", "--f1",      "300",
                                        "--f2",       "3k",        "--poles",
                                        "6",          "--workdir", temp.path().string()};
    ASSERT_EQ(runProgram(QUARNEL_CLI_EXE, args, temp.path()).status, 0);
    const auto first = fileBytes(temp.path() / "default1.net");
    const auto second = fileBytes(temp.path() / "default2.net");
    ASSERT_FALSE(first.empty());

    auto other = args;
    other[6] = "4";
    const auto run = cliWith("QUARNEL_TEST_FULL_DISK=default2.net", other, temp.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "quarnel-cli phasesplit: Cannot write " +
                           (temp.path() / "default2.net").string() + ": No space left on device\n");
    EXPECT_EQ(fileBytes(temp.path() / "default1.net"), first);
    EXPECT_EQ(fileBytes(temp.path() / "default2.net"), second);
}

#if QUARNEL_CLI_HAS_PLOTS
// A plot that cannot be written names its file, keeps the older image, and leaves no part of
// the new one; the hint about extensions is for unknown extensions only.
TEST(FullDisk, APlotKeepsTheOlderImage) {
    struct Case {
        const char* file;
        bool full;
        const char* message;  // what follows "quarnel-cli design: "
    };
    const Case cases[] = {
        {"graph.svg", true, "Cannot write {path}: No space left on device\n"},
        {"graph.png", true, "Cannot write {path}: No space left on device\n"},
        {"graph.gif", false, "cannot write the plot {path} (use .png, .svg or .bmp)\n"},
    };
    for (const auto& c : cases) {
        TempFolder temp;
        const fs::path image = temp.path() / c.file;
        std::ofstream(image) << "older image";
        const std::vector<std::string> args{"design",    activePar.string(),
                                            "--workdir", (temp.path() / "work").string(),
                                            "--plot",    "logmag=" + image.string()};
        const auto run =
            c.full ? cliWith(std::string("QUARNEL_TEST_FULL_DISK=") + c.file, args, temp.path())
                   : runProgram(QUARNEL_CLI_EXE, args, temp.path());
        std::string message = c.message;
        message.replace(message.find("{path}"), 6, image.string());
        EXPECT_EQ(run.status, 1) << c.file;
        EXPECT_EQ(run.err, "quarnel-cli design: " + message) << c.file;
        EXPECT_EQ(fileBytes(image), "older image") << c.file;
    }
}

#endif

// ---- --save names a file of the "files" folder ----

TEST(SaveName, AFolderInTheNameIsRefused) {
    TempFolder temp;
    const fs::path work = temp.path() / "a" / "b" / "work";
    for (const std::string& name : std::vector<std::string>{"../../x", (temp.path() / "x").string(),
                                                            "..", "sub/x"}) {
        const auto run =
            runProgram(QUARNEL_CLI_EXE,
                       {"design", activePar.string(), "--workdir", work.string(), "--save", name},
                       temp.path());
        EXPECT_EQ(run.status, 1) << name;
        EXPECT_EQ(run.err,
                  "quarnel-cli design: --save needs a file name without a folder (the "
                  "file goes into the working folder's \"files\"), not \"" +
                      name + "\"\n");
        EXPECT_FALSE(fs::exists(work)) << name;
        EXPECT_FALSE(fs::exists(temp.path() / "x.TFL")) << name;
    }
}

}  // namespace
