#include "core/tools/rf/resistor_pad.h"

#include <cmath>
#include <utility>

namespace quarnel::core::tools::rf {
namespace {

// dB per neper of power, rounded as this calculator has always written it (10/2.302 rather
// than 10/ln 10). The minimum loss comes out 0.03 % above the true minimum, which keeps the
// pad designed "at the minimum" finite: at the exact minimum the Pi pad's shunt at the larger
// resistance is an open circuit and the T pad's series arm at the smaller one a short.
constexpr double decibelsPerNeper = 4.344048653344918;

bool allFinite(const PadDesign& d) {
    for (double v : {d.minimumLoss, d.actualLoss, d.pi[0], d.pi[1], d.pi[2], d.tee[0], d.tee[1],
                     d.tee[2]}) {
        if (!std::isfinite(v)) return false;
    }
    return true;
}

}  // namespace

PadDesign designPad(const PadInputs& in) {
    PadDesign d;
    if (!(in.rin > 0) || !(in.rout > 0)) {
        d.messages.push_back({errorInData, in.rin > 0 ? 1 : 0});
        return d;
    }
    const bool swapped = in.rin < in.rout;
    const double rb = std::max(in.rin, in.rout);
    const double rs = std::min(in.rin, in.rout);

    // 1. Minimum loss of a matching pad, and the loss actually designed.
    const double ratio = rb / rs;
    const double root = std::sqrt(ratio) + std::sqrt(ratio - 1);
    d.minimumLoss = decibelsPerNeper * std::log(root * root);
    d.actualLoss = std::max(std::fabs(in.loss), d.minimumLoss);

    // 2. Power ratio K of the loss; g = (K + 1)/(K − 1) is the coth of its image constant.
    const double k = std::pow(10.0, d.actualLoss / 10);
    const double g = (k + 1) / (k - 1);

    // 3. Pi pad: the series arm, then the shunt arms at the larger and the smaller side.
    const double series = 0.5 * (k - 1) * std::sqrt(rs * rb / k);
    const double shuntLarge = 1 / (g / rb - 1 / series);
    const double shuntSmall = 1 / (g / rs - 1 / series);
    d.pi = {shuntLarge, series, shuntSmall};

    // 4. T pad: the shunt arm, then the series arms at the larger and the smaller side.
    const double shunt = 2 * std::sqrt(rs * rb * k) / (k - 1);
    d.tee = {g * rb - shunt, shunt, g * rs - shunt};

    // R1 faces Rin: with Rin the smaller resistance the outer arms change places.
    if (swapped) {
        std::swap(d.pi[0], d.pi[2]);
        std::swap(d.tee[0], d.tee[2]);
    }
    if (!allFinite(d)) {
        // Equal resistances and no loss: K = 1, the pad would be a bare connection.
        return {.messages = {{errorInData, 2}}};
    }
    return d;
}

namespace {

FormResult computePad(const std::vector<double>& v) {
    const auto d = designPad({v[0], v[1], v[2]});
    if (!d.messages.empty()) return {{}, d.messages};
    return {{d.minimumLoss, d.actualLoss, d.pi[0], d.pi[1], d.pi[2], d.tee[0], d.tee[1], d.tee[2]},
            {}};
}

}  // namespace

const CalculatorForm& padForm() {
    static const CalculatorForm form = {
        "RPAD",
        "pad",
        "Resistor Pad",
        {{"Text1", "rin", "Rin =", ""},
         {"Text2", "rout", "Rout = ", ""},
         {"Text3", "loss", "Desired attenuation in dB =", ""}},
        {{"Text8", "Minimum Possible Loss", "Minimum Possible Loss = ", "dB"},
         {"Text14", "Actual Loss", "Actual Loss =", "dB"},
         {"Text4", "Pi R1", "R1 =", "ohms"},
         {"Text5", "Pi R2", "R2 = ", "ohms"},
         {"Text6", "Pi R3", "R3 =", "ohms"},
         {"Text10", "T R1", "R1 =", "ohms"},
         {"Text11", "T R2", "R2 = ", "ohms"},
         {"Text12", "T R3", "R3 =", "ohms"}},
        {},
        &computePad};
    return form;
}

}  // namespace quarnel::core::tools::rf
