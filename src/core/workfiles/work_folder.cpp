/*
 * Implements working-folder file access: case-insensitive name resolution, reading files into
 * lines, atomic writing through FileSet, and the LineReader/LineWriter value codecs. A WorkFolder
 * either writes at once through writeTextAt, or, as a view made by collectingInto, adds its writes
 * to a shared FileSet. That set is consulted by reads too, so a run sees its own uncommitted
 * files. Every write goes through writeFile or writeTextAt, and every read through readLinesAt,
 * which resolves case first.
 */
#include "core/workfiles/work_folder.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "core/common/number_text.h"
#include "core/common/text_lines.h"

namespace quarnel::core::workfiles {
namespace fs = std::filesystem;

namespace {

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    // The comparison is byte by byte. The unsigned char casts keep bytes above 127 from reaching
    // std::tolower as negative values, which it does not accept.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    // A blank-only or empty line gives an empty string.
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(first, last - first + 1));
}

}  // namespace

fs::path resolveCaseInsensitive(const fs::path& path) {
    std::error_code ec;
    // An exact hit skips the directory scan.
    if (fs::exists(path, ec)) return path;
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const std::string wanted = path.filename().string();
    // The error_code overloads end the loop quietly when the folder cannot be listed, and the path
    // is then returned unchanged.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // When several entries differ only by case, the first one met wins, and std::filesystem
        // leaves iteration order unspecified.
        if (equalsIgnoreCase(name, wanted))
            return path.has_parent_path() ? folder / name : fs::path(name);
    }
    return path;
}

bool isPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

std::optional<std::vector<std::string>> readLinesAt(const fs::path& path) {
    // Binary mode leaves CR bytes in place so the loop below strips them the same way on every
    // platform, accepting CR LF and LF files alike.
    std::ifstream in(resolveCaseInsensitive(path), std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::string> lines;
    std::string line;
    // A last line without a terminator is still read, and a final newline adds no extra empty
    // line.
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
    }
    return lines;
}

void writeTextAt(const fs::path& path, const std::string& text, Content content) {
    FileSet files;
    // A set of one file, so the replacement is atomic and a failure throws before the old file is
    // touched.
    files.add(path, text, content);
    files.commit();
}

void writeLinesAt(const fs::path& path, const std::vector<std::string>& lines, Content content) {
    writeTextAt(path, joinLines(lines), content);
}

namespace {

fs::path absoluteFolder(const fs::path& root) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(root, ec);
    // If the root cannot be made absolute, it is kept as given.
    return ec ? root : absolute;
}

}  // namespace

WorkFolder::WorkFolder(fs::path root) : root_(absoluteFolder(root)) {}

fs::path WorkFolder::filesDir() const {
    return resolve("files");
}

bool WorkFolder::ensureExists(std::string* error) const {
    std::error_code ec;
    fs::create_directories(root_, ec);
    // filesDir() goes through resolve, so an existing "FILES" folder counts. A lowercase "files"
    // is created only when no match exists, and this step is skipped if the root itself failed.
    if (!ec && !fs::is_directory(filesDir(), ec)) fs::create_directories(root_ / "files", ec);
    // `ec` may come from create_directories or from is_directory.
    if (ec && error) *error = "Cannot create the folder " + root_.string() + ": " + ec.message();
    return !ec;
}

fs::path WorkFolder::resolve(std::string_view name) const {
    return resolveCaseInsensitive(root_ / std::string(name));
}

bool WorkFolder::exists(std::string_view name) const {
    std::error_code ec;
    return fs::exists(resolve(name), ec);
}

WorkFolder WorkFolder::collectingInto(FileSet& files) const {
    // The copy shares the root; `files` is only pointed to, never owned.
    WorkFolder view = *this;
    view.collecting_ = &files;
    return view;
}

std::optional<std::vector<std::string>> WorkFolder::readLines(std::string_view name) const {
    const fs::path path = resolve(name);
    if (collecting_) {
        // A pending write for this path is read in place of the file on disk, so the view sees
        // what it wrote earlier in the run.
        if (const auto pending = collecting_->pendingText(path)) return readLinesAt(*pending);
    }
    return readLinesAt(path);
}

void WorkFolder::writeLines(std::string_view name, const std::vector<std::string>& lines,
                            Content content) const {
    // joinLines ends each line with "\n", as the header promises.
    writeText(name, joinLines(lines), content);
}

void WorkFolder::writeText(std::string_view name, const std::string& text, Content content) const {
    writeFile(resolve(name), text, content);
}

void WorkFolder::writeFile(const fs::path& path, const std::string& text, Content content) const {
    // Inside a view, nothing reaches the disk until the run commits its set.
    if (collecting_) {
        collecting_->add(path, text, content);
    } else {
        writeTextAt(path, text, content);
    }
}

std::vector<fs::path> WorkFolder::commit(FileSet& files) const {
    // Outside a view the set is committed now.
    if (!collecting_) return files.commit();
    // The paths the set names, as its own commit would return them.
    std::vector<fs::path> names = files.names();
    collecting_->absorb(files);
    return names;
}

const std::string* LineReader::nextLine() {
    // next_ advances even past the end, which is how complete() detects a read beyond the last
    // line.
    const std::size_t index = next_++;
    return index < lines_.size() ? &lines_[index] : nullptr;
}

double LineReader::number() {
    const auto* line = nextLine();
    return line ? numericValue(*line) : 0.0;
}

int LineReader::integer() {
    const double value = number();
    // NaN fails both comparisons, so NaN and values outside ±2e9 give 0, keeping the cast within
    // int range.
    if (!(value > -2e9 && value < 2e9)) return 0;
    // Rounds half away from zero: 2.5 gives 3, -2.5 gives -3, 2.4 gives 2.
    return static_cast<int>(value < 0 ? value - 0.5 : value + 0.5);
}

std::string LineReader::text() {
    const auto* line = nextLine();
    return line ? trimmed(*line) : std::string();
}

std::string LineReader::rawText() {
    const auto* line = nextLine();
    return line ? *line : std::string();
}

bool LineReader::boolean() {
    // The line is trimmed first, so " true " is true, while "1" is false.
    return equalsIgnoreCase(text(), "True");
}

LineWriter& LineWriter::number(double value) {
    lines_.push_back(numberText(value));
    return *this;
}

LineWriter& LineWriter::integer(long long value) {
    // Integers use the same number text form, so a reader can take either kind of value with
    // number().
    return number(static_cast<double>(value));
}

LineWriter& LineWriter::text(std::string value) {
    lines_.push_back(std::move(value));
    return *this;
}

LineWriter& LineWriter::boolean(bool value) {
    lines_.emplace_back(value ? "True" : "False");
    return *this;
}

LineWriter& LineWriter::empty() {
    // An empty line reads back as 0 through number() and integer(), and as "" through text().
    lines_.emplace_back();
    return *this;
}

}  // namespace quarnel::core::workfiles
