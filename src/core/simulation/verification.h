// As-built verification of a circuit file against its target: the circuit as written (ideal
// amplifiers, exact values), the circuit as built (the chosen op-amp model, standard values),
// the deviation of each from the target, the mask check, and optionally a Monte Carlo yield.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/simulation/ac_analysis.h"
#include "core/simulation/monte_carlo.h"

namespace quarnel::core::simulation {

struct MonteCarloRequest {
    int runs = defaultMonteCarloRuns;
    std::uint64_t seed = 1;
    Tolerances tolerances;
};

struct VerifyOptions {
    std::optional<AcSweep> sweep;  // none: the circuit file's own (sweepOf)
    BuildOptions build;
    MaskOptions mask;
    std::optional<MonteCarloRequest> monteCarlo;
    std::function<bool(int done, int total)> progress;  // Monte Carlo progress; false cancels
};

struct Verification {
    std::optional<std::string> failure;
    AcSweep sweep;
    AcResponse designedResponse;  // the circuit file as written
    AcResponse builtResponse;     // with the op-amp model and standard values
    Comparison designed;
    Comparison built;
    Mask mask;  // on the sweep's grid
    MaskCheck builtCheck;
    std::optional<MonteCarloResult> monteCarlo;
};

Verification verifyCircuit(const SpiceDeck& deck, const Target& target,
                           const VerifyOptions& options);

// The fields of the as-built window as typed (numbers in the field rule: the number at the
// start of the text) and the request they make; messages name the field that is refused.
struct AsBuiltFields {
    OpAmpModel::Kind opAmp = OpAmpModel::Kind::Ideal;
    std::string gbwHz = "1000000", outputOhms = "100";
    std::string series;  // "", "E96", "E24", "E12"
    std::string runs = "500", resistorPercent = "1", capacitorPercent = "5",
                inductorPercent = "5", gbwPercent = "0", seed = "1";
    std::string stopbandDb, marginDb = ".5";  // stopband empty: not checked
};
struct AsBuiltRequest {
    VerifyOptions options;
    std::vector<std::string> messages;
};
AsBuiltRequest asBuiltRequest(const AsBuiltFields& fields, bool monteCarlo);

// The text the command line prints: the models, the worst deviations, the mask, the yield and
// the worst runs.
std::string verificationReport(const Verification& verification, const VerifyOptions& options);

// The table of the as-built response: "FREQUENCY", the simulated magnitude |V(out)| and its dB,
// the target in dB and the difference, one line per sweep point (numbers in the number text
// form, 15 significant digits).
std::string verificationTable(const Verification& verification);

}  // namespace quarnel::core::simulation
