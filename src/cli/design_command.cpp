#include "cli/design_command.h"

#include <exception>
#include <filesystem>

#include "cli/cli_options.h"
#include "cli/plot_output.h"
#include "core/analysis/fir_analysis.h"
#include "core/app/continue_design.h"
#include "core/app/parameter_file.h"
#include "core/app/spec_model.h"
#include "core/design/analogpz.h"
#include "core/design/approximation.h"
#include "core/design/results_save.h"
#include "core/fir/equiripple_design.h"
#include "core/synthesis/active/active_driver.h"
#include "core/synthesis/netlist.h"
#include "core/synthesis/passive/butterandtcheb.h"
#include "core/synthesis/passive/passive_driver.h"
#include "core/workfiles/default_folder.h"
#include "core/workfiles/folder_lock.h"
#include "core/workfiles/settings_files.h"
#include "core/workfiles/work_folder.h"

namespace quarnel::cli {

namespace fs = std::filesystem;
using core::app::DesignPath;

namespace {

// Prints a window text: the caption line, then the text with a final line break.
void printBlock(std::ostream& out, const std::string& caption, const std::string& text) {
    out << "== " << caption << " ==\n" << text;
    if (text.empty() || text.back() != '\n') out << "\n";
}

// The results window: its display texts, and its save menu for --save NAME.
// `synthesised` tells whether a synthesis window wrote this design's DEFAULT.NET; without one
// (Skip Synthesis) there is no circuit to save, and an older DEFAULT.NET must not pass for it.
int runResultsWindow(const core::workfiles::WorkFolder& folder, const DesignOptions& options,
                     bool synthesised, std::ostream& out, std::ostream& err) {
    const auto run = core::design::runResults(folder);
    if (!run.designRead) {
        err << "Cannot read TFILE\n";
        return 1;
    }
    const auto kind = run.design.active;
    const bool analog = kind == core::Kind::Active || kind == core::Kind::Passive;
    printBlock(out, "Results: Transfer Function", run.results.pstring);
    printBlock(out, "Results: Poles and Zeros", run.results.p1string);
    printBlock(out, "Results: Frequency Response", run.results.p4string);
    printBlock(out, analog ? "Results: Mag Squared Equation" : "Results: Show Quadratics",
               run.results.p5string);
    if (kind == core::Kind::Digital) {
        const auto dsp = folder.readLines("dspfilter.asm");
        std::string text;
        for (const auto& line : dsp.value_or(std::vector<std::string>{}))
            text += line + "\n";
        printBlock(out, "Results: Show DSP Coefficients", text);
    }
    for (const auto& message : run.dspMessages)
        err << message << "\n";
    if (const auto problem = writeResultsPlots(options.plots, folder, run.design, run.results);
        !problem.empty()) {
        err << "quarnel-cli design: " << problem << "\n";
        return 1;
    }
    if (!options.saveName) return 0;

    // Save menu: the transfer-function file, and the circuit file of a synthesised design.
    const auto saved =
        core::design::saveResultsDesign(folder, run.design, *options.saveName, synthesised);
    if (saved.failure) {
        err << *saved.failure << "\n";
        return 1;
    }
    return 0;
}

// The caption of each active synthesis window.
const char* synthesisCaption(core::Topology topology) {
    switch (topology) {
        case core::Topology::MultipleFeedback:
            return "Multiple Feedback";
        case core::Topology::StateVariable:
            return "State Variable";
        case core::Topology::Vcvs:
            return "VCVS";
        case core::Topology::HighQ:
            return "High-Q Op-Amp";
        case core::Topology::SingleOpAmp:
            return "Third Order, Single Op-Amp";
        case core::Topology::SkipSynthesis:
            break;
    }
    return "";
}

// An active synthesis window: every stage committed by "&Continue", with the user's gains.
int runActiveSynthesis(const core::workfiles::WorkFolder& folder, core::Topology topology,
                       const DesignOptions& options, std::ostream& out, std::ostream& err) {
    const auto run = core::synthesis::active::runActiveDesign(folder, options.gains, topology);
    if (run.failure) {
        err << *run.failure << "\n";
        return 1;
    }
    const std::string heading = std::string("== ") + synthesisCaption(topology) + " ==\n";
    for (std::size_t i = 0; i < run.stageReports.size(); ++i) {
        out << heading << run.stageReports[i];
        if (!run.stageReports[i].empty() && run.stageReports[i].back() != '\n') out << "\n";
        if (i < run.stageTables.size()) {
            out << "== Frequency Response ==\n" << run.stageTables[i];
            if (!run.stageTables[i].empty() && run.stageTables[i].back() != '\n') out << "\n";
        }
    }
    for (const auto& message : run.messages)
        err << message << "\n";
    return 0;
}

// Analog paths: the approximation writes the design file, the prototype and the reports;
// then the synthesis window of the chosen topology runs.
// The passive ladder window: the ladder, the transforms in the order given, the report.
int runPassiveWindow(const core::workfiles::WorkFolder& folder,
                     const core::workfiles::UnitSettings& units, const DesignOptions& options,
                     std::ostream& out, std::ostream& err) {
    const auto run = core::synthesis::passive::runPassiveDesign(folder, units, options.transforms);
    std::string report;
    for (const auto& line : run.report)
        report += line + "\n";
    printBlock(out, run.caption.empty() ? "Passive" : run.caption, report);
    if (run.message) err << *run.message << "\n";
    if (run.failure) {
        err << *run.failure << "\n";
        return 1;
    }
    return 0;
}

// Analog paths: the approximation writes the design file, the prototype and the reports; the
// passive ladder follows every Butterworth and Tchebyscheff design; then the synthesis
// window of the chosen kind and topology, and the results window.
int runAnalogPath(const core::app::SpecModel& model, const core::workfiles::WorkFolder& folder,
                  const DesignOptions& options, std::ostream& out, std::ostream& err) {
    const auto outcome = core::design::runApproximation(folder);
    if (outcome.failure) {
        err << *outcome.failure << "\n";
        return 1;
    }
    const auto units =
        core::workfiles::unitSettings(core::workfiles::loadOrCreateUnitConfig(folder));
    const bool ladderFamily =
        model.butter() == core::Family::Butterworth || model.butter() == core::Family::Tchebyscheff;
    const bool passive = model.active() == core::Kind::Passive;
    if (passive && !ladderFamily) {
        err << "The elliptic ladder windows are not available yet.\n";
        return 1;
    }
    if (passive) {
        if (const int status = runPassiveWindow(folder, units, options, out, err)) return status;
        return runResultsWindow(folder, options, true, out, err);
    }
    if (ladderFamily && model.active() == core::Kind::Active) {
        // The ladder follows every analog Butterworth and Tchebyscheff design; an active
        // synthesis replaces its DEFAULT.NET. Digital designs have no ladder.
        core::synthesis::passive::runButterandtcheb(folder, units, {});
    }
    if (model.active() == core::Kind::SwitchedCapacitor) {
        err << core::app::switchedCapacitorUnavailable << "\n";
        return 1;
    }
    const bool synthesise =
        model.active() == core::Kind::Active && model.syn() != core::Topology::SkipSynthesis;
    if (synthesise) {
        if (!core::synthesis::active::makeStageDesigner(model.syn())) {
            err << "The " << synthesisCaption(model.syn())
                << " synthesis window is not available yet.\n";
            return 1;
        }
        if (const int status = runActiveSynthesis(folder, model.syn(), options, out, err)) {
            return status;
        }
    }
    return runResultsWindow(folder, options, synthesise, out, err);
}

// FIR equiripple: the design window's report, then the FIR analysis window's texts.
int runEquiripplePath(const core::workfiles::WorkFolder& folder, const DesignOptions& options,
                      std::ostream& out, std::ostream& err) {
    std::string quantText;
    if (options.quantBits) {
        quantText = std::to_string(*options.quantBits);
        const auto answer = core::analysis::quantizationAnswer(quantText);
        if (!answer.message.empty()) {
            err << answer.message << "\n";
            return 1;
        }
    }
    const auto designed = core::fir::runEquiripple(folder);
    printBlock(out, "FIR Equiripple", designed.report);
    if (!designed.errorMessage.empty()) {
        err << designed.errorMessage << "\n";
        return 1;
    }
    if (!designed.fileError.empty()) {
        err << designed.fileError << "\n";
        return 1;
    }
    const auto analysis =
        core::analysis::runFirAnalysis(folder, core::analysis::wordLengthFromText(quantText));
    if (!analysis.errorMessage.empty()) {
        err << analysis.errorMessage << "\n";
        return 1;
    }
    printBlock(out, "Pole-Zero Analysis: Transfer Function", analysis.transferFunctionText);
    printBlock(out, "Pole-Zero Analysis: Time Response", analysis.timeResponseText);
    printBlock(out, "Pole-Zero Analysis: Frequency Response", analysis.frequencyResponseText);
    printBlock(out, "Pole-Zero Analysis: Show DSP Coefficients",
               core::analysis::fileDisplayText(folder, "dspfilter.asm"));
    if (!analysis.fileError.empty()) {
        err << analysis.fileError << "\n";
        return 1;
    }
    if (const auto problem = writeFirPlots(options.plots, analysis); !problem.empty()) {
        err << "quarnel-cli design: " << problem << "\n";
        return 1;
    }
    return 0;
}

// The design steps that follow "&Continue" for one path. Returns the exit status.
int runPath(const core::app::SpecModel& model, DesignPath path,
            const core::workfiles::WorkFolder& folder, const DesignOptions& options,
            std::ostream& out, std::ostream& err) {
    if (options.saveName && path != DesignPath::Analog) {
        // The FIR analysis window has no save menu; its coefficients are in dspfilter.asm.
        err << "quarnel-cli design: --save is not available for FIR designs (the FIR "
               "analysis window has no save menu; the coefficients are in dspfilter.asm in the "
               "working folder)\n";
        return 1;
    }
    switch (path) {
        case DesignPath::FirEquiripple:
            return runEquiripplePath(folder, options, out, err);
        case DesignPath::FirWindow:
            err << "The window-method FIR design is not available yet.\n";
            return 1;
        case DesignPath::Analog:
            return runAnalogPath(model, folder, options, out, err);
    }
    return 0;
}

}  // namespace

int runDesignCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    DesignOptions options;
    if (const auto problem = parseDesignOptions(args, options)) {
        err << "quarnel-cli design: " << *problem << "\n";
        return 1;
    }
    const auto lines = core::workfiles::readLinesAt(options.parFile);
    if (!lines) {
        err << "quarnel-cli design: cannot read " << options.parFile << "\n";
        return 1;
    }
    const fs::path root = options.workdir.empty() ? core::workfiles::defaultWorkFolderPath()
                                                  : fs::path(options.workdir);
    const core::workfiles::WorkFolder folder(root);
    std::string problem;
    if (!folder.ensureExists(&problem)) {
        err << "quarnel-cli design: " << problem << "\n";
        return 1;
    }
    const auto lock =
        core::workfiles::lockWorkFolder(folder.root(), core::workfiles::folderLockPatience, problem);
    if (!lock) {
        err << "quarnel-cli design: " << problem << "\n";
        return 1;
    }
    try {
        // Start-up as the main window does it: the unit configuration, then the file.
        core::workfiles::loadOrCreateUnitConfig(folder);
        core::app::SpecModel model;
        core::app::applyParameterFile(model, *lines);
        const auto result = core::app::pressContinue(model, folder);
        if (!result.messages.empty()) {
            for (const auto& message : result.messages)
                err << message.message << "\n";
            return 2;
        }
        return runPath(model, result.path, folder, options, out, err);
    } catch (const std::exception& e) {
        err << "quarnel-cli design: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace quarnel::cli
