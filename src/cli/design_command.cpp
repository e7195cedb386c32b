#include "cli/design_command.h"

#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>

#include "cli/cli_options.h"
#include "cli/open_folder.h"
#include "cli/plot_output.h"
#include "cli/verify_command.h"
#include "core/analysis/fir_analysis.h"
#include "core/app/active_driver.h"
#include "core/app/continue_design.h"
#include "core/app/design_plan.h"
#include "core/app/design_run.h"
#include "core/app/parameter_file.h"
#include "core/app/passive_driver.h"
#include "core/app/spec_model.h"
#include "core/common/text_lines.h"
#include "core/design/approximation.h"
#include "core/fir/equiripple_design.h"
#include "core/fir/window_design.h"
#include "core/results/analogpz.h"
#include "core/results/group_delay_equalizer.h"
#include "core/results/realised_response.h"
#include "core/results/results_save.h"
#include "core/synthesis/netlist.h"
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

// A save that wrote nothing: the run's other files are not replaced either.
class SaveFailed : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One design run: the values each step hands to the next, in memory.
class DesignWalk {
  public:
    DesignWalk(const core::workfiles::WorkFolder& folder, const DesignOptions& options,
               core::workfiles::UnitSettings units, core::app::ContinueResult start,
               std::ostream& out, std::ostream& err)
        : folder_(folder), options_(options), units_(std::move(units)), out_(out), err_(err) {
        run_.start = std::move(start);
    }

    // A run that starts from the design the folder holds, not from an approximation.
    void startFrom(const core::design::Design& design, core::results::ReportTexts reports) {
        run_.design = design;
        run_.reports = std::move(reports);
    }

    // Walks the plan; returns the exit status of the first step that fails, else 0.
    int run() {
        for (const auto& step : run_.start.plan.steps)
            if (const int status = runStep(step)) return status;
        return 0;
    }

  private:
    int runStep(const core::app::DesignStep& step) {
        using core::app::StepKind;
        switch (step.kind) {
            case StepKind::Approximation:
                return approximation();
            case StepKind::SilentLadder:
                run_.silentLadder(folder_, units_);
                return 0;
            case StepKind::PassiveLadder:
                return passiveLadder();
            case StepKind::EllipticLadder:
                return ellipticLadder();
            case StepKind::ActiveSynthesis:
            case StepKind::SwitchedCapacitorSynthesis:
                return synthesis(step);
            case StepKind::Results:
                return results();
            case StepKind::FirEquiripple:
                return equiripple();
            case StepKind::FirWindowMethod:
                return windowMethod();
            case StepKind::FirAnalysis:
                return firAnalysis();
            case StepKind::Unavailable:
                err_ << step.message << "\n";
                return 1;
        }
        return 0;
    }

    // The approximation writes the design file, the prototype and the reports.
    int approximation() {
        if (const auto failure = run_.approximate(folder_)) {
            err_ << *failure << "\n";
            return 1;
        }
        return 0;
    }

    // The passive ladder window: the ladder, the transforms in the order given, the report.
    int passiveLadder() {
        return ladderRun(
            core::app::runPassiveDesign(folder_, run_.ladderInput(), units_, options_.transforms));
    }

    // Prints a ladder window's report and messages; its circuit is the design's.
    int ladderRun(const core::app::PassiveRunResult& run) {
        std::string report;
        for (const auto& line : run.report)
            report += line + "\n";
        printBlock(out_, run.caption.empty() ? "Passive" : run.caption, report);
        if (run.message) err_ << *run.message << "\n";
        if (run.failure) {
            err_ << *run.failure << "\n";
            return 1;
        }
        for (const auto& message : run.messages)
            err_ << message << "\n";
        run_.circuit = run.circuit;
        return 0;
    }

    // The elliptic ladder window of the design's parity; different terminations hand on to
    // the permutation synthesis.
    int ellipticLadder() {
        const auto run = core::app::runEllipticDesign(folder_, run_.ellipticInput(), units_,
                                                      options_.transforms);
        run_.ellipticLadderFinished(run.elliptic);
        if (run.permutation && run.permutationRun) printEquations(*run.permutationRun);
        return ladderRun(run);
    }

