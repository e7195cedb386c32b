// The realised circuit beside the design: a switched-capacitor design's circuit written as
// its netlist and simulated (core/simulation/sc_simulator.h) at the results window's response
// points, for the magnitude plots' overlay.
#pragma once

#include <optional>
#include <string>

#include "core/results/analogpz.h"
#include "core/synthesis/circuit.h"

namespace quarnel::core::results {

// Fills results.realisedDb and results.realisedMagnitude at results.frequency. Returns why
// it could not (a design that is not switched-capacitor, an empty circuit, a netlist the
// simulator refuses); the results are then left as they were.
std::optional<std::string> addRealisedResponse(ResultsComputation& results,
                                               const design::Design& design,
                                               const synthesis::Circuit& circuit);

}  // namespace quarnel::core::results
