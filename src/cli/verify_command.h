// quarnel-cli verify: the as-built check of a circuit file against its target, and the same
// check at the end of "design ... --verify".
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/simulation/verification.h"

namespace quarnel::cli {

// The options both commands take: --opamp, --std, --montecarlo, --tol, --seed, --as,
// --margin, --table.
struct VerifyArguments {
    core::simulation::VerifyOptions options;
    std::optional<std::string> tableFile;
    std::optional<core::simulation::Tolerances> tolerances;
    std::optional<int> runs;
    std::uint64_t seed = 1;
    // Images of the verify command (PNG, SVG or BMP by the extension): the simulated magnitude
    // beside the target (with the Monte Carlo envelope), and the histogram of the mask margins.
    std::optional<std::string> plotFile;
    std::optional<std::string> histogramFile;
};

// Reads the verify option at args[i] (advancing i past its value). nullopt when args[i] is not
// a verify option; else an empty text on success or the problem.
std::optional<std::string> parseVerifyOption(const std::vector<std::string>& args, std::size_t& i,
                                             VerifyArguments& verify);

// Completes the options after parsing (Monte Carlo when --montecarlo or --tol was given).
void finishVerifyArguments(VerifyArguments& verify);

// Runs the check on circuit-file lines and prints "== As Built ==" and the report; the exit
// status (0 done, 1 failure).
int runVerification(const std::vector<std::string>& cirLines,
                    const core::simulation::Target& target, const VerifyArguments& verify,
                    std::ostream& out, std::ostream& err);

int runVerifyCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace quarnel::cli
