/*
 * Turns one stage polynomial into a multiple-feedback circuit in three passes that
 * MultipleFeedbackStages::design runs in order. mfbValues classifies the stage and computes its
 * values, mfbNetwork lays them out as elements from a first node and finds the output node, and
 * mfbComponentLines prints them. The MfbValues record is all they share; its kind, and for a notch
 * its form, picks the layout in both later passes. Kinds with no formula here get zero values, no
 * elements and no lines.
 */
#include "core/synthesis/active/mfb_stages.h"

#include <cmath>

#include "core/common/number_text.h"
#include "core/common/text_columns.h"
#include "core/synthesis/standard_values.h"

namespace quarnel::core::synthesis::active {
namespace {

constexpr double normalisedCapacitor = 0.00001;  // F at 1 rad/s before de-normalising
constexpr double notchImpedance = 5000;          // ohms per normalised ohm of the notch network
constexpr double dividerResistor = 4700;         // RA of the notch divider and amplifier
// Large enough that a notch with k1 <= 1 sees R5 as open; after the ×5000 scaling it is 5E13, and
// the printed list shows INFINITY for it instead.
constexpr double openResistor = 1e10;            // R5 of a notch without gain ("INFINITY")

std::string ohms(const std::string& label, double value) {
    return label + printedSingle(value) + " ohms";
}
std::string microfarads(const std::string& label, double farads) {
    return label + printedSingle(farads * 1000000) + " uf";
}

// Three entries on a line, starting at columns 1, 25 and 50.
std::string threeColumns(const std::string& a, const std::string& b, const std::string& c) {
    return padToColumn(padToColumn(a, 24) + b, 49) + c;
}

void secondOrderLowpass(const StageInput& in, MfbValues& v) {
    const auto& p = in.polynomial;
    const double denorm = in.design.file.denorm;
    const double w0 = std::sqrt(p.D0);
    const double Q = std::sqrt(p.D0) / p.D1;
    const double K = in.g * p.N0 / p.D0;
    // C2 standard, then C1 the next power of ten above the smallest value that keeps the
    // resistors real: C1 >= 4 Q² (K + 1) C2.
    double C2 = normalisedCapacitor / denorm;
    // The capacitor itself is moved to the standard value, so fact stays 1 and the resistors below
    // follow from the scaled C2 directly.
    C2 *= standardCapacitorFactor(C2, in.heldResistors);
    const double minimum = 4 * Q * Q * (K + 1) * C2;
    const double C1 = capacitorPowerOfTenAbove(minimum);
    // C1 >= minimum keeps the root real. With Q² = 0.5 and K = 1, minimum = 4·C2; for C2 = 10 nF
    // that is 40 nF, and a C1 of 100 nF gives s = √0.6 ≈ 0.775.
    const double s = std::sqrt(1 - minimum / C1);
    const double R1 = (1 + s) / (2 * K * Q * w0 * C2);
    // R2/R1 = K sets the DC gain magnitude; R3 then places the poles at w0 through w0² =
    // 1/(R2·R3·C1·C2).
    const double R2 = K * R1;
    const double R3 = 1 / (C1 * C2 * R2 * w0 * w0);
    v.R[0] = R1 / denorm;
    v.R[1] = R2 / denorm;
    v.R[2] = R3 / denorm;
    v.C[0] = C1;
    v.C[1] = C2;
    v.fact = 1;
}

void firstOrderLowpass(const StageInput& in, MfbValues& v) {
    const auto& p = in.polynomial;
    const double R2 = 10000;
    // With R2 fixed at 10 kOhm, R2/R1 = g·N0/D0 is the DC gain and R2·C = 1/(D0·denorm) places the
    // pole. For example, g·N0 = D0 = 1 gives R1 = 10 kOhm and C = 1/(10000·denorm).
    const double R1 = R2 * p.D0 / (in.g * p.N0);
    const double C = 1 / (R1 * in.g * p.N0 * in.design.file.denorm);
    v.fact = standardCapacitorFactor(C, in.heldResistors);
    v.R[0] = R1 / v.fact;
    v.R[1] = R2 / v.fact;
    v.C[0] = C * v.fact;
}

void bandpass(const StageInput& in, MfbValues& v) {
    const auto& p = in.polynomial;
    const double denorm = in.design.file.denorm;
    const double w0 = std::sqrt(p.D0);
    const double Q = std::sqrt(p.D0) / p.D1;
    const double K = in.g * p.n1 / p.D1;  // gain at the centre frequency
    const double C = normalisedCapacitor;
    v.fact = standardCapacitorFactor(C / denorm, in.heldResistors);
    // With equal capacitors, R1 sets the centre gain K (R3/(2·R1) = K), R3 = 2Q/(w0·C) the
    // bandwidth, and R2 is positive only while K < 2Q². The resistors use the normalised C; only
    // the capacitors carry 1/denorm.
    v.R[0] = Q / (K * w0 * C) / v.fact;
    v.R[1] = Q / ((2 * Q * Q - K) * w0 * C) / v.fact;
    v.R[2] = 2 * Q / (w0 * C) / v.fact;
    v.C[0] = v.C[1] = v.fact * C / denorm;
}

void firstOrderHighpass(const StageInput& in, MfbValues& v) {
    const auto& p = in.polynomial;
    const double denorm = in.design.file.denorm;
    v.fact = standardCapacitorFactor(normalisedCapacitor / denorm, in.heldResistors);
    // R1·C = 1/(D0·denorm) fixes the pole, and R2/R1 = g·n1 is the gain magnitude; fact scales C
    // up and both resistors down by the same amount.
    v.R[0] = 1 / (v.fact * p.D0 * normalisedCapacitor);
    v.R[1] = in.g * p.n1 / (v.fact * p.D0 * normalisedCapacitor);
    v.C[0] = v.fact * normalisedCapacitor / denorm;
}

void secondOrderHighpass(const StageInput& in, MfbValues& v) {
    const auto& p = in.polynomial;
    const double denorm = in.design.file.denorm;
    const double w0 = std::sqrt(p.D0);
    const double Q = std::sqrt(p.D0) / p.D1;
    double K = in.g * p.N2;  // high-frequency gain C1/C2
    // A gain within 0.001 of 1 is taken as exactly 1, so C2 = C1/K comes out equal to C1 and C3.
    if (std::fabs(K - 1) < 0.001) K = 1;
    const double C1 = normalisedCapacitor;
    v.fact = standardCapacitorFactor(C1 / denorm, in.heldResistors);
    v.R[0] = 1 / (Q * w0 * C1 * (2 + 1 / K)) / v.fact;
    v.R[1] = Q * (2 * K + 1) / (w0 * C1) / v.fact;
    v.C[0] = v.fact * C1 / denorm;
    v.C[1] = v.fact * (C1 / K) / denorm;
    v.C[2] = v.fact * C1 / denorm;
}

void notch(const StageInput& in, MfbValues& v) {
    const auto& p = in.polynomial;
    const double denorm = in.design.file.denorm;
    const double w0 = std::sqrt(p.D0);
    const double a = p.N0 / (p.N2 * p.D0);  // (zero frequency / pole frequency)²
    const double alpha = p.D1 / std::sqrt(p.D0);
    auto& R = v.R;
    R[0] = (1 + a) / (3 * a);
    R[1] = 2 * R[0];
    R[2] = (1 + a) / 4.5;
    R[3] = 4.5 * R[2];
    R[6] = 0;
    const double c1 = 4.5 * a / (w0 * (1 + a));
    const double c2 = c1 / 4.5;
    const double c3 = c1 / (1.5 * a);
    const double c4 = c3 / 2;
    // k1 is the gain the network needs for alpha = D1/√D0. For example, a = 1 and alpha = 0.5 give
    // k1 = 2·2/1.5 ≈ 2.67, while alpha = 2 gives 0.67.
    v.k1 = (1 + a) * (2.5 - alpha) / (1.5 * a);
    if (v.k1 <= 1) {
        // No gain needed: R4 becomes a divider R7-R4 of ratio k1 and the amplifier a follower.
        R[3] = v.k1 * R[3];
        // The divider keeps R4 + R7 equal to the former R4: with k1 = 0.67 and R4 = 2, R4 becomes
        // 1.33 and R7 becomes 0.67, a ratio R4/(R4 + R7) of k1.
        R[6] = (1 - v.k1) * R[3] / v.k1;
        R[5] = 0;
        R[4] = openResistor;
    } else {
        R[6] = 0;
        // Non-inverting gain 1 + R6/R5 = k1 with R5 = 1, and R7 stays 0.
        R[4] = 1;
        R[5] = v.k1 - 1;
    }
    // G is the amplifier or divider factor times the capacitor term of c2, c3 and c4. It is taken
    // before the impedance scaling, which leaves these ratios unchanged.
    v.sectionGain =
        (1 + R[5] / R[4]) * c3 * c4 / (c2 * c3 + c3 * c4 + c2 * c4) * R[3] / (R[3] + R[6]);
    // Multiplies every resistor by 5000, the open R5 included. The capacitors are divided by 5000
    // and by denorm, so each time constant becomes its normalised value divided by denorm.
    for (auto& r : R)
        r *= notchImpedance;
    v.C = {c1 / (notchImpedance * denorm), c2 / (notchImpedance * denorm),
           c3 / (notchImpedance * denorm), c4 / (notchImpedance * denorm)};
    // The comparison is in single precision, so a G and N that agree to about seven digits take
    // the direct form rather than a near-infinite rb.
    const float G = static_cast<float>(v.sectionGain);
    const float N = static_cast<float>(p.N2 * in.g);
    if (G > N) {
        v.notchForm = NotchForm::Divider;
        v.RA = dividerResistor;
        // rb/(RA + rb) = N/G; for example, G = 2 and N = 1 give rb = 4700, which halves the input.
        v.rb = dividerResistor * N / (G - N);
    } else if (G < N) {
        v.notchForm = NotchForm::Amplifier;
        v.RA = dividerResistor;
        // The amplifier gain 1 + RA/rb = N/G brings G up to N; for example, G = 1 and N = 2 give
        // rb = 4700.
        v.rb = dividerResistor * G / (N - G);
    } else {
        v.notchForm = NotchForm::Direct;
    }
}

// The bridged RC network of the notch section with input node A; returns its output node.
int notchNetwork(const MfbValues& v, int A, std::vector<Element>& out) {
    const auto& R = v.R;
    const auto& C = v.C;
    // b is 1 when R7 is absent and d is 1 when R6 is absent. Each missing series resistor merges
    // two nodes, so the later nodes shift down and the output lands at A + 6 − b − d.
    const int b = R[6] == 0 ? 1 : 0;
    const int d = R[5] == 0 ? 1 : 0;
    const int output = A + 6 - b - d;
    out.push_back(resistor(A, A + 1, R[0]));
    out.push_back(resistor(A + 1, A + 3, R[1]));
    out.push_back(resistor(A + 2, groundNode, R[2]));
    if (R[6] > 0) out.push_back(resistor(A + 3, A + 4, R[6]));
    // In the amplifier form (b = 1), R4 loads the non-inverting input A+3, R5 grounds the
    // inverting input A+4, and R6 feeds back from output A+5. In the divider form, R7 and R4
    // divide into A+4, and the amplifier follows its own output.
    out.push_back(resistor(A + 4 - b, groundNode, R[3]));
    if (v.k1 > 1) out.push_back(resistor(A + 5 - b, groundNode, R[4]));
    if (R[5] > 0) out.push_back(resistor(A + 5 - b, A + 6 - b, R[5]));
    out.push_back(capacitor(A, A + 2, C[2]));
    out.push_back(capacitor(A + 2, A + 3, C[3]));
    out.push_back(capacitor(A + 3, groundNode, C[1]));
    out.push_back(capacitor(A + 1, output, C[0]));
    out.push_back(opAmp({A + 4 - b, A + 5 - b, output}));
    return output;
}

}  // namespace

MfbValues mfbValues(const StageInput& input) {
    MfbValues v;
    v.kind = classifyStage(input.polynomial);
    switch (v.kind) {
        case StageKind::SecondOrderLowpass:
            secondOrderLowpass(input, v);
            break;
        case StageKind::FirstOrderLowpass:
            firstOrderLowpass(input, v);
            break;
        case StageKind::Bandpass:
            bandpass(input, v);
            break;
        case StageKind::FirstOrderHighpass:
            firstOrderHighpass(input, v);
            break;
        case StageKind::SecondOrderHighpass:
            secondOrderHighpass(input, v);
            break;
        case StageKind::Notch:
            notch(input, v);
            break;
        case StageKind::Other:
        case StageKind::ThirdOrder:
        case StageKind::FirstOrderRealZero:
            break;
    }
    return v;
}

MfbNetwork mfbNetwork(const MfbValues& v, int n) {
    MfbNetwork net;
    auto& r = net.elements;
    const auto& R = v.R;
    const auto& C = v.C;
    switch (v.kind) {
        case StageKind::SecondOrderLowpass:
            r = {resistor(n, n + 1, R[0]),      resistor(n + 1, n + 3, R[1]),
                 resistor(n + 1, n + 2, R[2]),  capacitor(n + 1, groundNode, C[0]),
                 capacitor(n + 2, n + 3, C[1]), opAmp({groundNode, n + 2, n + 3})};
            net.outputNode = n + 3;
            break;
        case StageKind::FirstOrderLowpass:
            r = {resistor(n, n + 1, R[0]), resistor(n + 1, n + 2, R[1]),
                 capacitor(n + 1, n + 2, C[0]), opAmp({groundNode, n + 1, n + 2})};
            net.outputNode = n + 2;
            break;
        case StageKind::Bandpass:
            r = {resistor(n, n + 1, R[0]),      resistor(n + 1, groundNode, R[1]),
                 resistor(n + 2, n + 3, R[2]),  capacitor(n + 1, n + 2, C[1]),
                 capacitor(n + 1, n + 3, C[0]), opAmp({groundNode, n + 2, n + 3})};
            net.outputNode = n + 3;
            break;
        case StageKind::FirstOrderHighpass:
            r = {resistor(n + 1, n + 2, R[0]), resistor(n + 2, n + 3, R[1]),
                 capacitor(n, n + 1, C[0]), opAmp({groundNode, n + 2, n + 3})};
            net.outputNode = n + 3;
            break;
        case StageKind::SecondOrderHighpass:
            r = {capacitor(n, n + 1, C[0]),     capacitor(n + 1, n + 3, C[1]),
                 capacitor(n + 1, n + 2, C[2]), resistor(n + 1, groundNode, R[0]),
                 resistor(n + 2, n + 3, R[1]),  opAmp({groundNode, n + 2, n + 3})};
            net.outputNode = n + 3;
            break;
        case StageKind::Notch:
            switch (v.notchForm) {
                // In the divider form, RA and rb scale the input by N/G, and a follower at n+2
                // drives the bridge, whose nodes start at n+2.
                case NotchForm::Divider:
                    r = {resistor(n, n + 1, v.RA), resistor(n + 1, groundNode, v.rb),
                         opAmp({n + 1, n + 2, n + 2})};
                    net.outputNode = notchNetwork(v, n + 2, r);
                    break;
                case NotchForm::Amplifier: {
                    const int out = notchNetwork(v, n, r);  // n + 6 − b − d
                    // A non-inverting amplifier after the bridge: rb grounds its inverting input
                    // out+1 and RA feeds back from out+2, a gain of 1 + RA/rb.
                    r.push_back(resistor(out + 1, out + 2, v.RA));
                    r.push_back(resistor(out + 1, groundNode, v.rb));
                    r.push_back(opAmp({out, out + 1, out + 2}));
                    net.outputNode = out + 2;
                    break;
                }
                case NotchForm::Direct:
                    net.outputNode = notchNetwork(v, n, r);
                    break;
            }
            break;
        case StageKind::Other:
        case StageKind::ThirdOrder:
        case StageKind::FirstOrderRealZero:
            net.outputNode = n;
            break;
    }
    return net;
}

std::vector<std::string> mfbComponentLines(const MfbValues& v) {
    const auto& R = v.R;
    const auto& C = v.C;
    switch (v.kind) {
        case StageKind::SecondOrderLowpass:
            return {ohms(" R1=", R[0]), ohms(" R2=", R[1]), ohms(" R3=", R[2]),
                    microfarads(" C1=", C[0]), microfarads(" C2=", C[1])};
        case StageKind::FirstOrderLowpass:
            return {ohms(" R1= ", R[0]), ohms(" R2= ", R[1]), microfarads(" C= ", C[0])};
        case StageKind::Bandpass:
            return {ohms(" R1= ", R[0]), ohms(" R2= ", R[1]), ohms(" R3= ", R[2]),
                    microfarads(" C1= ", C[0]), microfarads(" C2= ", C[1])};
        case StageKind::FirstOrderHighpass:
            return {microfarads(" C1= ", C[0]), ohms(" R1= ", R[0]), ohms(" R2= ", R[1])};
        case StageKind::SecondOrderHighpass:
            return {ohms(" R1= ", R[0]), ohms(" R2= ", R[1]), microfarads(" C1= ", C[0]),
                    microfarads(" C2= ", C[1]), microfarads(" C3= ", C[2])};
        case StageKind::Notch: {
            const bool direct = v.notchForm == NotchForm::Direct;
            return {
                threeColumns(ohms(" R1= ", R[0]), ohms("R2= ", R[1]), ohms("R3= ", R[2])),
                threeColumns(ohms(" R4= ", R[3]), v.k1 <= 1 ? "R5= INFINITY" : ohms("R5= ", R[4]),
                             ohms("R6= ", R[5])),
                threeColumns(ohms(" R7= ", R[6]), microfarads("C1= ", C[0]),
                             microfarads("C2= ", C[1])),
                threeColumns(microfarads(" C3= ", C[2]), microfarads("C4= ", C[3]),
                             direct ? "RA= 0 ohms" : "RA= 4700 ohms"),
                direct ? " RB= INFINITY" : ohms(" RB= ", v.rb)};
        }
        case StageKind::Other:
        case StageKind::ThirdOrder:
        case StageKind::FirstOrderRealZero:
            break;
    }
    return {};
}

StageCircuit MultipleFeedbackStages::design(const StageInput& input) const {
    const MfbValues values = mfbValues(input);
    auto network = mfbNetwork(values, input.firstNode);
    StageCircuit circuit;
    circuit.kind = values.kind;
    // The notch form's enum value (0 divider, 1 amplifier, 2 direct) picks the schematic variant;
    // every other kind is variant 0.
    circuit.variant = values.kind == StageKind::Notch ? static_cast<int>(values.notchForm) : 0;
    circuit.componentLines = mfbComponentLines(values);
    circuit.elements = std::move(network.elements);
    circuit.outputNode = network.outputNode;
    // The held resistors are the seven R entries; the report adds RA and rb, which stay 0 outside
    // a divider or amplifier notch.
    circuit.heldResistors.assign(values.R.begin(), values.R.end());
    circuit.reportResistors = circuit.heldResistors;
    circuit.reportResistors.push_back(values.RA);
    circuit.reportResistors.push_back(values.rb);
    return circuit;
}

}  // namespace quarnel::core::synthesis::active
