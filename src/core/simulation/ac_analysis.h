// The as-built response of a synthesised circuit: its circuit file simulated with a chosen
// op-amp model and, optionally, every component rounded to a standard series, compared with
// the target transfer function of the design.
#pragma once

#include <complex>
#include <optional>
#include <string>
#include <vector>

#include "core/common/codes.h"
#include "core/design/design.h"
#include "core/simulation/ngspice_session.h"
#include "core/simulation/spice_deck.h"
#include "core/synthesis/standard_values.h"
#include "core/workfiles/tfl_file.h"

namespace quarnel::core::simulation {

// ---- The target ----

// The transfer function a circuit is meant to realise: H(jω) = gain·Π(jx − zᵢ)/Π(jx − pᵢ),
// x = ω/denorm (zeros and poles normalised to denorm, rad/s), with the band and its edges (Hz).
struct Target {
    Kind kind = Kind::Active;
    Band band = Band::Lowpass;
    std::vector<std::complex<double>> zeros, poles;
    double gain = 1;
    double denorm = 1;
    double fl = 0, fh = 0;
};

Target targetOf(const design::Design& design);

// The target of a transfer-function file in pole-zero form; `kind` and `band` come from the
// circuit it is compared with. nullopt for a digital or coefficient-only file.
std::optional<Target> targetOf(const workfiles::TransferFunctionFile& file, Kind kind, Band band);

std::complex<double> targetResponse(const Target& target, double hz);

// The kind and band a circuit file's title names ("* PASSIVE  BANDPASS ..."), active lowpass
// when it names neither.
std::pair<Kind, Band> kindAndBandOfTitle(const std::string& title);

// ---- What is built ----

// How the amplifiers (the "E" cards of the circuit file) are modelled.
//   Ideal: the card as written (a voltage amplifier of the file's gain).
//   SinglePole: the file's gain A0 with one pole, A(s) = A0/(1 + s·A0/(2π·GBW)).
//   Macro: the single-pole amplifier driving its output through `outputOhms`.
struct OpAmpModel {
    enum class Kind { Ideal, SinglePole, Macro };
    Kind kind = Kind::Ideal;
    double gbwHz = 1e6;
    double outputOhms = 100;
};

// Reads "ideal", "gbw=1e6" or "gbw=1e6,rout=75" (SPICE scale suffixes allowed). nullopt and
// `error` for anything else or a GBW / resistance that is not positive.
std::optional<OpAmpModel> parseOpAmpModel(const std::string& text, std::string& error);
std::string opAmpModelText(const OpAmpModel& model);

// The standard series components are rounded to: resistors E96, E24 or E12; capacitors and
// inductors E24 or E12 (E96 resistors come with E24 capacitors and inductors).
struct StandardSeries {
    synthesis::Series resistors = synthesis::Series::E24;
    synthesis::Series reactive = synthesis::Series::E24;
};
// "E96", "E24", "E12" (any case).
std::optional<StandardSeries> parseStandardSeries(const std::string& text);
std::string standardSeriesText(const StandardSeries& series);

struct BuildOptions {
    OpAmpModel opAmp;
    std::optional<StandardSeries> standard;
};

// The card names of the parts the op-amp models add for amplifier card `amplifierName`: the
// compensation capacitor whose value sets the GBW, C = 1/(2π·GBW).
std::string compensationCapacitorName(const std::string& amplifierName);

// The circuit with the options applied: R, C, L values rounded to their series, every "E"
// card replaced by the model's cards (Ideal keeps it).
SpiceDeck builtDeck(const SpiceDeck& deck, const BuildOptions& options);

// ---- Simulating and comparing ----

// The node a circuit file prints, else the highest numbered node of its cards.
std::string outputNodeOf(const SpiceDeck& deck);

// The sweep of the file's .AC card, else 1000 linear points from F/50 to 2F with F the
// target's upper band edge.
AcSweep sweepOf(const SpiceDeck& deck, const Target& target);

// Simulates the deck as it is (loads it into a session and runs the sweep).
AcOutcome simulateDeck(const SpiceDeck& deck, const AcSweep& sweep);

struct Comparison {
    std::vector<double> frequencies;  // Hz
    std::vector<double> targetDb;     // 20·log10|H| of the target
    std::vector<double> builtDb;      // of the simulated circuit, less `levelDb`
    std::vector<double> builtPhaseDeg;
    double levelDb = 0;         // flat level taken out of the built response (terminations)
    double worstDb = 0;         // largest |builtDb − targetDb| within `rangeDb` of the peak
    double worstAtHz = 0;
};

// The range below the target's peak over which deviations are counted: far below it the
// target is a number of no consequence and the simulator's resolution rules.
inline constexpr double comparisonRangeDb = 60;

// The flat level of a circuit relative to its target: 0 dB for active circuits (the design's
// gain is built in), and for passive ladders the level of the simulated response at the
// target's peak (the loss of the terminations, which the normalised target leaves out).
double flatLevelDb(const Target& target, const AcResponse& nominal);

Comparison compare(const Target& target, const AcResponse& built, double levelDb);

}  // namespace quarnel::core::simulation
