/*
 * Opens and locks the working folder a command writes into, checks that a save name is a plain
 * file name, and finds the lock of the working folder a given file lands in. Both locking
 * functions wait up to folderLockPatience and report a busy folder on err. The lock lives in the
 * returned unique_ptr, so the folder stays locked until the holder destroys it.
 */
#include "cli/open_folder.h"

#include <cctype>
#include <filesystem>

#include "core/workfiles/default_folder.h"

namespace quarnel::cli {

std::optional<OpenFolder> openFolder(const std::string& workdir, const std::string& command,
                                     std::ostream& err) {
    namespace fs = std::filesystem;
    const fs::path root =
        workdir.empty() ? core::workfiles::defaultWorkFolderPath() : fs::path(workdir);
    // The lock starts out null and is taken only after ensureExists has succeeded.
    OpenFolder open{core::workfiles::WorkFolder(root), nullptr};
    std::string problem;
    if (!open.folder.ensureExists(&problem)) {
        err << "quarnel-cli " << command << ": " << problem << "\n";
        return std::nullopt;
    }
    open.lock = core::workfiles::lockWorkFolder(open.folder.root(),
                                                core::workfiles::folderLockPatience, problem);
    if (!open.lock) {
        err << "quarnel-cli " << command << ": " << problem << "\n";
        return std::nullopt;
    }
    return open;
}

std::string plainNameProblem(const std::string& option, const std::string& name) {
    if (core::workfiles::isPlainFileName(name)) return {};
    return option + " needs a file name without a folder (the file goes into the working " +
           "folder's \"files\"), not \"" + name + "\"";
}

std::optional<std::unique_ptr<core::workfiles::FolderLock>> lockFolderOfFile(
    const std::filesystem::path& file, const std::string& command, std::ostream& err) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The error_code overloads do not throw on failure; ec is shared with the exists checks below.
    fs::path folder = fs::absolute(file, ec).parent_path();
    const auto isWorkFolder = [&ec](const fs::path& f) {
        return fs::exists(f / core::workfiles::folderLockName, ec);
    };
    std::string name = folder.filename().string();
    for (auto& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // For example, writing W/files/out.cir: W/files has no lock file and is named files, W has
    // one, so W is the folder to lock.
    if (!isWorkFolder(folder) && name == "files" && isWorkFolder(folder.parent_path()))
        folder = folder.parent_path();
    // Not a working folder: an engaged optional holding a null lock. This lets callers tell
    // "nothing to lock" apart from the nullopt of a busy folder.
    if (!isWorkFolder(folder)) return std::unique_ptr<core::workfiles::FolderLock>();
    std::string problem;
    auto lock =
        core::workfiles::lockWorkFolder(folder, core::workfiles::folderLockPatience, problem);
    if (!lock) {
        err << "quarnel-cli " << command << ": " << problem << "\n";
        return std::nullopt;
    }
    return lock;
}

}  // namespace quarnel::cli
