// One design at a time per working folder. Every run that writes working files (the
// workbench for its whole session, each command-line run) holds an advisory lock on a small
// file in the folder, so two runs cannot interleave their hand-off files. A second run waits
// a little for the first to end, then gives up with a message naming the folder.
//
// The lock is flock(2) on ".quarnel.lock": the system drops it when the holder exits or dies,
// so a killed run never leaves the folder locked. Child processes do not inherit it.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace quarnel::core::workfiles {

inline constexpr const char* folderLockName = ".quarnel.lock";

// How long a second run waits for the folder before it gives up.
inline constexpr std::chrono::milliseconds folderLockPatience{3000};

class FolderLock {
  public:
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    const std::filesystem::path& folder() const { return folder_; }

  private:
    friend std::unique_ptr<FolderLock> lockWorkFolder(const std::filesystem::path&,
                                                      std::chrono::milliseconds, std::string&);
    FolderLock(std::filesystem::path folder, int fd) : folder_(std::move(folder)), fd_(fd) {}
    std::filesystem::path folder_;
    int fd_ = -1;
};

// Takes the lock of the working folder `root` (which must exist), waiting up to `patience`
// while another run holds it. On success also removes the temporaries that killed runs left
// in the folder and its "files" folder. Returns null and a message naming the folder when the
// folder stays busy or the lock file cannot be made.
std::unique_ptr<FolderLock> lockWorkFolder(const std::filesystem::path& root,
                                           std::chrono::milliseconds patience,
                                           std::string& message);

}  // namespace quarnel::core::workfiles
