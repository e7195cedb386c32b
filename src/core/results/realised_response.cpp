/*
 * Simulates a switched-capacitor design's circuit at every results frequency and stores its
 * magnitude and dB for the plots' overlay. The circuit is written as netlist text, parsed back by
 * the simulator and built into a system, whose response is then evaluated point by point. Each
 * failing stage returns its message at once, before anything is stored.
 */
#include "core/results/realised_response.h"

#include <cmath>

#include "core/common/number_text.h"
#include "core/simulation/sc_simulator.h"
#include "core/synthesis/switched_capacitor/sc_netlist.h"

namespace quarnel::core::results {

std::optional<std::string> addRealisedResponse(ResultsComputation& results,
                                               const design::Design& design,
                                               const synthesis::Circuit& circuit) {
    if (design.kind != Kind::SwitchedCapacitor)
        return std::string("only a switched-capacitor design has a simulated circuit");
    if (circuit.elements.empty()) return std::string("the design has no circuit to simulate");
    namespace sc = synthesis::sc;
    // The same netlist text the save writes as NAME.SW, so the plot simulates what would be saved.
    const auto text = sc::switchedCapacitorNetText(sc::scNetlistFrameFor(design), circuit);
    const auto parsed = simulation::parseScNetlist(text, sc::defaultSwName);
    if (parsed.error) return parsed.error;
    simulation::ScSystem system;
    if (auto error = simulation::ScSystem::build(parsed.netlist, system)) return error;
    std::vector<double> dB, magnitude;
    for (double f : results.frequency) {
        const auto h = system.response(f);
        // One unbounded point abandons the whole overlay rather than leaving a gap in the curve.
        if (!h) return "the circuit's response is unbounded at " + fieldText(f) + " Hz";
        magnitude.push_back(std::abs(*h));
        // A zero of transmission hit exactly is drawn on the bottom line, like the design's.
        dB.push_back(magnitude.back() > 0 ? 20 * std::log10(magnitude.back()) : -999.0);
    }
    // Assigned only after every frequency succeeded, so any earlier return leaves both arrays as
    // they were.
    results.realisedDb = std::move(dB);
    results.realisedMagnitude = std::move(magnitude);
    return std::nullopt;
}

}  // namespace quarnel::core::results
