// Writing the files of one step as one set.
#pragma once

#include <utility>

#include "core/workfiles/work_folder.h"

namespace quarnel::core::workfiles {

// Calls `write` with a view of `folder` that collects what it writes, then commits all of it
// as one set (WorkFolder::commit: at once, or with the run that collects the folder's files).
// A file that cannot be written throws before any file is replaced; a file written twice is
// committed once.
template <typename Write>
void writeTogether(const WorkFolder& folder, Write&& write) {
    FileSet files(folder.root());
    std::forward<Write>(write)(folder.collectingInto(files));
    folder.commit(files);
}

}  // namespace quarnel::core::workfiles
