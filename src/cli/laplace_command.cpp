/*
 * Parses the inverse Laplace options and loads the transfer function from a .TFL file or from
 * coefficient lists. It prints the partial-fraction and time-function report, and can draw the
 * time function to a file. Argument, loading and drawing errors return 1; a refusal by the file
 * conversion or by the transform returns 2.
 */
#include "cli/laplace_command.h"

#include "cli/number_list.h"
#include "cli/plot_output.h"
#include "cli/transfer_function_input.h"
#include "core/analysis/inverse_laplace.h"
#include "core/analysis/laplace_plot.h"

namespace quarnel::cli {

int runLaplaceCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    using namespace core::analysis;
    const auto fail = [&](const std::string& why) {
        err << "quarnel-cli laplace: " << why << "\n";
        return 1;
    };
    TransferFunctionInput input;
    bool expansionOnly = false, step = false;
    double time = 0;
    std::optional<std::string> plotFile;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string error;
        // takeCoefficients returns true when it consumed the argument (and possibly its value),
        // setting error when that value is bad.
        if (takeCoefficients(args, i, input, error)) {
            if (!error.empty()) return fail(error);
        } else if (a == "--expansion-only") {
            expansionOnly = true;
        } else if (a == "--step") {
            step = true;
        } else if (a == "--time" && i + 1 < args.size()) {
            const auto number = parseNumber(args[++i]);
            if (!number || *number < 0) return fail("--time needs a number of seconds, 0 or more");
            time = *number;
        } else if (a == "--plot" && i + 1 < args.size()) {
            plotFile = args[++i];
        } else if (!a.empty() && a[0] != '-' && !input.file) {
            input.file = a;
        } else {
            return fail("unexpected argument " + a);
        }
    }
    // With --expansion-only there is no time function to draw, so this pair is refused before
    // anything is loaded.
    if (expansionOnly && plotFile) return fail("--plot needs the time function (no --expansion-only)");
    const auto loaded = loadTransferFunction(input);
    if (!loaded.error.empty()) return fail(loaded.error);
    auto data = laplaceInputFromFile(loaded.file);
    if (data.refusal) {
        err << *data.refusal << "\n";
        return 2;
    }
    // --expansion-only wins over --step; with neither, the impulse response is computed.
    data.input.mode = expansionOnly ? LaplaceMode::Expansion
                      : step        ? LaplaceMode::Step
                                    : LaplaceMode::Impulse;
    data.input.time = time;
    auto result = inverseLaplace(data.input);
    // A transform that succeeded can still be refused by the range check; both cases report their
    // text and return 2.
    if (!result.failure) result.failure = laplaceResultOutOfRange(result);
    if (result.failure) {
        err << result.failure->text << "\n";
        return 2;
    }
    out << "== Output Options ==\n";
    for (const auto& line : result.report)
        out << line << "\n";
    if (plotFile) {
        const auto problem = writeDrawings(
            {{laplacePlot(result, data.input.mode, drawingCanvas), *plotFile}});
        if (!problem.empty()) return fail(problem);
    }
    return 0;
}

}  // namespace quarnel::cli
