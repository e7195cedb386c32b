/*
 * Turns the PLL window's field texts into what the window shows. Each entry point first runs
 * pllFieldProblem, then builds loop parameters with parametersFromFields, and only then runs the
 * loop analysis, the synthesis, the plot-menu evaluation or the settling estimate. Bad fields,
 * coefficient failures and results that are not finite numbers come back as message strings
 * instead of values. continuePlotMenu splits into a frequency path (equation text or 101 frequency
 * points) and a time path (inverse Laplace samples, then settling for the Vo/Vr step).
 */
#include "core/tools/pll/pll_window.h"

#include <cmath>

#include "core/common/finite_values.h"
#include "core/common/engineering_number.h"
#include "core/common/number_text.h"

namespace quarnel::core::tools::pll {

namespace {

// The bounds apply only to values already known to be non-negative, and 0 is let through before
// they are checked, so 1E-16 is refused while 0 and exactly 1E+12 pass.
constexpr double smallestFieldValue = 1E-15;
constexpr double largestFieldValue = 1E+12;

// One shared message for coefficients, frequency points, time samples or a settling window that
// come out as infinity or NaN.
constexpr const char* notFiniteResponse =
    "The response of this loop is not a finite number: check Kd, Kvco, N and the filter "
    "components";

}  // namespace

// Fields are checked in the listed order and the first bad one returns, so only one message
// appears; with R "-1" and Kd "x", R is the one reported.
std::optional<std::string> pllFieldProblem(const PllFields& fields) {
    // The entries hold references to the caller's strings, so the array is valid only during this
    // call; the label is the name used in the message.
    const struct {
        const char* label;
        const std::string& text;
    } checked[] = {
        {"Vref", fields.vref}, {"R", fields.r},   {"N", fields.n},   {"Kd", fields.kd},
        {"Kvco", fields.kvco}, {"R1", fields.r1}, {"R2", fields.r2}, {"R3", fields.r3},
        {"R4", fields.r4},     {"C1", fields.c1}, {"C2", fields.c2}, {"C3", fields.c3},
        {"Loop Natural Frequency", fields.naturalFrequency},
        {"Damping Factor", fields.damping},
        {"Loop Bandwidth", fields.bandwidth},
    };
    for (const auto& field : checked) {
        const auto number = parseEngineeringNumber(field.text);
        if (number.refused()) return refusedNumberMessage(field.label, field.text);
        if (number.value < 0)
            return std::string(field.label) + ": \"" + field.text +
                   "\" is negative. Type 0 or a positive value.";
        if (number.value != 0 &&
            (number.value < smallestFieldValue || number.value > largestFieldValue))
            return std::string(field.label) + ": \"" + field.text +
                   "\" is out of range. Type 0 or a value between 1E-15 and 1E+12.";
    }
    return std::nullopt;
}

PllDisplay pllDisplay(const PllFields& fields) {
    PllDisplay d;
    // The assignment inside the condition both stores the message and tests it; on a problem every
    // other box stays absent or empty.
    if ((d.fieldProblem = pllFieldProblem(fields))) return d;
    const auto p = parametersFromFields(fields);
    // When loopFigures gives nothing, the three optional texts stay absent, while the analysis
    // below still runs.
    if (const auto fig = loopFigures(p)) {
        d.naturalFrequency = fieldSingle(fig->naturalFrequency);
        d.damping = fieldSingle(fig->damping);
        d.bandwidth = fieldSingle(fig->bandwidth);
    }
    d.analysis = analyzeLoop(p);
    d.referenceAttenuation = referenceAttenuationText(d.analysis);
    d.phaseMargin = phaseMarginText(d.analysis);
    d.gainMargin = gainMarginText(d.analysis);
    // Stability comes from the same analysis as the margin texts, so the two always agree.
    d.stable = isStable(d.analysis);
    return d;
}

SynthesisOutcome applySynthesis(PllFields& fields, SynthesisField field) {
    if (auto problem = pllFieldProblem(fields)) return {false, std::move(problem)};
    const auto p = parametersFromFields(fields);
    const LoopTargets t{numericValue(fields.naturalFrequency), numericValue(fields.damping),
                        numericValue(fields.bandwidth)};
    std::optional<LoopSynthesis> s;
    switch (field) {
        case SynthesisField::NaturalFrequency: s = synthesizeFromNaturalFrequency(p, t); break;
        case SynthesisField::Damping: s = synthesizeFromDamping(p, t); break;
        case SynthesisField::Bandwidth: s = synthesizeFromBandwidth(p, t); break;
    }
    // An empty synthesis gives the default outcome: not run, no message, fields untouched.
    if (!s) return {};
    // The refusal returns before any field is written; R1 and R2 are written on success, the other
    // three only when the synthesis supplies them.
    if (s->refusal) return {false, s->refusal};
    fields.r1 = fieldSingle(s->r1);
    fields.r2 = fieldSingle(s->r2);
    if (s->c1) fields.c1 = fieldSingle(*s->c1);
    if (s->naturalFrequency) fields.naturalFrequency = fieldSingle(*s->naturalFrequency);
    if (s->bandwidth) fields.bandwidth = fieldSingle(*s->bandwidth);
    return {true, std::nullopt};
}

PlotMenuResult continuePlotMenu(const PllFields& fields, const PlotMenuRequest& request) {
    PlotMenuResult r;
    if ((r.failure = pllFieldProblem(fields))) return r;
    const auto p = parametersFromFields(fields);
    r.option = plotOption(request.option);
    // The stability read here decides whether frequency graphs are drawn and whether settling is
    // computed.
    r.stable = isStable(analyzeLoop(p));
    auto c = responseCoefficients(p, r.option.group);
    if (c.failure) {
        r.failure = c.failure;
        return r;
    }
    r.coefficients = c.coefficients;
    // Both polynomials are checked before any evaluation, so overflowed coefficients never reach
    // the frequency or time computation.
    for (const auto* polynomial : {&r.coefficients.numerator, &r.coefficients.denominator}) {
        if (!allFinite(*polynomial)) {
            r.failure = notFiniteResponse;
            return r;
        }
    }
    const bool timeKind = isTimeKind(r.option.kind);
    if (!timeKind) {
        // With Show Equations a frequency kind returns before the window is checked, so a low
        // frequency above the high one is not reported here.
        if (request.showEquations) {
            r.equationCaption = "Equation";
            r.equationText = equationText(p, r.option, r.coefficients);
            return r;
        }
        if (const auto problem = checkFrequencyWindow(request.window)) {
            r.failure = problem;
            return r;
        }
        r.frequency = frequencyValues(p, r.coefficients, r.option, request.window);
        if (!allFinite(r.frequency->frequency) || !allFinite(r.frequency->value)) {
            r.frequency.reset();
            r.failure = notFiniteResponse;
            return r;
        }
        // An unstable loop still returns its frequency values; only drawing is withheld.
        r.draw = r.stable;
        return r;
    }
    // Written as a negated comparison so that NaN is refused along with 0 and negative times.
    if (!(request.time > 0)) {
        r.failure = "Time in Seconds must be above 0";
        return r;
    }
    if (request.time > longestPllTime) {
        r.failure = "Time in Seconds must be 1E+06 or less";
        return r;
    }
    r.time = timeResponse(r.coefficients, r.option.kind, request.time);
    if (r.time->failure) {
        r.failure = r.time->failure->text;
        return r;
    }
    // The whole result is dropped, so no partly infinite curve reaches the plot.
    if (!allFinite(r.time->samples)) {
        r.time.reset();
        r.failure = notFiniteResponse;
        return r;
    }
    if (request.showEquations) {
        r.equationCaption = r.option.kind == PlotKind::Step ? "Time Domain Response (step)"
                                                            : "Time Domain Response (impulse)";
        r.equationText = timeResponseReport(r.coefficients, r.option.kind, *r.time);
    } else {
        r.draw = true;
    }
    // With the model's Δ(0) = K·a0 and numerator N·K·a0, the Vo/Vr step settles at N, which is why
    // p.n is the final value.
    if (r.option.group == ResponseGroup::VoVr && r.option.kind == PlotKind::Step) {
        std::optional<Settling> s;
        // An unstable loop leaves s empty, which the two text functions turn into "Unstable".
        if (r.stable) s = settlingFromSamples(r.time->samples, p.n, request.tolerancePercent, request.time);
        r.settlingTime = settlingTimeText(s);
        r.overshoot = overshootText(s);
    }
    return r;
}

SettlingDisplay settlingDisplay(const PllFields& fields, double tolerancePercent,
                                double fallbackTime) {
    SettlingDisplay d;
    if ((d.failure = pllFieldProblem(fields))) return d;
    const auto p = parametersFromFields(fields);
    // Stability is passed in so the estimate can leave settling absent for an unstable loop.
    d.estimate = settlingEstimate(p, isStable(analyzeLoop(p)), tolerancePercent, fallbackTime);
    if (d.estimate.failure) {
        d.failure = d.estimate.failure;
        return d;
    }
    // A non-finite window is reported instead of being written into the Time in Seconds field.
    if (!std::isfinite(d.estimate.time)) {
        d.failure = notFiniteResponse;
        return d;
    }
    d.time = fieldSingle(d.estimate.time);
    d.settlingTime = settlingTimeText(d.estimate.settling);
    d.overshoot = overshootText(d.estimate.settling);
    return d;
}

}  // namespace quarnel::core::tools::pll
