// The working folder of a command: DIR, else the default folder; created when missing and
// locked for the run.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "core/workfiles/folder_lock.h"
#include "core/workfiles/work_folder.h"

namespace quarnel::cli {

struct OpenFolder {
    core::workfiles::WorkFolder folder;
    std::unique_ptr<core::workfiles::FolderLock> lock;
};

// nullopt after telling on `err` ("quarnel-cli COMMAND: ...") why the folder cannot be used.
std::optional<OpenFolder> openFolder(const std::string& workdir, const std::string& command,
                                     std::ostream& err);

// An empty text when `name`, given with `option`, names a file of the working folder's "files"
// folder (a plain file name); else the message that refuses it.
std::string plainNameProblem(const std::string& option, const std::string& name);
// The lock of the working folder that `file` is written into, when it is one: the file's own
// folder, or the folder above it when that is a working folder's "files". A folder counts as
// a working folder when a run has locked it before (its lock file is there). Holds a null
// lock for a file written anywhere else; nullopt after telling on `err` that the folder is
// busy.
std::optional<std::unique_ptr<core::workfiles::FolderLock>> lockFolderOfFile(
    const std::filesystem::path& file, const std::string& command, std::ostream& err);

}  // namespace quarnel::cli
