// Standard component values: the preferred-number series of IEC 60063 (E12, E24, E96), the
// capacitor series 0.22, 0.33, 0.47, 0.68, 1.0 per decade used by the active stages, and the
// rewrite of a simulator circuit file with every R, C or L value replaced by its nearest
// standard value.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quarnel::core::synthesis {

// The resistor series by tolerance: E12 for 10 %, E24 for 5 %, E96 for 1 %.
enum class Series { E12, E24, E96 };

// One decade of a series in descending order, 10 first and 1 last (E12: 13 entries, E24: 25,
// E96: 97). `forReplacement` gives the tables the circuit-file rewrite chooses with, in which
// the E24 entry 9.1 is 9.100001 and the E96 entry 9.31 is 9.310001 (this moves only exact
// ties); the value it writes is the series entry itself.
std::span<const double> seriesDecade(Series series, bool forReplacement = false);

// Nearest value of v > 0 in a decade table: with m = v scaled into [1, 10), the table is
// walked from 10 downwards and an entry replaces the current choice only when strictly
// closer to m, so on equal distance the larger entry wins. Returns entry × 10^floor(log10 v).
// Values that are not positive and finite are returned unchanged.
double nearestStandardValue(double v, std::span<const double> decade);
double nearestStandardValue(double v, Series series);

// The standard capacitor of the active stages: the candidate nearest to `farads` among
// v × 10^(8 − i), i = 0..20 (outer loop), v = 0.22, 0.33, 0.47, 0.68, 1.0 (inner loop), each
// rounded to 15 significant digits; on equal distance the first candidate wins.
double standardCapacitor(double farads);

// The capacitor factor `fact` = standardCapacitor(C) / C, multiplied by 10 when any of the
// stage's resistors as currently held (compared in single precision) exceeds 500 kOhm: after
// a re-gain that produced large resistors the capacitor goes one decade up so that the
// resistors come out ten times smaller.
double standardCapacitorFactor(double farads, std::span<const double> heldResistors);

// The power of ten strictly above `minimum` (the capacitor next to ground of the
// multiple-feedback lowpass): the last candidate of the capacitor series, in the order of
// standardCapacitor, that is greater than `minimum`; always 10^(floor(log10 minimum) + 1).
double capacitorPowerOfTenAbove(double minimum);

// ---- Rewriting a simulator circuit file with standard values ----

enum class ResistorChoice { NoChange, OnePercent, FivePercent, TenPercent };

struct StdValuesChoice {
    ResistorChoice resistors = ResistorChoice::NoChange;
    bool capacitors = false;  // capacitor "Standard Values" (E24)
    bool inductors = false;   // inductor "Standard Values" (E24)
};

inline constexpr const char* errorInInputFile = "Error In Input File";

struct StdValuesOutcome {
    std::string text;                    // the rewritten lines, each ending in "\n"
    std::optional<std::string> message;  // "Error In Input File" when a line could not be read
};

// Rewrites the lines of a circuit file. The file is read as the simulator reads it
// (simulation::parseSpiceDeck): a file with a card that reader refuses gives its message
// ("Line N: ...") and no text. The rewrite holds only what was read: the title when it is a
// comment of letters, digits, blanks and "=,+-", else "* circuit"; every card read, in order
// (comments, blank lines and everything after .END left out); then ".END". An R, C or L card
// "NAME NODE1 NODE2 VALUE" (nodes and value plain numbers) is written as the name, three
// blanks, node 1, ", ", node 2, ",", the value in the number text form, the value replaced by
// the nearest standard value of the series chosen for its letter; other cards are written as
// read. A file without element cards, or an R, C or L card with other words, gives the
// message "Error In Input File" with the text gathered so far.
StdValuesOutcome rewriteWithStandardValues(const std::vector<std::string>& lines,
                                           const StdValuesChoice& choice);

// The name offered for the copy: `chosenPath` without the extension of its file name (the
// last "." of the name; dots in folder names stay), then "_R10", "_R5", "_C5", "_L5", "_R1"
// (each only when chosen, in this order) and ".cir".
std::string proposedStandardValuesName(const std::string& chosenPath,
                                       const StdValuesChoice& choice);

// The decade shown when a series is chosen: E12 as the values in number text form on one
// line; E24 and E96 each value with two decimals and a blank, with a line break and a blank
// after every tenth value.
std::string seriesDisplayText(Series series);

// The command-line form: reads `input`, rewrites it and, when it was read without error,
// writes the text followed by one more line break to `output`. A file that cannot be read
// gives the message "Cannot read <file>"; a file that cannot be written throws
// std::runtime_error naming it.
StdValuesOutcome stdValuesRewrite(const std::filesystem::path& input, const StdValuesChoice& choice,
                                  const std::filesystem::path& output);

}  // namespace quarnel::core::synthesis
