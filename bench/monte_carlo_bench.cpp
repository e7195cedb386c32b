// Monte Carlo yield of an order-8 active design: 500 runs over 200 frequencies with component
// and GBW tolerances, each run altering every part of the loaded circuit and simulating it.
// The goal is well under 2 s on one core.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>

#include "core/app/active_driver.h"
#include "core/common/text_lines.h"
#include "core/simulation/monte_carlo.h"
#include "core/synthesis/netlist.h"

namespace {

using namespace quarnel::core;

// The benchmark lives in build/bench, the simulator helper in build/.
const bool simulatorLocated = [] { return ::setenv("QUARNEL_SIMULATOR", QUARNEL_SIMULATOR_EXE, 0) == 0; }();

void BM_MonteCarloOrder8(benchmark::State& state) {
    const auto root = std::filesystem::temp_directory_path() / "quarnel-montecarlo-bench";
    const workfiles::WorkFolder folder(root);
    folder.ensureExists();
    design::Design design;  // Butterworth lowpass of order 8 at 1 kHz
    design.kind = Kind::Active;
    for (int k = 0; k < 4; ++k) {
        const double angle = std::numbers::pi * (2 * (3 - k) + 1) / 16;
        design.poles.emplace_back(-std::sin(angle), std::cos(angle));
        design.poles.emplace_back(-std::sin(angle), -std::cos(angle));
    }
    design.denorm = 6283.185308;
    design.fl = 1000;
    const auto run = app::runActiveDesign(folder, design, {}, Topology::MultipleFeedback);
    const auto deck =
        simulation::parseSpiceDeck(splitLines(synthesis::cirText(run.design, run.circuit))).deck;
    const auto target = simulation::targetOf(run.design);
    simulation::MonteCarloOptions options;
    options.runs = 500;
    options.tolerances = {0.01, 0.05, 0.05, 0.2};
    options.build.opAmp = {simulation::OpAmpModel::Kind::SinglePole, 1e6, 100};
    options.mask.stopbandDb = 40;
    const auto sweep = simulation::sweepOf(deck, target);
    for (auto _ : state) {
        const auto result = simulation::runMonteCarlo(deck, target, sweep, options);
        if (result.failure) state.SkipWithError(result.failure->c_str());
        benchmark::DoNotOptimize(result.passed);
    }
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_MonteCarloOrder8)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
