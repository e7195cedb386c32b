/*
 * Builds a loss mask from the target, checks simulated responses against it, reads tolerance text
 * and runs the Monte Carlo analysis. runMonteCarlo first simulates the deck as written to get its
 * flat level, then loads the built deck once into the same session and lists the parts to vary:
 * the file's R, C and L cards and, with a modelled amplifier, each compensation capacitor. Every
 * run alters all those parts from a generator seeded by seed and run number, simulates, widens the
 * envelope and checks the mask; marginHistogram later bins the collected runs' margins.
 */
#include "core/simulation/simulation_helpers.h"
#include "core/simulation/monte_carlo.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <random>
#include <set>

#include "core/common/number_text.h"
#include "core/common/pi.h"

namespace quarnel::core::simulation {

namespace {

bool inPassband(const Target& t, double f) {
    switch (t.band) {
        case Band::Lowpass:
            // For a lowpass or highpass only fl is an edge; fh matters only to the two-edged
            // bands.
            return f <= t.fl;
        case Band::Highpass:
            return f >= t.fl;
        case Band::Bandpass:
            return f >= t.fl && f <= t.fh;
        case Band::Bandstop:
            return f <= t.fl || f >= t.fh;
        case Band::Approximation:  // no bands: the whole response is held to the target
            return true;
    }
    return false;
}

// A uniform draw in [−1, 1) from 53 bits of the generator: the same numbers on every platform
// (std::uniform_real_distribution is not specified bit for bit).
double symmetricUniform(std::mt19937_64& generator) {
    // Shifting out 11 of 64 bits keeps 53; scaling by 2⁻⁵² maps them to [0, 2) and subtracting 1
    // gives [−1, 1).
    return static_cast<double>(generator() >> 11) * 0x1.0p-52 - 1.0;
}

// The generator of run k: seeded from the seed and the run alone, so any run can be repeated.
std::mt19937_64 runGenerator(std::uint64_t seed, int run) {
    // The seed is split into its two 32-bit halves so all 64 bits shape the stream; the run number
    // adds the third word.
    std::seed_seq sequence{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32),
                           static_cast<std::uint32_t>(run)};
    return std::mt19937_64(sequence);
}

}  // namespace

Mask maskFor(const Target& target, const std::vector<double>& frequencies,
             const MaskOptions& options) {
    Mask mask;
    mask.frequencies = frequencies;
    const auto n = frequencies.size();
    // Every point starts unconstrained; only passband points and deep enough stopband points get
    // limits below.
    mask.minLossDb.assign(n, std::nullopt);
    mask.maxLossDb.assign(n, std::nullopt);
    std::vector<double> loss(n);
    double peak = -1e300;
    for (std::size_t i = 0; i < n; ++i) {
        loss[i] = decibels(targetResponse(target, frequencies[i]));
        peak = std::max(peak, loss[i]);
    }
    // Turns responses into loss below the target's peak on this grid: a point 3 dB under the peak
    // has loss 3.
    for (auto& l : loss)
        l = peak - l;
    for (std::size_t i = 0; i < n; ++i)
        if (inPassband(target, frequencies[i]))
            mask.passbandLossDb = std::max(mask.passbandLossDb, loss[i]);
    for (std::size_t i = 0; i < n; ++i) {
        if (inPassband(target, frequencies[i])) {
            // A passband point may lose from −margin up to ripple + margin: with 0.5 dB ripple and
            // 0.1 dB margin, −0.1 to 0.6 dB.
            mask.minLossDb[i] = -options.marginDb;
            mask.maxLossDb[i] = mask.passbandLossDb + options.marginDb;
        } else if (options.stopbandDb && loss[i] >= *options.stopbandDb + options.marginDb) {
            mask.minLossDb[i] = *options.stopbandDb;
        }
    }
    return mask;
}

MaskCheck checkMask(const Mask& mask, const std::vector<double>& responseDb, double peakDb) {
    MaskCheck check;
    // Stops at the shorter of mask and response, so a short response is checked only where it has
    // values.
    for (std::size_t i = 0; i < mask.frequencies.size() && i < responseDb.size(); ++i) {
        const double loss = peakDb - responseDb[i];
        const auto consider = [&](double margin) {
            // The smallest margin over all limits wins, with the frequency where it occurred.
            if (margin < check.marginDb) {
                check.marginDb = margin;
                check.atHz = mask.frequencies[i];
            }
        };
        // Loss 39.5 dB against a 40 dB minimum gives −0.5 dB; points inside their limits give
        // positive margins.
        if (mask.minLossDb[i]) consider(loss - *mask.minLossDb[i]);
        if (mask.maxLossDb[i]) consider(*mask.maxLossDb[i] - loss);
    }
    return check;
}

