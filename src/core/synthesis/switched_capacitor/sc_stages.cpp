/*
 * Turns a bilinear design with roots in x = Z^(-1) into switched-capacitor stages. scDesignFrom
 * prepares the design and its θ grid; formScStage pairs roots into stage polynomials by advancing
 * a shared PairingCursor; addScStageGain folds each stage into the running squared-magnitude
 * response and returns its gain. designScStage then turns a polynomial and gain into capacitor
 * values, printed lines and a node-numbered element list. Stages must be formed and gained in
 * cursor order, since each gain normalises the cascade up to that stage, and each stage's netlist
 * starts at the previous stage's output node.
 */
#include "core/synthesis/switched_capacitor/sc_stages.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/common/number_text.h"
#include "core/common/pi.h"
#include "core/common/text_columns.h"

namespace quarnel::core::synthesis::sc {

using active::entry;

namespace {

constexpr double onePicofarad = 1e-12;
constexpr double picofaradsPerFarad = 1e12;
// A numerator that vanishes on a grid point still counts, so that the cascade's running
// product never turns into 0/0 at a later stage.
constexpr double vanishingNumerator = 9.999999e-21;
// Coefficients below this are rounding residue of a zero that cancels exactly.
constexpr double negligibleCoefficient = 0.00001;

bool isReal(std::complex<double> root) {
    return root.imag() == 0;
}

}  // namespace

// Only an odd count is touched. Each inner pass swaps every real zero one place forward past its
// predecessor. Example: {c, c*, r}, pass m=3 gives {c, r, c*} and pass m=2 gives {r, c, c*}.
void reorderOddZeros(std::vector<std::complex<double>>& zeros) {
    const int nz = static_cast<int>(zeros.size());
    if (nz % 2 == 0) return;
    for (int m = nz; m >= 2; --m)
        for (int i = 2; i <= m; ++i)
            if (isReal(zeros[static_cast<std::size_t>(i - 1)]))
                std::swap(zeros[static_cast<std::size_t>(i - 2)],
                          zeros[static_cast<std::size_t>(i - 1)]);
}

double scEdgeAngle(const design::Design& file) {
    // For single-edge bands fh is ignored even when set, so the edge falls back to |lowpassF1|.
    const double fh = hasTwoEdges(file.band) ? file.fh : 0.0;
    const double edge = fh != 0 ? fh : std::abs(file.lowpassF1);
    // A zero sampling frequency gives 0 rather than a division by it.
    return file.fs != 0 ? twoPiTen * edge / file.fs : 0.0;
}

double scEdgeFrequency(const design::Design& file) {
    // Uses the same twoPiTen constant as scEdgeAngle, so it gives back the edge chosen there, or 0
    // when fs is 0.
    return scEdgeAngle(file) * file.fs / twoPiTen;
}

ScDesign scDesignFrom(const design::Design& file) {
    ScDesign design;
    design.file = file;
    // Clearing fh in the stored copy keeps anything that later reads design.file from seeing an
    // upper edge for single-edge bands.
    if (!hasTwoEdges(file.band)) design.file.fh = 0;
    reorderOddZeros(design.file.zeros);
    design.theta = scEdgeAngle(file);
    design.fe = scEdgeFrequency(file);
    // Points 0..100 step by θ/50 from 1e-5, so point 100 sits at 1e-5 + 2θ and the first point
    // stays just off ω = 0.
    for (int i = 0; i < scGridPoints - 1; ++i)
        design.W[static_cast<std::size_t>(i)] = 0.00001 + i * design.theta / 50;
    // The last point is set apart from the evenly spaced ones, so the gain normalisation also sees
    // the response there.
    design.W[scGridPoints - 1] = piTen;
    return design;
}

// Both real means first order and the cursor moves by one; otherwise two poles and two zeros are
// multiplied out. For a conjugate pair a ± jb this gives n1 = −2a and N0 = a² + b².
StagePolynomial formScStage(const design::Design& design, PairingCursor& cursor) {
    StagePolynomial p;
    const auto pole = entry(design.poles, cursor.IT);
    const auto zero = entry(design.zeros, cursor.IG);
    // A real pole with a complex zero, or the reverse, still takes two of each.
    if (isReal(pole) && isReal(zero)) {
        p.n1 = 1;
        p.N0 = -zero.real();
        p.D1 = 1;
        p.D0 = -pole.real();
        cursor.IT += 1;
        cursor.IG += 1;
        return p;
    }
    const auto pole2 = entry(design.poles, cursor.IT + 1);
    const auto zero2 = entry(design.zeros, cursor.IG + 1);
    p.N2 = 1;
    p.n1 = -(zero.real() + zero2.real());
    p.N0 = zero.real() * zero2.real() - zero.imag() * zero2.imag();
    p.D2 = 1;
    p.D1 = -(pole.real() + pole2.real());
    p.D0 = pole.real() * pole2.real() - pole.imag() * pole2.imag();
    cursor.IT += 2;
    cursor.IG += 2;
    return p;
}

bool allPolesUsed(const design::Design& design, const PairingCursor& cursor) {
    // Stages keep forming until IT exceeds the order, not merely when it reaches it.
    return cursor.IT > design.order();
}

int scStageCount(const design::Design& design) {
    // A fresh cursor with the polynomials discarded, so the count matches a later walk with
    // formScStage from a default cursor.
    PairingCursor cursor;
    int count = 0;
    while (!allPolesUsed(design, cursor)) {
        formScStage(design, cursor);
        ++count;
    }
    return count;
}

// Evaluates N and D at x = e^{-jω}: x^k = cos kω − j sin kω, so real parts sum cosines and
// imaginary parts sum sines (their sign squares away). Example: n1 = 1, N0 = 1, ω = 0 gives nr = 2
// and num = 4.
double scStageMagnitudeSquared(const StagePolynomial& p, double omega) {
    const double c1 = std::cos(omega), c2 = std::cos(2 * omega);
    const double s1 = std::sin(omega), s2 = std::sin(2 * omega);
    const double nr = p.N0 + p.n1 * c1 + p.N2 * c2, ni = p.n1 * s1 + p.N2 * s2;
    const double dr = p.D0 + p.D1 * c1 + p.D2 * c2, di = p.D1 * s1 + p.D2 * s2;
    double num = nr * nr + ni * ni;
    if (num == 0) num = vanishingNumerator;
    return num / (dr * dr + di * di);
}

// Multiplies each grid point's running product by the stage's squared magnitude, then rescales so
// the peak is 1. Example: a peak of 4 gives g = 0.5, and every M is quartered by g².
double addScStageGain(ScResponse& response, const ScDesign& design, const StagePolynomial& p) {
    for (std::size_t i = 0; i < response.M.size(); ++i)
        response.M[i] *= scStageMagnitudeSquared(p, design.W[i]);
    const double largest = *std::max_element(response.M.begin(), response.M.end());
    double g = 1;
    // An all-zero or non-finite peak skips the rescaling and keeps g = 1.
    if (largest > 0 && std::isfinite(largest)) {
        g = 1 / std::sqrt(largest);
        for (auto& m : response.M)
            m *= g * g;
    }
    // N2 = 0 marks a first-order stage.
    return p.N2 == 0 ? -g : g;
}

// Divides through by D0 and derives the coefficients in order: k5 (also k4) and k6 from the
// denominator, k3 from N0, then k2 and k1 from k3 and k5. h carries g with N0's sign, so k3 =
// |N0|·g/D0.
BiquadCoefficients biquadCoefficients(const StagePolynomial& p, double g) {
    BiquadCoefficients k;
    const double h = p.N0 < 0 ? -g : g;
    k.k3 = p.N0 * h / p.D0;
    k.k5 = std::sqrt(p.D1 / p.D0 + 1 + 1 / p.D0);
    k.k4 = k.k5;
    k.k6 = (1 - 1 / p.D0) / k.k5;
    k.k2 = (k.k3 - p.N2 * h / p.D0) / k.k5;
    if (std::abs(k.k2) < negligibleCoefficient) k.k2 = 0;
    // Computed after k2 is snapped to 0, so it uses the snapped value.
    k.k1 = (2 * k.k3 + p.n1 * h / p.D0 - k.k5 * k.k2) / k.k5;
    if (std::abs(k.k1) < negligibleCoefficient) k.k1 = 0;
    // Equal outer coefficients put the zeros at x = −1 (lowpass): no C3.
    if (static_cast<float>(p.N2) == static_cast<float>(p.N0)) k.k2 = 0;
    return k;
}

BiquadCapacitors scaleBiquad(const BiquadCoefficients& k) {
    BiquadCapacitors b;
    b.k1 = k.k1, b.k2 = k.k2, b.k3 = k.k3, b.k4 = k.k4, b.k5 = k.k5, b.k6 = k.k6;
    auto& C = b.C;  // C[0] is C1
    // A zero capacitor counts as ratio 1, so an absent capacitor cannot make the scale factor
    // infinite.
    const auto ratioOrOne = [](double c, double ref) { return c == 0 ? 1.0 : c / ref; };
    // Group A: the second integrator's C2 with C5 and C7.
    C[1] = onePicofarad;
    C[4] = k.k5 * C[1];
    C[6] = k.k3 * C[1];
    // Example: k5 = 0.5, k3 = 2 gives ratios 0.5 and 2, so f = 2 and C2 = 2 pF, C5 = 1 pF, C7 = 4
    // pF.
    double f = 1 / std::min(ratioOrOne(C[6], C[1]), ratioOrOne(C[4], C[1]));
    if (f < 1) f = 1;
    for (int i : {1, 4, 6})
        C[static_cast<std::size_t>(i)] *= f;
    // Group B: the first integrator's C1 with C4, C8, C3 and C6.
    C[0] = onePicofarad;
    C[3] = k.k4 * C[0];
    C[7] = k.k1 * C[0];
    C[2] = k.k2 * C[0];
    C[5] = k.k6 * C[0];
    // m is the smallest absolute ratio among C4, C8, C3 and C6. Example: k4 = 2, k1 = 4, k2 = 0.5,
    // k6 = 3 gives m = 0.5, so C1 = 2 pF, C4 = 4 pF, C8 = 8 pF, C3 = 1 pF and C6 = 6 pF; unlike
    // group A this also shrinks the group when every ratio exceeds 1.
    double m = 0;
    bool first = true;
    for (int i : {3, 7, 2, 5}) {
        const double r = std::abs(ratioOrOne(C[static_cast<std::size_t>(i)], C[0]));
        if (first || r < m) m = r;
        first = false;
    }
    for (int i : {0, 3, 7, 2, 5})
        C[static_cast<std::size_t>(i)] /= m;
    return b;
}

// Example: pole x = 2 (D0 = −2), n1 = 1, N0 = 1, g = 0.5 gives C4 = 1 pF and C3 = −0.5 pF, flipped
// to 0.5 pF with g = −0.5. C1 = −1 pF is flipped and marked swapped, and scaling by 1/0.5 gives 2,
// 2, 1, 2 pF.
FirstOrderCapacitors firstOrderCapacitors(const StagePolynomial& p, double g) {
    FirstOrderCapacitors f;
    auto& C = f.C;  // C[0] is C1
    C[1] = onePicofarad;
    C[3] = -C[1] / (1 + p.D0);
    f.g = g;
    C[2] = -f.g * p.n1 * C[3];
    if (C[2] < 0) {
        f.g = -f.g;
        C[2] = -C[2];
    }
    C[0] = -(p.N0 / p.n1 + 1) * C[2];
    if (C[0] < 0) {
        C[0] = -C[0];
        f.swapped = true;
    }
    // C1 = 0 exactly when N0 = −n1, so n1·x + N0 = n1(x − 1).
    f.highpassType = C[0] == 0;
    // x starts at 1, so only a non-zero ratio below 1 changes the scale, and zero capacitors are
    // skipped so they cannot set it.
    double x = 1;
    for (int i : {3, 2, 0}) {
        const double c = C[static_cast<std::size_t>(i)];
        if (c != 0 && c / C[1] < x) x = c / C[1];
    }
    for (auto& c : C)
        c *= 1 / x;
    return f;
}

namespace {

std::string pf(double farads) {
    return singleText(farads * picofaradsPerFarad);
}

// Ground in the node tables below.
constexpr int G = -1;

// Appends the elements of a section whose nodes are given relative to `origin`: node k of
// the table is origin + k, G is ground.
struct SectionBuilder {
    // Elements are appended to this list owned by the caller, so the builder must not outlive it.
    std::vector<Element>& out;
    int origin;

