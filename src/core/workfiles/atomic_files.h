// Replacing files without ever leaving a half-written one, and replacing sets of files that
// belong together (a design's .TFL and .CIR, all working files of one design run) so that the
// folder holds either every old file or every new one, even when the process is killed.
//
// Every file is written in full to a temporary beside its target ("NAME.quarnel-tmp-PID-N")
// and renamed over it only when every file of the set is written. A set of one file needs no
// more than that rename; a set of several files commits through a journal:
//   1. each temporary is flushed to disk; each file that exists gets a second name for its old
//      content, its backup ("NAME.quarnel-old-PID-N", a hard link, or a copy where links are
//      not possible);
//   2. the journal ".quarnel-journal-PID-N", listing every target with its temporary and its
//      backup, is written under a temporary name, flushed and renamed into place;
//   3. each temporary is renamed over its target (a file the set removes is unlinked);
//   4. the journal is removed: the set is committed. The backups go last.
// When a rename fails, the journal is first marked "rollback", then the files already replaced
// get their backups back (a file that did not exist is removed), and the journal goes.
//
// Recovery: a journal whose process no longer runs is finished by the next run that looks at
// its folder (the folder lock does this for the working folder and its "files" folder, and
// every commit does it for its own journal folder). A journal in the commit state rolls
// forward: every temporary still present was complete before the journal existed, so it is
// renamed into place. A journal marked "rollback" rolls back: every backup still present is
// renamed over its target. Either way the folder ends with one whole set. Backups and
// temporaries named by a journal that is still there are never removed as stale.
//
// A set's journal lies in the folder given to the FileSet, by default the folder of its first
// file; a set spanning the working folder and its "files" folder keeps it in the working
// folder, whose stale cleanup also respects the names a journal there protects in "files".
//
// Replacing an existing file keeps its permission bits (a private 0600 file stays private),
// refuses a file without any write permission, and writes through a symbolic link to the file
// it points to (the link stays a link).
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quarnel::core::workfiles {

// What a file holds. Computed files carry results: a text in which a number was written from
// a NaN or an infinity is refused (NonFiniteNumberError), so no file ever hands such a number
// on as a result. Verbatim files hold what the user typed ("Inf" as a load text is valid) or
// bytes that are not text (an image).
enum class Content { Computed, Verbatim };

// A computed text that carries a number that is not finite. The message names the file and
// the line.
class NonFiniteNumberError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The files of one save or one run, written all or none.
class FileSet {
  public:
    FileSet() = default;
    // A set whose journal lies in `journalFolder` (which must exist).
    explicit FileSet(std::filesystem::path journalFolder);
    ~FileSet();  // removes the temporaries of a set that was not committed
    FileSet(const FileSet&) = delete;
    FileSet& operator=(const FileSet&) = delete;

    // Checks the text, resolves the target (the name matched without regard to case in its
    // folder, symbolic links followed) and writes the temporary. A second add of the same file
    // replaces the text of the first. Throws NonFiniteNumberError for a computed text holding
    // a non-finite number, and std::runtime_error naming the file when the target is read-only
    // or the temporary cannot be written; nothing is replaced.
    void add(const std::filesystem::path& path, const std::string& text,
             Content content = Content::Computed);

    // The file is removed at commit (and comes back if the commit rolls back); a text added
    // for it earlier is dropped.
    void remove(const std::filesystem::path& path);

    // Moves the files of `other` into this set, which then commits them with its own; a file
    // in both takes the text of `other`.
    void absorb(FileSet& other);

    bool empty() const { return entries_.empty(); }
    // The paths of the files written, as given to add(), in order.
    std::vector<std::filesystem::path> names() const;

    // The temporary that holds the new text of `path` when the set has one.
    std::optional<std::filesystem::path> pendingText(const std::filesystem::path& path) const;

    // Replaces (or removes) every target and returns the paths of the files written. When a
    // rename fails, the targets already replaced get their old content back (or are removed
    // when they did not exist) and std::runtime_error names the file that failed.
    std::vector<std::filesystem::path> commit();

  private:
    struct Entry {
        std::filesystem::path requested;
        std::filesystem::path target;     // the file actually replaced
        std::filesystem::path temporary;  // the new content; empty when the file is removed
        std::filesystem::path backup;     // a second name for the old content, or empty
        bool existed = false;
    };
    Entry* entryFor(const std::filesystem::path& target);
    void replaceOrAppend(Entry entry);  // a later entry for a file replaces the earlier one
    static int replaceTarget(const Entry& entry);  // 0 or the errno of the failure
    void commitOne(Entry& entry);
    void makeBackups();
    void discard();
    std::filesystem::path journalFolder_;
    std::vector<Entry> entries_;
};

// Finishes what a run that was killed while committing left in `folder` (see the recovery
// above), then removes the temporaries and backups of this writer's own naming whose process
// no longer runs and which no remaining journal names. Other files are never touched.
void removeStaleTemporaries(const std::filesystem::path& folder);

// Test hook: makes the writer fail a step for the targets the predicate picks, as a full disk
// or a failing rename would. One fault at a time; it ends with the object. For tests that run
// a whole program, the environment variable QUARNEL_TEST_FULL_DISK=NAME makes every write of a
// file called NAME (any case, any folder) fail as on a full disk; nothing else reads it.
enum class WriteStep { Write, Rename };
class ScopedWriteFault {
  public:
    using Predicate = std::function<bool(const std::filesystem::path& target, WriteStep step)>;
    explicit ScopedWriteFault(Predicate predicate);
    ~ScopedWriteFault();
    ScopedWriteFault(const ScopedWriteFault&) = delete;
    ScopedWriteFault& operator=(const ScopedWriteFault&) = delete;
};

// Test hook: the process ends at once (_exit, status commitStopStatus) when a commit of
// several files has taken `steps` durable steps, as if it were killed there. Step 1 puts the
// journal in place, each rename (or restore, when rolling back) is one more, the removal of the
// journal is the last; 0 stops before the journal is written. The environment variable
// QUARNEL_TEST_COMMIT_STOP=STEPS does the same in a whole program, for tests that kill a run
// of quarnel-cli; nothing else reads it.
inline constexpr int commitStopStatus = 86;
class ScopedCommitStop {
  public:
    explicit ScopedCommitStop(int steps);
    ~ScopedCommitStop();
    ScopedCommitStop(const ScopedCommitStop&) = delete;
    ScopedCommitStop& operator=(const ScopedCommitStop&) = delete;
};

}  // namespace quarnel::core::workfiles
