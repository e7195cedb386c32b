#include "core/synthesis/active/highq_stages.h"

#include <cmath>

#include "core/common/number_text.h"
#include "core/synthesis/active/state_variable_stages.h"

namespace quarnel::core::synthesis::active {
namespace {

constexpr double networkResistor = 4700;    // R2 and R4 of the input amplifier
constexpr double summingResistor = 100000;  // R10, the summing amplifier's feedback
constexpr double smallestRc = 1000;         // R5, R6 are raised by decades to at least this
constexpr double amplifierGain = 100000;    // open-loop gain of every amplifier of this window

// A weight as the window uses it: its text with 15 significant digits read back, a zero
// weight standing for a practically open tap.
double usedWeight(double weight) {
    const double used = numericValue(numberText(weight));
    return used == 0 ? highQZeroWeight : used;
}

std::string valueLine(const std::string& label, double value) {
    return label + printedSingle(value);
}

std::string tapLine(const std::string& label, double ohms) {
    return ohms > highQOpenTap ? label + "INFINITY" : valueLine(label, ohms);
}

}  // namespace

HighQBiquadValues highQBiquadValues(const StagePolynomial& p, double g, double denorm) {
    HighQBiquadValues v;
    const double q = v.q = p.q;
    const double w0 = std::sqrt(p.D0);
    v.k1 = 2 / (2 * q + 1);
    v.k2 = (2 * q - 1) / (2 * q + 1);
    auto& R = v.R;
    R[0] = networkResistor * (2 * q - 1) / 2;
    R[1] = networkResistor;
    R[2] = R[0];
    R[3] = networkResistor;
    // The all-pass time constants R5·C1 = R6·C2 = 1/(denorm·ω0), from 1 F down by decades.
    v.C1 = v.C2 = 1000000;
    R[4] = R[5] = 1 / (denorm * w0);
    while (R[4] < smallestRc) {
        R[4] *= 10;
        R[5] *= 10;
        v.C1 /= 10;
        v.C2 /= 10;
    }
    const double spread = v.k2 + 1;
    const double a = p.N2, b = p.n1 / w0, c = p.N0 / p.D0;
    v.e = {usedWeight(spread * (a - b + c) / (4 * v.k1)), usedWeight(spread * (a - c) / (2 * v.k1)),
           usedWeight(-spread * (a + b + c) / (4 * v.k1))};
    R[9] = summingResistor;
    double r7 = summingResistor / (g * v.e[0]);
    double r8 = summingResistor / (g * v.e[1]);
    double r9 = summingResistor / (g * v.e[2]);
    // A negative weight takes its tap from the inverse node. The e3 tap has no inverse: a
    // negative e3 inverts the whole stage instead, moving the other two taps across.
    if (r9 < 0) {
        r9 = -r9;
        r7 = -r7;
        r8 = -r8;
    }
    if (r8 < 0) {
        r8 = -r8;
        v.taps.e2FromInverse = true;
    }
    if (r7 < 0) {
        r7 = -r7;
        v.taps.e1FromInverse = true;
    }
    R[6] = r7;
    R[7] = r8;
    R[8] = r9;
    return v;
}

std::vector<Element> highQBiquadElements(const HighQBiquadValues& v, int n) {
    const auto& R = v.R;
    const auto amplifier = [](NetNode plus, NetNode minus, NetNode out, NetNode reference) {
        return opAmp({plus, minus, out, reference, amplifierGain});
    };
    const auto inverter = [](NetNode minus, NetNode out) {
        return opAmp({groundNode, minus, out, groundNode, 1, opAmpInverterMark});
    };
    return {
        resistor(n, n + 1, R[0]),
        resistor(n + 9, n + 3, R[1]),
        resistor(n + 1, n + 2, R[3]),
        resistor(n + 3, n + 4, R[2]),
        resistor(n + 4, n + 5, R[4]),
        resistor(n + 6, n + 8, R[5]),
        resistor(n + 9, n + 10, R[8]),
        resistor(v.taps.e1FromInverse ? n + 4 : n + 2, n + 10, R[6]),
        resistor(v.taps.e2FromInverse ? n + 7 : n + 6, n + 10, R[7]),
        resistor(n + 10, n + 11, R[9]),
        capacitor(n + 2, n + 5, v.C1 * 1e-6),
        capacitor(n + 7, n + 8, v.C2 * 1e-6),
        amplifier(n + 1, n + 3, groundNode, n + 2),
        amplifier(n + 6, n + 5, groundNode, n + 6),
        amplifier(n + 8, n + 9, n + 9, groundNode),
        amplifier(n + 10, groundNode, groundNode, n + 11),
        inverter(n + 2, n + 4),
        inverter(n + 6, n + 7),
    };
}

std::vector<std::string> highQBiquadLines(const HighQBiquadValues& v) {
    const auto& R = v.R;
    return {
        valueLine("R1= ", R[0]), valueLine("R2= ", R[1]),         valueLine("R3= ", R[2]),
        valueLine("R4= ", R[3]), valueLine("R5= ", R[4]),         valueLine("R6= ", R[5]),
        tapLine("R7= ", R[6]),   tapLine("R8= ", R[7]),           tapLine("R9= ", R[8]),
        valueLine("R10=", R[9]), valueLine("C1= ", v.C1) + " uf", valueLine("C2= ", v.C2) + " uf"};
}

StagePolynomial HighQStages::formStage(const ActiveDesign& design, PairingCursor& cursor) const {
    return stateVariableStage(design, cursor);
}

StageCircuit HighQStages::design(const StageInput& input) const {
    const auto& p = input.polynomial;
    if (!p.secondOrder()) {
        StageCircuit circuit;
        if (p.n1 != 0 && p.N0 != 0) {
            // A first-order section with a real zero: the state-variable window's two-amplifier
            // section, so that the cascade holds every pole and zero of the design.
            circuit = realZeroSection(input);
        } else {
            // The first-order stages are the multiple-feedback ones with this window's
            // amplifiers.
            circuit = MultipleFeedbackStages{}.design(withMagnitudeFactor(input));
        }
        for (auto& element : circuit.elements)
            if (element.kind == ElementKind::OpAmp) element.value = amplifierGain;
        return circuit;
    }
    // The magnitude factor of the design's first stage scales its taps like the stage gain, so
    // the circuit realises the polynomial the window shows.
    const auto v = highQBiquadValues(p, input.g * input.bigmag, input.design.file.denorm);
    StageCircuit circuit;
    circuit.kind = classifyStage(p);
    circuit.variant = v.taps.variant();
    circuit.componentLines = highQBiquadLines(v);
    circuit.elements = highQBiquadElements(v, input.firstNode);
    circuit.outputNode = input.firstNode + 11;
    circuit.heldResistors.assign(v.R.begin(), v.R.begin() + 7);
    circuit.reportResistors.assign(v.R.begin(), v.R.end());
    circuit.reportNames = {"R1", "R2", "R3", "R4", "R5", "R6", "R7", "R8", "R9", "R10"};
    return circuit;
}

}  // namespace quarnel::core::synthesis::active
