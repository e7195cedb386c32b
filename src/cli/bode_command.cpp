/*
 * Runs the bode command. It reads the options, loads the transfer function, checks the request,
 * evaluates the Bode response, prints its table and writes any requested plots. With --cascade, a
 * second function is loaded, checked against the first function's kind, evaluated over the same
 * range and combined with the first response before the final check. Argument, loading and drawing
 * problems exit with status 1 and a "quarnel-cli bode:" prefix. Validation messages are printed as
 * they are and exit with status 2.
 */
#include "cli/bode_command.h"

#include "cli/number_list.h"
#include "cli/plot_output.h"
#include "cli/transfer_function_input.h"
#include "core/analysis/bode.h"
#include "core/analysis/bode_plots.h"

namespace quarnel::cli {

namespace {

using namespace core::analysis;

// The function of a loaded file or typed lists; typed lists and coefficient files take their
// sampling frequency (and with it the digital kind, for typed lists) from --fs.
BodeFunction functionOf(const LoadedTransferFunction& loaded, std::optional<double> fs) {
    // Typed lists become digital only when --fs was given; a loaded file keeps its own digital
    // flag.
    auto file = loaded.file;
    if (loaded.typed) file.digital = fs.has_value();
    BodeFunction f = bodeFunctionFromFile(file);
    // The --fs value is used only when the digital function lacks a positive rate; a NaN rate also
    // fails the test and is replaced.
    if (f.function.kind == TransferKind::Digital && !(f.function.fs > 0) && fs)
        f.function.fs = *fs;
    return f;
}

BodeRequest requestFor(const BodeFunction& f, const BodeRange& range) {
    BodeRequest request;
    request.kind = f.function.kind;
    request.fs = f.function.fs;
    // Order is the coefficient count minus one, so three numerator coefficients give order 2 and
    // an empty list gives -1.
    request.numeratorOrder = static_cast<int>(f.function.numerator.size()) - 1;
    request.denominatorOrder = static_cast<int>(f.function.denominator.size()) - 1;
    request.range = range;
    return request;
}

}  // namespace

int runBodeCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const auto fail = [&](const std::string& why) {
        err << "quarnel-cli bode: " << why << "\n";
        return 1;
    };
    TransferFunctionInput input;
    std::optional<std::string> cascadeFile;
    std::optional<double> fs, from, to;
    BodeRange range;
    PlotRequests plots;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string error;
        // Coefficient options are tried first; a recognised option with a non-empty error stops
        // the command.
        if (takeCoefficients(args, i, input, error)) {
            if (!error.empty()) return fail(error);
        } else if (a == "--radians") {
            range.unit = FrequencyUnit::Radians;
        } else if ((a == "--fs" || a == "--from" || a == "--to" || a == "--step") &&
                   i + 1 < args.size()) {
            const auto number = parseNumber(args[++i]);
            if (!number) return fail(a + " needs a number, not \"" + args[i] + "\"");
            // --from and --to are kept as optionals so that a missing bound can be reported after
            // parsing; --step goes straight into the range.
            if (a == "--fs") fs = number;
            if (a == "--from") from = number;
            if (a == "--to") to = number;
            if (a == "--step") range.increment = *number;
        } else if (a == "--cascade" && i + 1 < args.size()) {
            cascadeFile = args[++i];
        } else if (a == "--plot" && i + 1 < args.size()) {
            const std::string& request = args[++i];
            const auto equals = request.find('=');
            if (equals == std::string::npos || !bodeGraphFromName(request.substr(0, equals)))
                return fail("--plot takes KIND=FILE with KIND logmag, linmag, phase or delay");
            plots.emplace_back(request.substr(0, equals), request.substr(equals + 1));
        } else if (!a.empty() && a[0] != '-' && !input.file) {
            input.file = a;
        } else {
            return fail("unexpected argument " + a);
        }
    }
    if (!from || !to) return fail("needs --from and --to");
    range.low = *from;
    range.high = *to;
    const auto loaded = loadTransferFunction(input);
    if (!loaded.error.empty()) return fail(loaded.error);
    const BodeFunction function = functionOf(loaded, fs);
    if (const auto message = validateBodeRequest(requestFor(function, range))) {
        err << message->text << "\n";
        return 2;
    }
    BodeResponse response = evaluateBode(function, range);
    if (cascadeFile) {
        // "C&ascade" after the first analysis, then the second file and "&Calculate".
        const auto second = loadTransferFunction({*cascadeFile, std::nullopt, std::nullopt});
        if (!second.error.empty()) return fail(second.error);
        const BodeFunction next = functionOf(second, fs);
        auto request = requestFor(next, range);
        // Carries the first function's kind into the second validation, so it can judge whether
        // the two may be cascaded.
        request.cascadeWith = function.function.kind;
        if (const auto message = validateBodeRequest(request)) {
            err << message->text << "\n";
            return 2;
        }
        // The first response is replaced by the combined one; the table and the plots show only
        // the cascade.
        response = cascadeBode(response, evaluateBode(next, range));
    }
    if (const auto message = checkBodeResponse(response)) {
        err << message->text << "\n";
        return 2;
    }
    out << "== Table Of Results ==\n" << bodeTable(response);
    DrawingRequests drawings;
    for (const auto& [kind, file] : plots)
        drawings.emplace_back(bodePlot(response, *bodeGraphFromName(kind), drawingCanvas), file);
    if (const auto problem = writeDrawings(drawings); !problem.empty()) return fail(problem);
    return 0;
}

}  // namespace quarnel::cli
