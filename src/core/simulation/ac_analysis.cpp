/*
 * Turns a design or a pole-zero transfer-function file into a Target, evaluates that target on the
 * jω axis, and prepares a circuit file for simulation. builtDeck rounds passive values to a
 * standard series and swaps each amplifier card for the chosen op-amp model. simulateDeck checks
 * the deck, opens a simulator session, loads the deck's lines and runs the AC sweep at the node
 * outputNodeOf picks. compare sets the simulated response beside targetResponse at the same
 * frequencies, after flatLevelDb has taken out the passive terminations' loss, and records the
 * worst deviation within comparisonRangeDb of the target's peak.
 */
#include "core/simulation/simulation_helpers.h"
#include "core/simulation/ac_analysis.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "core/common/number_text.h"
#include "core/common/pi.h"

namespace quarnel::core::simulation {

namespace {

// Fills only letter, name, nodes and value; every other SpiceCard field keeps its default, and the
// name and node list are moved in.
SpiceCard madeCard(char letter, std::string name, std::vector<std::string> nodes, double value) {
    SpiceCard card;
    card.letter = letter;
    card.name = std::move(name);
    card.nodes = std::move(nodes);
    card.value = value;
    return card;
}

}  // namespace

// Copies the design's fields one to one with nothing transformed, so the design's poles and zeros
// are taken as already normalised to its denorm.
Target targetOf(const design::Design& design) {
    Target t;
    t.kind = design.kind;
    t.band = design.band;
    t.zeros = design.zeros;
    t.poles = design.poles;
    t.gain = design.gain;
    t.denorm = design.denorm;
    t.fl = design.fl;
    t.fh = design.fh;
    return t;
}

std::optional<Target> targetOf(const workfiles::TransferFunctionFile& file, Kind kind, Band band) {
    // Either case returns nullopt before any field is read, so poleZero is only dereferenced when
    // present.
    if (file.digital || !file.poleZero) return std::nullopt;
    Target t;
    t.kind = kind;
    t.band = band;
    t.zeros = file.poleZero->zeros;
    t.poles = file.poleZero->poles;
    t.gain = file.gain;
    // omegaN becomes the normalising frequency, so the file's poles and zeros are read as
    // normalised to it.
    t.denorm = file.poleZero->omegaN;
    t.fl = file.poleZero->lowerFrequency;
    t.fh = file.poleZero->upperFrequency;
    return t;
}

std::complex<double> targetResponse(const Target& target, double hz) {
    // s is the normalised frequency jx: for hz = 1000 and denorm = 2π·1000 rad/s, s = j·1.
    const std::complex<double> s(0, 2 * pi * hz / target.denorm);
    // Each (s − z) is multiplied in and each (s − p) divided out in turn; an empty zeros list
    // leaves the all-pole response gain/Π(s − p).
    std::complex<double> h = target.gain;
    for (const auto& z : target.zeros)
        h *= s - z;
    for (const auto& p : target.poles)
        h /= s - p;
    return h;
}

std::pair<Kind, Band> kindAndBandOfTitle(const std::string& title) {
    // The title is matched in upper case, so "passive" or "Bandpass" in any case count.
    const std::string t = upperCase(title);
    const Kind kind = t.find("PASSIVE") != std::string::npos ? Kind::Passive : Kind::Active;
    Band band = Band::Lowpass;
    // The checks run in this order and the last match wins: a title holding both BANDPASS and
    // HIGHPASS is read as highpass.
    if (t.find("BANDPASS") != std::string::npos) band = Band::Bandpass;
    if (t.find("BANDSTOP") != std::string::npos) band = Band::Bandstop;
    if (t.find("HIGHPASS") != std::string::npos) band = Band::Highpass;
    return {kind, band};
}

std::optional<OpAmpModel> parseOpAmpModel(const std::string& text, std::string& error) {
    OpAmpModel model;
    const std::string t = upperCase(text);
    // Only the exact word (any case) gives the default Ideal model; any other text is read as
    // comma-separated key=value parts.
    if (t == "IDEAL") return model;
    model.kind = OpAmpModel::Kind::SinglePole;
    std::size_t start = 0;
    bool haveGbw = false;
    // Each pass takes the text up to the next comma. A trailing comma, as in "gbw=1e6,", leaves an
    // empty last part, which fails below as an unknown key.
    while (start <= t.size()) {
        const auto comma = t.find(',', start);
        const std::string part = t.substr(start, comma == std::string::npos ? std::string::npos
                                                                              : comma - start);
        const auto eq = part.find('=');
        // A part without "=" or with an unreadable number gets 0, which the test below rejects as
        // not positive.
        const double value =
            eq == std::string::npos ? 0.0 : spiceNumber(part.substr(eq + 1)).value_or(0.0);
        const std::string key = part.substr(0, eq);
        // Keys are compared after upper-casing, so "Gbw" and "rout" are accepted; a repeated key
        // overwrites the earlier value.
        if (!std::isfinite(value) || value <= 0 || (key != "GBW" && key != "ROUT")) {
            error = "the op-amp model is ideal, gbw=HZ or gbw=HZ,rout=OHMS (positive numbers), "
                    "not " + text;
            return std::nullopt;
        }
        if (key == "GBW") {
            model.gbwHz = value;
            haveGbw = true;
        } else {
            // Giving rout makes the model the macro-model whatever order the parts come in;
            // "rout=75" alone still fails below for want of a GBW.
            model.outputOhms = value;
            model.kind = OpAmpModel::Kind::Macro;
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (!haveGbw) {
        error = "the op-amp model needs gbw=HZ";
        return std::nullopt;
    }
    return model;
}

std::string opAmpModelText(const OpAmpModel& model) {
    switch (model.kind) {
        case OpAmpModel::Kind::Ideal:
            return "ideal (the circuit file's gain)";
        case OpAmpModel::Kind::SinglePole:
            return "single pole, GBW" + numberText(model.gbwHz) + " Hz";
        case OpAmpModel::Kind::Macro:
            return "single pole, GBW" + numberText(model.gbwHz) + " Hz, output resistance" +
                   numberText(model.outputOhms) + " ohm";
    }
    // Reached only for a kind outside the enum's three values.
    return {};
}

std::optional<StandardSeries> parseStandardSeries(const std::string& text) {
    using synthesis::Series;
    const std::string t = upperCase(text);
    // Matching is exact after upper-casing, so text with surrounding spaces gives nullopt.
    if (t == "E96") return StandardSeries{Series::E96, Series::E24};
    if (t == "E24") return StandardSeries{Series::E24, Series::E24};
    if (t == "E12") return StandardSeries{Series::E12, Series::E12};
    return std::nullopt;
}

std::string standardSeriesText(const StandardSeries& series) {
    const auto name = [](synthesis::Series s) {
        // Any series other than E96 or E24 prints as E12.
        return s == synthesis::Series::E96 ? "E96" : s == synthesis::Series::E24 ? "E24" : "E12";
    };
    return std::string("R ") + name(series.resistors) + ", C and L " + name(series.reactive);
}

std::string compensationCapacitorName(const std::string& amplifierName) {
    // For an amplifier card E1 this gives CE1_GBW; runMonteCarlo finds the compensation capacitor
    // by this same name to vary the GBW, so both sides must build it here.
    return "C" + amplifierName + "_GBW";
}

SpiceDeck builtDeck(const SpiceDeck& deck, const BuildOptions& options) {
    // Keeps every other field of the deck, such as its output node and sweep, and rebuilds only
    // the card list.
    SpiceDeck built = deck;
    built.cards.clear();
    for (const auto& card : deck.cards) {
        SpiceCard c = card;
        if (options.standard && (c.letter == 'R' || c.letter == 'C' || c.letter == 'L')) {
            // Rounding applies to the file's own R, C and L cards only; the parts the model adds
            // below keep their exact values.
            c.value = synthesis::nearestStandardValue(
                c.value, c.letter == 'R' ? options.standard->resistors : options.standard->reactive);
        }
        // With the Ideal model every card, amplifiers included, passes through as written.
        if (c.letter != 'E' || options.opAmp.kind == OpAmpModel::Kind::Ideal) {
            built.cards.push_back(std::move(c));
            continue;
        }
        // A transconductance of 1 S into A0 ohms across 1/(2π·GBW) farads makes the open-loop
        // gain A0/(1 + s·A0·C) with its unity-gain frequency at GBW; a unity buffer (through
        // the output resistance for the macro-model) drives the card's output against its
        // reference, as the original amplifier did.
        const std::string& out = c.nodes[0];
        const std::string& ref = c.nodes[1];
        // The internal and driven node names carry the card's name, so two amplifiers never share
        // them.
        const std::string internal = "qa_" + c.name;
        const std::string driven = "qo_" + c.name;
        const bool macro = options.opAmp.kind == OpAmpModel::Kind::Macro;
        // The G card drives a current of 1 A/V times the input difference (nodes[2] − nodes[3])
        // into the internal node.
        built.cards.push_back(
            madeCard('G', "G" + c.name, {"0", internal, c.nodes[2], c.nodes[3]}, 1));
        // The resistor takes the magnitude of the card's gain, the sign going to the buffer below.
        // For gain −1e5 and GBW 1 MHz: R = 1e5 Ω, C = 1/(2π·1e6) ≈ 159 pF, so the open-loop pole
        // sits at GBW/A0 = 10 Hz.
        built.cards.push_back(madeCard('R', "R" + c.name + "_GBW", {internal, "0"}, std::abs(c.value)));
        built.cards.push_back(madeCard('C', compensationCapacitorName(c.name), {internal, "0"},
                                       1 / (2 * pi * options.opAmp.gbwHz)));
        // The buffer keeps the original card name and has gain ±1: it copies the internal node's
        // voltage to the output, inverted when the file's gain was negative.
        built.cards.push_back(madeCard('E', c.name, {macro ? driven : out, ref, internal, "0"},
                                       c.value < 0 ? -1.0 : 1.0));
        if (macro)
            built.cards.push_back(
                madeCard('R', "R" + c.name + "_OUT", {driven, out}, options.opAmp.outputOhms));
    }
    return built;
}

std::string outputNodeOf(const SpiceDeck& deck) {
    // A deck that names its output node wins; otherwise the nodes are scanned as numbers.
    if (!deck.outputNode.empty()) return deck.outputNode;
    double highest = -1;
    std::string node;
    for (const auto& card : deck.cards)
        for (const auto& n : card.nodes) {
            char* end = nullptr;
            const double v = std::strtod(n.c_str(), &end);
            // Only names that read wholly as a number count: "5" qualifies, "5a" and "out" do not.
            // Strictly greater keeps the first spelling of a tie, "7" before "07". With no numeric
            // node the empty string is returned, which simulateDeck rejects.
            if (end != n.c_str() && *end == '\0' && v > highest) {
                highest = v;
                node = n;
            }
        }
    return node;
}

AcSweep sweepOf(const SpiceDeck& deck, const Target& target) {
    if (deck.sweep) return *deck.sweep;
    // Two-edged bands take fh, the others fl. For f = 1 kHz the sweep runs 1000 linear points from
    // 20 Hz to 2000 Hz, ends truncated to whole hertz; an edge below 50 Hz starts it at 0 Hz.
    const double f = hasTwoEdges(target.band) ? target.fh : target.fl;
    return {AcSweep::Spacing::Linear, 1000, std::trunc(f / 50), std::trunc(2 * f)};
}

AcOutcome simulateDeck(const SpiceDeck& deck, const AcSweep& sweep) {
    // Each check runs before a session is opened; any failure is returned as the outcome's message
    // with an empty response.
    if (auto problem = simulatorDeckProblem(deck)) return {problem, {}};
    if (!isSimulatorName(outputNodeOf(deck)))
        return {"the circuit has no output node of letters, digits and _", {}};
    std::string failure;
    const auto session = NgspiceSession::open(failure);
    if (!session) return {failure, {}};
    if (auto problem = session->load(deckLines(deck))) return {problem, {}};
    return session->runAc(sweep, outputNodeOf(deck));
}

double flatLevelDb(const Target& target, const AcResponse& nominal) {
    // Active targets and an empty response give 0 dB, so compare then uses the simulated response
    // unshifted.
    if (target.kind != Kind::Passive || nominal.frequencies.empty()) return 0;
    std::size_t peak = 0;
    double peakMagnitude = -1;
    // Finds the sweep point where the target is largest, not where the simulation is.
    for (std::size_t i = 0; i < nominal.frequencies.size(); ++i) {
        const double m = std::abs(targetResponse(target, nominal.frequencies[i]));
        if (m > peakMagnitude) {
            peakMagnitude = m;
            peak = i;
        }
    }
    // The level is simulated dB minus target dB there: a ladder 6 dB below a 0 dB target peak
    // gives −6 dB, and subtracting it in compare lifts the built curve onto the target.
    return decibels(nominal.values[peak]) - decibels(targetResponse(target, nominal.frequencies[peak]));
}

Comparison compare(const Target& target, const AcResponse& built, double levelDb) {
    Comparison c;
    c.levelDb = levelDb;
    c.frequencies = built.frequencies;
    // Starts far below any finite dB value so the first point always sets the peak.
    double peak = -1e300;
    for (std::size_t i = 0; i < built.frequencies.size(); ++i) {
        c.targetDb.push_back(decibels(targetResponse(target, built.frequencies[i])));
        c.builtDb.push_back(decibels(built.values[i]) - levelDb);
        // std::arg gives radians in (−π, π], so the phase lies in (−180°, 180°].
        c.builtPhaseDeg.push_back(std::arg(built.values[i]) * 180 / pi);
        peak = std::max(peak, c.targetDb.back());
    }
    for (std::size_t i = 0; i < c.frequencies.size(); ++i) {
        // Points more than 60 dB below the target's peak are skipped: with a 0 dB peak, a stopband
        // point at −75 dB never counts as the worst.
        if (c.targetDb[i] < peak - comparisonRangeDb) continue;
        const double d = std::abs(c.builtDb[i] - c.targetDb[i]);
        // worstDb starts at 0, so with no counted point or an exact match worstAtHz stays 0.
        if (d > c.worstDb) {
            c.worstDb = d;
            c.worstAtHz = c.frequencies[i];
        }
    }
    return c;
}

}  // namespace quarnel::core::simulation
