// Speed of netsym's common-spanning-tree enumeration: RC ladders of 12 sections (24
// elements, 75 thousand trees) and 15 sections (30 elements, 1.35 million trees), a biquad
// cascade and a resistor wheel. Reports trees per second and the process's peak resident
// memory. Goals: the 15-section ladder's whole run (every term written) under 5 s.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <sstream>
#include <string>

#include "netsym/analysis_driver.h"
#include "netsym/transfer_function.h"

namespace {

using namespace quarnel::netsym;

// RC sections: R k from node k to k+1, C k from node k+1 to ground.
std::string rcLadderCards(int sections) {
    std::string cards;
    for (int k = 1; k <= sections; ++k) {
        const std::string a = std::to_string(k), b = std::to_string(k + 1);
        cards += "R" + a + " " + a + " " + b + " 1000\n";
        cards += "C" + a + " " + b + " 0 1e-8\n";
    }
    return cards + "I 1\nO " + std::to_string(sections + 1) + "\nF 10 100000 0 1.258925412\nEND\n";
}

// Three Tow-Thomas biquads in cascade: eight elements and three op-amps each.
std::string biquadCascadeCards() {
    std::string cards;
    int in = 1;
    for (int stage = 0; stage < 3; ++stage) {
        const int base = 2 + 6 * stage;
        const auto n = [&](int k) { return std::to_string(base + k); };
        const std::string s = std::to_string(stage + 1);
        const std::string out = n(3);
        cards += "RI" + s + " " + std::to_string(in) + " " + n(0) + " 10000\n";
        cards += "CA" + s + " " + n(0) + " " + n(1) + " 1e-8\n";
        cards += "RQ" + s + " " + n(0) + " " + n(1) + " 50000\n";
        cards += "RB" + s + " " + n(1) + " " + n(2) + " 10000\n";
        cards += "CB" + s + " " + n(2) + " " + out + " 1e-8\n";
        cards += "RC" + s + " " + out + " " + n(4) + " 10000\n";
        cards += "RD" + s + " " + n(4) + " " + n(5) + " 10000\n";
        cards += "RF" + s + " " + n(5) + " " + n(0) + " 10000\n";
        cards += "A" + s + "1 " + n(0) + " 0 " + n(1) + " 0\n";
        cards += "A" + s + "2 " + n(2) + " 0 " + out + " 0\n";
        cards += "A" + s + "3 " + n(4) + " 0 " + n(5) + " 0\n";
        in = base + 3;
    }
    return cards + "I 1\nO " + std::to_string(in) + "\nEND\n";
}

// A wheel: hub at the reference, twelve spokes and twelve rim resistors. About 47000 common
// spanning trees per run: a dense case within the 24-element limit.
std::string wheelCards() {
    std::string cards;
    for (int k = 1; k <= 12; ++k) {
        const std::string a = std::to_string(k), b = std::to_string(k % 12 + 1);
        cards += "RS" + a + " " + a + " 0 100\n";
        cards += "RR" + a + " " + a + " " + b + " 220\n";
    }
    return cards + "I 1\nO 7\nEND\n";
}

Network prepared(const std::string& cards) {
    std::istringstream in(cards);
    std::ostringstream prompts;
    Network network = readCards(in, prompts);
    finishNetwork(network);
    return network;
}

void reportPeakMemory(benchmark::State& state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_kB"] = static_cast<double>(usage.ru_maxrss);
}

// Enumeration alone: both sums' trees with their signs and terms, nothing printed.
void enumerate(benchmark::State& state, const std::string& cards) {
    const Network network = prepared(cards);
    const ReducedGraphs numerator = numeratorReduction(network);
    const ReducedGraphs denominator = denominatorReduction(network);
    long long trees = 0;
    for (auto _ : state) {
        CoefficientTable table;
        trees += accumulateTerms(network, numerator, table.numerator, table.order, {});
        trees += accumulateTerms(network, denominator, table.denominator, table.order, {});
        benchmark::DoNotOptimize(table);
    }
    state.counters["trees"] =
        benchmark::Counter(static_cast<double>(trees), benchmark::Counter::kIsRate);
    state.counters["trees_per_run"] =
        static_cast<double>(trees) / static_cast<double>(state.iterations());
    reportPeakMemory(state);
}

// A stream buffer that counts what it is given and keeps nothing (the report of a large
// ladder runs to a hundred megabytes).
class CountingBuffer : public std::streambuf {
  public:
    std::size_t count = 0;

  protected:
    std::streamsize xsputn(const char*, std::streamsize n) override {
        count += static_cast<std::size_t>(n);
        return n;
    }
    int_type overflow(int_type c) override {
        ++count;
        return traits_type::not_eof(c);
    }
};

// The whole program: reading, analysis, every term line, coefficients and response.
void wholeRun(benchmark::State& state, const std::string& cards) {
    for (auto _ : state) {
        std::istringstream in(cards);
        std::ostringstream out, err;
        benchmark::DoNotOptimize(runNetsym(in, out, err));
        benchmark::DoNotOptimize(out.str().size());
    }
    reportPeakMemory(state);
}

// The same, with the report counted instead of kept.
void wholeRunDiscarded(benchmark::State& state, const std::string& cards) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::istringstream in(cards);
        CountingBuffer sink;
        std::ostream out(&sink);
        std::ostringstream err;
        benchmark::DoNotOptimize(runNetsym(in, out, err));
        bytes = sink.count;
    }
    state.counters["report_MB"] = static_cast<double>(bytes) / 1e6;
    reportPeakMemory(state);
}

BENCHMARK_CAPTURE(enumerate, rc_ladder_12_sections, rcLadderCards(12))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(enumerate, rc_ladder_15_sections, rcLadderCards(15))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(enumerate, tow_thomas_cascade_3, biquadCascadeCards())
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(enumerate, resistor_wheel_12, wheelCards())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(wholeRun, rc_ladder_12_sections, rcLadderCards(12))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(wholeRunDiscarded, rc_ladder_15_sections, rcLadderCards(15))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(wholeRun, resistor_wheel_12, wheelCards())->Unit(benchmark::kMillisecond);

}  // namespace
