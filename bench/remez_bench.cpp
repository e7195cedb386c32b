// Time of the Remez exchange (grid, exchange, coefficients and taps) for long filters.
// Each case's label gives its problem, so bench/remez_vs_scipy.py can pose the same one to
// scipy.signal.remez: "taps=N bands=e1,e2,... desired=d1,... weight=w1,...".
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "core/fir/remez_exchange.h"

namespace {

using quarnel::core::fir::RemezProblem;

// Transition bands of 5/N: the ripple stays far above the rounding level at every length.
RemezProblem lowpass(int taps) {
    const double t = 5.0 / taps;
    return {taps, {{0.0, 0.2, 1, 1}, {0.2 + t, 0.5, 0, 10}}, 16};
}

RemezProblem bandpass(int taps) {
    const double t = 5.0 / taps;
    return {taps, {{0.0, 0.1, 0, 10}, {0.1 + t, 0.3, 1, 1}, {0.3 + t, 0.5, 0, 10}}, 16};
}

std::string label(const RemezProblem& p) {
    std::ostringstream bands, desired, weight;
    bands.precision(17);
    for (std::size_t b = 0; b < p.bands.size(); ++b) {
        const char* sep = b ? "," : "";
        bands << sep << p.bands[b].lower << "," << p.bands[b].upper;
        desired << sep << p.bands[b].desired;
        weight << sep << p.bands[b].weight;
    }
    return "taps=" + std::to_string(p.taps) + " bands=" + bands.str() +
           " desired=" + desired.str() + " weight=" + weight.str();
}

// Largest weighted error |(|H(f)| - desired)| * weight over 4000 points per band: the
// deviation a filter reaches, measured as the comparison script measures scipy's.
double achievedDeviation(const RemezProblem& p, const std::vector<double>& h) {
    double worst = 0;
    for (const auto& band : p.bands) {
        for (int i = 0; i < 4000; ++i) {
            const double f = band.lower + (band.upper - band.lower) * i / 3999.0;
            std::complex<double> sum = 0;
            for (std::size_t n = 0; n < h.size(); ++n) {
                sum += h[n] * std::polar(1.0, -2 * std::numbers::pi * f * static_cast<double>(n));
            }
            worst = std::max(worst, std::fabs(std::abs(sum) - band.desired) * band.weight);
        }
    }
    return worst;
}

void remez(benchmark::State& state, RemezProblem problem) {
    std::vector<double> taps;
    for (auto _ : state) {
        const auto solution = quarnel::core::fir::remezExchange(problem);
        taps = solution.taps;
        benchmark::DoNotOptimize(taps.data());
    }
    state.SetLabel(label(problem));
    state.counters["deviation"] = achievedDeviation(problem, taps);
    const auto solution = quarnel::core::fir::remezExchange(problem);
    state.counters["iterations"] = solution.iterations;
    state.counters["converged"] =
        solution.outcome == quarnel::core::fir::RemezOutcome::Converged ? 1 : 0;
}

// The hard designs: transitions of 0.01 fs at 1024 taps and the three-band 511-tap design
// (fs 10 kHz, 0-1500 / 2000-3000 / 3500-5000 Hz), all weighted for 0.1 dB and 80 dB.
constexpr double hardWeight = 114.46905343061141;

RemezProblem hardLowpass(int taps) {
    return {taps, {{0.0, 0.2, 1, 1}, {0.21, 0.5, 0, hardWeight}}, 16};
}

RemezProblem threeBand511() {
    return {511, {{0.0, 0.15, 0, hardWeight}, {0.2, 0.3, 1, 1}, {0.35, 0.5, 0, hardWeight}}, 16};
}

const int registered = [] {
    for (int taps : {64, 256, 512}) {
        benchmark::RegisterBenchmark(("remez/lowpass/" + std::to_string(taps)).c_str(), remez,
                                     lowpass(taps))
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("remez/bandpass/" + std::to_string(taps)).c_str(), remez,
                                     bandpass(taps))
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("remez/hard-lowpass/1024", remez, hardLowpass(1024))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("remez/hard-lowpass/1023", remez, hardLowpass(1023))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("remez/three-band/511", remez, threeBand511())
        ->Unit(benchmark::kMillisecond);
    return 0;
}();

}  // namespace
