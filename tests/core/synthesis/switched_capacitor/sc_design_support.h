// Switched-capacitor designs for the tests: the approximation of a specification, the
// window run headless in a temporary folder, and the response the design asks for.
#pragma once

#include <cmath>
#include <complex>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "core/app/sc_synthesis.h"
#include "core/design/approximation.h"
#include "core/workfiles/spec_files.h"
#include "support/temp_folder.h"

namespace quarnel::test {

struct ScSpec {
    core::Band band = core::Band::Lowpass;
    core::Family family = core::Family::Butterworth;
    int order = 2;
    double f1 = 1000, f2 = 0;
    double fs = 8000;
    double ap = 1, as = 40;
};

inline core::design::Design scDesign(const ScSpec& s) {
    core::workfiles::AnalogSpecFile spec;
    spec.kind = core::Kind::SwitchedCapacitor;
    spec.band = s.band;
    spec.family = s.family;
    spec.order = s.order;
    spec.f1 = s.f1;
    spec.f2 = s.f2;
    spec.ap = s.ap;
    spec.as = s.as;
    spec.terminationOrFs = s.fs;
    const auto outcome = core::design::approximate(spec);
    return outcome.design;
}

// |H| of the design at f Hz: gain·Π(z − e^{−jωT}) / Π(p − e^{−jωT}) over its Z^(-1) roots.
inline std::complex<double> designResponse(const core::design::Design& d, double f) {
    const auto x = std::polar(1.0, -2 * std::acos(-1.0) * f / d.fs);
    std::complex<double> h = d.gain;
    for (const auto& z : d.zeros)
        h *= z - x;
    for (const auto& p : d.poles)
        h /= p - x;
    return h;
}

struct ScRun {
    core::app::ActiveRunResult result;
    std::string netlist;  // DEFAULT.SW as written
};

inline ScRun runSc(const core::design::Design& design, const std::map<int, double>& gains = {}) {
    TempFolder folder;
    core::workfiles::WorkFolder work(folder.path());
    ScRun run;
    run.result = core::app::runScDesign(work, design, gains);
    std::ifstream in(work.resolve("DEFAULT.SW"), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    run.netlist = text.str();
    return run;
}

}  // namespace quarnel::test
