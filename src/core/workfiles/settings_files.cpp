/*
 * Maps the saved unit choices to the suffix and multiplier used when component values are printed,
 * and turns the unit choices and the plot colours into and out of their one-value-per-line working
 * files. Unit choices travel as "True"/"False" lines through LineWriter and LineReader. Colours
 * travel as integers and are checked one by one on reading. loadOrCreateUnitConfig is the start-up
 * entry: it writes the defaults when the file is missing, and otherwise parses whatever lines it
 * can read.
 */
#include "core/workfiles/settings_files.h"

#include <stdexcept>

namespace quarnel::core::workfiles {

UnitSettings unitSettings(const UnitConfig& config) {
    UnitSettings s;
    const auto& c = config.choices;
    // Only indices 1 and 2 decide the inductor unit, and the earlier index wins if both are set.
    // With neither set, the struct's Henries defaults and multiplier 1 stay. Example: choices[2]
    // true gives 2.2e-9 H * 1e9 = 2.2 printed with " nH".
    if (c[1]) {
        s.indstring = " µH";
        s.indmul = 1e6;
    } else if (c[2]) {
        s.indstring = " nH";
        s.indmul = 1e9;
    }
    if (c[4]) {
        s.capstring = " µF";
        s.capmul = 1e6;
    } else if (c[5]) {
        s.capstring = " nF";
        s.capmul = 1e9;
    } else if (c[6]) {
        s.capstring = " pF";
        s.capmul = 1e12;
    }
    return s;
}

std::vector<std::string> formatUnitConfig(const UnitConfig& config) {
    LineWriter w;
    for (bool choice : config.choices)
        w.boolean(choice);
    return w.lines();
}

UnitConfig parseUnitConfig(const std::vector<std::string>& lines, UnitConfig start) {
    LineReader r(lines);
    // The loop is bounded by both lengths, so a 3-line file sets choices 0..2 and keeps the rest
    // from `start`, and lines beyond seven are ignored.
    for (std::size_t i = 0; i < start.choices.size() && i < lines.size(); ++i) {
        start.choices[i] = r.boolean();
    }
    return start;
}

UnitConfig loadOrCreateUnitConfig(const WorkFolder& folder) {
    UnitConfig config;
    if (!folder.exists(unitConfigName)) {
        // A new folder starts from the default units, written for the next start.
        try {
            folder.writeLines(unitConfigName, formatUnitConfig(config));
        } catch (const std::exception&) {
        }
        return config;
    }
    // An unreadable file leaves `config` at the defaults.
    if (const auto lines = folder.readLines(unitConfigName)) config = parseUnitConfig(*lines);
    return config;
}

std::vector<std::string> formatPalette(const Palette& p) {
    LineWriter w;
    w.integer(p.grid).integer(p.background).integer(p.graph).integer(p.poles).integer(p.zeros);
    w.integer(p.labels);
    return w.lines();
}

Palette readPalette(const WorkFolder& folder) {
    Palette p;
    const auto lines = folder.readLines(paletteName);
    if (!lines) return p;
    LineReader r(*lines);
    for (int* colour : {&p.grid, &p.background, &p.graph, &p.poles, &p.zeros, &p.labels}) {
        // The loop stops at the end of the file instead of reading on. A missing line would read
        // as 0 (black), which passes the range check and would overwrite the default.
        if (r.position() >= lines->size()) break;
        const double value = r.number();
        // Values outside the range, such as -1 or 16777216, keep the default. A fractional value
        // such as 255.7 is truncated to 255.
        if (value >= 0 && value <= 16777215) *colour = static_cast<int>(value);
    }
    return p;
}

void writePalette(const WorkFolder& folder, const Palette& palette) {
    folder.writeLines(paletteName, formatPalette(palette));
}

}  // namespace quarnel::core::workfiles
