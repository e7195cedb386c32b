// Replacing files without ever leaving a half-written one: every file is written in full to a
// temporary beside its target and renamed over it only when the text is complete. A set of
// files that belong together (a design's .TFL and .CIR) is renamed only after all of them are
// written, and the ones already renamed are put back when a later rename fails, so a save
// leaves either every new file or every old one.
//
// Replacing an existing file keeps its permission bits (a private 0600 file stays private),
// refuses a file without any write permission, and writes through a symbolic link to the file
// it points to (the link stays a link).
#pragma once

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quarnel::core::workfiles {

// What a file holds. Computed files carry results: a text in which a number was written from
// a NaN or an infinity is refused (NonFiniteNumberError), so no file ever hands such a number
// on as a result. Verbatim files hold what the user typed ("Inf" as a load text is valid).
enum class Content { Computed, Verbatim };

// A computed text that carries a number that is not finite. The message names the file and
// the line.
class NonFiniteNumberError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The files of one save, written all or none.
class FileSet {
  public:
    FileSet() = default;
    ~FileSet();  // removes the temporaries of a set that was not committed
    FileSet(const FileSet&) = delete;
    FileSet& operator=(const FileSet&) = delete;

    // Checks the text, resolves the target (the name matched without regard to case in its
    // folder, symbolic links followed) and writes the temporary. Throws NonFiniteNumberError
    // for a computed text holding a non-finite number, and std::runtime_error naming the file
    // when the target is read-only or the temporary cannot be written; nothing is replaced.
    void add(const std::filesystem::path& path, const std::string& text,
             Content content = Content::Computed);

    // Renames every temporary over its target and returns the paths as given to add(). When a
    // rename fails, the targets already replaced get their old content back (or are removed
    // when they did not exist) and std::runtime_error names the file that failed.
    std::vector<std::filesystem::path> commit();

  private:
    struct Entry {
        std::filesystem::path requested;
        std::filesystem::path target;     // the file actually replaced
        std::filesystem::path temporary;  // the new content
        std::filesystem::path backup;     // a hard link to the old content, or empty
        bool existed = false;
    };
    void discard();
    std::vector<Entry> entries_;
};

// Removes what a run that was killed while writing left in `folder`: temporaries and backups of
// this writer's own naming whose process no longer runs. Other files are never touched.
void removeStaleTemporaries(const std::filesystem::path& folder);

// Test hook: makes the writer fail a step for the targets the predicate picks, as a full disk
// or a failing rename would. One fault at a time; it ends with the object.
enum class WriteStep { Write, Rename };
class ScopedWriteFault {
  public:
    using Predicate = std::function<bool(const std::filesystem::path& target, WriteStep step)>;
    explicit ScopedWriteFault(Predicate predicate);
    ~ScopedWriteFault();
    ScopedWriteFault(const ScopedWriteFault&) = delete;
    ScopedWriteFault& operator=(const ScopedWriteFault&) = delete;
};

}  // namespace quarnel::core::workfiles
