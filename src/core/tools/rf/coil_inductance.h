// Closed-form inductance of three air and ferrite coils: the single-layer air-core solenoid
// (Wheeler's formula, solved for the number of turns), the toroid on a core of rectangular
// section, and the flat (pancake) spiral.
#pragma once

#include <vector>

#include "core/tools/rf/calculator_form.h"

namespace quarnel::core::tools::rf {

// Single-layer air-core solenoid. Wheeler: L (µH) = N²·r² / (9·r + 10·len), r and len in
// inches, good to about 1 % for len > 0.8·r. Solved for the turns N that give `inductance`.
struct SolenoidInputs {
    double inductance = 0;  // wanted inductance, µH
    double radius = 0;      // coil radius, inches
    double length = 0;      // winding length, inches
};
struct SolenoidResult {
    double turns = 0;
    std::vector<FormMessage> messages;  // "Incorrect Entry" when an input is not above 0
};
SolenoidResult solenoidTurns(const SolenoidInputs& in);

// Toroid on a core of rectangular section: L (nH) = 0.2·ur·N²·height·ln(d1/d2), dimensions
// in millimetres (the field of a toroid integrated over its section, µ0/2π = 0.2 nH/mm).
struct ToroidInputs {
    double outer = 0;         // d1, outer diameter, mm
    double inner = 0;         // d2, inner diameter, mm
    double turns = 0;         // N
    double height = 0;        // core height, mm
    double permeability = 0;  // ur, relative permeability of the core
};
struct InductanceResult {
    double nanohenries = 0;
    std::vector<FormMessage> messages;
};
InductanceResult toroidInductance(const ToroidInputs& in);

// Flat spiral in air. Wheeler's spiral formula L (µH) = N²·a² / (8·a + 11·c), a the mean
// radius and c the winding depth in inches, rewritten for the outer and inner diameters in
// millimetres and nanohenries: L (nH) = 4.921·N²·(d1 + d2)² / (15·d1 − 7·d2).
struct SpiralInputs {
    double outer = 0;  // d1, outer diameter, mm
    double inner = 0;  // d2, inner diameter, mm
    double turns = 0;  // N
};
InductanceResult spiralInductance(const SpiralInputs& in);

inline constexpr const char* incorrectEntry = "Incorrect Entry";

// The three calculators in menu order: "solenoid", "toroid", "spiral".
const std::vector<CalculatorForm>& coilForms();

}  // namespace quarnel::core::tools::rf
