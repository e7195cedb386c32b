/*
 * DesignRun carries one run's values from step to step: approximate stores the approximation's
 * outcome and seeds the design from it, and synthesised and ellipticLadderFinished later replace
 * that design. The input getters pair the current design with the approximation's values for the
 * ladder, elliptic and results steps. Each getter therefore reflects only the steps already
 * recorded.
 */
#include "core/app/design_run.h"

namespace quarnel::core::app {

std::optional<std::string> DesignRun::approximate(const workfiles::WorkFolder& folder) {
    approximation = design::runApproximation(folder, start.analog);
    // On failure `approximation` still holds the failed outcome, but `design` keeps its previous
    // value.
    if (approximation.failure) return approximation.failure;
    design = approximation.design;
    return std::nullopt;
}

void DesignRun::synthesised(const design::Design& finished, synthesis::Circuit made) {
    design = finished;
    circuit = std::move(made);
}

void DesignRun::silentLadder(const workfiles::WorkFolder& folder,
                             const workfiles::UnitSettings& units) const {
    // Runs only when the approximation produced a passive handoff, and starts from a default
    // transform state. Its result is discarded, so only the DEFAULT.NET it writes remains.
    if (approximation.passive)
        synthesis::passive::runButterandtcheb(folder, ladderInput(), units, {});
}

synthesis::passive::LadderInput DesignRun::ladderInput() const {
    // A default handoff stands in when the approximation gave none, so this never dereferences an
    // empty optional.
    return {design, approximation.passive.value_or(workfiles::PassiveHandoff{})};
}

void DesignRun::ellipticLadderFinished(const synthesis::passive::EllipticExtras& extras) {
    // Without a design file, both the design and the reports are left as they were.
    if (!extras.designFile) return;
    design = *extras.designFile;
    // Only a report already named "rational" is replaced; none is added if it is missing.
    for (auto& [name, text] : approximation.reports)
        if (name == "rational") text = extras.rational;
}

synthesis::passive::EllipticInput DesignRun::ellipticInput() const {
    return {design, start.sourceText, start.loadText, approximation.prototype};
}

results::ResultsInput DesignRun::resultsInput() const {
    // Reports read from a design file take precedence over the approximation's.
    return {design, reports ? *reports : results::reportTextsOf(approximation.reports),
            approximation.iirCoefficients, circuit};
}

const fir::FirHandoff& DesignRun::firFilter() const {
    // Every path other than FirWindow gets the equiripple filter.
    return start.path == DesignPath::FirWindow ? windowDesign.filter : equiripple.filter;
}

}  // namespace quarnel::core::app
