// A switched-capacitor circuit simulator: reads a netlist in the language DEFAULT.SW is
// written in (synthesis/switched_capacitor/sc_netlist.h) and computes its sinusoidal
// steady-state response.
//
// Circuit model: a two-phase clock of period T (CLK closed during the first half period,
// #CLK during the second), ideal switches, ideal capacitors (any sign), amplifiers
// "E (out ref plus minus) A" with V(out) − V(ref) = A·(V(plus) − V(minus)) (so
// "E (out 0 0 in) A" gives V(out) = −A·V(in)), and one voltage source "V1 (plus minus)".
//
// Analysis (the charge-conservation method of z-domain switched-capacitor analysis, e.g.
// Y. Tsividis, "Principles of operation and analysis of switched-capacitor circuits",
// Proc. IEEE 71, 1983): in each phase the closed switches join nodes into groups; each group
// either is held by a source (ground, V1, an amplifier output) or keeps the charge its
// capacitor plates carried at the end of the previous phase. One equation per group and
// phase gives (A0 + z^(-1)·A1)·v = b, where z^(-1) links the CLK phase to the #CLK phase of
// the cycle before. A0 is factored once; the memory of the circuit enters only through the
// columns of A1, so the response at z = e^{jωT} follows from a small state matrix reduced to
// Hessenberg form once and solved in O(s²) per frequency.
//
// The source is sampled at the end of each phase; the response is the voltage of the printed
// node at the end of the #CLK phase divided by the source at that instant.
#pragma once

#include <complex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarnel::core::simulation {

enum class ScPhase { Clock = 0, Complement = 1 };

// The size of circuit and sweep the simulator takes. The equations are factored in a time
// that grows with the cube of the node count, and every frequency point costs the square of
// the number of node groups that carry charge; within these limits a netlist simulates in
// about a second.
inline constexpr std::size_t maximumScSwitches = 1000;
inline constexpr std::size_t maximumScNodes = 1000;  // distinct nodes, ground included
inline constexpr int maximumScPoints = 10000;        // frequency points of one sweep
// Points times the square of the charge-carrying groups, the work of one sweep.
inline constexpr double maximumScSweepWork = 2E+08;
// The highest frequency of a sweep, Hz.
inline constexpr double highestScFrequency = 1E+12;

struct ScNetlist {
    struct Switch {
        int a = 0, b = 0;
        ScPhase phase = ScPhase::Clock;
        int line = 0;
    };
    struct Capacitor {
        int a = 0, b = 0;
        double value = 0;  // any unit; only ratios matter
        int line = 0;
    };
    struct Amplifier {
        int out = 0, ref = 0, plus = 0, minus = 0;
        double gain = 0;
        int line = 0;
    };
    struct Source {
        std::string name;
        int plus = 0, minus = 0;
        int line = 0;
    };
    std::string title;
    double period = 0;  // s
    std::vector<Switch> switches;
    std::vector<Capacitor> capacitors;
    std::vector<Amplifier> amplifiers;
    std::optional<Source> source;
    // INFREQ f1 f2 LIN n
    double fStart = 0, fStop = 0;
    int points = 0;
    std::complex<double> ac{1, 0};  // SET V1 AC magnitude phase(degrees)
    int printNode = -1;
    int printLine = 0;
};

// Reads a netlist. A statement ends with ";"; the TITLE line stands alone. Blocks OPTIONS,
// TIMING (PERIOD, CLOCK name 1 (0 1/2)), CIRCUIT (elements S, C, E, V), ANALYZE SSS
// (INFREQ, SET, PRINT), each closed by END. Errors name the file and the line: unknown
// statements and elements, missing nodes or values, a clock that is not two equal halves, a
// switch on a clock that is not defined, a missing period, source, frequency range or print
// node, more switches, nodes or frequency points than the limits above, a frequency above
// highestScFrequency.
struct ScParseResult {
    ScNetlist netlist;
    std::optional<std::string> error;
};
ScParseResult parseScNetlist(std::string_view text, const std::string& fileName);

// The lowest level a response point reports (dB). A switched-capacitor bandpass or highpass
// has an exact transmission zero at 0 Hz, where the level in dB would be minus infinity.
inline constexpr double scLevelFloorDb = -400;

struct ScResponsePoint {
    double frequency = 0;   // Hz
    std::complex<double> h;  // output / source
    double magnitude() const { return std::abs(h); }
    double dB() const;  // never below scLevelFloorDb: an exact 0 reads as the floor
    double phaseDegrees() const;
};

// The circuit's equations, factored once; response() then costs O(s²) per frequency with s
// the number of node groups that carry charge from one cycle to the next.
class ScSystem {
  public:
    // Builds and factors the equations. Errors (as a message naming the line or node): a node
    // that floats in a phase (no capacitor reaches its group), two sources holding one group
    // of nodes, a print node not in the circuit, a singular system.
    static std::optional<std::string> build(const ScNetlist& netlist, ScSystem& system);

    // The response at f Hz; nullopt where the circuit has a pole on the unit circle.
    std::optional<std::complex<double>> response(double frequency) const;
    // The number of node groups that carry charge from one cycle to the next.
    std::size_t stateCount() const { return s_; }

  private:
    double period_ = 0;
    std::complex<double> ac_{1, 0};
    std::size_t s_ = 0;
    std::vector<double> H_;                 // s×s upper Hessenberg form of the state matrix
    std::vector<double> v0_, v1_, r_;       // reduced input (per source phase) and output rows
    double d0_ = 0, d1_ = 0;               // direct terms
};

// The response over the netlist's INFREQ range (or `points` points over it, at least 1).
// Errors besides those of build(): more points than maximumScPoints, a sweep whose work is
// above maximumScSweepWork, a response that is not a finite number, and a printed node the
// source never reaches (a response of exactly 0, whose level in dB is not a number), at any
// point of the sweep.
struct ScSimulation {
    std::vector<ScResponsePoint> points;
    std::optional<std::string> error;
};
ScSimulation simulateScNetlist(const ScNetlist& netlist, std::optional<int> points = {});

// Reads and simulates a netlist text.
ScSimulation simulateScText(std::string_view text, const std::string& fileName,
                            std::optional<int> points = {});

}  // namespace quarnel::core::simulation
