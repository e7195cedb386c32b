// What the Symbolic Analysis window shows of netsym's output (the file "symout").
//
// The output is read line by line and collected, each kept line preceded by "\n":
//  - a line containing "Enter" (the run of input prompts) becomes an empty line;
//  - for a passive circuit (no amplifier was converted), a line naming a zero-ohm link
//    resistor (a zero-ohm entry " <name>" followed by a blank or the end of the line) or
//    containing "Number of terms" is left out: a term with a link resistor in it is
//    practically zero, and the counts would no longer match the lines shown.
// A collected text shorter than 1000 characters means netsym did not complete (a fatal error
// leaves little more than its banner): the window shows kDataErrorText alone. Otherwise it
// shows "Output File Length = " + number text of the length + " Characters", "\n", the note
// (for passive circuits: "\n" + the two lines of kPassiveNote...), "\n" and the collected
// text. Lengths count characters of the collected text, one per line break.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quarnel::core::symbolic {

inline constexpr const char* kDataErrorText = "Data Error. File might be too large.";
inline constexpr const char* kPassiveNoteLine1 =
    "Lines with resistors that are supposed to be 0 ohms, are not included in this window";
inline constexpr const char* kPassiveNoteLine2 =
    "for passive circuits, since the product of terms in that line would equate to 0.";
inline constexpr std::size_t kShortestOutput = 1000;       // characters
inline constexpr std::size_t kLongestShownOutput = 60000;  // characters

// What the conversion of the circuit file found (see pspice_conversion.h).
struct SymbolicOutputContext {
    std::vector<std::string> zeroOhmEntries;  // " R5", ...
    bool hasAmplifier = false;
};

struct SymbolicOutputView {
    std::string text;                 // the text box content
    std::size_t collectedLength = 0;  // characters of the collected output
    bool dataError = false;           // collected text shorter than 1000 characters
    bool openInTextEditor = false;    // collected text above 60000 characters: also open
                                      // "symout" in the system's text editor
};

// Filters the whole content of "symout" (lines ended by LF or CR LF; may be empty).
SymbolicOutputView filterSymbolicOutput(std::string_view symout,
                                        const SymbolicOutputContext& context);

// How a netsym run ended, as the program that started it saw it.
struct NetsymRunOutcome {
    bool timedOut = false;          // ended by the caller after the time limit
    double timeLimitSeconds = 0.0;  // that limit
    int exitStatus = 0;             // netsym's exit status when it ended by itself
};

// What to tell the user when a run gave no complete analysis, or "" when it did. A fatal
// error names netsym's own limit or fault (its "Fatal error: " line in `symout`); exit status
// 2 means netsym could not write its report in full (a full disk); a run ended at the time
// limit says so.
std::string netsymFailureMessage(std::string_view symout, const NetsymRunOutcome& run);

}  // namespace quarnel::core::symbolic
