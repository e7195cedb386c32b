/*
 * Parses the verify options shared with the design command, completes them, and runs the as-built
 * check. runVerifyCommand reads the circuit and target files, and builds the target from a .TFL
 * file (kind and band taken from the circuit's first line) or from an analog design file with
 * poles; then it calls runVerification. runVerification parses the SPICE deck, runs verifyCircuit,
 * prints the report, and writes the optional table and images. It reports a verification failure
 * only after that, so those outputs exist even for a failing circuit. finishVerifyArguments must
 * run after every option has been parsed and before the check.
 */
#include "cli/verify_command.h"

#include <cctype>
#include <cmath>
#include <filesystem>

#include "cli/open_folder.h"
#include "cli/plot_output.h"
#include "core/common/engineering_number.h"
#include "core/simulation/as_built_plots.h"
#include "core/simulation/monte_carlo.h"
#include "core/simulation/spice_deck.h"
#include "core/workfiles/design_file.h"
#include "core/workfiles/tfl_file.h"
#include "core/workfiles/work_folder.h"

namespace quarnel::cli {

namespace fs = std::filesystem;
namespace sim = core::simulation;

// The three-way result lets a caller mix these options with its own: nullopt hands the word back,
// and an empty text means the option was consumed.
std::optional<std::string> parseVerifyOption(const std::vector<std::string>& args, std::size_t& i,
                                             VerifyArguments& verify) {
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    // value() advances i, so it is called only after hasValue is checked, and at most once per
    // option.
    const auto value = [&]() -> const std::string& { return args[++i]; };
    // The option's value read as an engineering number ("1e" and "1x" are refused).
    const auto number = [&](double& v) {
        return hasValue && core::readEngineeringNumber(value(), v);
    };
    auto& options = verify.options;
    if (arg == "--opamp") {
        if (!hasValue) return "--opamp needs ideal or gbw=HZ[,rout=OHMS]";
        std::string error;
        const auto model = sim::parseOpAmpModel(value(), error);
        if (!model) return error;
        options.build.opAmp = *model;
    } else if (arg == "--std") {
        const auto series = hasValue ? sim::parseStandardSeries(value()) : std::nullopt;
        if (!series) return "--std needs E96, E24 or E12";
        options.build.standard = series;
    } else if (arg == "--montecarlo") {
        double n = 0;
        // The run count must be a whole number from 1 to 1000000; "1k" reads as 1000 and passes,
        // while "2.5" fails.
        if (!number(n) || n < 1 || n > 1e6 || n != std::floor(n))
            return "--montecarlo needs a number of runs from 1 to 1000000";
        verify.runs = static_cast<int>(n);
    } else if (arg == "--tol") {
        if (!hasValue) return "--tol needs R=1%,C=5%,...";
        std::string error;
        const auto tolerances = sim::parseTolerances(value(), error);
        if (!tolerances) return error;
        verify.tolerances = tolerances;
    } else if (arg == "--seed") {
        double s = 0;
        // Seeds up to 9e15 are whole numbers that a double holds exactly, so the cast keeps every
        // digit.
        if (!number(s) || s < 0 || s != std::floor(s) || s > 9e15)
            return "--seed needs a whole number";
        verify.seed = static_cast<std::uint64_t>(s);
    } else if (arg == "--as") {
        double a = 0;
        // !(a > 0) also refuses NaN, as !(m >= 0) does for --margin.
        if (!number(a) || !(a > 0)) return "--as needs the stopband attenuation in dB";
        options.mask.stopbandDb = a;
    } else if (arg == "--margin") {
        double m = 0;
        if (!number(m) || !(m >= 0)) return "--margin needs a passband allowance in dB";
        options.mask.marginDb = m;
    } else if (arg == "--table") {
        if (!hasValue) return "--table needs a file";
        verify.tableFile = value();
    } else {
        return std::nullopt;
    }
    return std::string();
}

void finishVerifyArguments(VerifyArguments& verify) {
    // Monte Carlo is requested only when --montecarlo or --tol appeared, and a lone --seed starts
    // no run. --tol alone uses the default run count, and --montecarlo alone uses
    // default-constructed tolerances.
    if (!verify.runs && !verify.tolerances) return;
    sim::MonteCarloRequest request;
    request.runs = verify.runs.value_or(sim::defaultMonteCarloRuns);
    request.seed = verify.seed;
    request.tolerances = verify.tolerances.value_or(sim::Tolerances{});
    verify.options.monteCarlo = request;
}

int runVerification(const std::vector<std::string>& cirLines, const sim::Target& target,
                    const VerifyArguments& verify, std::ostream& out, std::ostream& err) {
    const auto parsed = sim::parseSpiceDeck(cirLines);
    if (parsed.error) {
        err << "quarnel-cli verify: " << *parsed.error << "\n";
        return 1;
    }
    const auto verification = sim::verifyCircuit(parsed.deck, target, verify.options);
    // Only a failure that left no simulated frequencies stops before printing; any other failure
    // is reported at the end, after the report, table and images.
    if (verification.failure && verification.built.frequencies.empty()) {
        err << *verification.failure << "\n";
        return 1;
    }
    out << "== As Built ==\n" << sim::verificationReport(verification, verify.options);
    if (verify.tableFile) {
        // The lock lives only through this if block, so the table file's folder stays locked just
        // while the table is written.
        const auto lock = lockFolderOfFile(*verify.tableFile, "verify", err);
        if (!lock) return 1;
        try {
            core::workfiles::writeTextAt(*verify.tableFile, sim::verificationTable(verification),
                                         core::workfiles::Content::Computed);
        } catch (const std::exception& e) {
            err << "quarnel-cli verify: " << e.what() << "\n";
            return 1;
        }
    }
    DrawingRequests drawings;
    if (verify.plotFile) {
        drawings.emplace_back(
            sim::asBuiltMagnitudePlot(verification, verification.sweep.stopHz, drawingCanvas),
            *verify.plotFile);
    }
    if (verify.histogramFile) {
        // The histogram needs Monte Carlo results, so asking for it without --montecarlo or --tol
        // fails after the report and table were already written.
        if (!verification.monteCarlo) {
            err << "quarnel-cli verify: --histogram needs a Monte Carlo run (--montecarlo N)\n";
            return 1;
        }
        drawings.emplace_back(
            sim::marginHistogramPlot(sim::marginHistogram(*verification.monteCarlo), drawingCanvas),
            *verify.histogramFile);
    }
    // Both images are written in one call; any problem it returns ends the command with 1.
    if (const auto problem = writeDrawings(drawings); !problem.empty()) {
        err << "quarnel-cli verify: " << problem << "\n";
        return 1;
    }
    if (verification.failure) {
        err << *verification.failure << "\n";
        return 1;
    }
    return 0;
}

int runVerifyCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    VerifyArguments verify;
    std::string cirFile, targetFile;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (const auto problem = parseVerifyOption(args, i, verify)) {
            if (!problem->empty()) {
                err << "quarnel-cli verify: " << *problem << "\n";
                return 1;
            }
        } else if (args[i] == "--target" && i + 1 < args.size()) {
            targetFile = args[++i];
        } else if (args[i] == "--plot" && i + 1 < args.size()) {
            verify.plotFile = args[++i];
        } else if (args[i] == "--histogram" && i + 1 < args.size()) {
            verify.histogramFile = args[++i];
        } else if (!args[i].empty() && args[i][0] != '-' && cirFile.empty()) {
            cirFile = args[i];
        } else {
            err << "quarnel-cli verify: unexpected argument " << args[i] << "\n";
            return 1;
        }
    }
    if (cirFile.empty() || targetFile.empty()) {
        err << "quarnel-cli verify: needs a circuit file and --target TFILE or FILE.TFL\n";
        return 1;
    }
    finishVerifyArguments(verify);
    const auto cirLines = core::workfiles::readLinesAt(cirFile);
    if (!cirLines) {
        err << "quarnel-cli verify: cannot read " << cirFile << "\n";
        return 1;
    }
    const auto targetLines = core::workfiles::readLinesAt(targetFile);
    if (!targetLines) {
        err << "quarnel-cli verify: cannot read " << targetFile << "\n";
        return 1;
    }
    // The extension is compared in upper case, so "f.tfl" and "f.TFL" both count as a TFL target.
    std::string extension = fs::path(targetFile).extension().string();
    for (auto& c : extension)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::optional<sim::Target> target;
    if (extension == ".TFL") {
        const auto [kind, band] =
            sim::kindAndBandOfTitle(cirLines->empty() ? std::string() : cirLines->front());
        const auto tfl = core::workfiles::parseTransferFunctionFile(*targetLines);
        // An incomplete TFL file leaves target empty, which is reported below.
        if (tfl.complete) target = sim::targetOf(tfl.file, kind, band);
    } else if (const auto design = core::workfiles::parseDesignFile(*targetLines);
               design && core::isAnalog(design->kind) && !design->poles.empty()) {
        target = sim::targetOf(*design);
        // A design's elliptic stopband attenuation fills the mask only when --as did not set one.
        if (!verify.options.mask.stopbandDb && design->ellipticAs > 0)
            verify.options.mask.stopbandDb = design->ellipticAs;
    }
    // !(denorm > 0) also refuses a NaN denormalisation.
    if (!target || !(target->denorm > 0)) {
        err << "quarnel-cli verify: " << targetFile
            << " holds no analog transfer function in pole-zero form\n";
        return 1;
    }
    return runVerification(*cirLines, *target, verify, out, err);
}

}  // namespace quarnel::cli
