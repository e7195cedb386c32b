/*
 * Runs the pll command: it parses the arguments, loads a PLL parameter file into text fields,
 * applies the --filter choice and then each --set override, and prints the PLL window's figures.
 * Argument and file errors go through fail and exit with 1. Problems reported by the fields,
 * synthesis, settling or plot menu are printed as they are and exit with 2. With --response or
 * --plot, the plot menu's first load supplies the default frequency window and time, and every
 * menu request runs continuePlotMenu on the same fields. Drawings are collected and written
 * together only after every requested plot has been computed.
 */
#include "cli/pll_command.h"

#include <fstream>
#include <optional>
#include <sstream>

#include "cli/number_list.h"
#include "cli/plot_output.h"
#include "core/common/number_text.h"
#include "core/common/text_columns.h"
#include "core/tools/pll/pll_window.h"

namespace quarnel::cli {

namespace {

using namespace core;
using namespace core::tools::pll;

// Maps one --plot kind name to a menu option: either a kind looked up in the chosen response
// group, or a fixed option code used for any group.
struct PlotKindName {
    const char* name;
    std::optional<PlotKind> kind;  // of the --response group; nullopt: the open loop/filter
    int option;                    // for the fixed options
};

// The five response kinds carry option 0, which is always replaced by the group's own option code;
// filterdb, openphase and opengain use their codes 11, 32 and 33 directly.
constexpr PlotKindName plotKinds[] = {
    {"db", PlotKind::Decibels, 0},  {"linear", PlotKind::Linear, 0},
    {"phase", PlotKind::Phase, 0},  {"impulse", PlotKind::Impulse, 0},
    {"step", PlotKind::Step, 0},    {"filterdb", std::nullopt, 11},
    {"openphase", std::nullopt, 32}, {"opengain", std::nullopt, 33},
};

void printLines(std::ostream& out, const std::vector<std::string>& lines) {
    for (const auto& line : lines)
        out << line << "\n";
}

}  // namespace

int runPllCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Prints the message with the command prefix and returns exit status 1, so every caller must
    // return its result.
    const auto fail = [&](const std::string& why) {
        err << "quarnel-cli pll: " << why << "\n";
        return 1;
    };
    std::optional<std::string> file;
    std::optional<int> filter;
    std::vector<std::pair<std::string, std::string>> overrides;
    std::optional<ResponseGroup> group;
    std::optional<double> low, high, time;
    double tolerance = 10;
    bool impulse = false;
    std::vector<std::pair<std::string, std::string>> plots;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An option given as the last word has no value and falls through to the final branch,
        // which refuses it as an unexpected argument.
        const bool hasValue = i + 1 < args.size();
        // Consumes the next word. On a non-number it prints the message through fail but still
        // returns nullopt, so the caller returns 1 itself.
        const auto number = [&](const char* what) -> std::optional<double> {
            const auto n = parseNumber(args[++i]);
            if (!n) fail(std::string(what) + " needs a number");
            return n;
        };
        if (a == "--filter" && hasValue) {
            const auto n = parseNumber(args[++i]);
            // The filter must be a whole number from 1 to loopFilterCount; for example "2.5" fails
            // the integer test. It is stored zero-based, so "3" becomes 2.
            if (!n || *n < 1 || *n > loopFilterCount || *n != static_cast<int>(*n))
                return fail("--filter needs 1 to 6 (Passive Filter 1, 2, Active Filter 1 to 4)");
            filter = static_cast<int>(*n) - 1;
        } else if (a == "--set" && hasValue) {
            const std::string& kv = args[++i];
            // Splits at the first '=', so the value may itself contain '='; for example "r1=a=b"
            // sets field r1 to "a=b".
            const auto eq = kv.find('=');
            if (eq == std::string::npos) return fail("--set needs FIELD=VALUE");
            overrides.emplace_back(kv.substr(0, eq), kv.substr(eq + 1));
        } else if (a == "--response" && hasValue) {
            group = groupFromName(args[++i]);
            if (!group)
                return fail("--response needs Vo/Vr, V1/Vr, V2/Vm, V3/Vm, Vo/Vm, V2/Vr or F(s)");
        } else if (a == "--low" && hasValue) {
            if (!(low = number("--low"))) return 1;
        } else if (a == "--high" && hasValue) {
            if (!(high = number("--high"))) return 1;
        } else if (a == "--time" && hasValue) {
            if (!(time = number("--time"))) return 1;
        } else if (a == "--tolerance" && hasValue) {
            const auto t = number("--tolerance");
            if (!t) return 1;
            tolerance = *t;
        } else if (a == "--impulse") {
            impulse = true;
        } else if (a == "--plot" && hasValue) {
            const std::string& kv = args[++i];
            const auto eq = kv.find('=');
            if (eq == std::string::npos) return fail("--plot needs KIND=FILE");
            plots.emplace_back(kv.substr(0, eq), kv.substr(eq + 1));
        } else if (!a.empty() && a[0] != '-' && !file) {
            file = a;
        } else {
            return fail("unexpected argument " + a);
        }
    }
    if (!file) return fail("needs a PLL parameter file (pll.par or *.pll)");
    std::ifstream in(*file, std::ios::binary);
    if (!in) return fail("cannot read " + *file);
    std::stringstream buffer;
    buffer << in.rdbuf();
    PllFields fields = parsePllFile(buffer.str());
    // The filter is applied before any --set, wherever it stood on the command line, so the
    // overrides and their synthesis see the chosen filter.
    if (filter) fields.filter = static_cast<LoopFilter>(*filter);
    // Overrides run in command-line order, so a component set after an fn, damping or bandwidth
    // override keeps the value given, whatever the synthesis wrote.
    for (const auto& [name, value] : overrides) {
        // Returns a pointer into fields, or null for a name it does not know; writing through it
        // changes the loaded fields directly.
        std::string* text = fieldByName(fields, name);
        if (!text) return fail("unknown field " + name + " in --set");
        *text = value;
        // Leaving one of the loop-figure fields sizes the components.
        std::optional<SynthesisField> synthesis;
        if (name == "fn") synthesis = SynthesisField::NaturalFrequency;
        if (name == "damping") synthesis = SynthesisField::Damping;
        if (name == "bandwidth") synthesis = SynthesisField::Bandwidth;
        if (synthesis) {
            if (const auto message = applySynthesis(fields, *synthesis).message) {
                err << *message << "\n";
                return 2;
            }
        }
    }

    // Checked once, after all overrides, so only the final combination of fields has to be valid.
    if (const auto problem = pllFieldProblem(fields)) {
        err << *problem << "\n";
        return 2;
    }
    // The time limit is tested after the fields, so a bad field is reported first and exits with
    // 2.
    if (time && !(*time > 0 && *time <= longestPllTime))
        return fail("--time needs a number of seconds above 0 and not above 1E+06");
    const auto shown = pllDisplay(fields);
    out << "== Simple PLL ==\n";
    out << "Loop filter: " << loopFilterCaption(fields.filter) << "\n";
    const auto row = [&](const char* label, const std::string& value) {
        out << padToColumn(label, 34) << value << "\n";
    };
    row("Vref", fields.vref);
    row("R", fields.r);
    row("N", fields.n);
    row("Kd", fields.kd);
    row("Kvco", fields.kvco);
    for (const auto& component : loopFilterComponents(fields.filter)) {
        // A component caption such as "R1" becomes the field name "r1": only its first character
        // is lowercased, and only its first two characters are used.
        const std::string name{static_cast<char>(component[0] - 'A' + 'a'), component[1]};  // "r1"
        row(component.c_str(), *fieldByName(fields, name));
    }
    // The natural frequency, damping and bandwidth rows are printed only for second-order loops.
    if (isSecondOrderLoop(fields.filter)) {
        row("Loop Natural Frequency in Hz", shown.naturalFrequency.value_or(""));
        row("Damping Factor", shown.damping.value_or(""));
        row("Loop Bandwidth in Hz", shown.bandwidth.value_or(""));
    }
    row("Phase Margin", shown.phaseMargin);
    row("Gain Margin", shown.gainMargin);
    row("Reference Attenuation [Kd*F(s)]", shown.referenceAttenuation);
    // Without --response or --plot, the command stops after the figures.
    if (!group && plots.empty()) return 0;

    // The plot menu as its first load leaves it, then the overrides of the command line.
    const auto p = parametersFromFields(fields);
    // The first load supplies the defaults: --low defaults to 0 and --high to the first load's
    // high frequency.
    const auto first = firstLoad(p);
    FrequencyWindow window{low.value_or(0), high.value_or(first.highFrequency)};
    // Settling is computed with the tolerance and the first load's time, and its estimated time
    // becomes the default for --time.
    const auto settling = settlingDisplay(fields, tolerance, first.time);
    if (settling.failure) {
        err << *settling.failure << "\n";
        return 2;
    }
    const double seconds = time.value_or(settling.estimate.time);
    // --plot without --response uses the Vo/Vr group.
    const ResponseGroup g = group.value_or(ResponseGroup::VoVr);
    // Every menu request shares the same window, time and tolerance; only the option code and
    // whether equations are shown change between calls.
    const auto menu = [&](int option, bool equations) {
        PlotMenuRequest r;
        r.option = option;
        r.window = window;
        r.time = seconds;
        r.tolerancePercent = tolerance;
        r.showEquations = equations;
        return continuePlotMenu(fields, r);
    };
    const auto optionOf = [&](PlotKind kind) {
        const auto o = findPlotOption(g, kind);
        // When the group has no option for the kind, phase falls back to 32 and every other kind
        // to 11, the codes of openphase and filterdb in plotKinds.
        return o ? o->code : (kind == PlotKind::Phase ? 32 : 11);
    };
    if (group) {
        out << "== Plot Menu ==\n";
        out << "Low Freq. " << fieldText(window.low) << "  High Freq. " << fieldText(window.high)
            << "  Time in Seconds " << fieldSingle(seconds) << "\n";
        // This Decibels run serves only to fetch the equation caption and text.
        const auto equations = menu(optionOf(PlotKind::Decibels), true);
        if (equations.failure) {
            err << *equations.failure << "\n";
            return 2;
        }
        out << "== " << equations.equationCaption << " ==\n";
        printLines(out, equations.equationText);
        // The table pairs the Linear run's magnitude with the Phase run's phase, row by row at the
        // same index k.
        const auto magnitude = menu(optionOf(PlotKind::Linear), false);
        const auto phase = menu(optionOf(PlotKind::Phase), false);
        if (magnitude.failure) {
            err << *magnitude.failure << "\n";
            return 2;
        }
        out << "== Frequency Response of " << groupName(g) << " ==\n";
        out << padToColumn("Frequency (Hz)", 24) << padToColumn("Magnitude", 24)
            << "Phase (degrees)\n";
        if (!shown.stable) out << "The loop is unstable: no frequency plot is drawn\n";
        for (std::size_t k = 0; k < magnitude.frequency->value.size(); ++k)
            out << padToColumn(numberText(magnitude.frequency->frequency[k]), 24)
                << padToColumn(numberText(magnitude.frequency->value[k]), 24)
                << numberText(phase.frequency->value[k]) << "\n";
        // The Filter group has no time response, so it prints no step or impulse report.
        if (g != ResponseGroup::Filter) {
            const auto timeRun = menu(optionOf(impulse ? PlotKind::Impulse : PlotKind::Step), true);
            if (timeRun.failure) {
                err << *timeRun.failure << "\n";
                return 2;
            }
            out << "== " << timeRun.equationCaption << " ==\n";
            printLines(out, timeRun.equationText);
        }
        out << "== Settling ==\n";
        out << "Adjacent channel setting time to " << fieldText(tolerance)
            << "% of final value = " << settling.settlingTime << "\n";
        out << "Peak frequency overshoot in hopping to adjacent channel = " << settling.overshoot
            << "%\n";
    }
    DrawingRequests drawings;
    // Each plot makes its own menu request, and any failure returns before a single file is
    // written, because writing happens only after this loop.
    for (const auto& [kind, path] : plots) {
        const PlotKindName* found = nullptr;
        for (const auto& k : plotKinds)
            if (kind == k.name) found = &k;
        if (!found)
            return fail("unknown plot kind " + kind +
                        " (db, linear, phase, impulse, step, filterdb, openphase, opengain)");
        int option = found->option;
        if (found->kind) {
            const auto o = findPlotOption(g, *found->kind);
            // A response kind that the group does not offer is refused; the F(s) group offers only
            // the fixed-option plots.
            if (!o) return fail("the F(s) group has only the filterdb, openphase and opengain plots");
            option = o->code;
        }
        const auto run = menu(option, false);
        if (run.failure) return fail(*run.failure);
        if (!run.draw) return fail("the loop is unstable: no frequency plot");
        // A result that carries a time response is drawn as a time plot; otherwise it is drawn as
        // a frequency plot over the shared window. Both use the drawingCanvas size.
        drawings.emplace_back(run.time ? timePlot(*run.time, run.option.kind, drawingCanvas)
                                       : frequencyPlot(*run.frequency, run.option.kind, window,
                                                       drawingCanvas),
                              path);
    }
    if (!drawings.empty()) {
        const auto problem = writeDrawings(drawings);
        if (!problem.empty()) return fail(problem);
    }
    return 0;
}

}  // namespace quarnel::cli