    // The `Synthesis` equations window of a permutation synthesis.
    void printEquations(const core::synthesis::passive::PermutationResult& p) {
        const auto& e = p.equations;
        std::string text;
        const auto row = [&](const std::string& label, const std::string& value) {
            text += label + " " + value + "\n";
        };
        row("R1 =", e.r1);
        row("R2 =", e.r2);
        row("wx =", e.wx);
        row("B =", e.b);
        row("F(s) =", e.fFactored);
        row("F(s) =", e.fExpanded);
        row("P(s) =", e.pFactored);
        row("E(s) =", e.eFactored);
        row("E(s) =", e.eExpanded);
        row("M(s)M(-s) =", e.mm);
        row("M(s) =", e.m);
        std::string order;
        for (const auto& w : e.extractionOrder)
            order += (order.empty() ? "" : ", ") + w;
        row("Order of Extraction", order);
        printBlock(out_, "Synthesis", text);
    }

    // A synthesis window (active or switched-capacitor): every stage committed by "&Continue",
    // with the user's gains; prints per stage its report and its table.
    int synthesis(const core::app::DesignStep& step) {
        const auto run = core::app::runSynthesisStep(folder_, step, run_.design, options_.gains);
        if (run.failure) {
            err_ << *run.failure << "\n";
            return 1;
        }
        const std::string heading = "== " + run.caption + " ==\n";
        for (std::size_t i = 0; i < run.stageReports.size(); ++i) {
            out_ << heading << run.stageReports[i];
            if (!run.stageReports[i].empty() && run.stageReports[i].back() != '\n') out_ << "\n";
            if (i < run.stageTables.size()) {
                out_ << "== Frequency Response ==\n" << run.stageTables[i];
                if (!run.stageTables[i].empty() && run.stageTables[i].back() != '\n') out_ << "\n";
            }
        }
        for (const auto& message : run.messages)
            err_ << message << "\n";
        run_.synthesised(run.design, run.circuit);
        return 0;
    }

    // The results window: its display texts, and its save menu for --save NAME. Only a
    // synthesis window of this run makes a circuit to save; an older DEFAULT.NET never passes
    // for one.
    int results() {
        auto input = run_.resultsInput();
        if (options_.equalize) {
            // "Equalize Group Delay" of the results window, before it shows its results.
            if (!core::results::equalizerOffered(input.design)) {
                err_ << "quarnel-cli design: the group delay equalizer is offered for Active "
                        "Lowpass designs only\n";
                return 1;
            }
            const auto eq = core::results::equalizeGroupDelay(input.design, *options_.equalize);
            if (eq && eq->failure) {
                err_ << "quarnel-cli design: --equalize " << *options_.equalize << ": "
                     << *eq->failure << "\n";
                return 2;
            }
            if (eq) {
                printBlock(out_, "Group Delay Equalizer", eq->report);
                for (const auto& message : eq->messages)
                    err_ << message << "\n";
                input.design = eq->equalized;
            }
        }
        const auto run = core::results::runResults(folder_, input);
        const auto kind = run.design.kind;
        const bool analog = core::isAnalog(kind);
        printBlock(out_, "Results: Transfer Function", run.results.pstring);
        printBlock(out_, "Results: Poles and Zeros", run.results.p1string);
        printBlock(out_, "Results: Frequency Response", run.results.p4string);
        printBlock(out_, analog ? "Results: Mag Squared Equation" : "Results: Show Quadratics",
                   run.results.p5string);
        if (kind == core::Kind::Digital) {
            printBlock(out_, "Results: Show DSP Coefficients", core::joinLines(run.dspLines));
        }
        for (const auto& message : run.dspMessages)
            err_ << message << "\n";
        auto results = run.results;
        if (options_.realised && !options_.plots.empty()) {
            // The magnitude plots show the circuit as simulated beside the design.
            if (kind != core::Kind::SwitchedCapacitor || !run.circuit) {
                err_ << "quarnel-cli design: --realised needs a switched-capacitor design\n";
                return 1;
            }
            if (const auto problem =
                    core::results::addRealisedResponse(results, run.design, *run.circuit)) {
                err_ << "quarnel-cli design: " << *problem << "\n";
                return 1;
            }
        }
        if (const auto problem = writeResultsPlots(options_.plots, folder_, run.design, results);
            !problem.empty()) {
            err_ << "quarnel-cli design: " << problem << "\n";
            return 1;
        }
        if (options_.verify) {
            if (const int status = verify(run.design, run.circuit)) return status;
        }
        if (!options_.saveName) return 0;
        const auto saved =
            core::results::saveResultsDesign(folder_, run.design, *options_.saveName, run.circuit);
        if (saved.failure && saved.written.empty()) throw SaveFailed(*saved.failure);
        if (saved.failure) {
            err_ << *saved.failure << "\n";
            return 1;
        }
        return 0;
    }

