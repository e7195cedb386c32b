// The switched-capacitor simulator on an order-20 design (ten biquads, about 110 nodes):
// reading the netlist, building and factoring its charge equations, and the response at 1001
// frequencies. Goal: under 20 ms for the whole run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/app/sc_synthesis.h"
#include "core/design/approximation.h"
#include "core/simulation/sc_simulator.h"
#include "core/workfiles/spec_files.h"

namespace {

using namespace quarnel::core;

// DEFAULT.SW of an elliptic bandpass of typed order 10 (20 poles) clocked at 48 kHz.
std::string order20Netlist() {
    workfiles::AnalogSpecFile spec;
    spec.kind = Kind::SwitchedCapacitor;
    spec.band = Band::Bandpass;
    spec.family = Family::Elliptic;
    spec.order = 10;
    spec.f1 = 2400;
    spec.f2 = 3000;
    spec.ap = 1;
    spec.as = 50;
    spec.terminationOrFs = 48000;
    const auto design = design::approximate(spec).design;
    const auto root = std::filesystem::temp_directory_path() / "quarnel-sc-bench";
    const workfiles::WorkFolder folder(root);
    folder.ensureExists();
    app::runScDesign(folder, design, {});
    std::ifstream in(folder.resolve("DEFAULT.SW"), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::filesystem::remove_all(root);
    return text.str();
}

void BM_ScSimulateOrder20(benchmark::State& state) {
    const std::string netlist = order20Netlist();
    for (auto _ : state) {
        const auto sim = simulation::simulateScText(netlist, "DEFAULT.SW", 1001);
        if (sim.error || sim.points.size() != 1001) state.SkipWithError("simulation failed");
        benchmark::DoNotOptimize(sim.points.back().h);
    }
}
BENCHMARK(BM_ScSimulateOrder20)->Unit(benchmark::kMillisecond);

}  // namespace
