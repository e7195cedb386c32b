// The two settings that persist between runs: the unit choice for printed inductances and
// capacitances ("config") and the plot colours ("palette").
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/workfiles/work_folder.h"

namespace quarnel::core::workfiles {

// "config": seven choices in this order: Henries, Micro Henries, Nano Henries, Farads,
// Micro Farads, Nano Farads, Pico Farads. One inductor and one capacitor choice is set.
struct UnitConfig {
    std::array<bool, 7> choices{true, false, false, true, false, false, false};
};

// How the passive synthesis prints values: value * indmul followed by indstring, and
// value * capmul followed by capstring.
struct UnitSettings {
    std::string indstring = " HENRIES";
    double indmul = 1;
    std::string capstring = " FARADS";
    double capmul = 1;
};

UnitSettings unitSettings(const UnitConfig& config);
std::vector<std::string> formatUnitConfig(const UnitConfig& config);
// Reads the choices as far as the file goes; missing lines keep the given values.
UnitConfig parseUnitConfig(const std::vector<std::string>& lines, UnitConfig start = {});

// Start-up: creates "config" with the defaults when missing, then reads it. Errors leave the
// defaults.
UnitConfig loadOrCreateUnitConfig(const WorkFolder& folder);

// "palette": colours as 24-bit integers, red in the low byte, blue in the high byte.
struct Palette {
    int grid = 65280;      // green
    int background = 0;    // black
    int graph = 255;       // red
    int poles = 255;       // red
    int zeros = 16777215;  // white
    int labels = 65535;    // yellow
};

std::vector<std::string> formatPalette(const Palette& palette);
// Missing or unreadable file: the default colours. A value outside 0..16777215 is damage and
// gives that colour's default.
Palette readPalette(const WorkFolder& folder);
void writePalette(const WorkFolder& folder, const Palette& palette);

inline constexpr const char* unitConfigName = "config";
inline constexpr const char* paletteName = "palette";

}  // namespace quarnel::core::workfiles