    // Table index G maps to node 0 whatever the origin; other indices are shifted, e.g. origin 10
    // and k = 3 give node 13.
    NetNode node(int k) const { return NetNode(k == G ? 0 : origin + k); }
    void sw(int a, int b, ClockPhase phase) {
        out.push_back(switchElement(node(a), node(b), phase));
    }
    void cap(int a, int b, double farads) {
        // The element stores the value in pF.
        out.push_back(scCapacitor(node(a), node(b), farads * picofaradsPerFarad));
    }
    // An inverting amplifier: V(output) = −A·V(summing).
    void amp(int output, int summing) {
        out.push_back(
            opAmp({NetNode(0), node(summing), node(output), NetNode(0), scAmplifierGain, 1}));
    }
};

constexpr auto CLK = ClockPhase::Clock;
constexpr auto NCLK = ClockPhase::Complement;

// The biquad's table counts from its input node b (k = 0).
void biquadElements(ScStage& stage, const ScStageInput& in) {
    // The extra switch joins source node 1 to node 2, and the table then starts at node 2.
    const bool inputSwitch = (in.stage == 1 && in.order % 2 == 0) || in.baseNode == 0;
    int b = in.baseNode;
    if (inputSwitch) {
        stage.elements.push_back(switchElement(NetNode(1), NetNode(2), NCLK));
        b = 2;
    }
    stage.kind = inputSwitch ? ScStageKind::BiquadWithInputSwitch : ScStageKind::Biquad;
    SectionBuilder s{stage.elements, b};
    s.sw(0, 1, NCLK);
    s.sw(1, G, CLK);
    s.sw(2, G, CLK);
    s.sw(2, 3, NCLK);
    s.sw(4, 5, NCLK);
    s.sw(5, G, CLK);
    s.sw(6, G, NCLK);
    s.sw(6, 7, CLK);
    s.sw(8, 9, NCLK);
    s.sw(8, G, CLK);
    s.sw(9, 10, NCLK);
    const auto& C = stage.biquad.C;
    s.cap(3, 4, C[0]);
    s.cap(7, 9, C[1]);
    s.cap(3, 0, C[2]);
    s.cap(2, 8, C[3]);
    s.cap(5, 6, C[4]);
    s.cap(3, 9, C[5]);
    s.cap(0, 7, C[6]);
    s.cap(1, 2, C[7]);
    s.amp(4, 3);
    s.amp(9, 7);
    // Example: a first stage with the input switch has b = 2 and outputs at node 12; one built on
    // base node 12 outputs at node 22.
    stage.outputNode = b + 10;
}

// First-order sections take their input at node 1 of their table: the source for the first
// stage, the previous stage's output otherwise.
void firstOrderElements(ScStage& stage, const ScStageInput& in) {
    // origin = input − 1 puts table node 1 on the input. Example: base node 12 gives origin 11 and
    // output node 20 for lowpass or 17 for highpass.
    const int input = in.baseNode == 0 ? 1 : in.baseNode;
    SectionBuilder s{stage.elements, input - 1};
    const auto& C = stage.first.C;
    // The highpass-type section has no C1 and uses only C2..C4.
    if (stage.first.highpassType) {
        stage.kind = ScStageKind::FirstOrderHighpass;
        s.sw(1, 2, NCLK);
        s.sw(4, G, CLK);
        s.sw(5, G, CLK);
        s.sw(3, 4, NCLK);
        s.sw(5, 6, NCLK);
        s.cap(2, 3, C[2]);
        s.cap(4, 5, C[1]);
        s.cap(3, 6, C[3]);
        s.amp(6, 3);
        stage.outputNode = s.origin + 6;
        return;
    }
    stage.kind = ScStageKind::FirstOrderLowpass;
    const bool swapped = stage.first.swapped;
    // Only the switches from node 1 to nodes 2 and 3 and node 2's ground switch take these phases;
    // all others are fixed.
    const ClockPhase sample = swapped ? CLK : NCLK;
    const ClockPhase reset = swapped ? NCLK : CLK;
    s.sw(1, 2, sample);
    s.sw(2, G, reset);
    s.sw(4, G, CLK);
    s.sw(1, 3, sample);
    s.sw(4, 5, NCLK);
    s.sw(5, 6, NCLK);
    s.sw(6, G, CLK);
    s.sw(7, G, CLK);
    s.sw(7, 8, NCLK);
    s.sw(8, 9, NCLK);
    s.cap(2, 4, C[0]);
    s.cap(6, 7, C[1]);
    s.cap(3, 5, C[2]);
    s.cap(5, 8, C[3]);
    s.amp(8, 5);
    stage.outputNode = s.origin + 9;
}

std::string capacitorField(const char* name, double farads, const char* unit) {
    return std::string(name) + "= " + pf(farads) + unit;
}

}  // namespace

// Capacitors are computed before the element builders because those read them from stage. A
// non-zero x² coefficient in either polynomial selects a biquad.
ScStage designScStage(const ScStageInput& in) {
    ScStage stage;
    const auto& p = in.polynomial;
    if (p.D2 != 0 || p.N2 != 0) {
        stage.biquad = scaleBiquad(biquadCoefficients(p, in.g));
        const auto& C = stage.biquad.C;
        // Fields are placed at columns 25 and 50, three to a line.
        stage.capacitorLines = {
            atColumn(atColumn(capacitorField(" C2", C[1], "pF"), 25,
                              capacitorField("C5", C[4], "pF")),
                     50, capacitorField("C7", C[6], "pF")),
            atColumn(atColumn(capacitorField(" C1", C[0], "pF"), 25,
                              capacitorField("C4", C[3], "pF")),
                     50, capacitorField("C6", C[5], "pF")),
            atColumn(capacitorField(" C8", C[7], "pF"), 25, capacitorField("C3", C[2], "pF")),
        };
        biquadElements(stage, in);
        return stage;
    }
    // highpassType, set here, decides both the printed lines and the section drawn.
    stage.first = firstOrderCapacitors(p, in.g);
    const auto& C = stage.first.C;
    if (stage.first.highpassType) {
        stage.capacitorLines = {
            capacitorField(" C2", C[1], " pF"),
            atColumn(capacitorField(" C3", C[2], " pF"), 30, capacitorField("C4", C[3], " pF")),
        };
    } else {
        stage.capacitorLines = {
            atColumn(capacitorField(" C1", C[0], " pF"), 25, capacitorField("C2", C[1], " pF")),
            atColumn(capacitorField(" C3", C[2], " pF"), 25, capacitorField("C4", C[3], " pF")),
        };
    }
    firstOrderElements(stage, in);
    return stage;
}

std::string scStageHeading(int stage, int total) {
    return " THE QUADRATIC FUNCTION FOR STAGE " + printedNumber(stage) + "OF" +
           printedNumber(total) + "IS ";
}

// Terms with a zero coefficient are left out together with their joining "+". Only the numerator
// is scaled by g.
std::string scStagePolynomialLine(const StagePolynomial& p, double g) {
    std::string line = " (";
    if (p.N2 != 0) line += printedSingle(p.N2 * g) + "Z^(-2)";
    if (p.N2 != 0 && (p.n1 != 0 || p.N0 != 0)) line += "+";
    if (p.n1 != 0) line += printedSingle(p.n1 * g) + "Z^(-1)";
    if (p.n1 != 0 && p.N0 != 0) line += "+";
    if (p.N0 != 0) line += printedSingle(p.N0 * g);
    line += ") /(";
    if (p.D2 != 0) line += printedSingle(p.D2) + "Z^(-2)+";
    if (p.D1 != 0) line += printedSingle(p.D1) + "Z^(-1)+";
    if (p.D0 != 0) line += printedSingle(p.D0) + ")";
    return line;
}

}  // namespace quarnel::core::synthesis::sc