    // --verify: the circuit the save menu writes, simulated as built against the design.
    int verify(const core::design::Design& design,
               const std::optional<core::synthesis::Circuit>& circuit) {
        if (!circuit || !core::isAnalog(design.kind)) {
            err_ << "quarnel-cli design: --verify needs a synthesised active or passive "
                    "circuit\n";
            return 1;
        }
        VerifyArguments arguments = options_.verifyArguments;
        if (!arguments.options.mask.stopbandDb && run_.start.analog.as > 0)
            arguments.options.mask.stopbandDb = run_.start.analog.as;
        return runVerification(core::splitLines(core::synthesis::cirText(design, *circuit)),
                               core::simulation::targetOf(design), arguments, out_, err_);
    }

    // --quant BITS: the word length typed for "Q&uantization" before the analysis runs.
    int quantization() {
        if (!options_.quantBits) return 0;
        quantText_ = std::to_string(*options_.quantBits);
        const auto answer = core::analysis::quantizationAnswer(quantText_);
        if (answer.message.empty()) return 0;
        err_ << answer.message << "\n";
        return 1;
    }

    // A FIR design window's report, and its failure (no taps) or file error.
    int firDesignWindow(const std::string& caption, const std::string& report,
                        const std::string& errorMessage, const std::string& fileError) {
        printBlock(out_, caption, report);
        for (const auto& problem : {errorMessage, fileError}) {
            if (problem.empty()) continue;
            err_ << problem << "\n";
            return 1;
        }
        return 0;
    }

    // FIR equiripple: the design window's report.
    int equiripple() {
        if (const int status = quantization()) return status;
        const auto& designed = run_.equiripple =
            core::fir::runEquiripple(folder_, run_.start.equiripple);
        return firDesignWindow("FIR Equiripple", designed.report, designed.errorMessage,
                               designed.fileError);
    }

    // FIR window method: the design window's report.
    int windowMethod() {
        if (const int status = quantization()) return status;
        const auto& designed = run_.windowDesign =
            core::fir::runWindowDesign(folder_, run_.start.window);
        return firDesignWindow("FIR Window", designed.report, designed.errorMessage,
                               designed.fileError);
    }

    // The FIR analysis window's texts.
    int firAnalysis() {
        const auto analysis = core::analysis::runFirAnalysis(
            folder_, run_.firFilter(), core::analysis::wordLengthFromText(quantText_));
        if (!analysis.errorMessage.empty()) {
            err_ << analysis.errorMessage << "\n";
            return 1;
        }
        printBlock(out_, "Pole-Zero Analysis: Transfer Function", analysis.transferFunctionText);
        printBlock(out_, "Pole-Zero Analysis: Time Response", analysis.timeResponseText);
        printBlock(out_, "Pole-Zero Analysis: Frequency Response", analysis.frequencyResponseText);
        printBlock(out_, "Pole-Zero Analysis: Show DSP Coefficients",
                   analysis.fileError.empty() ? core::analysis::displayText(analysis.dspFile)
                                              : std::string());
        if (!analysis.fileError.empty()) {
            err_ << analysis.fileError << "\n";
            return 1;
        }
        if (const auto problem = writeFirPlots(options_.plots, analysis); !problem.empty()) {
            err_ << "quarnel-cli design: " << problem << "\n";
            return 1;
        }
        return 0;
    }

    const core::workfiles::WorkFolder& folder_;
    const DesignOptions& options_;
    core::workfiles::UnitSettings units_;
    std::ostream& out_;
    std::ostream& err_;
    core::app::DesignRun run_;
    std::string quantText_;
};

std::optional<core::Topology> topologyNamed(const std::string& name) {
    static const std::pair<const char*, core::Topology> names[] = {
        {"mfb", core::Topology::MultipleFeedback}, {"statevariable", core::Topology::StateVariable},
        {"vcvs", core::Topology::Vcvs},            {"highq", core::Topology::HighQ},
        {"singleopamp", core::Topology::SingleOpAmp}};
    for (const auto& [text, topology] : names)
        if (name == text) return topology;
    return std::nullopt;
}

// "&Continue" and the steps that follow, in a view of the folder that collects their files.
int walkFromContinue(const core::workfiles::WorkFolder& folder, const DesignOptions& options,
                     const core::workfiles::UnitSettings& units, core::app::SpecModel& model,
                     std::ostream& out, std::ostream& err) {
    const auto result = core::app::pressContinue(model, folder);
    if (!result.messages.empty()) {
        for (const auto& message : result.messages)
            err << message.message << "\n";
        return 2;
    }
    if (options.saveName && result.path != DesignPath::Analog) {
        // The FIR analysis window has no save menu; its coefficients are in dspfilter.asm.
        err << "quarnel-cli design: --save is not available for FIR designs (the FIR "
               "analysis window has no save menu; the coefficients are in dspfilter.asm in "
               "the working folder)\n";
        return 1;
    }
    return DesignWalk(folder, options, units, result, out, err).run();
}

