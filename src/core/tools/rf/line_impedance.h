// Closed-form impedance of printed-circuit transmission lines: microstrip, stripline,
// broadside-coupled and asymmetric stripline, and the differential microstrip and stripline.
//
// Dimensions are in mils (1 oz copper = 1.4 mils = 0.03556 mm); results are ohms, and for the
// single-ended lines the propagation delay in ps per inch and the inductance and capacitance
// per inch in nH and pF. The formulas are the usual IPC-2141 style approximations, good to a
// few per cent for w/h from 0.1 to 3.0 (microstrip) or 0.1 to 2.0 with t/h below 0.25
// (stripline).
#pragma once

#include <vector>

#include "core/tools/rf/calculator_form.h"

namespace quarnel::core::tools::rf {

enum class LineKind {
    Microstrip,
    Stripline,
    BroadsideStripline,
    AsymmetricStripline,
    DifferentialMicrostrip,
    DifferentialStripline,
};

// The cross-section, in mils.
struct LineDimensions {
    double w = 0;   // trace width
    double t = 0;   // trace thickness
    double h = 0;   // dielectric thickness (the outer one for broadside and asymmetric lines)
    double h1 = 0;  // inner dielectric thickness (broadside, asymmetric) or the separation d
                    // of the two traces (differential lines); unused otherwise
    double er = 0;  // relative dielectric constant
};

// Impedance and, for single-ended lines, delay, inductance and capacitance per inch. When
// `messages` is not empty the dimensions lie outside what the formulas describe and the
// numbers are not set.
struct LineResult {
    double impedance = 0;    // Zo (single-ended) or Zd (differential), ohms
    double tpd = 0;          // ps per inch
    double inductance = 0;   // nH per inch
    double capacitance = 0;  // pF per inch
    std::vector<FormMessage> messages;  // fields index the inputs of the line's form
};

bool isDifferential(LineKind kind);
// True for the lines with an inner dielectric or a trace separation (the fifth input).
bool hasSecondHeight(LineKind kind);

LineResult lineImpedance(LineKind kind, const LineDimensions& d);

// The six calculators in menu order. Inputs: w, t, h, then h1 or d where the line has one,
// then er; outputs Zo, Tpd, L, C (single-ended) or Zd (differential).
const std::vector<CalculatorForm>& lineForms();

}  // namespace quarnel::core::tools::rf
