/*
 * Runs the stdvalues command: it reads the resistor tolerance, the capacitor and inductor flags,
 * the input circuit file and the --out file. It then holds the lock on the output file's folder
 * while stdValuesRewrite writes the output, and prints the text it returns. Every failure,
 * including any exception from the rewrite, exits with 1.
 */
#include "cli/stdvalues_command.h"

#include "cli/open_folder.h"
#include "core/synthesis/standard_values.h"

namespace quarnel::cli {

int runStdValuesCommand(const std::vector<std::string>& args, std::ostream& out,
                        std::ostream& err) {
    using core::synthesis::ResistorChoice;
    // Parts not named by an option keep whatever StdValuesChoice sets by default.
    core::synthesis::StdValuesChoice choice;
    std::string input, output;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--resistors" && i + 1 < args.size()) {
            const std::string& tolerance = args[++i];
            // Only the exact words 1, 5 and 10 are accepted; "1%" or "01" is refused.
            if (tolerance == "1") {
                choice.resistors = ResistorChoice::OnePercent;
            } else if (tolerance == "5") {
                choice.resistors = ResistorChoice::FivePercent;
            } else if (tolerance == "10") {
                choice.resistors = ResistorChoice::TenPercent;
            } else {
                err << "quarnel-cli stdvalues: --resistors takes 1, 5 or 10 (per cent)\n";
                return 1;
            }
        } else if (a == "--capacitors") {
            choice.capacitors = true;
        } else if (a == "--inductors") {
            choice.inductors = true;
        } else if (a == "--out" && i + 1 < args.size()) {
            output = args[++i];
        } else if (!a.empty() && a[0] != '-' && input.empty()) {
            input = a;
        } else {
            err << "quarnel-cli stdvalues: unexpected argument " << a << "\n";
            return 1;
        }
    }
    if (input.empty() || output.empty()) {
        err << "quarnel-cli stdvalues: needs a circuit file and --out FILE\n";
        return 1;
    }
    // The lock stays held until the function returns, so it covers the whole rewrite.
    const auto lock = lockFolderOfFile(output, "stdvalues", err);
    if (!lock) return 1;
    try {
        const auto outcome = core::synthesis::stdValuesRewrite(input, choice, output);
        if (outcome.message) {
            err << *outcome.message << "\n";
            return 1;
        }
        out << "== Standard Values ==\n" << outcome.text;
    } catch (const std::exception& e) {
        err << "quarnel-cli stdvalues: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace quarnel::cli