std::string saveNameProblem(const DesignOptions& options) {
    return options.saveName ? plainNameProblem("--save", *options.saveName) : std::string();
}

// Runs a design with every working file it writes collected in one set, committed once when
// the run ends: a run that cannot write a file throws with the file named and leaves every
// file as it was. A step that stops the run with a message keeps what the steps before it
// wrote, as the workbench keeps the files of the windows it has shown.
int inOneCommit(const core::workfiles::WorkFolder& folder, std::ostream& err,
                const std::function<int(const core::workfiles::WorkFolder&)>& run) {
    core::workfiles::FileSet files(folder.root());
    int status = 0;
    try {
        status = run(folder.collectingInto(files));
    } catch (const SaveFailed& e) {
        err << e.what() << "\n";
        return 1;
    }
    files.commit();
    return status;
}

}  // namespace

int withWorkFolder(const std::string& workdir, const std::string& command, std::ostream& err,
                   const std::function<int(const core::workfiles::WorkFolder&)>& body) {
    const auto open = openFolder(workdir, command, err);
    if (!open) return 1;
    try {
        return body(open->folder);
    } catch (const std::exception& e) {
        err << "quarnel-cli " << command << ": " << e.what() << "\n";
        return 1;
    }
}

int continueAndWalk(const core::workfiles::WorkFolder& workFolder, const DesignOptions& options,
                    core::app::SpecModel& model, std::ostream& out, std::ostream& err) {
    // The unit configuration, as the main window reads it at start-up.
    const auto units =
        core::workfiles::unitSettings(core::workfiles::loadOrCreateUnitConfig(workFolder));
    return inOneCommit(workFolder, err, [&](const core::workfiles::WorkFolder& folder) {
        return walkFromContinue(folder, options, units, model, out, err);
    });
}

int runDesignCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    DesignOptions options;
    if (const auto problem = parseDesignOptions(args, options)) {
        err << "quarnel-cli design: " << *problem << "\n";
        return 1;
    }
    if (const auto problem = saveNameProblem(options); !problem.empty()) {
        err << "quarnel-cli design: " << problem << "\n";
        return 1;
    }
    const auto lines = core::workfiles::readLinesAt(options.parFile);
    if (!lines) {
        err << "quarnel-cli design: cannot read " << options.parFile << "\n";
        return 1;
    }
    return withWorkFolder(options.workdir, "design", err, [&](const auto& folder) {
        core::app::SpecModel model;
        core::app::applyParameterFile(model, *lines);
        return continueAndWalk(folder, options, model, out, err);
    });
}

int runSynthesizeCommand(const std::vector<std::string>& args, std::ostream& out,
                         std::ostream& err) {
    DesignOptions options;
    if (const auto problem = parseDesignOptions(args, options, false)) {
        err << "quarnel-cli synthesize: " << *problem << "\n";
        return 1;
    }
    if (const auto problem = saveNameProblem(options); !problem.empty()) {
        err << "quarnel-cli synthesize: " << problem << "\n";
        return 1;
    }
    const auto topology = topologyNamed(options.topology);
    if (!topology) {
        err << "quarnel-cli synthesize: --topology needs one of mfb, statevariable, vcvs, highq, "
               "singleopamp\n";
        return 1;
    }
    return withWorkFolder(options.workdir, "synthesize", err, [&](const auto& workFolder) {
        const auto design = core::workfiles::readDesignFile(workFolder);
        if (!design || !core::isAnalog(design->kind)) {
            err << "quarnel-cli synthesize: the working folder holds no analog design (TFILE)\n";
            return 1;
        }
        const auto units =
            core::workfiles::unitSettings(core::workfiles::loadOrCreateUnitConfig(workFolder));
        core::app::ContinueResult start;
        start.plan.steps = {{core::app::StepKind::ActiveSynthesis, *topology, {}},
                            {core::app::StepKind::Results, core::Topology::SkipSynthesis, {}}};
        const auto reports = core::results::readReportTexts(workFolder);
        return inOneCommit(workFolder, err, [&](const core::workfiles::WorkFolder& folder) {
            DesignWalk walk(folder, options, units, start, out, err);
            walk.startFrom(*design, reports);
            return walk.run();
        });
    });
}

}  // namespace quarnel::cli
