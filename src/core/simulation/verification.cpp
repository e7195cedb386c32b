/*
 * Runs the as-built check of a circuit file and renders its results. verifyCircuit simulates the
 * deck as written and as built over one sweep in a single simulator session, compares both
 * responses with the target at one common level, checks the built response against the mask and
 * optionally adds Monte Carlo runs. verificationReport and verificationTable turn the resulting
 * Verification into text. asBuiltRequest turns the as-built window's typed fields into
 * VerifyOptions, plus messages naming the refused fields. The report takes its models, margins and
 * Monte Carlo settings from the options, so it must be given the options the verification ran
 * with.
 */
#include "core/simulation/verification.h"

#include <cmath>

#include "core/common/number_text.h"
#include "core/common/text_columns.h"

namespace quarnel::core::simulation {

Verification verifyCircuit(const SpiceDeck& deck, const Target& target,
                           const VerifyOptions& options) {
    Verification v;
    // An explicit sweep overrides the file's own. The same sweep serves both simulations and the
    // Monte Carlo runs, so all responses share one frequency grid.
    v.sweep = options.sweep ? *options.sweep : sweepOf(deck, target);
    // The output node goes into the simulator's commands.
    if (!isSimulatorName(outputNodeOf(deck))) {
        v.failure = "the circuit has no output node of letters, digits and _";
        return v;
    }
    {
        // The braces bound the session's lifetime: it is destroyed before the comparisons and the
        // Monte Carlo runs below.
        std::string failure;
        const auto session = NgspiceSession::open(failure);
        if (!session) {
            v.failure = failure;
            return v;
        }
        // The circuit file as written, then as built, over the same sweep.
        const auto run = [&](const SpiceDeck& d, AcResponse& into) {
            // Each deck is checked before it is composed into lines, because builtDeck yields a
            // deck changed in code rather than one read by parseSpiceDeck.
            if (auto problem = simulatorDeckProblem(d)) {
                v.failure = problem;
                return false;
            }
            if (auto problem = session->load(deckLines(d))) {
                v.failure = problem;
                return false;
            }
            // Both decks are read at the output node of the deck as written.
            auto outcome = session->runAc(v.sweep, outputNodeOf(deck));
            if (outcome.failure) v.failure = outcome.failure;
            // The response is moved out even after a failed run; the false return then stops the
            // caller.
            into = std::move(outcome.response);
            return !outcome.failure;
        };
        // The || short-circuits, so the built deck is made and simulated only after the designed
        // run succeeded. On any failure v is returned with failure set and the later fields at
        // their defaults.
        if (!run(deck, v.designedResponse) ||
            !run(builtDeck(deck, options.build), v.builtResponse))
            return v;
    }
    // The flat level comes from the designed response alone and is used for both comparisons, so
    // both deviations are measured against the same reference level.
    const double level = flatLevelDb(target, v.designedResponse);
    v.designed = compare(target, v.designedResponse, level);
    v.built = compare(target, v.builtResponse, level);
    v.mask = maskFor(target, v.built.frequencies, options.mask);
    // The largest target dB over the built grid is handed to checkMask. -1e300 lies below any
    // finite dB value, so an empty grid leaves the peak there.
    double peak = -1e300;
    for (double t : v.built.targetDb)
        peak = std::max(peak, t);
    v.builtCheck = checkMask(v.mask, v.built.builtDb, peak);
    // Runs, seed and tolerances are copied from the request, while build, mask and progress come
    // from the shared options. Each run therefore uses the op-amp model, standard values and mask
    // of the single check above.
    if (options.monteCarlo) {
        MonteCarloOptions mc;
        mc.runs = options.monteCarlo->runs;
        mc.seed = options.monteCarlo->seed;
        mc.tolerances = options.monteCarlo->tolerances;
        mc.build = options.build;
        mc.mask = options.mask;
        mc.progress = options.progress;
        v.monteCarlo = runMonteCarlo(deck, target, v.sweep, mc);
        // A Monte Carlo failure becomes the verification's failure, prefixed to name the stage;
        // the single-run results above stay filled in.
        if (v.monteCarlo->failure) v.failure = "Monte Carlo: " + *v.monteCarlo->failure;
    }
    return v;
}

namespace {

// Report numbers: decibels to 0.0001 dB, frequencies to six significant digits (the sweep's
// points carry the rounding of its step), each after one blank.
std::string dbText(double value) { return " " + fieldText(std::round(value * 1e4) / 1e4); }

// Rounds to six significant digits by moving the leading digit to the 10^5 place. For 1234.5678,
// floor(log10) is 3, so the scale is 10^2 = 100 and the result is 1234.57. Zero and non-finite
// values skip the scaling, where log10 would be undefined.
std::string hzText(double value) {
    if (value == 0 || !std::isfinite(value)) return " " + fieldText(value);
    const double scale = std::pow(10.0, 5 - std::floor(std::log10(std::abs(value))));
    return " " + fieldText(std::round(value * scale) / scale);
}

std::string deviationLine(const std::string& label, const Comparison& c) {
    return label + dbText(c.worstDb) + " dB at" + hzText(c.worstAtHz) + " Hz\n";
}

}  // namespace

std::string verificationReport(const Verification& v, const VerifyOptions& options) {
    std::string text;
    text += "Op-amp model:" + std::string(" ") + opAmpModelText(options.build.opAmp) + "\n";
    text += "Standard values: " +
            (options.build.standard ? standardSeriesText(*options.build.standard)
                                    : std::string("none (values as designed)")) +
            "\n";
    text += "Sweep:" + numberText(v.sweep.points) +
            (v.sweep.spacing == AcSweep::Spacing::Linear ? " linear points from"
                                                         : " points per decade from") +
            hzText(v.sweep.startHz) + " Hz to" + hzText(v.sweep.stopHz) + " Hz\n";
    // The level line appears only when the designed response does not sit at 0 dB.
    if (v.designed.levelDb != 0)
        text += "Level of the terminations:" + dbText(v.designed.levelDb) + " dB\n";
    text += deviationLine("Circuit as designed, worst deviation from the target:", v.designed);
    text += deviationLine("Circuit as built, worst deviation from the target:", v.built);
    // The passband limits widen by the margin on both sides: a margin of 0.5 dB and a passband
    // loss of 1 dB give "from -0.5 to 1.5 dB".
    text += "Mask: passband loss from" + dbText(-options.mask.marginDb) + " to" +
            dbText(v.mask.passbandLossDb + options.mask.marginDb) + " dB";
    text += options.mask.stopbandDb
                ? ", stopband loss at least" + dbText(*options.mask.stopbandDb) + " dB\n"
                : std::string(", stopband not checked (no stopband attenuation given)\n");
    // The margin is printed as a magnitude; "meets" or "misses" carries its sign.
    text += "Circuit as built: " + std::string(v.builtCheck.passes() ? "meets" : "misses") +
            " the mask by" + dbText(std::abs(v.builtCheck.marginDb)) + " dB at" +
            hzText(v.builtCheck.atHz) + " Hz\n";
    // The Monte Carlo lines appear only when there was no failure; a cancelled set still prints,
    // marked "(cancelled)".
    if (v.monteCarlo && !v.monteCarlo->failure) {
        const auto& mc = *v.monteCarlo;
        text += "Monte Carlo:" + numberText(mc.runs) + " runs" +
                (mc.cancelled ? " (cancelled)" : "") + ", seed" +
                numberText(static_cast<double>(options.monteCarlo->seed)) + ", tolerances " +
                tolerancesText(options.monteCarlo->tolerances) + "\n";
        // Yield is rounded to one decimal: 87.46 % prints as 87.5 %.
        text += "Yield:" + numberText(std::round(mc.yieldPercent() * 10) / 10) + " % (" +
                fieldText(mc.passed) + " of" + numberText(mc.runs) + " runs meet the mask)\n";
        text += "Worst runs:\n";
        for (const auto& run : mc.worst)
            text += padToColumn("  run" + numberText(run.index), 14) +
                    (run.check.passes() ? "meets the mask by" : "misses the mask by") +
                    dbText(std::abs(run.check.marginDb)) + " dB at" + hzText(run.check.atHz) +
                    " Hz\n";
    }
    return text;
}

// Every field is checked even after one is refused, so messages lists all refused fields at once.
// Options are filled in regardless, so the caller must look at messages before using them.
AsBuiltRequest asBuiltRequest(const AsBuiltFields& f, bool monteCarlo) {
    AsBuiltRequest r;
    // The negated test also refuses a NaN, for which both comparisons are false. The value is
    // returned even when it is out of range.
    const auto value = [&](const std::string& text, const char* field, double low, double high) {
        const double v = numericValue(text);
        if (!(v >= low && v <= high))
            r.messages.push_back(std::string(field) + " must be from" + numberText(low) + " to" +
                                 numberText(high));
        return v;
    };
    auto& o = r.options;
    o.build.opAmp.kind = f.opAmp;
    // GBW is read only for non-ideal models, and output resistance only for the macro model, so
    // the fields of an unused model are never checked.
    if (f.opAmp != OpAmpModel::Kind::Ideal) o.build.opAmp.gbwHz = value(f.gbwHz, "GBW (Hz)", 1, 1e12);
    if (f.opAmp == OpAmpModel::Kind::Macro)
        o.build.opAmp.outputOhms = value(f.outputOhms, "Output resistance (ohm)", 1e-3, 1e6);
    if (!f.series.empty()) o.build.standard = parseStandardSeries(f.series);
    o.mask.marginDb = value(f.marginDb, "Margin (dB)", 0, 100);
    // A stopband field of blanks only counts as empty and leaves the stopband unchecked.
    if (!withoutBlanks(f.stopbandDb).empty())
        o.mask.stopbandDb = value(f.stopbandDb, "Stopband attenuation (dB)", 0, 400);
    if (monteCarlo) {
        MonteCarloRequest mc;
        // The ranges fit the casts: runs up to 100000 fit an int and seeds up to 1e15 fit a
        // uint64. Fractions are truncated.
        mc.runs = static_cast<int>(value(f.runs, "Runs", 1, 100000));
        mc.seed = static_cast<std::uint64_t>(value(f.seed, "Seed", 0, 1e15));
        // Percentages become fractions: 1 % gives 0.01.
        mc.tolerances.resistor = value(f.resistorPercent, "R tolerance (%)", 0, 99) / 100;
        mc.tolerances.capacitor = value(f.capacitorPercent, "C tolerance (%)", 0, 99) / 100;
        mc.tolerances.inductor = value(f.inductorPercent, "L tolerance (%)", 0, 99) / 100;
        mc.tolerances.gbw = value(f.gbwPercent, "GBW spread (%)", 0, 99) / 100;
        o.monteCarlo = mc;
    }
    return r;
}

// Each heading starts at the next multiple of 24 columns after the text so far: "FREQUENCY" ends
// at column 9, so MAG starts at 24.
std::string verificationTable(const Verification& v) {
    // Fields start every 24 columns; a longer number is still followed by its blank.
    constexpr std::size_t width = 24;
    std::string text;
    for (const char* heading : {"FREQUENCY", "MAG", "MAG(dB)", "TARGET(dB)", "DIFFERENCE(dB)"})
        text = padToColumn(text, text.empty() ? 0 : (text.size() / width + 1) * width) + heading;
    text += "\n";
    for (std::size_t i = 0; i < v.built.frequencies.size(); ++i) {
        std::string line;
        // MAG(dB) is builtDb plus the comparison's level, while DIFFERENCE uses builtDb as it was
        // compared with the target.
        for (const double value : {v.built.frequencies[i], std::abs(v.builtResponse.values[i]),
                                   v.built.builtDb[i] + v.built.levelDb, v.built.targetDb[i],
                                   v.built.builtDb[i] - v.built.targetDb[i]}) {
            line = padToColumn(line, line.empty() ? 0 : ((line.size() - 1) / width + 1) * width) +
                   printedNumber(value);
        }
        text += line + "\n";
    }
    return text;
}

}  // namespace quarnel::core::simulation
