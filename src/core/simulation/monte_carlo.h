// Monte Carlo yield of an as-built circuit: N copies of the circuit, every resistor, capacitor
// and inductor (and every op-amp's GBW) drawn independently within its tolerance, each checked
// against a pass/fail mask derived from the target.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/simulation/ac_analysis.h"

namespace quarnel::core::simulation {

// ---- The mask ----

struct MaskOptions {
    double marginDb = 0.5;              // allowance on the passband loss, both ways
    std::optional<double> stopbandDb;   // As: the minimum stopband loss; none: no stopband check
};

// Limits on the loss (dB below the target's peak) at each frequency of a grid; a point without
// limits is a transition point. The passband (f ≤ fl lowpass, f ≥ fl highpass, fl..fh
// bandpass, outside fl..fh bandstop) allows from −margin up to the target's own largest
// passband loss (Ap of the equiripple families, 3.01 dB at a Butterworth edge) plus the margin.
// With As given, the stopband is where the target's loss is at least As + margin (the design
// clears the specification by the margin there) and the loss must reach As.
struct Mask {
    std::vector<double> frequencies;
    std::vector<std::optional<double>> minLossDb, maxLossDb;
    double passbandLossDb = 0;  // the target's largest passband loss
};

Mask maskFor(const Target& target, const std::vector<double>& frequencies,
             const MaskOptions& options);

// The least distance (dB) of a response from the mask's limits: negative where a limit is
// broken. `responseDb` on the mask's grid, `peakDb` the target's peak the losses count from.
struct MaskCheck {
    double marginDb = 1e300;
    double atHz = 0;
    bool passes() const { return marginDb >= 0; }
};
MaskCheck checkMask(const Mask& mask, const std::vector<double>& responseDb, double peakDb);

// ---- Tolerances ----

// Relative tolerances (0.01 for 1 %); each part is drawn uniformly within ± its tolerance.
struct Tolerances {
    double resistor = 0.01;
    double capacitor = 0.05;
    double inductor = 0.05;
    double gbw = 0;
};

// Reads "R=1%,C=5%,L=2%,GBW=20%" (any subset; a bare number is a fraction: "R=0.01").
std::optional<Tolerances> parseTolerances(const std::string& text, std::string& error);
std::string tolerancesText(const Tolerances& tolerances);

// ---- Runs ----

inline constexpr int defaultMonteCarloRuns = 500;
inline constexpr int monteCarloPoints = 200;  // linear points over the circuit's sweep

struct MonteCarloOptions {
    int runs = defaultMonteCarloRuns;
    std::uint64_t seed = 1;
    Tolerances tolerances;
    BuildOptions build;
    MaskOptions mask;
    // Called after every run with the runs done; returning false cancels the rest.
    std::function<bool(int done, int total)> progress;
};

struct MonteCarloRun {
    int index = 0;  // 1-based
    MaskCheck check;
};

struct MonteCarloResult {
    std::optional<std::string> failure;
    bool cancelled = false;
    int runs = 0;  // runs completed
    int passed = 0;
    double yieldPercent() const { return runs ? 100.0 * passed / runs : 0; }
    std::vector<MonteCarloRun> allRuns;  // in run order
    std::vector<MonteCarloRun> worst;    // the five smallest margins, smallest first
    Mask mask;
    double peakDb = 0;
    std::vector<double> frequencies;
    std::vector<double> nominalDb;              // the built circuit at its nominal values
    std::vector<double> envelopeLowDb, envelopeHighDb;
};

// The deck is the circuit file's; the runs share the sweep of `monteCarloPoints` over `sweep`.
// Runs are reproducible: run k draws from a generator seeded with (seed, k) alone.
MonteCarloResult runMonteCarlo(const SpiceDeck& deck, const Target& target, const AcSweep& sweep,
                               const MonteCarloOptions& options);

struct Histogram {
    double fromDb = 0, binDb = 0;
    std::vector<int> counts;
};
// The run margins in `bins` equal bins from the smallest to the largest.
Histogram marginHistogram(const MonteCarloResult& result, int bins = 20);

}  // namespace quarnel::core::simulation
