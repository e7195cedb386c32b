// L-section matching between a source resistance R1 and a load resistance R2 at one
// frequency. The shunt element sits across the larger resistance Rb and the series element
// faces the smaller Rs; with Q = √(Rb/Rs − 1) the shunt reactance is Rb/Q and the series
// reactance Q·Rs. Two sections do it: a shunt inductor with a series capacitor (a highpass
// section) and a shunt capacitor with a series inductor (a lowpass section).
#pragma once

#include <vector>

#include "core/tools/rf/calculator_form.h"

namespace quarnel::core::tools::rf {

struct LcMatchInputs {
    double r1 = 0;         // source resistance, ohms
    double r2 = 0;         // load resistance, ohms
    double frequency = 0;  // Hz
};

struct LcSection {
    double inductance = 0;  // nH
    double capacitance = 0;  // pF
};

struct LcMatchDesign {
    bool sourceLarger = false;    // R1 > R2: the shunt element sits across the source
    double shuntReactance = 0;    // ohms, across the larger resistance
    double seriesReactance = 0;   // ohms
    LcSection shuntInductor;      // shunt L, series C
    LcSection shuntCapacitor;     // shunt C, series L
    std::vector<FormMessage> messages;  // why nothing is designed
};

LcMatchDesign designLcMatch(const LcMatchInputs& in);

// Inputs r1, r2, f (no defaults); outputs the first section (shunt L, series C, their
// reactances), then the second (shunt C, series L, their reactances).
const CalculatorForm& lcMatchForm();

}  // namespace quarnel::core::tools::rf
