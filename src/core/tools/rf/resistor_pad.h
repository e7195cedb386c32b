// Resistive attenuators (pads) between two resistances: the Pi pad (R1 shunt at the input,
// R2 series, R3 shunt at the output) and the T pad (R1 series at the input, R2 shunt, R3
// series at the output), each matching Rin at its input and Rout at its output.
//
// Between unequal resistances a pad cannot lose less than the minimum loss
//   Amin = 20·log10(√(Rb/Rs) + √(Rb/Rs − 1))   (Rb the larger, Rs the smaller resistance);
// a request below it is designed at Amin. Losses are in dB of power: K = 10^(A/10).
#pragma once

#include <array>
#include <vector>

#include "core/tools/rf/calculator_form.h"

namespace quarnel::core::tools::rf {

struct PadInputs {
    double rin = 0;   // ohms
    double rout = 0;  // ohms
    double loss = 0;  // desired attenuation, dB (its magnitude is used)
};

struct PadDesign {
    double minimumLoss = 0;      // dB
    double actualLoss = 0;       // dB: the desired loss, or the minimum when that is larger
    std::array<double, 3> pi{};  // R1, R2, R3 of the Pi pad, ohms
    std::array<double, 3> tee{};  // R1, R2, R3 of the T pad, ohms
    std::vector<FormMessage> messages;  // "Error in data." when no pad can be designed
};

inline constexpr const char* errorInData = "Error in data.";

PadDesign designPad(const PadInputs& in);

// Inputs rin, rout, loss (no defaults); outputs the minimum and actual loss, then R1..R3 of
// the Pi pad and of the T pad.
const CalculatorForm& padForm();

}  // namespace quarnel::core::tools::rf
