#include "core/tools/pll/pll_window.h"

#include "core/common/number_text.h"

namespace quarnel::core::tools::pll {

PllDisplay pllDisplay(const PllFields& fields) {
    const auto p = parametersFromFields(fields);
    PllDisplay d;
    if (const auto fig = loopFigures(p)) {
        d.naturalFrequency = fieldSingle(fig->naturalFrequency);
        d.damping = fieldSingle(fig->damping);
        d.bandwidth = fieldSingle(fig->bandwidth);
    }
    d.analysis = analyzeLoop(p);
    d.referenceAttenuation = referenceAttenuationText(d.analysis);
    d.phaseMargin = phaseMarginText(d.analysis);
    d.gainMargin = gainMarginText(d.analysis);
    d.stable = isStable(d.analysis);
    return d;
}

SynthesisOutcome applySynthesis(PllFields& fields, SynthesisField field) {
    const auto p = parametersFromFields(fields);
    const LoopTargets t{numericValue(fields.naturalFrequency), numericValue(fields.damping),
                        numericValue(fields.bandwidth)};
    std::optional<LoopSynthesis> s;
    switch (field) {
        case SynthesisField::NaturalFrequency: s = synthesizeFromNaturalFrequency(p, t); break;
        case SynthesisField::Damping: s = synthesizeFromDamping(p, t); break;
        case SynthesisField::Bandwidth: s = synthesizeFromBandwidth(p, t); break;
    }
    if (!s) return {};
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
    const auto p = parametersFromFields(fields);
    r.option = plotOption(request.option);
    r.stable = isStable(analyzeLoop(p));
    auto c = responseCoefficients(p, r.option.group);
    if (c.failure) {
        r.failure = c.failure;
        return r;
    }
    r.coefficients = c.coefficients;
    const bool timeKind = isTimeKind(r.option.kind);
    if (!timeKind) {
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
        r.draw = r.stable;
        return r;
    }
    if (!(request.time > 0)) {
        r.failure = "Time in Seconds must be above 0";
        return r;
    }
    r.time = timeResponse(r.coefficients, r.option.kind, request.time);
    if (r.time->failure) {
        r.failure = r.time->failure->text;
        return r;
    }
    if (request.showEquations) {
        r.equationCaption = r.option.kind == PlotKind::Step ? "Time Domain Response (step)"
                                                            : "Time Domain Response (impulse)";
        r.equationText = timeResponseReport(r.coefficients, r.option.kind, *r.time);
    } else {
        r.draw = true;
    }
    if (r.option.group == ResponseGroup::VoVr && r.option.kind == PlotKind::Step) {
        std::optional<Settling> s;
        if (r.stable) s = settlingFromSamples(r.time->samples, p.n, request.tolerancePercent, request.time);
        r.settlingTime = settlingTimeText(s);
        r.overshoot = overshootText(s);
    }
    return r;
}

SettlingDisplay settlingDisplay(const PllFields& fields, double tolerancePercent,
                                double fallbackTime) {
    SettlingDisplay d;
    const auto p = parametersFromFields(fields);
    d.estimate = settlingEstimate(p, isStable(analyzeLoop(p)), tolerancePercent, fallbackTime);
    if (d.estimate.failure) {
        d.failure = d.estimate.failure;
        return d;
    }
    d.time = fieldSingle(d.estimate.time);
    d.settlingTime = settlingTimeText(d.estimate.settling);
    d.overshoot = overshootText(d.estimate.settling);
    return d;
}

}  // namespace quarnel::core::tools::pll
