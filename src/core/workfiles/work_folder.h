// The working folder: where the windows hand a design on through small text files, with
// the user's files in its "files" sub-folder. Names are matched without regard to case, so
// "tfile" and "TFILE" are one file on any file system.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/workfiles/atomic_files.h"

namespace quarnel::core::workfiles {

class WorkFolder {
  public:
    // A relative root is made absolute against the current directory at once, so that every
    // path the folder hands out is absolute: a path built from it and joined to the folder
    // again stays the same, and a later change of the current directory does not move it.
    explicit WorkFolder(std::filesystem::path root);

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path filesDir() const;

    // Creates the folder and its "files" sub-folder when missing. Returns false (and a
    // message in `error`) when that is impossible.
    bool ensureExists(std::string* error = nullptr) const;

    // The path a name refers to: an existing entry whose name matches without regard to
    // case, else root/name as given.
    std::filesystem::path resolve(std::string_view name) const;
    bool exists(std::string_view name) const;

    // A view of this folder for one run: what is written through it (writeText, writeLines,
    // writeFile, commit) goes into `files`, which the run commits once, as one set, when it
    // ends; nothing is replaced before. Reads through the view see the texts written so far.
    // `files` must outlive the view and every copy of it.
    WorkFolder collectingInto(FileSet& files) const;

    // The file's lines without line terminators (CR LF or LF); nullopt when unreadable.
    std::optional<std::vector<std::string>> readLines(std::string_view name) const;

    // Writes the lines, each followed by "\n", replacing the file atomically (FileSet), so a
    // failed write leaves the old file intact. Throws std::runtime_error naming the file on
    // failure, NonFiniteNumberError when a computed text carries a NaN or an infinity.
    void writeLines(std::string_view name, const std::vector<std::string>& lines,
                    Content content = Content::Verbatim) const;
    void writeText(std::string_view name, const std::string& text,
                   Content content = Content::Verbatim) const;
    // The same for a file named by its path (one in the "files" folder, a user's file).
    void writeFile(const std::filesystem::path& path, const std::string& text,
                   Content content = Content::Verbatim) const;

    // Commits a set of files that belong together now, or, in a view collecting a run's
    // files, moves them into the run's set. Returns the paths of the set.
    std::vector<std::filesystem::path> commit(FileSet& files) const;

  private:
    std::filesystem::path root_;
    FileSet* collecting_ = nullptr;
};

// Reads any path's lines (for user files chosen in dialogs); nullopt when unreadable.
std::optional<std::vector<std::string>> readLinesAt(const std::filesystem::path& path);

// Atomic replacement of any path (a FileSet of one file). Throws std::runtime_error with the
// file name when it cannot be written.
void writeTextAt(const std::filesystem::path& path, const std::string& text,
                 Content content = Content::Verbatim);
void writeLinesAt(const std::filesystem::path& path, const std::vector<std::string>& lines,
                  Content content = Content::Verbatim);

// True for a name that stays in the folder it is joined to: not empty, no "/", not "." or
// "..". The names of the "files" folder given on a command line must be such names.
bool isPlainFileName(std::string_view name);

// Resolves a path whose last component is matched without regard to case in its folder.
std::filesystem::path resolveCaseInsensitive(const std::filesystem::path& path);

// Sequential reader of a working file's values. A missing line reads as an empty line, so a
// short file is read as far as it goes; `complete()` tells whether every value was present.
class LineReader {
  public:
    explicit LineReader(std::vector<std::string> lines) : lines_(std::move(lines)) {}

    double number();        // numeric value of the next line (empty or missing: 0)
    int integer();          // number() rounded to the nearest integer
    std::string text();     // next line with leading and trailing blanks removed
    std::string rawText();  // next line exactly as stored (missing: "")
    bool boolean();         // "True" (any case) is true, anything else false
    void skip(std::size_t count = 1) { next_ += count; }

    bool complete() const { return next_ <= lines_.size(); }
    std::size_t position() const { return next_; }

  private:
    const std::string* nextLine();
    std::vector<std::string> lines_;
    std::size_t next_ = 0;
};

// Building a working file: one value per line.
class LineWriter {
  public:
    LineWriter& number(double value);      // number text form
    LineWriter& integer(long long value);  // number text form of an integer
    LineWriter& text(std::string value);   // text unchanged
    LineWriter& boolean(bool value);       // "True" / "False"
    LineWriter& empty();                   // a value never set

    const std::vector<std::string>& lines() const { return lines_; }

  private:
    std::vector<std::string> lines_;
};

}  // namespace quarnel::core::workfiles
