#pragma once

#include <filesystem>

namespace quarnel::core::workfiles {

// The working folder when none is given: $QUARNEL_HOME, else the per-user data folder
// ($XDG_DATA_HOME/Quarnel, by default ~/.local/share/Quarnel), else ./Quarnel.
std::filesystem::path defaultWorkFolderPath();

}  // namespace quarnel::core::workfiles
