#include "core/synthesis/active/vcvs_stages.h"

#include <cmath>

#include "core/common/number_text.h"
#include "core/common/text_columns.h"
#include "core/synthesis/active/mfb_stages.h"
#include "core/synthesis/standard_values.h"

namespace quarnel::core::synthesis::active {
namespace {

constexpr double gainResistor = 10000;           // R3 of the amplifier k = 1 + R4/R3
constexpr double highpassCapacitor = 0.00001;    // F at 1 rad/s before de-normalising
constexpr double smallestResistor = 1000;        // lowpass and bandpass resistors stay above
constexpr int scalingLimit = 60;                 // decades a resistor pair may be moved
constexpr int ladderLimit = 200;                 // ladder steps (Q of about 10^30)

std::string ohms(const std::string& label, double value) {
    return label + printedSingle(value) + " ohms";
}
std::string microfarads(const std::string& label, double farads) {
    return label + printedSingle(farads * 1000000) + " uf";
}

// A gain within 0.001 of 1 is taken as exactly 1, so the amplifier becomes a follower.
double snappedToUnity(double gain) {
    return std::fabs(gain - 1) < 0.001 ? 1 : gain;
}

// Moves the resistors up and the capacitors down by decades until every resistor is at least
// 1 kOhm (the network's transfer function depends only on the products R·C).
template <std::size_t NR, std::size_t NC>
void scaleToKiloOhms(std::array<double, NR>& R, std::size_t count, std::array<double, NC>& C) {
    const auto tooSmall = [&] {
        for (std::size_t i = 0; i < count; ++i)
            if (std::fabs(R[i]) < smallestResistor && std::isfinite(R[i]) && R[i] != 0)
                return true;
        return false;
    };
    for (int step = 0; step < scalingLimit && tooSmall(); ++step) {
        for (std::size_t i = 0; i < count; ++i)
            R[i] *= 10;
        for (auto& c : C)
            c /= 10;
    }
}

void secondOrderLowpass(const StageInput& in, VcvsValues& v) {
    const auto& p = in.polynomial;
    const double denorm = in.design.file.denorm;
    const double Q = std::sqrt(p.D0) / p.D1;
    v.H0 = snappedToUnity(in.g * p.N0 / p.D0);
    v.k = v.H0 < 1 ? 1 : v.H0;
    const double k = v.k;
    // C1/C2 must reach 4Q²/(1 + 4Q²(k − 1)) for the resistors to be real.
    double c1 = 1;
    const double c2 = 1;
    const double needed = 4 * Q * Q * c2 / (1 + 4 * Q * Q * (k - 1));
    for (int step = 0; step < ladderLimit && c1 < needed; ++step)
        c1 = nextLadderCapacitor(c1);
    // R1 from the quadratic of the s coefficient; R2 from ω0² = 1/(R1R2C1C2).
    const double sign = c1 + c1 * c1 * (1 - k) < 0 ? -1 : 1;
    const double A = p.D1 * c1 * c2;
    const double t =
        (A + sign * std::sqrt(A * A - 4 * p.D0 * c1 * c2 * c2 * (c1 * (1 - k) + c2))) / 2;
    double conductance = (c1 * c1 * (1 - k) + c1) * c2 * p.D0 / t;
    if (conductance == 0) conductance = p.D1 * c1;
    const double R1 = 1 / conductance;
    const double R2 = 1 / (c1 * R1 * p.D0);
    v.R[0] = R1 / denorm;
    v.R[1] = R2 / denorm;
    v.C = {c1, c2, 0};
    scaleToKiloOhms(v.R, 2, v.C);
    v.C[2] = 0;
    if (k != 1) {
        v.R[2] = gainResistor;
        v.R[3] = (k - 1) * gainResistor;
    }
    v.divider = v.H0 < 1;
    if (v.divider) {
        // R1 ∥ R5 keeps the computed source resistance; R5/(R1 + R5) = H0.
        v.R[4] = v.R[0] / (1 - v.H0);
        v.R[0] = v.R[0] / v.H0;
    }
}

void bandpass(const StageInput& in, VcvsValues& v) {
    const auto& p = in.polynomial;
    const double denorm = in.design.file.denorm;
    const double K = p.n1 * in.g;
    v.H0 = K / p.D1;
    // With C1 = C2 = 1 and R3 = 1: 1/R1 + 1/R2 = ω0², and the centre gain fixes 1/R2.
    const double conductance = p.D0 * (2 - p.D1 + p.D0) / (2 + p.D0 + K - p.D1);
    v.R[2] = 1 / denorm;
    v.R[1] = 1 / conductance / denorm;
    v.R[0] = 1 / (p.D0 - conductance) / denorm;
    v.C = {1, 1, 0};
    scaleToKiloOhms(v.R, 3, v.C);
    v.C[2] = 0;
    v.k = K * denorm * v.C[0] * v.R[0];
    // A gain that rounding alone keeps from 1 is a follower, not a sub-milliohm R5.
    if (std::fabs(v.k - 1) < 1e-9) v.k = 1;
    v.R[3] = gainResistor;
    v.R[4] = (v.k - 1) * gainResistor;
}

void secondOrderHighpass(const StageInput& in, VcvsValues& v) {
    const auto& p = in.polynomial;
    const double denorm = in.design.file.denorm;
    const double w0 = std::sqrt(p.D0);
    const double Q = std::sqrt(p.D0) / p.D1;
    v.H0 = snappedToUnity(in.g * p.N2);
    v.k = v.H0 < 1 ? 1 : v.H0;
    // Equal capacitors C: with r the root of r² − 2r/Q − 8(k − 1) = 0, R1 = r/(4ω0C) and
    // R2 = 4/(rω0C) give ω0² = 1/(R1R2C²) and ω0/Q = 2/(R2C) + (1 − k)/(R1C).
    double c1 = highpassCapacitor;
    const double c2 = highpassCapacitor;
    const double alpha = 1 / Q;
    const double r = alpha + std::sqrt(alpha * alpha + 8 * (v.k - 1));
    double R1 = r / (4 * w0 * c1);
    double R2 = 4 / (r * c1 * w0);
    double c3 = 0;
    v.divider = v.H0 < 1;
    if (v.divider) {
        // C1 + C3 keeps the computed series capacitor; C1/(C1 + C3) = H0.
        c3 = (1 - v.H0) * c1;
        c1 = v.H0 * c1;
    }
    // The series capacitor takes a standard value (its magnitude: a negative stage gain makes
    // only C1 negative); the others follow it, the resistors move the other way.
    v.fact = standardCapacitorFactor(std::fabs(c1) / denorm, in.heldResistors);
    v.C = {v.fact * c1 / denorm, v.fact * c2 / denorm, v.fact * c3 / denorm};
    v.R[0] = R1 / v.fact;
    v.R[1] = R2 / v.fact;
    if (v.k != 1) {
        v.R[2] = gainResistor;
        v.R[3] = (v.k - 1) * gainResistor;
    }
}

// The non-inverting amplifier of the lowpass and highpass: in+ at `plus`, in− at `minus`, R4
// from in− to the output, R3 from in− to ground, written in the order R4, op-amp, R3; a
// follower (output = in−) when k = 1. Returns the output node.
int amplifier(const VcvsValues& v, int plus, int minus, std::vector<Element>& out) {
    const double R3 = v.R[2], R4 = v.R[3];
    const int output = R4 != 0 ? minus + 1 : minus;
    if (R4 != 0) out.push_back(resistor(minus, output, R4));
    out.push_back(opAmp({plus, minus, output}));
    if (R3 != 0) out.push_back(resistor(minus, groundNode, R3));
    return output;
}

}  // namespace

double nextLadderCapacitor(double c) {
    const double e = std::floor(std::log10(c));
    double m = std::pow(10.0, std::log10(c) - e) / 10;  // 0.1 <= m < 1
    const auto near = [&m](double x) { return std::fabs(m - x) < 0.001; };
    // Applied in this order, so 0.68 goes on through 1 to 2.2 of the next decade.
    if (near(0.68)) m = 1;
    if (near(0.47)) m = 0.68;
    if (near(0.33)) m = 0.47;
    if (near(0.22)) m = 0.33;
    if (near(0.1)) m = 0.22;
    if (near(1)) m = 2.2;
    return m * std::pow(10.0, e + 1);
}

VcvsValues vcvsValues(const StageInput& input) {
    VcvsValues v;
    v.kind = classifyStage(input.polynomial);
    switch (v.kind) {
        case StageKind::SecondOrderLowpass:
            secondOrderLowpass(input, v);
            break;
        case StageKind::Bandpass:
            bandpass(input, v);
            break;
        case StageKind::SecondOrderHighpass:
            secondOrderHighpass(input, v);
            break;
        default:
            v.kind = StageKind::Other;
            break;
    }
    return v;
}

VcvsNetwork vcvsNetwork(const VcvsValues& v, int n) {
    VcvsNetwork net;
    auto& r = net.elements;
    const auto& R = v.R;
    const auto& C = v.C;
    switch (v.kind) {
        case StageKind::SecondOrderLowpass: {
            r.push_back(resistor(n, n + 1, R[0]));
            r.push_back(resistor(n + 1, n + 2, R[1]));
            const int out = amplifier(v, n + 2, n + 3, r);
            if (R[4] != 0) r.push_back(resistor(n + 1, groundNode, R[4]));
            r.push_back(capacitor(n + 1, out, C[0]));
            r.push_back(capacitor(n + 2, groundNode, C[1]));
            net.outputNode = out;
            break;
        }
        case StageKind::Bandpass: {
            // R4 to ground and R5 as feedback set k = 1 + R5/R4; R3 is the network's.
            const int out = R[4] != 0 ? n + 4 : n + 3;
            r.push_back(resistor(n, n + 1, R[0]));
            r.push_back(resistor(n + 1, out, R[1]));
            r.push_back(resistor(n + 3, groundNode, R[3]));
            r.push_back(opAmp({n + 2, n + 3, out}));
            r.push_back(resistor(n + 2, groundNode, R[2]));
            if (R[4] != 0) r.push_back(resistor(n + 3, out, R[4]));
            r.push_back(capacitor(n + 1, groundNode, C[0]));
            r.push_back(capacitor(n + 1, n + 2, C[1]));
            net.outputNode = out;
            break;
        }
        case StageKind::SecondOrderHighpass: {
            const int out = R[3] != 0 ? n + 4 : n + 3;
            r.push_back(resistor(n + 1, out, R[0]));
            r.push_back(resistor(n + 2, groundNode, R[1]));
            amplifier(v, n + 2, n + 3, r);  // returns `out`
            if (C[2] != 0) r.push_back(capacitor(n + 1, groundNode, C[2]));
            r.push_back(capacitor(n, n + 1, C[0]));
            r.push_back(capacitor(n + 1, n + 2, C[1]));
            net.outputNode = out;
            break;
        }
        default:
            net.outputNode = n;
            break;
    }
    return net;
}

std::vector<std::string> vcvsComponentLines(const VcvsValues& v) {
    const auto& R = v.R;
    const auto& C = v.C;
    const bool follower = v.k == 1;
    switch (v.kind) {
        case StageKind::SecondOrderLowpass: {
            std::string gains = follower ? atColumn(" R3 = INFINITY ", 35, "R4 = 0 ")
                                         : atColumn(ohms(" R3 =", R[2]), 35, ohms("R4 =", R[3]));
            if (v.divider) gains = atColumn(gains, 57, ohms("R5 =", R[4]));
            return {atColumn(ohms(" R1 =", R[0]), 35, ohms("R2 =", R[1])), gains,
                    microfarads(" C1=", C[0]), microfarads(" C2=", C[1])};
        }
        case StageKind::Bandpass:
            return {ohms(" R1= ", R[0]), atColumn(ohms(" R2= ", R[1]), 35, ohms("R3= ", R[2])),
                    atColumn(ohms(" R4= ", R[3]), 35, ohms("R5= ", R[4])),
                    atColumn(microfarads(" C1= ", C[0]), 35, microfarads("C2= ", C[1]))};
        case StageKind::SecondOrderHighpass: {
            std::string second = microfarads(" C2= ", C[1]);
            if (v.divider) second = atColumn(second, 35, microfarads("C3= ", C[2]));
            return {microfarads(" C1= ", C[0]), second,
                    atColumn(ohms(" R1 = ", R[0]), 35,
                             follower ? "R3 = INFINITY " : "R3 =" + printedSingle(R[2]) + "ohms "),
                    atColumn(ohms(" R2 = ", R[1]), 35,
                             follower ? "R4 = 0 ohms   " : ohms("R4 =", R[3]) + " ")};
        }
        default:
            break;
    }
    return {};
}

StageCircuit VcvsStages::design(const StageInput& input) const {
    StageCircuit circuit;
    circuit.kind = classifyStage(input.polynomial);
    switch (circuit.kind) {
        case StageKind::SecondOrderLowpass:
        case StageKind::Bandpass:
        case StageKind::SecondOrderHighpass: {
            const VcvsValues values = vcvsValues(input);
            auto network = vcvsNetwork(values, input.firstNode);
            circuit.variant =
                static_cast<int>(values.divider ? VcvsForm::Divider : VcvsForm::Direct);
            circuit.componentLines = vcvsComponentLines(values);
            circuit.elements = std::move(network.elements);
            circuit.outputNode = network.outputNode;
            circuit.heldResistors.assign(values.R.begin(), values.R.end());
            circuit.heldResistors.resize(7, 0.0);
            circuit.reportResistors = circuit.heldResistors;
            circuit.reportResistors.push_back(0);  // RA, RB: notch sections only
            circuit.reportResistors.push_back(0);
            return circuit;
        }
        default:
            // First-order stages and notch sections are the multiple-feedback circuits.
            return MultipleFeedbackStages{}.design(input);
    }
}

}  // namespace quarnel::core::synthesis::active
