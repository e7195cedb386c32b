/*
 * Replaces a group of files so that a save either lands whole or leaves the old files.
 * FileSet::add writes each text to a flushed temporary beside its target, keeping the old mode,
 * and remove records a deletion. commit renames a single entry straight into place. For several
 * entries it first makes backups and a journal, then renames, and rolls back from the backups if a
 * rename fails. A journal left by a process that died is rolled forward or back by finishJournals
 * on a later commit or by removeStaleTemporaries. faultAt and stopPoint let tests inject failures
 * and end the process between commit steps.
 */
#include "core/workfiles/atomic_files.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <system_error>

#include "core/common/engineering_number.h"
#include "core/common/number_text.h"
#include "core/workfiles/work_folder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarnel::core::workfiles {
namespace fs = std::filesystem;

namespace {

// Names are the target path plus tag, process id, "-" and a counter. The regular expressions below
// match this shape.
constexpr const char* temporaryTag = ".quarnel-tmp-";
constexpr const char* backupTag = ".quarnel-old-";
constexpr const char* journalPrefix = ".quarnel-journal-";

// Set and freed by ScopedWriteFault; null means no fault is injected.
ScopedWriteFault::Predicate* activeFault = nullptr;
// Set by ScopedCommitStop; -1 means no scoped stop.
int scopedStop = -1;

fs::path folderOf(const fs::path& path) {
    // A bare file name lives in the current folder.
    return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

// One file named twice, its name matched without regard to case within one folder.
bool sameFile(const fs::path& a, const fs::path& b) {
    // "a/Data.TXT" and "a/data.txt" match. Folders must be equal exactly, and only the file name
    // ignores case.
    if (a == b) return true;
    if (folderOf(a) != folderOf(b)) return false;
    const std::string x = a.filename().string(), y = b.filename().string();
    return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin(), [](char p, char q) {
               return std::tolower(static_cast<unsigned char>(p)) ==
                      std::tolower(static_cast<unsigned char>(q));
           });
}

// The file name that QUARNEL_TEST_FULL_DISK names, matched without regard to case.
bool environmentFullDisk(const fs::path& target) {
    // Read once per process, so later changes to the environment are not seen.
    static const std::string name = [] {
        const char* text = std::getenv("QUARNEL_TEST_FULL_DISK");
        return text ? std::string(text) : std::string();
    }();
    return !name.empty() && sameFile(target.filename(), fs::path(name));
}

bool faultAt(const fs::path& target, WriteStep step) {
    // The environment fault only fails writes; the scoped predicate can fail any step.
    if (step == WriteStep::Write && environmentFullDisk(target)) return true;
    return activeFault && (*activeFault)(target, step);
}

// The step after which a commit ends the process (-1: never): the scoped hook, else the
// environment of a test run.
int commitStopStep() {
    if (scopedStop >= 0) return scopedStop;
    // Parsed once; a missing, unreadable or negative value means -1. An active ScopedCommitStop
    // takes precedence.
    static const int fromEnvironment = [] {
        const char* text = std::getenv("QUARNEL_TEST_COMMIT_STOP");
        double steps = 0;
        return text && readEngineeringNumber(text, steps) && steps >= 0 ? static_cast<int>(steps)
                                                                        : -1;
    }();
    return fromEnvironment;
}

void stopPoint(int stepsTaken) {
    // _exit skips destructors and exit handlers, so temporaries, backups and the journal stay on
    // disk as they would after a crash.
    if (commitStopStep() == stepsTaken) ::_exit(commitStopStatus);
}

std::string processTag() {
    return std::to_string(::getpid()) + "-";
}

unsigned nextCounter() {
    static std::atomic<unsigned> counter{0};
    // Atomic, so FileSets on different threads never draw the same counter.
    return counter++;
}

// A name of our own beside `target`, unique within this process and tagged with its id.
fs::path siblingName(const fs::path& target, const char* tag) {
    fs::path name = target;
    // Target "out/a.txt", process 4321, counter 7 → "out/a.txt.quarnel-tmp-4321-7". The process id
    // lets removeStaleTemporaries tell whether the writer still runs.
    name += tag + processTag() + std::to_string(nextCounter());
    return name;
}

std::string systemMessage(int error) {
    return std::generic_category().message(error);
}

// Writes the whole text to a new file and flushes it to disk; returns 0 or the errno of the
// failure (the file is then removed). `target` is the file the text is meant for.
int writeNewFile(const fs::path& path, const fs::path& target, const std::string& text,
                 const struct stat* keepMode) {
    // O_EXCL fails on an existing name instead of writing into someone else's file. A new file
    // gets 0666 less the umask.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    int error = 0;
    // The mode of the file it replaces, not the one the umask gives a new file.
    if (keepMode && ::fchmod(fd, keepMode->st_mode & 07777) != 0) error = errno;
    const char* data = text.data();
    std::size_t left = text.size();
    // write may take only part of the data; the loop goes on from there. EINTR is retried and any
    // other error ends the loop.
    while (error == 0 && left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno != EINTR) error = errno;
            continue;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    // The data is flushed before anyone renames this file over its target, so the target name
    // never shows content that is not yet on disk.
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    // A close error is kept only when nothing failed earlier.
    if (::close(fd) != 0 && error == 0) error = errno;
    // The injected fault comes after a real write, so tests see the same cleanup as with a full
    // disk.
    if (error == 0 && faultAt(target, WriteStep::Write)) error = ENOSPC;
    if (error != 0) ::unlink(path.c_str());
    return error;
}

// Flushing the folder makes renames and unlinks in it durable. A folder that cannot be opened is
// skipped.
void syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool processGone(long pid) {
    // kill with signal 0 only probes; EPERM means the process exists, so only ESRCH counts as
    // gone. This process and non-positive ids count as gone.
    if (pid <= 0 || pid == static_cast<long>(::getpid())) return true;
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

bool present(const fs::path& path) {
    // lstat does not follow links, so a dangling link counts as present.
    struct stat st {};
    return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

// ---- The journal ----

struct JournalEntry {
    // The backup is empty for files that did not exist before.
    fs::path target, temporary, backup;  // temporary empty: the set removes the target
    bool existed = false;
};

struct Journal {
    bool rollback = false;
    std::vector<JournalEntry> entries;
};

// readJournal rejects any file whose first line differs.
constexpr const char* journalHeading = "quarnel commit journal 1";

// One path a line: a backslash and a line break in a name are escaped.
std::string escaped(const std::string& text) {
    // A name "a\b" becomes "a\\b" and a line break becomes "\n", so every path takes exactly one
    // line.
    std::string out;
    for (const char c : text) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

std::string unescaped(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A trailing lone backslash is kept as it is.
        if (text[i] == '\\' && i + 1 < text.size()) {
            out += text[++i] == 'n' ? '\n' : text[i];
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string journalText(const Journal& journal) {
    // Layout: heading, mode, then five lines per entry ("file", target, temporary, backup, "old"
    // or "new"), then "end".
    std::string text =
        std::string(journalHeading) + "\n" + (journal.rollback ? "rollback" : "commit") + "\n";
    for (const auto& e : journal.entries) {
        text += "file\n" + escaped(e.target.string()) + "\n" + escaped(e.temporary.string()) +
                "\n" + escaped(e.backup.string()) + "\n" + (e.existed ? "old" : "new") + "\n";
    }
    return text + "end\n";
}

std::optional<Journal> readJournal(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(std::move(line));
    // A journal cut short lacks its final "end" and is rejected.
    if (lines.size() < 3 || lines[0] != journalHeading || lines.back() != "end")
        return std::nullopt;
    if (lines[1] != "commit" && lines[1] != "rollback") return std::nullopt;
    Journal journal;
    journal.rollback = lines[1] == "rollback";
    std::size_t i = 2;
    // Each pass needs five lines ahead of the final "end". With one entry there are 8 lines: i = 2
    // passes (7 ≤ 7), then i = 7 equals size − 1.
    for (; i + 5 <= lines.size() - 1 && lines[i] == "file"; i += 5) {
        journal.entries.push_back({unescaped(lines[i + 1]), unescaped(lines[i + 2]),
                                   unescaped(lines[i + 3]), lines[i + 4] == "old"});
    }
    // Any line left between the entries and "end" makes the journal invalid.
    if (i != lines.size() - 1) return std::nullopt;
    return journal;
}

// Puts the journal in place whole: written beside its name, flushed, renamed over it.
int writeJournal(const fs::path& path, const Journal& journal) {
    // Writing beside the journal and renaming over it means a rewrite, such as the switch to
    // rollback, replaces the old journal whole.
    const fs::path temporary = siblingName(path, temporaryTag);
    if (const int error = writeNewFile(temporary, path, journalText(journal), nullptr))
        return error;
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return error;
    }
    syncFolder(folderOf(path));
    return 0;
}

const std::regex& journalName() {
    // Group 1 is the process id; nine digits at most, so std::stol cannot overflow.
    static const std::regex name(R"(\.quarnel-journal-([0-9]{1,9})-[0-9]+)");
    return name;
}

// Rolls the journal's set forward or back (see the header). False when a rename fails: the
// journal then stays for a later run.
bool finishJournal(const fs::path& path) {
    const auto journal = readJournal(path);
    if (!journal) {
        // Not a journal this writer completed: nothing was renamed under it.
        ::unlink(path.c_str());
        return true;
    }
    std::set<fs::path> folders;
    for (const auto& e : journal->entries) {
        folders.insert(folderOf(e.target));
        // Forward: a deletion unlinks the target. A temporary that is no longer present was
        // already renamed in.
        if (!journal->rollback) {
            if (e.temporary.empty()) {
                if (::unlink(e.target.c_str()) != 0 && errno != ENOENT) return false;
            } else if (present(e.temporary) &&
                       ::rename(e.temporary.c_str(), e.target.c_str()) != 0) {
                return false;
            }
        } else if (present(e.backup)) {
            if (::rename(e.backup.c_str(), e.target.c_str()) != 0) return false;
        } else if (!e.existed && !e.temporary.empty() && !present(e.temporary)) {
            ::unlink(e.target.c_str());  // it came with the set
        }
    }
    // Folders are flushed before the journal goes, so the finished renames are durable before
    // their record is dropped.
    for (const auto& folder : folders)
        syncFolder(folder);
    ::unlink(path.c_str());
    // Leftovers are deleted only after the journal is gone; failures here are ignored.
    for (const auto& e : journal->entries) {
        if (!e.temporary.empty()) ::unlink(e.temporary.c_str());
        if (!e.backup.empty()) ::unlink(e.backup.c_str());
    }
    return true;
}

// Finishes the journals in `folder` whose process has ended (never one of this process when
// `ownAreLive`).
void finishJournals(const fs::path& folder, bool ownAreLive) {
    std::error_code ec;
    std::vector<fs::path> journals;
    // A listing error ends the loop silently.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::smatch match;
        if (!std::regex_match(name, match, journalName())) continue;
        const long pid = std::stol(match[1].str());
        // With ownAreLive this process's journals are skipped, so a commit never finishes another
        // commit of its own process.
        if (ownAreLive && pid == static_cast<long>(::getpid())) continue;
        if (processGone(pid)) journals.push_back(it->path());
    }
    // Journals are collected first and finished after the listing, so no unlink happens while the
    // directory is being iterated.
    for (const auto& journal : journals)
        finishJournal(journal);
}

// The names of the temporaries and backups that the journals in `folder` still hold.
void addProtectedNames(const fs::path& folder, std::set<std::string>& names) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // These names stay protected while a journal still needs them to finish its set.
        if (!std::regex_match(it->path().filename().string(), journalName())) continue;
        const auto journal = readJournal(it->path());
        if (!journal) continue;
        for (const auto& e : journal->entries) {
            names.insert(e.temporary.filename().string());
            names.insert(e.backup.filename().string());
        }
    }
}

}  // namespace

// An empty journal folder makes commit use the folder of the first target.
FileSet::FileSet(fs::path journalFolder) : journalFolder_(std::move(journalFolder)) {}

FileSet::~FileSet() {
    // Only entries still listed are cleaned up; a successful commit clears its entries first.
    discard();
}

void FileSet::discard() {
    for (const auto& entry : entries_) {
        if (!entry.temporary.empty()) ::unlink(entry.temporary.c_str());
        if (!entry.backup.empty()) ::unlink(entry.backup.c_str());
    }
    entries_.clear();
}

FileSet::Entry* FileSet::entryFor(const fs::path& target) {
    for (auto& entry : entries_)
        if (sameFile(entry.target, target)) return &entry;
    return nullptr;
}

void FileSet::add(const fs::path& path, const std::string& text, Content content) {
    // The rest of add works on the path as resolveCaseInsensitive returns it; the name as given is
    // kept as `requested`.
    const fs::path resolved = resolveCaseInsensitive(path);
    if (content == Content::Computed) {
        // A nonzero result names the line, and the throw comes before any file is written.
        if (const std::size_t line = nonFiniteNumberLine(text)) {
            throw NonFiniteNumberError(resolved.filename().string() + " line " +
                                       std::to_string(line) +
                                       " would hold a number that is not finite");
        }
    }
    Entry entry{path, resolved, {}, {}, false};
    std::error_code ec;
    // For a symbolic link the text goes to the file it points at, so the rename replaces that file
    // and the link stays.
    if (fs::is_symlink(fs::symlink_status(resolved, ec))) {
        entry.target = fs::weakly_canonical(resolved, ec);
        if (ec) {
            throw std::runtime_error("Cannot write " + path.string() +
                                     ": the link cannot be followed (" + ec.message() + ")");
        }
    }
    struct stat old {};
    // stat follows links. `existed` decides whether a backup is made and which mode the temporary
    // keeps.
    entry.existed = ::stat(entry.target.c_str(), &old) == 0;
    if (entry.existed) {
        if (!S_ISREG(old.st_mode)) {
            throw std::runtime_error("Cannot write " + path.string() + ": it is not a file");
        }
        // Any one write bit is enough to pass this check.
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
    // A second add or remove of the same file replaces its earlier entry.
    replaceOrAppend(std::move(entry));
}

void FileSet::replaceOrAppend(Entry entry) {
    if (Entry* earlier = entryFor(entry.target)) {
        // Only the earlier temporary needs removing; backups are made only inside commit.
        if (!earlier->temporary.empty()) ::unlink(earlier->temporary.c_str());
        // The file keeps the name it was first written under ("tfile" written again as
        // "TFILE" stays "tfile", as it would on disk).
        entry.requested = earlier->requested;
        entry.target = earlier->target;
        *earlier = std::move(entry);
    } else {
        entries_.push_back(std::move(entry));
    }
}

void FileSet::remove(const fs::path& path) {
    const fs::path resolved = resolveCaseInsensitive(path);
    struct stat st {};
    // A removal has an empty temporary. `existed` comes from lstat, so a dangling link counts.
    replaceOrAppend({path, resolved, {}, {}, ::lstat(resolved.c_str(), &st) == 0});
}

void FileSet::absorb(FileSet& other) {
    // The other set is cleared after its entries move, so its destructor cannot unlink temporaries
    // this set now owns.
    for (auto& entry : other.entries_)
        replaceOrAppend(std::move(entry));
    other.entries_.clear();
}

std::optional<fs::path> FileSet::pendingText(const fs::path& path) const {
    const fs::path resolved = resolveCaseInsensitive(path);
    for (const auto& entry : entries_)
        if (sameFile(entry.requested, resolved) || sameFile(entry.target, resolved))
            return entry.temporary.empty() ? std::nullopt : std::optional(entry.temporary);
    return std::nullopt;
}

int FileSet::replaceTarget(const Entry& e) {
    // The injected failure returns before anything on disk is touched.
    if (faultAt(e.target, WriteStep::Rename)) return EIO;
    // Deleting a file that is already gone counts as success.
    if (e.temporary.empty()) return ::unlink(e.target.c_str()) == 0 || errno == ENOENT ? 0 : errno;
    return ::rename(e.temporary.c_str(), e.target.c_str()) == 0 ? 0 : errno;
}

void FileSet::commitOne(Entry& e) {
    if (const int error = replaceTarget(e)) {
        const std::string failed = e.requested.string();
        // discard removes every temporary, so a failed single-file commit leaves the target as it
        // was.
        discard();
        throw std::runtime_error("Cannot write " + failed + ": " + systemMessage(error));
    }
    syncFolder(folderOf(e.target));
}

void FileSet::makeBackups() {
    for (auto& e : entries_) {
        if (!e.existed) continue;
        e.backup = siblingName(e.target, backupTag);
        // A hard link keeps the old content without copying it, and the rename then replaces only
        // the target's name.
        if (::link(e.target.c_str(), e.backup.c_str()) == 0) continue;
        // A file system without hard links: a copy serves as well.
        std::error_code ec;
        fs::copy_file(e.target, e.backup, ec);
        if (ec) {
            // Cleared before discard, so discard does not unlink under this name.
            e.backup.clear();
            const std::string failed = e.requested.string();
            discard();
            throw std::runtime_error("Cannot write " + failed +
                                     ": its old content cannot be kept (" + ec.message() + ")");
        }
    }
}

std::vector<fs::path> FileSet::names() const {
    std::vector<fs::path> paths;
    for (const auto& e : entries_)
        if (!e.temporary.empty()) paths.push_back(e.requested);
    return paths;
}

std::vector<fs::path> FileSet::commit() {
    // Taken before the entries are cleared.
    const std::vector<fs::path> written = names();
    if (entries_.empty()) return written;
    const fs::path journalFolder =
        journalFolder_.empty() ? folderOf(entries_.front().target) : journalFolder_;
    // Journals of dead processes are settled first, so their sets are finished before this one
    // touches the same folder.
    finishJournals(journalFolder, true);
    // One rename is atomic by itself, so a single file needs neither backups nor a journal.
    if (entries_.size() == 1) {
        commitOne(entries_.front());
        entries_.clear();
        return written;
    }

    makeBackups();
    Journal journal;
    for (const auto& e : entries_)
        journal.entries.push_back({e.target, e.temporary, e.backup, e.existed});
    // Step 0: backups exist but no journal does yet.
    stopPoint(0);
    const fs::path journalPath =
        journalFolder / (journalPrefix + processTag() + std::to_string(nextCounter()));
    // The journal is in place before any rename. From here, a process killed mid-commit leaves a
    // set that a later run rolls forward.
    if (const int error = writeJournal(journalPath, journal)) {
        discard();
        throw std::runtime_error("Cannot write " + journalPath.string() + ": " +
                                 systemMessage(error));
    }
    // Step 1 follows the journal and each rename adds one. With three files: 2, 3, 4, then 5 once
    // the journal is removed.
    int steps = 1;
    stopPoint(steps);

    std::set<fs::path> folders{journalFolder};
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        folders.insert(folderOf(e.target));
        const int error = replaceTarget(e);
        if (error == 0) {
            stopPoint(++steps);
            continue;
        }

        // Back to the old set: the journal says so first, so that a run killed while
        // restoring is finished the same way.
        journal.rollback = true;
        writeJournal(journalPath, journal);
        stopPoint(++steps);
        // Entry i itself failed, so only entries 0 to i−1 are undone.
        bool restored = true;
        for (std::size_t j = 0; j < i; ++j) {
            const Entry& done = entries_[j];
            if (!done.backup.empty()) {
                // The rename comes before `&& restored`, so every backup is tried even after one
                // fails.
                restored = ::rename(done.backup.c_str(), done.target.c_str()) == 0 && restored;
            } else if (!done.existed) {
                ::unlink(done.target.c_str());
            }
            stopPoint(++steps);
        }
        for (const auto& folder : folders)
            syncFolder(folder);
        const std::string failed = e.requested.string();
        if (restored) {
            ::unlink(journalPath.c_str());
            discard();
        } else {
            // Cleared without discard, so the backups and temporaries stay for the journal.
            entries_.clear();  // the journal keeps what a later run needs to finish
        }
        throw std::runtime_error("Cannot write " + failed + ": " + systemMessage(error) +
                                 (restored ? "; no file of this save was changed" : ""));
    }
    // As in finishJournal, folders are flushed before the journal is deleted.
    for (const auto& folder : folders)
        syncFolder(folder);
    ::unlink(journalPath.c_str());
    stopPoint(++steps);
    // Backups go only after the journal is gone; a crash before that still finds them.
    for (const auto& e : entries_)
        if (!e.backup.empty()) ::unlink(e.backup.c_str());
    entries_.clear();
    return written;
}

void removeStaleTemporaries(const fs::path& folder) {
    // This process's journals are finished too.
    finishJournals(folder, false);
    std::set<std::string> kept;
    addProtectedNames(folder, kept);
    // Journals in the folder and in its parent are consulted.
    addProtectedNames(folderOf(folder), kept);
    // Matches a target name, tag, process id and counter; group 2 is the process id.
    static const std::regex ours(R"(.+\.quarnel-(tmp|old)-([0-9]{1,9})-[0-9]+)");
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::smatch match;
        if (!std::regex_match(name, match, ours) || kept.count(name)) continue;
        std::error_code entryError;
        // Links and anything that is not a regular file are left alone.
        if (it->is_symlink(entryError) || !it->is_regular_file(entryError)) continue;
        // processGone is true for this process, so its own leftovers in the folder are removed
        // too.
        if (processGone(std::stol(match[2].str()))) fs::remove(it->path(), entryError);
    }
}

ScopedWriteFault::ScopedWriteFault(Predicate predicate) {
    // From here until destruction, faultAt asks this predicate at every write and rename.
    activeFault = new Predicate(std::move(predicate));
}

ScopedWriteFault::~ScopedWriteFault() {
    delete activeFault;
    activeFault = nullptr;
}

ScopedCommitStop::ScopedCommitStop(int steps) {
    // Steps are counted as in commit: 0 before the journal, 1 after it, then one per rename.
    scopedStop = steps;
}

ScopedCommitStop::~ScopedCommitStop() {
    scopedStop = -1;
}

}  // namespace quarnel::core::workfiles
