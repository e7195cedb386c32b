/*
 * Parses the arguments of the design and synthesize commands into DesignOptions and returns the
 * first problem as text. An option that takes a value consumes the next argument. Numbers accept
 * engineering multipliers. Integers must be whole and within ±1e9. Verification options are handed
 * on to parseVerifyOption, and finishVerifyArguments runs only when the whole list parses.
 */
#include "cli/cli_options.h"

#include <cmath>

#include "core/common/engineering_number.h"

namespace quarnel::cli {
namespace {

// A number as a numeric field takes it, multipliers included ("1.5k", "470n").
bool parseNumber(const std::string& text, double& value) {
    return core::readEngineeringNumber(text, value);
}

// Only whole numbers pass. For example, "1.5k" gives 1500 and "1.5" is rejected. The 1e9 bound
// keeps the cast within int.
bool parseInteger(const std::string& text, int& value) {
    double number = 0;
    if (!parseNumber(text, number) || number != std::floor(number) || std::fabs(number) > 1e9) {
        return false;
    }
    value = static_cast<int>(number);
    return true;
}

// Splits "KEY=VALUE"; false when there is no '=' or either side is empty.
bool splitPair(const std::string& text, std::string& key, std::string& value) {
    const auto eq = text.find('=');
    // "=5" and "3=" are rejected. "a=b=c" gives key "a" and value "b=c", because the split is at
    // the first '='.
    if (eq == std::string::npos || eq == 0 || eq + 1 == text.size()) return false;
    key = text.substr(0, eq);
    value = text.substr(eq + 1);
    return true;
}

}  // namespace

std::optional<std::string> parseDesignOptions(const std::vector<std::string>& args,
                                              DesignOptions& o, bool needsParFile) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Advances i past the consumed value so the loop's ++i reaches the next option. Returns
        // false when the option is the last argument.
        const auto needValue = [&](std::string& out) -> bool {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string value, key, rest;
        if (arg == "--workdir") {
            if (!needValue(o.workdir)) return "--workdir needs a folder";
        } else if (arg == "--save") {
            if (!needValue(value) || value.empty()) return "--save needs a design name";
            o.saveName = value;
        } else if (arg == "--gain") {
            int stage = 0;
            double gain = 0;
            if (!needValue(value) || !splitPair(value, key, rest) || !parseInteger(key, stage) ||
                !parseNumber(rest, gain) || stage < 1) {
                return "--gain needs STAGE=G with a stage number from 1 and a number G";
            }
            // A repeated stage overwrites its earlier gain.
            o.gains[stage] = gain;
        } else if (arg == "--quant") {
            int bits = 0;
            if (!needValue(value) || !parseInteger(value, bits))
                return "--quant needs a number of bits";
            // Any integer is accepted here, including zero and negative values.
            o.quantBits = bits;
        } else if (arg == "--plot") {
            if (!needValue(value) || !splitPair(value, key, rest)) return "--plot needs KIND=FILE";
            o.plots.emplace_back(key, rest);
        } else if (arg == "--transform") {
            int section = 0;
            double k = 0;
            if (!needValue(value) || !splitPair(value, key, rest) || !parseInteger(key, section) ||
                !parseNumber(rest, k)) {
                return "--transform needs SECTION=K";
            }
            // Sections are not range-checked. Transforms keep their given order, and repeats are
            // kept.
            o.transforms.emplace_back(section, k);
        } else if (arg == "--equalize") {
            int order = 0;
            if (!needValue(value) || !parseInteger(value, order) || order < 1 || order > 40)
                return "--equalize needs an equalizer order from 1 to 40";
            o.equalize = order;
        } else if (arg == "--topology") {
            if (!needValue(o.topology) || o.topology.empty()) return "--topology needs a name";
        } else if (arg == "--realised") {
            o.realised = true;
        } else if (arg == "--verify") {
            o.verify = true;
        } else if (const auto problem = parseVerifyOption(args, i, o.verifyArguments)) {
            if (!problem->empty()) return *problem;
        } else if (!arg.empty() && arg[0] == '-') {
            return "unknown option " + arg;
        } else if (needsParFile && o.parFile.empty()) {
            o.parFile = arg;
        } else {
            return "unexpected argument " + arg;
        }
    }
    if (needsParFile && o.parFile.empty()) return "design needs a parameter file (.par)";
    finishVerifyArguments(o.verifyArguments);
    return std::nullopt;
}

}  // namespace quarnel::cli
