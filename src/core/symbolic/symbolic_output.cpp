/*
 * Prepares netsym's report for display and explains its failures. filterSymbolicOutput collects
 * the report's lines and turns prompt lines into blank lines. For circuits without an amplifier it
 * also removes term counts and lines that name link resistors. It then puts the length and the
 * passive-circuit note in front of the text, or substitutes the data-error text.
 * netsymFailureMessage maps a run's outcome to a single message, empty for a clean exit.
 */
#include "core/symbolic/symbolic_output.h"

#include <algorithm>

#include "core/common/number_text.h"
#include "core/common/text_lines.h"

namespace quarnel::core::symbolic {

namespace {

// True when `entry` (" R5") stands in `line` as a whole name: followed by a blank or the end
// of the line, so that " R5" does not hide the terms of R50.
bool namesEntry(const std::string& line, const std::string& entry) {
    if (entry.empty()) return false;
    for (std::size_t at = line.find(entry); at != std::string::npos;
         at = line.find(entry, at + 1)) {
        const std::size_t end = at + entry.size();
        if (end == line.size() || line[end] == ' ') return true;
    }
    return false;
}

}  // namespace

SymbolicOutputView filterSymbolicOutput(std::string_view symout,
                                        const SymbolicOutputContext& context) {
    const bool passive = !context.hasAmplifier;
    std::string collected;
    for (const std::string& line : splitLines(symout)) {
        // A prompt line keeps only its line break.
        if (line.find("Enter") != std::string::npos) {
            collected += "\n";
            continue;
        }
        if (passive && (line.find("Number of terms") != std::string::npos ||
                        std::any_of(context.zeroOhmEntries.begin(), context.zeroOhmEntries.end(),
                                    [&](const std::string& e) { return namesEntry(line, e); })))
            continue;
        collected += "\n" + line;
    }

    SymbolicOutputView view;
    // The length counts the collected text with its leading line breaks, before the header and
    // note are added. openInTextEditor is set even when the output then counts as a data error.
    view.collectedLength = collected.size();
    view.openInTextEditor = collected.size() > kLongestShownOutput;
    if (collected.size() < kShortestOutput) {
        view.dataError = true;
        view.text = kDataErrorText;
        return view;
    }
    const std::string note =
        passive ? std::string("\n") + kPassiveNoteLine1 + "\n" + kPassiveNoteLine2 : std::string();
    view.text = "Output File Length = " + numberText(static_cast<double>(collected.size())) +
                " Characters" + "\n" + note + "\n" + collected;
    return view;
}

std::string netsymFailureMessage(std::string_view symout, const NetsymRunOutcome& run) {
    // A timeout takes precedence over any exit status.
    if (run.timedOut)
        return "netsym did not finish within the time limit of " + fieldText(run.timeLimitSeconds) +
               " s and was ended: the circuit has too many terms to list in that time";
    if (run.exitStatus == 0) return {};
    // Status 1 reports the first "Fatal error: " line found; without one it falls through to the
    // generic status message.
    if (run.exitStatus == 1) {
        constexpr std::string_view fatal = "Fatal error: ";
        for (const std::string& line : splitLines(symout))
            if (const std::size_t at = line.find(fatal); at != std::string::npos)
                return "netsym stopped: " + line.substr(at + fatal.size());
    }
    if (run.exitStatus == 2) return "netsym could not write its report (symout) in full";
    return "netsym stopped with status " + fieldText(run.exitStatus);
}

}  // namespace quarnel::core::symbolic
