#include "core/synthesis/active/state_variable_stages.h"

#include <algorithm>
#include <cmath>

#include "core/common/number_text.h"
#include "core/synthesis/active/mfb_stages.h"
#include "core/synthesis/standard_values.h"

namespace quarnel::core::synthesis::active {
namespace {

constexpr double referenceResistor = 10000;  // ohms: loop feedback, summer feedback
constexpr double integratorFarads = 1e-8;    // normalised integrator capacitor (10 nF)
constexpr double integratorMicrofarads = 0.01;

// The largest value over the grid, starting from −100.
template <typename F>
double largest(F value) {
    double result = -100;
    for (std::size_t i = 0; i < gridPoints; ++i)
        result = std::max(result, value(i));
    return result;
}

double rootWhenPositive(double x) {
    return x > 0 ? std::sqrt(x) : x;
}

// Moves an integrator's capacitor (µF) and resistor in decades until the resistor, in single
// precision, lies in [1 kΩ, 1 MΩ]; the RC product is kept.
void stepDecades(double& R, double& c) {
    while (static_cast<float>(R) > 1000000) {
        c *= 10;
        R /= 10;
    }
    while (std::fabs(static_cast<float>(R)) < 1000 && R != 0) {
        c /= 10;
        R *= 10;
    }
}

std::string summingLine(const std::string& label, double value) {
    return value == 0 ? label + "INFINITY" : label + printedSingle(value);
}

}  // namespace

StageInput withMagnitudeFactor(const StageInput& input) {
    StageInput scaled = input;
    scaled.polynomial = scaledNumerator(input.polynomial, input.bigmag);
    scaled.bigmag = 1;
    return scaled;
}

StagePolynomial stateVariableStage(const ActiveDesign& design, PairingCursor& cursor) {
    const auto& file = design.file;
    const auto pole = entry(file.poles, cursor.IT);
    if (file.order() % 2 == 1 && cursor.IT == 1 && pole.imag() == 0) {
        StagePolynomial p;
        if (file.band == Band::Approximation) {
            // The first zero goes with the real pole: (s − z)/(s − p).
            p.n1 = 1;
            p.N0 = -entry(file.zeros, cursor.IG).real();
            cursor.IG += 1;
        } else {
            (file.band == Band::Highpass ? p.n1 : p.N0) = 1;
        }
        p.D1 = 1;
        p.D0 = -pole.real();
        cursor.IT += 1;
        return p;
    }
    const int IG = cursor.IG;
    StagePolynomial p = secondOrderStage(design, cursor);
    // The bandpass stages with numerator s keep it; every other stage takes the s-coefficient
    // of its zero pair, which vanishes for zeros on the imaginary axis.
    if (p.n1 == 0) {
        const auto z1 = entry(file.zeros, IG);
        const auto z2 = entry(file.zeros, IG + 1);
        const double n1 = -(z1.real() + z2.real());
        p.n1 = std::fabs(n1) < 0.00001 * std::fabs(z1.real()) || n1 == 0 ? 0.0 : n1;
    }
    return p;
}

StageGain stateVariableGain(CumulativeResponse& response, const FrequencyGrid& grid,
                            const StagePolynomial& p) {
    StageGain gain;
    if (p.secondOrder()) {
        // The stage input is the normalised cascade M·F; through 1/D it is the lowpass node.
        std::array<double, gridPoints> L{};
        for (std::size_t i = 0; i < gridPoints; ++i) {
            const double re = p.D0 - p.D2 * grid.w2[i];
            L[i] = response.M[i] * response.F / (re * re + p.D1 * p.D1 * grid.w2[i]);
        }
        const auto& w2 = grid.w2;
        gain.peaks.lowpass = rootWhenPositive(largest([&](std::size_t i) { return L[i]; }));
        gain.peaks.bandpass =
            rootWhenPositive(largest([&](std::size_t i) { return L[i] * w2[i]; }));
        gain.peaks.highpass =
            rootWhenPositive(largest([&](std::size_t i) { return L[i] * w2[i] * w2[i]; }));
    }
    // Every grid point counts, the first (W = 0.00001) included: the circuit's gain then
    // agrees with the design file's gain constant, also where a stage falls steeply from DC.
    gain.g = addStageGain(response, grid, p);
    return gain;
}

BiquadValues biquadValues(const StageInput& in, double b) {
    const auto& p = in.polynomial;
    const double g = in.g;
    const auto& peaks = in.peaks;
    constexpr double R0 = referenceResistor;
    constexpr double C = integratorFarads;
    BiquadValues v;
    auto& R = v.R;
    // Each node peaks at b: the input resistor sets the highpass node, each integrator
    // resistor the next node's level.
    R[0] = R0 * peaks.highpass / b;
    R[1] = R0 * peaks.bandpass / (b * R[0] * C);
    R[2] = R0 * peaks.lowpass / (b * R[0] * R[1] * C * C);
    // Lowpass feedback sets ω0² = R0/(R5·R2·R3·C²); the bandpass feedback through the
    // non-inverting input sets D1.
    R[4] = R0 / (p.D0 * R[1] * R[2] * C * C);
    const double parallel = R[4] * R[0] / (R[4] + R[0]);
    R[3] = (1 + R0 / parallel) * R0 / (R[1] * C * p.D1) - R0;
    // Summer: R0/R6·HP + R0/R7·BP + R0/R8·LP weighted by N2, n1, N0.
    if (p.N2 != 0) R[5] = R0 * R0 / (b * R[0] * p.N2 * g);
    if (p.n1 != 0) R[6] = std::fabs(R0 * R0 / (b * R[0] * R[1] * p.n1 * C * g));
    if (p.N0 != 0) R[7] = R0 * R0 / (b * R[0] * R[1] * R[2] * C * C * p.N0 * g);
    const double denorm = in.design.file.denorm;
    R[1] /= denorm;
    R[2] /= denorm;
    v.c1 = v.c2 = integratorMicrofarads;
    stepDecades(R[1], v.c1);
    stepDecades(R[2], v.c2);
    return v;
}

std::vector<Element> biquadElements(const BiquadValues& v, int n) {
    const auto& R = v.R;
    const auto amplifier = [](NetNode plus, int minus, int out) {
        return opAmp({plus, minus, out, groundNode, stateVariableOpAmpGain});
    };
    std::vector<Element> e = {
        resistor(n, n + 1, R[0]),     resistor(n + 1, n + 3, referenceResistor),
        resistor(n + 3, n + 4, R[1]), resistor(n + 5, n + 6, R[2]),
        resistor(n + 7, n + 1, R[4]), resistor(n + 2, groundNode, referenceResistor),
        resistor(n + 5, n + 2, R[3]),
    };
    if (R[5] != 0) e.push_back(resistor(n + 3, n + 8, R[5]));
    if (R[6] != 0) e.push_back(resistor(n + 5, n + 8, R[6]));
    if (R[7] != 0) e.push_back(resistor(n + 7, n + 8, R[7]));
    e.push_back(resistor(n + 8, n + 9, referenceResistor));
    e.push_back(capacitor(n + 4, n + 5, v.c1 * 1e-6));
    e.push_back(capacitor(n + 6, n + 7, v.c2 * 1e-6));
    // The integrators and the summer have their non-inverting inputs on ground, written as
    // a number rather than the literal "0".
    e.push_back(amplifier(n + 2, n + 1, n + 3));
    e.push_back(amplifier(NetNode(0), n + 4, n + 5));
    e.push_back(amplifier(NetNode(0), n + 6, n + 7));
    e.push_back(amplifier(NetNode(0), n + 8, n + 9));
    return e;
}

std::vector<std::string> biquadComponentLines(const BiquadValues& v) {
    const auto& R = v.R;
    return {"R1= " + printedSingle(R[0]),
            "R2= " + printedSingle(R[1]),
            "R3= " + printedSingle(R[2]),
            "R4= " + printedSingle(R[3]),
            "R5= " + printedSingle(R[4]),
            summingLine("R6= ", R[5]),
            summingLine("R7= ", R[6]),
            summingLine("R8= ", R[7]),
            "C1= " + printedSingle(v.c1) + " uf",
            "C2= " + printedSingle(v.c2) + " uf"};
}

RealZeroValues realZeroValues(const StageInput& in, double b) {
    const auto& p = in.polynomial;
    const double g = in.g;
    const double denorm = in.design.file.denorm;
    constexpr double R0 = referenceResistor;
    RealZeroValues v;
    auto& R = v.R;
    // Lowpass: DC gain R2/R1 = b·|N0|·g/D0, corner R2·C1 = 1/D0.
    R[1] = R0;
    R[0] = R0 * p.D0 / (b * std::fabs(p.N0) * g);
    v.c1 = 1 / (b * R[0] * std::fabs(p.N0) * g * denorm);
    const double f1 = standardCapacitorFactor(v.c1, in.heldResistors);
    R[0] /= f1;
    R[1] /= f1;
    v.c1 *= f1;
    // Summer: unity for the lowpass (R5/R4), s-weight C2·R5 = b·n1·g/D0, corner R3·C2 = 1/D0.
    R[3] = R[4] = R0;
    R[2] = R0 / (b * p.n1 * g);
    v.c2 = 1 / (R[2] * p.D0 * denorm);
    const double f2 = standardCapacitorFactor(v.c2, R);
    R[2] /= f2;
    R[3] /= f2;
    R[4] /= f2;
    v.c2 *= f2;
    return v;
}

std::vector<Element> realZeroElements(const RealZeroValues& v, int n) {
    const auto& R = v.R;
    return {resistor(n, n + 1, R[0]),         resistor(n + 1, n + 2, R[1]),
            resistor(n + 2, n + 3, R[3]),     resistor(n + 3, n + 5, R[4]),
            resistor(n + 3, n + 4, R[2]),     capacitor(n, n + 4, v.c2),
            capacitor(n + 1, n + 2, v.c1),    opAmp({groundNode, n + 1, n + 2}),
            opAmp({groundNode, n + 3, n + 5})};
}

std::vector<std::string> realZeroComponentLines(const RealZeroValues& v) {
    const auto& R = v.R;
    const auto ohms = [](const std::string& label, double value) {
        return label + printedSingle(value) + " ohms";
    };
    const auto microfarads = [](const std::string& label, double farads) {
        return label + printedSingle(farads * 1000000) + " uf";
    };
    return {ohms(" R1= ", R[0]) + ohms("    R2= ", R[1]) + ohms("    R3= ", R[2]),
            ohms(" R4= ", R[3]) + ohms("    R5= ", R[4]),
            microfarads(" C1= ", v.c1) + microfarads("    C2= ", v.c2)};
}

StageCircuit realZeroSection(const StageInput& input) {
    StageCircuit circuit;
    const auto values = realZeroValues(input, input.bigmag);
    circuit.kind = StageKind::FirstOrderRealZero;
    circuit.componentLines = realZeroComponentLines(values);
    circuit.elements = realZeroElements(values, input.firstNode);
    circuit.outputNode = input.firstNode + 5;
    circuit.heldResistors.assign(values.R.begin(), values.R.end());
    circuit.heldResistors.resize(7, 0.0);
    circuit.reportResistors = circuit.heldResistors;
    return circuit;
}

StageCircuit StateVariableStages::design(const StageInput& input) const {
    StageCircuit circuit;
    const auto& p = input.polynomial;
    if (!p.secondOrder() && p.n1 != 0 && p.N0 != 0) return realZeroSection(input);
    if (input.polynomial.secondOrder()) {
        const auto values = biquadValues(input, input.bigmag);
        circuit.kind = classifyStage(input.polynomial);
        circuit.variant = 0;
        circuit.componentLines = biquadComponentLines(values);
        circuit.elements = biquadElements(values, input.firstNode);
        circuit.outputNode = input.firstNode + 9;
        circuit.heldResistors.assign(values.R.begin(), values.R.begin() + 7);
        circuit.reportResistors.assign(values.R.begin(), values.R.end());
        circuit.reportNames = {"R1", "R2", "R3", "R4", "R5", "R6", "R7", "R8"};
        return circuit;
    }
    // The first-order stages are the multiple-feedback ones, with this window's op-amps.
    const MfbValues values = mfbValues(withMagnitudeFactor(input));
    auto network = mfbNetwork(values, input.firstNode);
    for (auto& element : network.elements)
        if (element.kind == ElementKind::OpAmp) element.value = stateVariableOpAmpGain;
    circuit.kind = values.kind;
    circuit.componentLines = mfbComponentLines(values);
    circuit.elements = std::move(network.elements);
    circuit.outputNode = network.outputNode;
    circuit.heldResistors.assign(values.R.begin(), values.R.end());
    circuit.reportResistors = circuit.heldResistors;
    return circuit;
}

}  // namespace quarnel::core::synthesis::active