std::optional<Tolerances> parseTolerances(const std::string& text, std::string& error) {
    Tolerances t;
    const std::string u = upperCase(text);
    std::size_t start = 0;
    // Same comma-splitting loop as the op-amp model; empty text yields one empty part and so an
    // error.
    while (start <= u.size()) {
        const auto comma = u.find(',', start);
        std::string part =
            u.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const auto eq = part.find('=');
        const std::string key = part.substr(0, eq);
        std::string number = eq == std::string::npos ? std::string() : part.substr(eq + 1);
        // A trailing % marks a per cent: "5%" gives 0.05, while "0.05" is taken as a fraction
        // directly.
        const bool percent = !number.empty() && number.back() == '%';
        if (percent) number.pop_back();
        // A missing or unreadable number becomes −1 so the range test fails.
        double value = number.empty() ? -1.0 : spiceNumber(number).value_or(-1.0);
        if (percent) value /= 100;
        double* slot = key == "R" ? &t.resistor
                       : key == "C" ? &t.capacitor
                       : key == "L" ? &t.inductor
                       : key == "GBW" ? &t.gbw
                                      : nullptr;
        // Accepts 0, a part held exact, up to but not including 1; NaN fails too since every
        // comparison with it is false.
        if (!slot || !(value >= 0 && value < 1)) {
            error = "tolerances are R=, C=, L= or GBW= with a per cent (\"5%\") or a fraction "
                    "below 1, not " + part;
            return std::nullopt;
        }
        *slot = value;
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return t;
}

std::string tolerancesText(const Tolerances& t) {
    return "R" + numberText(100 * t.resistor) + " %, C" + numberText(100 * t.capacitor) +
           " %, L" + numberText(100 * t.inductor) + " %, GBW" + numberText(100 * t.gbw) + " %";
}

MonteCarloResult runMonteCarlo(const SpiceDeck& deck, const Target& target, const AcSweep& sweep,
                               const MonteCarloOptions& options) {
    MonteCarloResult result;
    // Monte Carlo uses its own linear grid of monteCarloPoints between the sweep's ends, whatever
    // spacing the sweep has.
    const AcSweep grid{AcSweep::Spacing::Linear, monteCarloPoints, sweep.startHz, sweep.stopHz};
    const std::string node = outputNodeOf(deck);
    if (auto problem = simulatorDeckProblem(deck)) {
        result.failure = problem;
        return result;
    }
    if (!isSimulatorName(node)) {
        result.failure = "the circuit has no output node of letters, digits and _";
        return result;
    }

    std::string failure;
    const auto session = NgspiceSession::open(failure);
    if (!session) {
        result.failure = failure;
        return result;
    }
    // The flat level of the circuit as designed (ideal amplifiers, exact values).
    if (auto problem = session->load(deckLines(deck))) {
        result.failure = problem;
        return result;
    }
    const auto designed = session->runAc(grid, node);
    if (designed.failure) {
        result.failure = designed.failure;
        return result;
    }
    // The level comes from the ideal, exact circuit and is reused for every run, so the built
    // circuit's own level shifts stay visible.
    const double level = flatLevelDb(target, designed.response);
    result.frequencies = designed.response.frequencies;
    result.mask = maskFor(target, result.frequencies, options.mask);
    // The mask's reference peak is the target's largest dB on the grid, not the simulation's.
    result.peakDb = -1e300;
    for (double f : result.frequencies)
        result.peakDb = std::max(result.peakDb, decibels(targetResponse(target, f)));

    // The built circuit, loaded once; each run alters its parts.
    const SpiceDeck built = builtDeck(deck, options.build);
    if (auto problem = simulatorDeckProblem(built)) {
        result.failure = problem;
        return result;
    }
    if (auto problem = session->load(deckLines(built))) {
        result.failure = problem;
        return result;
    }
    // Holds the file's own card names; the resistors and capacitors the model adds are absent, so
    // they get no R or C tolerance.
    std::set<std::string> fileParts;
    for (const auto& card : deck.cards)
        fileParts.insert(card.name);
    struct Part {
        std::string name;
        double nominal;
        double tolerance;
        bool inverse;  // the compensation capacitor: C = 1/(2π·GBW), so GBW varies as 1/C
    };
    std::vector<Part> parts;
    const bool modelled = options.build.opAmp.kind != OpAmpModel::Kind::Ideal;
    for (const auto& card : built.cards) {
        if (fileParts.count(card.name)) {
            const double tolerance = card.letter == 'R'   ? options.tolerances.resistor
                                     : card.letter == 'C' ? options.tolerances.capacitor
                                     : card.letter == 'L' ? options.tolerances.inductor
                                                          : -1;
            // Each file R, C or L card is varied around its built value, which is the rounded one
            // when a standard series is chosen.
            if (tolerance >= 0 && card.letter != 'E') parts.push_back({card.name, card.value, tolerance, false});
        }
    }
    // One compensation capacitor per file amplifier, varied by the GBW tolerance.
    if (modelled)
        for (const auto& card : deck.cards)
            if (card.letter == 'E') {
                const auto name = compensationCapacitorName(card.name);
                for (const auto& c : built.cards)
                    if (c.name == name) parts.push_back({name, c.value, options.tolerances.gbw, true});
            }

    // The parts' names go into the simulator's commands: letters, digits and "_" only, which
    // the deck reader has checked already for the file's own cards.
    for (const auto& part : parts)
        if (!isSimulatorName(part.name)) {
            result.failure = "the part name " + part.name +
                             " holds characters other than letters, digits and _";
            return result;
        }
    const auto simulate = [&](std::vector<double>& responseDb) -> std::optional<std::string> {
        const auto outcome = session->runAc(grid, node);
        if (outcome.failure) return outcome.failure;
        responseDb.resize(outcome.response.values.size());
        for (std::size_t i = 0; i < responseDb.size(); ++i)
            responseDb[i] = decibels(outcome.response.values[i]) - level;
        return std::nullopt;
    };
    // The nominal curve is the built deck before any alteration, shifted by the same level.
    if (auto problem = simulate(result.nominalDb)) {
        result.failure = problem;
        return result;
    }
    result.envelopeLowDb = result.envelopeHighDb = result.nominalDb;

    std::vector<double> responseDb;
    // Since each generator depends only on seed and run number, any run's values can be reproduced
    // alone.
    for (int run = 1; run <= options.runs; ++run) {
        auto generator = runGenerator(options.seed, run);
        for (const auto& part : parts) {
            // With a 5% tolerance the factor lies in [0.95, 1.05). Inverse parts divide: a factor
            // of 1.05 sets C/1.05 and so raises the GBW by 5%.
            const double factor = 1 + part.tolerance * symmetricUniform(generator);
            const double value = part.inverse ? part.nominal / factor : part.nominal * factor;
            // Every part is set in every run, so no value carries over from the previous run.
            if (auto problem = session->alter(part.name, value)) {
                result.failure = problem;
                return result;
            }
        }
        if (auto problem = simulate(responseDb)) {
            result.failure = "Run " + std::to_string(run) + ": " + *problem;
            return result;
        }
        // Only points present in both the run and the nominal curve widen the envelope.
        for (std::size_t i = 0; i < responseDb.size() && i < result.envelopeLowDb.size(); ++i) {
            result.envelopeLowDb[i] = std::min(result.envelopeLowDb[i], responseDb[i]);
            result.envelopeHighDb[i] = std::max(result.envelopeHighDb[i], responseDb[i]);
        }
        const MonteCarloRun r{run, checkMask(result.mask, responseDb, result.peakDb)};
        result.allRuns.push_back(r);
        ++result.runs;
        if (r.check.passes()) ++result.passed;
        // A progress callback returning false stops after the current run is counted; cancelled is
        // set only when runs remained.
        if (options.progress && !options.progress(run, options.runs)) {
            result.cancelled = run < options.runs;
            break;
        }
    }
    // stable_sort keeps run order among equal margins; the five smallest margins are kept.
    result.worst = result.allRuns;
    std::stable_sort(result.worst.begin(), result.worst.end(), [](const auto& a, const auto& b) {
        return a.check.marginDb < b.check.marginDb;
    });
    if (result.worst.size() > 5) result.worst.resize(5);
    return result;
}

Histogram marginHistogram(const MonteCarloResult& result, int bins) {
    Histogram h;
    // No runs or fewer than one bin give an empty histogram.
    if (result.allRuns.empty() || bins < 1) return h;
    double low = 1e300, high = -1e300;
    for (const auto& r : result.allRuns) {
        low = std::min(low, r.check.marginDb);
        high = std::max(high, r.check.marginDb);
    }
    h.fromDb = low;
    // When all margins are equal the bin width falls back to 1 dB so the division below is
    // defined.
    h.binDb = high > low ? (high - low) / bins : 1.0;
    h.counts.assign(bins, 0);
    for (const auto& r : result.allRuns) {
        // The largest margin would index one past the end, so it joins the last bin: margins −1 to
        // 1 in 4 bins of 0.5 dB put a margin of 1 at index 4, folded into bin 3.
        const int bin = std::min(bins - 1, static_cast<int>((r.check.marginDb - low) / h.binDb));
        ++h.counts[bin];
    }
    return h;
}

}  // namespace quarnel::core::simulation
