// Shared set-up of the ladder tests: a passive design computed by the approximation, and the
// response of the ladder's netlist by nodal analysis between its terminations.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <utility>
#include <vector>

#include "core/common/number_text.h"
#include "core/design/approximation.h"
#include "core/synthesis/active/nodal_analysis.h"
#include "core/synthesis/netlist.h"
#include "core/synthesis/passive/butterandtcheb.h"

namespace quarnel::test {

struct PassiveCase {
    core::Family family = core::Family::Butterworth;
    core::Band band = core::Band::Lowpass;
    int order = 3;
    double source = 50;
    double load = 50;  // 1E+08 stands for an open load
    int dual1 = 0;
    double f1 = 1000, f2 = 2000;  // Hz
    double apDb = 0.5, asDb = 30;
};

inline core::workfiles::AnalogSpecFile analogRequest(const PassiveCase& c) {
    core::workfiles::AnalogSpecFile file;
    file.kind = core::Kind::Passive;
    file.band = c.band;
    file.family = c.family;
    file.order = c.order;
    file.f1 = c.f1;
    const bool twoEdges = c.band == core::Band::Bandpass || c.band == core::Band::Bandstop;
    file.f2 = twoEdges ? c.f2 : 0;
    file.ap = c.apDb;
    file.as = c.asDb;
    file.terminationOrFs = c.source;
    file.load = c.load;
    file.dual1 = c.dual1;
    return file;
}

// The approximation's design file and hand-off of a case.
struct LadderInputs {
    core::design::Design design;
    core::workfiles::PassiveHandoff handoff;
};

inline LadderInputs ladderInputs(const PassiveCase& c) {
    const auto outcome = core::design::approximate(analogRequest(c));
    return {outcome.design, outcome.passive.value_or(core::workfiles::PassiveHandoff{})};
}

inline core::synthesis::passive::LadderResult ladder(
    const PassiveCase& c, const core::synthesis::passive::TransformState& state = {},
    const core::workfiles::UnitSettings& units = {}) {
    const auto in = ladderInputs(c);
    return core::synthesis::passive::butterandtcheb(in.design, in.handoff, units, state);
}

// |H(jw)| of the design file at f Hz (its passband peak is 1).
inline double designMagnitude(const core::design::Design& d, double f) {
    const std::complex<double> x(0, 2 * M_PI * f / d.denorm);
    std::complex<double> h = d.gain;
    for (const auto& z : d.zeros)
        h *= x - z;
    for (const auto& p : d.poles)
        h /= x - p;
    return std::abs(h);
}

// V(load) / V(source) of a ladder at f Hz: node 1 held at 1 V, the load node the highest one.
inline std::complex<double> ladderGain(const core::synthesis::Circuit& ladder, double f) {
    int load = 0;
    for (const auto& e : ladder.elements)
        for (const auto& node : e.nodes)
            load = std::max(load, static_cast<int>(node.number));
    return nodalGain(ladder.elements, load, 2 * M_PI * f);
}

// Letters and nodes of the elements as DEFAULT.NET writes them, e.g. "R 1 2|C 2 0|L 2 3|...",
// for topology checks.
inline std::string topology(const core::synthesis::Circuit& ladder) {
    std::string text;
    for (const auto& e : ladder.elements) {
        if (!text.empty()) text += "|";
        text += core::synthesis::elementLines(e).front();
        for (const auto& node : e.nodes)
            text += " " + core::fieldText(node.number);
    }
    return text;
}

}  // namespace quarnel::test
