#include "core/workfiles/atomic_files.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <regex>
#include <system_error>

#include "core/common/number_text.h"
#include "core/workfiles/work_folder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarnel::core::workfiles {
namespace fs = std::filesystem;

namespace {

constexpr const char* temporaryTag = ".quarnel-tmp-";
constexpr const char* backupTag = ".quarnel-old-";

ScopedWriteFault::Predicate* activeFault = nullptr;

bool faultAt(const fs::path& target, WriteStep step) {
    return activeFault && (*activeFault)(target, step);
}

// A name of our own beside `target`, unique within this process and tagged with its id.
fs::path siblingName(const fs::path& target, const char* tag) {
    static std::atomic<unsigned> counter{0};
    fs::path name = target;
    name += tag + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    return name;
}

std::string systemMessage(int error) {
    return std::generic_category().message(error);
}

// Writes the whole text to a new file, the temporary of `target`; returns 0 or the errno of
// the failure.
int writeNewFile(const fs::path& path, const fs::path& target, const std::string& text,
                 const struct stat* keepMode) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    int error = 0;
    // The mode of the file it replaces, not the one the umask gives a new file.
    if (keepMode && ::fchmod(fd, keepMode->st_mode & 07777) != 0) error = errno;
    const char* data = text.data();
    std::size_t left = text.size();
    while (error == 0 && left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno != EINTR) error = errno;
            continue;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && faultAt(target, WriteStep::Write)) error = ENOSPC;
    if (error != 0) ::unlink(path.c_str());
    return error;
}

bool processGone(long pid) {
    if (pid <= 0 || pid == static_cast<long>(::getpid())) return true;
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace

FileSet::~FileSet() {
    discard();
}

void FileSet::discard() {
    for (const auto& entry : entries_) {
        ::unlink(entry.temporary.c_str());
        if (!entry.backup.empty()) ::unlink(entry.backup.c_str());
    }
    entries_.clear();
}

void FileSet::add(const fs::path& path, const std::string& text, Content content) {
    const fs::path resolved = resolveCaseInsensitive(path);
    if (content == Content::Computed) {
        if (const std::size_t line = nonFiniteNumberLine(text)) {
            throw NonFiniteNumberError(resolved.filename().string() + " line " +
                                       std::to_string(line) +
                                       " would hold a number that is not finite");
        }
    }
    Entry entry{path, resolved, {}, {}, false};
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(resolved, ec))) {
        entry.target = fs::weakly_canonical(resolved, ec);
        if (ec) {
            throw std::runtime_error("Cannot write " + path.string() +
                                     ": the link cannot be followed (" + ec.message() + ")");
        }
    }
    struct stat old {};
    entry.existed = ::stat(entry.target.c_str(), &old) == 0;
    if (entry.existed) {
        if (!S_ISREG(old.st_mode)) {
            throw std::runtime_error("Cannot write " + path.string() + ": it is not a file");
        }
        if ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
            throw std::runtime_error("Cannot write " + path.string() +
                                     ": the file is read-only");
        }
    }
    entry.temporary = siblingName(entry.target, temporaryTag);
    if (const int error = writeNewFile(entry.temporary, entry.target, text,
                                       entry.existed ? &old : nullptr)) {
        throw std::runtime_error("Cannot write " + path.string() + ": " + systemMessage(error));
    }
    entries_.push_back(std::move(entry));
}

std::vector<fs::path> FileSet::commit() {
    const bool several = entries_.size() > 1;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (several && e.existed) {
            // A second name for the old content, so that it can come back if a later file
            // of the set fails.
            e.backup = siblingName(e.target, backupTag);
            if (::link(e.target.c_str(), e.backup.c_str()) != 0) e.backup.clear();
        }
        int error = faultAt(e.target, WriteStep::Rename) ? EIO : 0;
        if (error == 0 && ::rename(e.temporary.c_str(), e.target.c_str()) != 0) error = errno;
        if (error == 0) continue;

        bool restored = true;
        for (std::size_t j = 0; j < i; ++j) {
            const Entry& done = entries_[j];
            if (!done.backup.empty()) {
                restored = ::rename(done.backup.c_str(), done.target.c_str()) == 0 && restored;
            } else if (!done.existed) {
                ::unlink(done.target.c_str());
            } else {
                restored = false;
            }
        }
        const std::string failed = e.requested.string();
        discard();
        throw std::runtime_error("Cannot write " + failed + ": " + systemMessage(error) +
                                 (several && restored ? "; no file of this save was changed"
                                                      : ""));
    }
    std::vector<fs::path> written;
    for (const auto& e : entries_) {
        if (!e.backup.empty()) ::unlink(e.backup.c_str());
        written.push_back(e.requested);
    }
    entries_.clear();
    return written;
}

void removeStaleTemporaries(const fs::path& folder) {
    static const std::regex ours(R"(.+\.quarnel-(tmp|old)-([0-9]{1,9})-[0-9]+)");
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::smatch match;
        if (!std::regex_match(name, match, ours)) continue;
        std::error_code entryError;
        if (it->is_symlink(entryError) || !it->is_regular_file(entryError)) continue;
        if (processGone(std::stol(match[2].str()))) fs::remove(it->path(), entryError);
    }
}

ScopedWriteFault::ScopedWriteFault(Predicate predicate) {
    activeFault = new Predicate(std::move(predicate));
}

ScopedWriteFault::~ScopedWriteFault() {
    delete activeFault;
    activeFault = nullptr;
}

}  // namespace quarnel::core::workfiles
