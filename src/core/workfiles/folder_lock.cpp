/*
 * Takes an exclusive flock on the lock file of a working folder, polling until it is free or the
 * patience runs out. It then wraps the open descriptor in a FolderLock, whose destructor closes
 * it, and finishes what killed runs left behind.
 */
#include "core/workfiles/folder_lock.h"

#include <cerrno>
#include <system_error>
#include <thread>

#include "core/workfiles/atomic_files.h"
#include "core/workfiles/work_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace quarnel::core::workfiles {

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing the only descriptor releases the lock
}

std::unique_ptr<FolderLock> lockWorkFolder(const std::filesystem::path& root,
                                           std::chrono::milliseconds patience,
                                           std::string& message) {
    const std::filesystem::path lockPath = root / folderLockName;
    // O_CLOEXEC keeps the descriptor, and with it the lock, out of any program this process
    // starts; the lock file is created when absent.
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        message = "Cannot lock the working folder " + root.string() + ": " +
                  std::generic_category().message(errno);
        return nullptr;
    }
    constexpr std::chrono::milliseconds retry{50};
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        // An interrupted call is retried at once, without sleeping.
        if (error == EINTR) continue;
        // Any error other than contention fails at once, while contention fails only at the
        // deadline; a patience of 3000 ms allows about sixty tries 50 ms apart.
        if (error != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
            ::close(fd);
            message = error == EWOULDBLOCK
                          ? "Another design is running in the working folder " + root.string() +
                                "; try again when it has finished."
                          : "Cannot lock the working folder " + root.string() + ": " +
                                std::generic_category().message(error);
            return nullptr;
        }
        std::this_thread::sleep_for(retry);
    }
    std::unique_ptr<FolderLock> lock(new FolderLock(root, fd));
    // Cleanup runs only once the lock is held, so no other run is writing in this folder
    // meanwhile.
    removeStaleTemporaries(root);
    removeStaleTemporaries(WorkFolder(root).filesDir());
    return lock;
}

}  // namespace quarnel::core::workfiles
