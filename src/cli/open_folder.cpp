#include "cli/open_folder.h"

#include <filesystem>

#include "core/workfiles/default_folder.h"

namespace quarnel::cli {

std::optional<OpenFolder> openFolder(const std::string& workdir, const std::string& command,
                                     std::ostream& err) {
    namespace fs = std::filesystem;
    const fs::path root =
        workdir.empty() ? core::workfiles::defaultWorkFolderPath() : fs::path(workdir);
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

}  // namespace quarnel::cli
