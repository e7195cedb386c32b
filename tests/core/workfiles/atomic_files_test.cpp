/*
 * Tests all-or-nothing saving: a FileSet gathers file texts and writes them only at commit(), and
 * a failure at any file must leave every target as it was. ScopedWriteFault picks which target and
 * step (write or rename) fails, and ScopedCommitStop ends a forked child after a set number of
 * commit steps. The next run then takes the folder with lockWorkFolder and must find one whole
 * set. Further cases cover replacing one file in place, refusing non-finite numbers in computed
 * texts, sweeping temporaries of ended processes, and a WorkFolder whose writes collect into a
 * FileSet.
 */
#include "core/workfiles/atomic_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>

#include "core/workfiles/folder_lock.h"
#include "core/workfiles/work_folder.h"
#include "support/temp_folder.h"
#include "support/print_fields.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quarnel::core::workfiles {
namespace {

namespace fs = std::filesystem;

// Reads the whole file byte for byte; a missing file gives "", which the read-only case below
// relies on when no old TFL existed.
std::string contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Binary mode keeps "\n" as written, and an existing file is truncated first.
void put(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Names in the folder that are not one of `expected` (leftover temporaries or backups).
std::vector<std::string> strayNames(const fs::path& folder, std::vector<std::string> expected) {
    // Any entry not listed counts as stray, including folders; the order follows the directory, so
    // callers only compare against an empty list.
    std::vector<std::string> stray;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const auto name = entry.path().filename().string();
        if (std::find(expected.begin(), expected.end(), name) == expected.end())
            stray.push_back(name);
    }
    return stray;
}

// ---- One save of two files: all or nothing ----

enum class Fault { None, WriteOfSecond, RenameOfSecond, SecondReadOnly };

using quarnel::test::PrintTo;

struct SaveCase {
    const char* name;
    Fault fault;
    // Meaningful only with WriteOfSecond and RenameOfSecond; the read-only case always starts
    // without an old TFL.
    bool pairExisted;  // an older pair is in place before the save
};

class PairSave : public ::testing::TestWithParam<SaveCase> {};

TEST_P(PairSave, LeavesEitherTheNewPairOrTheOldOne) {
    const SaveCase& c = GetParam();
    TempFolder temp;
    const fs::path tfl = temp.path() / "lp.TFL";
    const fs::path cir = temp.path() / "lp.CIR";
    if (c.pairExisted) {
        put(tfl, "old tfl\n");
        put(cir, "old cir\n");
    }
    // Only the CIR is made read-only and no fault is injected, so the refusal itself must make the
    // commit fail after the TFL was already handled.
    if (c.fault == Fault::SecondReadOnly) {
        put(cir, "old cir\n");
        fs::permissions(cir, fs::perms::owner_read | fs::perms::group_read);
    }
    // The fault never hits the TFL, so a failure shows whether the first file, already staged or
    // renamed, gets undone.
    const auto failing = [&c](const fs::path& target, WriteStep step) {
        if (target.extension() != ".CIR") return false;
        return (c.fault == Fault::WriteOfSecond && step == WriteStep::Write) ||
               (c.fault == Fault::RenameOfSecond && step == WriteStep::Rename);
    };
    ScopedWriteFault fault(failing);

    bool failed = false;
    try {
        FileSet files;
        files.add(tfl, "new tfl\n");
        files.add(cir, "new cir\n");
        // On success commit() returns the written paths in the order they were added.
        EXPECT_EQ(files.commit(), (std::vector<fs::path>{tfl, cir}));
    } catch (const std::runtime_error& e) {
        failed = true;
        // Whatever the cause, the error must name the file that failed.
        EXPECT_NE(std::string(e.what()).find("lp.CIR"), std::string::npos) << e.what();
        if (c.fault == Fault::SecondReadOnly) {
            EXPECT_NE(std::string(e.what()).find("read-only"), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(failed, c.fault != Fault::None);
    if (!failed) {
        EXPECT_EQ(contentOf(tfl), "new tfl\n");
        EXPECT_EQ(contentOf(cir), "new cir\n");
    } else if (c.pairExisted || c.fault == Fault::SecondReadOnly) {
        EXPECT_EQ(contentOf(tfl), c.pairExisted ? "old tfl\n" : "");
        EXPECT_EQ(contentOf(cir), "old cir\n");
        EXPECT_EQ(fs::exists(tfl), c.pairExisted);
    } else {
        EXPECT_FALSE(fs::exists(tfl));
        EXPECT_FALSE(fs::exists(cir));
    }
    // Only the files that exist are expected, so a temporary or backup left by the save shows up
    // as stray.
    std::vector<std::string> expected;
    if (fs::exists(tfl)) expected.push_back("lp.TFL");
    if (fs::exists(cir)) expected.push_back("lp.CIR");
    EXPECT_EQ(strayNames(temp.path(), expected), std::vector<std::string>{});
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, PairSave, ::testing::Values(
    SaveCase{"NewPair",                 Fault::None,           false},
    SaveCase{"ReplacesPair",            Fault::None,           true},
    SaveCase{"FullDiskOnSecond",        Fault::WriteOfSecond,  true},
    SaveCase{"FullDiskOnSecondNoOld",   Fault::WriteOfSecond,  false},
    SaveCase{"RenameOfSecondFails",     Fault::RenameOfSecond, true},
    SaveCase{"RenameOfSecondFailsNoOld",Fault::RenameOfSecond, false},
    SaveCase{"SecondIsReadOnly",        Fault::SecondReadOnly, false}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// ---- Replacing one user file ----

TEST(ReplaceFile, KeepsThePermissionsOfAPrivateFile) {
    TempFolder temp;
    const fs::path path = temp.path() / "private.TFL";
    put(path, "old\n");
    ::chmod(path.c_str(), 0600);
    // The replacement must end with the old file's 0600 mode rather than the mode a newly created
    // file would get.
    writeTextAt(path, "new\n");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // Masking with 07777 also catches setuid, setgid or sticky bits that should not appear.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(contentOf(path), "new\n");
}

TEST(ReplaceFile, WritesThroughASymbolicLinkToItsTarget) {
    TempFolder temp;
    fs::create_directory(temp.path() / "elsewhere");
    const fs::path target = temp.path() / "elsewhere" / "real.CIR";
    put(target, "old\n");
    const fs::path link = temp.path() / "lp.CIR";
    fs::create_symlink(target, link);
    // The link must stay a link; the new text lands in the target, and no temporary is left beside
    // the target.
    writeTextAt(link, "new\n");
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_EQ(contentOf(target), "new\n");
    EXPECT_EQ(strayNames(temp.path() / "elsewhere", {"real.CIR"}), std::vector<std::string>{});
}

TEST(ReplaceFile, RefusesAReadOnlyFileAndKeepsIt) {
    TempFolder temp;
    const fs::path path = temp.path() / "frozen.par";
    put(path, "old\n");
    ::chmod(path.c_str(), 0444);
    try {
        writeTextAt(path, "new\n");
        FAIL() << "a read-only file was replaced";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot write " + path.string() + ": the file is read-only");
    }
    EXPECT_EQ(contentOf(path), "old\n");
}

// ---- Computed texts never carry a non-finite number ----

TEST(ComputedText, NonFiniteNumbersAreRefusedWithFileAndLine) {
    TempFolder temp;
    WorkFolder folder(temp.path());
    // The file is created as "TFILE"; the computed write below uses "tfile", yet the error names
    // "TFILE", so both names reach the same file.
    folder.writeLines("TFILE", {"", " 2"});
    try {
        folder.writeLines("tfile", {"", " 2", " 1", "-Inf"}, Content::Computed);
        FAIL() << "a non-finite number was written";
    } catch (const NonFiniteNumberError& e) {
        // Lines are counted from 1: "-Inf" is the fourth text.
        EXPECT_EQ(std::string(e.what()), "TFILE line 4 would hold a number that is not finite");
    }
    EXPECT_EQ(folder.readLines("TFILE"), (std::vector<std::string>{"", " 2"}));
    // What the user typed is passed through: "Inf" is a valid load text.
    folder.writeLines("filter.par", {"3", "Inf"});
    EXPECT_EQ(folder.readLines("filter.par")->at(1), "Inf");
}

// ---- What a killed run leaves behind ----

TEST(StaleTemporaries, OnlyOurOwnNamesOfEndedProcessesAreRemoved) {
    TempFolder temp;
    // A process id far above any the system hands out has surely ended; this process and
    // process 1 are running.
    const std::string ended = "lp.CIR.quarnel-tmp-999999999-4";
    // Backups ("quarnel-old") are swept like temporaries ("quarnel-tmp") when their process id has
    // ended.
    const std::string endedBackup = "lp.TFL.quarnel-old-999999999-2";
    const std::string running = "lp.TFL.quarnel-tmp-1-0";
    for (const auto& name : {ended, endedBackup, running, std::string("lp.CIR.tmp"),
                             std::string("notes.quarnel-tmp-x-1")}) {
        // "lp.CIR.tmp" lacks the marker and "notes.quarnel-tmp-x-1" has no numeric process id, so
        // neither may be touched.
        put(temp.path() / name, "x");
    }
    removeStaleTemporaries(temp.path());
    EXPECT_FALSE(fs::exists(temp.path() / ended));
    EXPECT_FALSE(fs::exists(temp.path() / endedBackup));
    EXPECT_TRUE(fs::exists(temp.path() / running));
    EXPECT_TRUE(fs::exists(temp.path() / "lp.CIR.tmp"));
    EXPECT_TRUE(fs::exists(temp.path() / "notes.quarnel-tmp-x-1"));
}

// ---- A commit killed at any step: the next run finds one whole set ----

// Three files across the working folder and its "files" folder: two replace older ones, one
// is new. The journal lies in the working folder.
struct CrashCase {
    const char* name;
    // Counted as in the step list above the instantiation: 0 stops before the journal, 5 after its
    // removal.
    int stopAfter;         // steps of the commit before the process ends (-1: it is not stopped)
    bool failThirdRename;  // the rename of the third file fails, so the commit rolls back
    bool expectNew;        // the set the next run must find
};

class KilledCommit : public ::testing::TestWithParam<CrashCase> {};

TEST_P(KilledCommit, NextRunFindsTheWholeOldOrTheWholeNewSet) {
    const CrashCase& c = GetParam();
    TempFolder temp;
    const fs::path root = temp.path();
    fs::create_directory(root / "files");
    const fs::path tfile = root / "TFILE", tfl = root / "files" / "lp.TFL",
                   cir = root / "files" / "lp.CIR";
    put(tfile, "old TFILE\n");
    put(tfl, "old TFL\n");

    // Forking lets the child end abruptly with _exit, which skips destructors, so nothing can
    // finish or undo the commit after the stop.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child commits and ends where the case says, as if killed there.
        std::optional<ScopedCommitStop> stop;
        // A ScopedCommitStop exists only for stopped cases.
        if (c.stopAfter >= 0) stop.emplace(c.stopAfter);
        // The CIR is the third file added, so its rename is the third rename of the commit.
        ScopedWriteFault fault([&c, &cir](const fs::path& target, WriteStep step) {
            return c.failThirdRename && step == WriteStep::Rename && target == cir;
        });
        try {
            // Rooting the FileSet at the working folder puts the journal there, while two targets
            // sit in "files".
            FileSet files(root);
            files.add(tfile, "new TFILE\n");
            files.add(tfl, "new TFL\n");
            files.add(cir, "new CIR\n");
            files.commit();
        } catch (const std::exception&) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // A stopped child exits with commitStopStatus, a rolled-back commit is caught and exits 1, and
    // a clean commit exits 0; for example RollbackMarked expects commitStopStatus.
    const int expectedStatus = c.stopAfter >= 0 ? commitStopStatus : c.failThirdRename ? 1 : 0;
    EXPECT_EQ(WEXITSTATUS(status), expectedStatus);

    // The next run takes the folder.
    std::string message;
    // A zero timeout demands the lock at once: the child has ended, so no one else holds it.
    ASSERT_TRUE(lockWorkFolder(root, std::chrono::milliseconds(0), message)) << message;
    // FailingRenameKilledBefore expects the new set: stopped after step 2, the failing third
    // rename was never reached.
    if (c.expectNew) {
        EXPECT_EQ(contentOf(tfile), "new TFILE\n");
        EXPECT_EQ(contentOf(tfl), "new TFL\n");
        EXPECT_EQ(contentOf(cir), "new CIR\n");
    } else {
        EXPECT_EQ(contentOf(tfile), "old TFILE\n");
        EXPECT_EQ(contentOf(tfl), "old TFL\n");
        EXPECT_FALSE(fs::exists(cir));
    }
    // No journal, temporary or backup may remain; only the lock file this run now holds is allowed
    // besides the files.
    EXPECT_EQ(strayNames(root, {"TFILE", "files", folderLockName}), std::vector<std::string>{});
    EXPECT_EQ(strayNames(root / "files", c.expectNew ? std::vector<std::string>{"lp.TFL", "lp.CIR"}
                                                     : std::vector<std::string>{"lp.TFL"}),
              std::vector<std::string>{});
}

// Steps: 1 journal in place, 2..4 the three renames, 5 journal removed. When the third rename
// fails: 4 marks the journal "rollback", 5 and 6 restore the first two files.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, KilledCommit, ::testing::Values(
    CrashCase{"BeforeTheJournal",              0, false, false},
    CrashCase{"JournalWritten",                1, false, true},
    CrashCase{"AfterFirstRename",              2, false, true},
    CrashCase{"AfterSecondRename",             3, false, true},
    CrashCase{"AfterThirdRename",              4, false, true},
    CrashCase{"JournalRemoved",                5, false, true},
    CrashCase{"NotKilled",                    -1, false, true},
    CrashCase{"FailingRenameKilledBefore",     2, true,  true},
    CrashCase{"RollbackMarked",                4, true,  false},
    CrashCase{"FirstFileRestored",             5, true,  false},
    CrashCase{"SecondFileRestored",            6, true,  false},
    CrashCase{"FailingRenameNotKilled",       -1, true,  false}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// A journal whose recovery has not happened yet keeps the backups it names, even in the
// "files" folder and under the name of an ended process.
TEST(StaleTemporaries, BackupsNamedByAJournalStay) {
    TempFolder temp;
    const fs::path files = temp.path() / "files";
    fs::create_directory(files);
    const std::string backup = "lp.TFL.quarnel-old-999999999-3";
    const std::string loose = "lp.CIR.quarnel-old-999999999-4";
    put(files / backup, "old TFL\n");
    put(files / loose, "old CIR\n");
    // Process 1 runs, so its journal is live.
    put(temp.path() / ".quarnel-journal-1-0",
        "quarnel commit journal 1\ncommit\nfile\n" + (files / "lp.TFL").string() + "\n" +
            (files / "lp.TFL.quarnel-tmp-1-2").string() + "\n" + (files / backup).string() +
            "\nold\nend\n");
    removeStaleTemporaries(temp.path());
    // The "files" folder is swept by its own call, yet the backup named by the journal in the
    // parent folder stays; the loose backup of the ended process goes.
    removeStaleTemporaries(files);
    EXPECT_TRUE(fs::exists(files / backup));
    EXPECT_FALSE(fs::exists(files / loose));
    EXPECT_TRUE(fs::exists(temp.path() / ".quarnel-journal-1-0"));
}

// ---- One run's files, collected and committed once ----

TEST(CollectingFolder, WritesNothingUntilTheRunCommitsAndReadsWhatItWrote) {
    TempFolder temp;
    WorkFolder folder(temp.path());
    ASSERT_TRUE(folder.ensureExists());
    folder.writeLines("DEFAULT.NET", {"old"});
    folder.writeLines("DEFAULT.SW", {"old sw"});
    {
        FileSet files(folder.root());
        // Writes through `run` go into `files` instead of onto disk until `files` is committed.
        const WorkFolder run = folder.collectingInto(files);
        run.writeLines("DEFAULT.NET", {"first"});
        run.writeLines("default.net", {"second"});  // the same file: the later text wins
        run.writeLines("butter", {"new"});
        run.writeLines("tfile", {"fir"});
        run.writeLines("TFILE", {"fir again"});  // "tfile" it stays, as on disk
        run.writeFile(folder.filesDir() / "synthesis.cir", "cir\n");
        // A second FileSet holding a save and a removal, handed to the run below.
        FileSet save;
        save.add(folder.filesDir() / "lp.TFL", "tfl\n");
        save.remove(folder.resolve("DEFAULT.SW"));
        // run.commit(save) returns only the save's paths and, judging by the checks after it,
        // writes nothing yet; the save joins the run's pending files.
        EXPECT_EQ(run.commit(save), std::vector<fs::path>{folder.filesDir() / "lp.TFL"});

        EXPECT_EQ(folder.readLines("DEFAULT.NET"), std::vector<std::string>{"old"});
        // The folder still shows the old text on disk, while the run reads back its own pending
        // text.
        EXPECT_EQ(run.readLines("DEFAULT.NET"), std::vector<std::string>{"second"});
        EXPECT_FALSE(folder.exists("butter"));
        EXPECT_TRUE(folder.exists("DEFAULT.SW"));
        // This single commit writes every collected file, the save and the removal together.
        files.commit();
    }
    EXPECT_EQ(folder.readLines("DEFAULT.NET"), std::vector<std::string>{"second"});
    EXPECT_EQ(folder.readLines("butter"), std::vector<std::string>{"new"});
    EXPECT_EQ(contentOf(folder.filesDir() / "synthesis.cir"), "cir\n");
    EXPECT_EQ(contentOf(folder.filesDir() / "lp.TFL"), "tfl\n");
    EXPECT_FALSE(folder.exists("DEFAULT.SW"));
    EXPECT_EQ(folder.readLines("tfile"), std::vector<std::string>{"fir again"});
    EXPECT_EQ(strayNames(folder.root(), {"DEFAULT.NET", "butter", "tfile", "files"}),
              std::vector<std::string>{});
}

// A run that cannot write its fourth file leaves every file of the folder as it was.
TEST(CollectingFolder, AFailedWriteLeavesEveryOldFile) {
    TempFolder temp;
    WorkFolder folder(temp.path());
    const std::vector<std::string> names{"TFILE", "filter.par", "tfile1", "tfile2", "butter"};
    for (const auto& name : names)
        folder.writeLines(name, {"old " + name});
    // The fault is installed only after the old files are written, so the counter sees only the
    // run's writes; the fourth is "tfile2".
    int writes = 0;
    ScopedWriteFault fault([&writes](const fs::path&, WriteStep step) {
        return step == WriteStep::Write && ++writes == 4;
    });
    try {
        FileSet files(folder.root());
        const WorkFolder run = folder.collectingInto(files);
        for (const auto& name : names)
            run.writeLines(name, {"new " + name});
        // Nothing reaches disk before this commit, so the failure comes here.
        files.commit();
        FAIL() << "the fourth write did not fail";
    } catch (const std::runtime_error& e) {
        // The injected write fault reports itself as a full disk.
        EXPECT_EQ(std::string(e.what()), "Cannot write " + (folder.root() / "tfile2").string() +
                                             ": No space left on device");
    }
    // Even the three files whose new texts were already written must keep their old text.
    for (const auto& name : names)
        EXPECT_EQ(folder.readLines(name), std::vector<std::string>{"old " + name});
    // The failed commit may leave no temporary behind.
    EXPECT_EQ(strayNames(folder.root(), names), std::vector<std::string>{});
}

}  // namespace
}  // namespace quarnel::core::workfiles
