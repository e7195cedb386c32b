/*
 * Chooses the default working folder from the first usable of QUARNEL_HOME, XDG_DATA_HOME and
 * HOME, falling back to a relative folder.
 */
#include "core/workfiles/default_folder.h"

#include <cstdlib>

namespace quarnel::core::workfiles {

std::filesystem::path defaultWorkFolderPath() {
    // An unset or empty variable gives an empty path, so the next choice is tried.
    const auto variable = [](const char* name) -> std::filesystem::path {
        const char* value = std::getenv(name);
        return value && *value ? std::filesystem::path(value) : std::filesystem::path();
    };
    if (auto home = variable("QUARNEL_HOME"); !home.empty()) return home;
    if (auto data = variable("XDG_DATA_HOME"); !data.empty()) return data / "Quarnel";
    if (auto home = variable("HOME"); !home.empty()) return home / ".local" / "share" / "Quarnel";
    return std::filesystem::path("Quarnel");
}

}  // namespace quarnel::core::workfiles
