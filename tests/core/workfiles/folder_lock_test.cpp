/*
 * Tests lockWorkFolder, which gives one run a working folder at a time. A second caller waits up
 * to its timeout and then fails with a message naming the folder. The folder is free again once
 * the returned handle is reset. A holder in another process is waited for. Taking the folder
 * deletes temporaries left in its files directory.
 */
#include "core/workfiles/folder_lock.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/workfiles/work_folder.h"
#include "support/temp_folder.h"

#include <sys/wait.h>
#include <unistd.h>

namespace quarnel::core::workfiles {
namespace {

using namespace std::chrono_literals;

TEST(FolderLock, SecondHolderWaitsThenRefusesNamingTheFolder) {
    TempFolder temp;
    std::string message;
    const auto first = lockWorkFolder(temp.path(), 0ms, message);
    ASSERT_TRUE(first) << message;

    const auto start = std::chrono::steady_clock::now();
    const auto second = lockWorkFolder(temp.path(), 300ms, message);
    EXPECT_FALSE(second);
    // The elapsed-time check shows the refused call waited its whole 300 ms timeout instead of
    // giving up at once.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
    EXPECT_EQ(message, "Another design is running in the working folder " + temp.path().string() +
                           "; try again when it has finished.");
}

TEST(FolderLock, IsFreeAgainWhenTheHolderEnds) {
    TempFolder temp;
    std::string message;
    auto first = lockWorkFolder(temp.path(), 0ms, message);
    ASSERT_TRUE(first);
    // Resetting the handle releases the folder, so the next zero-wait attempt must succeed.
    first.reset();
    EXPECT_TRUE(lockWorkFolder(temp.path(), 0ms, message)) << message;
}

// Another process holds the folder for a while: a run that waits long enough gets it when
// that process ends, one that waits too little does not.
TEST(FolderLock, WaitsForAnotherProcessToFinish) {
    TempFolder temp;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    // The child takes the folder, reports through the pipe whether it got it, and holds it for 0.7
    // s. The parent's 100 ms wait therefore ends while the child still holds it, and the 5000 ms
    // wait outlasts it.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string ignored;
        const auto held = lockWorkFolder(temp.path(), 0ms, ignored);
        const char flag = held ? '1' : '0';
        (void)!::write(ready[1], &flag, 1);
        ::usleep(700000);
        ::_exit(0);
    }
    char flag = 0;
    // The blocking read makes the parent wait until the child holds the folder, so the parent's
    // attempts cannot run ahead of it.
    ASSERT_EQ(::read(ready[0], &flag, 1), 1);
    ASSERT_EQ(flag, '1');
    std::string message;
    EXPECT_FALSE(lockWorkFolder(temp.path(), 100ms, message));
    EXPECT_TRUE(lockWorkFolder(temp.path(), 5000ms, message)) << message;
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST(FolderLock, TakingTheFolderClearsTemporariesOfKilledRuns) {
    TempFolder temp;
    WorkFolder folder(temp.path());
    ASSERT_TRUE(folder.ensureExists());
    // The file carries the temporary suffix a run killed mid-write would leave in the files
    // directory, and taking the folder must remove it.
    const auto stale = folder.filesDir() / "lp.CIR.quarnel-tmp-999999999-0";
    std::ofstream(stale) << "half a file";
    std::string message;
    ASSERT_TRUE(lockWorkFolder(temp.path(), 0ms, message));
    EXPECT_FALSE(std::filesystem::exists(stale));
}

}  // namespace
}  // namespace quarnel::core::workfiles
