#include "core/workfiles/atomic_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/workfiles/work_folder.h"
#include "support/temp_folder.h"
#include "support/print_fields.h"

#include <sys/stat.h>
#include <unistd.h>

namespace quarnel::core::workfiles {
namespace {

namespace fs = std::filesystem;

std::string contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void put(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Names in the folder that are not one of `expected` (leftover temporaries or backups).
std::vector<std::string> strayNames(const fs::path& folder, std::vector<std::string> expected) {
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
    if (c.fault == Fault::SecondReadOnly) {
        put(cir, "old cir\n");
        fs::permissions(cir, fs::perms::owner_read | fs::perms::group_read);
    }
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
        EXPECT_EQ(files.commit(), (std::vector<fs::path>{tfl, cir}));
    } catch (const std::runtime_error& e) {
        failed = true;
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
    writeTextAt(path, "new\n");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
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
    folder.writeLines("TFILE", {"", " 2"});
    try {
        folder.writeLines("tfile", {"", " 2", " 1", "-Inf"}, Content::Computed);
        FAIL() << "a non-finite number was written";
    } catch (const NonFiniteNumberError& e) {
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
    const std::string endedBackup = "lp.TFL.quarnel-old-999999999-2";
    const std::string running = "lp.TFL.quarnel-tmp-1-0";
    for (const auto& name : {ended, endedBackup, running, std::string("lp.CIR.tmp"),
                             std::string("notes.quarnel-tmp-x-1")}) {
        put(temp.path() / name, "x");
    }
    removeStaleTemporaries(temp.path());
    EXPECT_FALSE(fs::exists(temp.path() / ended));
    EXPECT_FALSE(fs::exists(temp.path() / endedBackup));
    EXPECT_TRUE(fs::exists(temp.path() / running));
    EXPECT_TRUE(fs::exists(temp.path() / "lp.CIR.tmp"));
    EXPECT_TRUE(fs::exists(temp.path() / "notes.quarnel-tmp-x-1"));
}

}  // namespace
}  // namespace quarnel::core::workfiles
