/*
 * Runs the swsim command. It parses the arguments into options, reads the whole netlist file as
 * text, parses and simulates it, then prints one line per simulated point (frequency, magnitude,
 * dB, phase) under a header that names the print node. The same points fill a plot data set, which
 * writePlots draws for each --plot request only after the whole table has been printed. Any
 * failing step writes one line to err and returns 1, so each later step runs only after every
 * earlier one succeeded.
 */
#include "cli/swsim_command.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "cli/plot_output.h"
#include "core/common/engineering_number.h"
#include "core/common/number_text.h"
#include "core/simulation/sc_simulator.h"

namespace quarnel::cli {

namespace {

// Parsed swsim arguments; points stays empty unless --points was given, and it goes as is to the
// simulator, which then chooses its own count.
struct SwsimOptions {
    std::string file;
    std::optional<int> points;
    PlotRequests plots;
};

// Walks args once and returns the first problem text, or nullopt once a file name was found.
// Options may come before or after the file name.
std::optional<std::string> parseSwsimOptions(const std::vector<std::string>& args,
                                             SwsimOptions& o) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--points") {
            double n = 0;
            // The value is read as an engineering number and must be whole and in range: "1k"
            // gives 1000 and passes if within the maximum, while "2.5" fails the floor test.
            if (i + 1 >= args.size() || !core::readEngineeringNumber(args[++i], n) || n < 1 ||
                n > core::simulation::maximumScPoints || n != std::floor(n))
                return "--points needs a whole number from 1 to " +
                       std::to_string(core::simulation::maximumScPoints);
            o.points = static_cast<int>(n);
        } else if (arg == "--plot") {
            // A missing value becomes an empty string, which has no '=' and so reports the
            // KIND=FILE error; "logmag=" and "=out.png" fail the position checks below.
            const std::string value = i + 1 < args.size() ? args[++i] : "";
            const auto eq = value.find('=');
            if (eq == std::string::npos || eq == 0 || eq + 1 == value.size())
                return "--plot needs KIND=FILE";
            const std::string kind = value.substr(0, eq);
            if (kind != "logmag" && kind != "linmag") return "--plot draws logmag or linmag";
            o.plots.emplace_back(kind, value.substr(eq + 1));
        } else if (!arg.empty() && arg[0] == '-') {
            return "unknown option " + arg;
        } else if (o.file.empty()) {
            o.file = arg;
        } else {
            return "unexpected argument " + arg;
        }
    }
    if (o.file.empty()) return "swsim needs a switched-capacitor netlist (.SW)";
    return std::nullopt;
}

}  // namespace

int runSwsimCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    SwsimOptions options;
    if (const auto problem = parseSwsimOptions(args, options)) {
        err << "quarnel-cli swsim: " << *problem << "\n";
        return 1;
    }
    std::ifstream in(options.file, std::ios::binary);
    if (!in) {
        err << "quarnel-cli swsim: cannot read " << options.file << "\n";
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const auto parsed = core::simulation::parseScNetlist(text.str(), options.file);
    if (parsed.error) {
        err << "quarnel-cli swsim: " << *parsed.error << "\n";
        return 1;
    }
    const auto sim = core::simulation::simulateScNetlist(parsed.netlist, options.points);
    if (sim.error) {
        err << "quarnel-cli swsim: " << options.file << ": " << *sim.error << "\n";
        return 1;
    }
    const std::string node = std::to_string(parsed.netlist.printNode);
    out << "FREQUENCY VM(" << node << ") VDB(" << node << ") VP(" << node << ")\n";
    core::plot::ResponsePlotData data;
    for (const auto& p : sim.points) {
        // The number text form without its leading blank, one blank between the fields.
        out << core::fieldText(p.frequency) << " " << core::fieldText(p.magnitude()) << " "
            << core::fieldText(p.dB()) << " " << core::fieldText(p.phaseDegrees()) << "\n";
        data.frequency.push_back(p.frequency);
        data.magnitude.push_back(p.magnitude());
        data.dB.push_back(p.dB());
    }
    data.fe = parsed.netlist.fStop / 2;
    if (const auto problem = writeResponsePlots(options.plots, data); !problem.empty()) {
        err << "quarnel-cli swsim: " << problem << "\n";
        return 1;
    }
    return 0;
}

}  // namespace quarnel::cli
