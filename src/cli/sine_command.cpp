/*
 * Runs the sine command: it checks the frequency text, then, inside the work folder, rebuilds the
 * main window's model from the stored parameter file. It prints the F1, F2 and fs derived from the
 * frequency, loads them into the model and continues as the main window would. Argument errors
 * exit with 1, and a refused frequency exits with 2.
 */
#include "cli/sine_command.h"

#include "cli/design_command.h"
#include "core/app/parameter_file.h"
#include "core/app/sine_window.h"
#include "core/app/spec_model.h"
#include "core/common/engineering_number.h"
#include "core/common/number_text.h"
#include "core/fir/sine_synthesis.h"

namespace quarnel::cli {

int runSineCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string frequency;
    bool frequencyGiven = false;
    DesignOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--workdir" && i + 1 < args.size()) {
            options.workdir = args[++i];
        } else if (!frequencyGiven && a.rfind("--", 0) != 0) {
            // Any other word is the frequency field's text, as typed into the window.
            frequency = a;
            frequencyGiven = true;
        } else {
            err << "quarnel-cli sine: unexpected argument " << a << "\n";
            return 1;
        }
    }
    if (!frequencyGiven) {
        err << "quarnel-cli sine: needs the frequency in Hz\n";
        return 1;
    }
    // The frequency is refused before any work folder is opened.
    if (core::parseEngineeringNumber(frequency).refused()) {
        err << core::refusedNumberMessage("Frequency", frequency) << "\n";
        return 2;
    }
    return withWorkFolder(options.workdir, "sine", err, [&](const auto& folder) {
        // The main window as it starts: the stored specification, if any.
        core::app::SpecModel model;
        // Without a stored parameter file, the model keeps its defaults.
        if (const auto lines = folder.readLines(core::app::storedParameterName))
            core::app::applyParameterFile(model, *lines);
        // The single op-amp rule is applied to the stored specification before the sine parameters
        // are loaded over it.
        model.applySingleOpAmpRule();

        const auto sine = core::fir::sineParameters(frequency);
        out << "== DSP Sine Wave Synthesis ==\n"
            << "F1 = " << core::fieldText(sine.f1) << "\n"
            << "F2 = " << core::fieldText(sine.f2) << "\n"
            << "fs = " << core::fieldText(sine.fs) << "\n";
        core::app::loadSineParameters(model, sine);
        return continueAndWalk(folder, options, model, out, err);
    });
}

}  // namespace quarnel::cli
