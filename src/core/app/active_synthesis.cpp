/*
 * Drives one active synthesis session. activate resets all per-design state and forms stage 1.
 * Each stage is formed from the pairing cursor, added to the cumulative response for its gain,
 * then designed at the current user gain u. regainStage redesigns the same stage at a new u.
 * commit appends the stage's elements to the netlist, multiplies u into P_, and either forms the
 * next stage or writes the finished design file.
 */
#include "core/app/active_synthesis.h"

#include <stdexcept>

namespace quarnel::core::app {

using synthesis::Circuit;
using synthesis::netlistBandText;
using synthesis::netlistFamilyText;
using synthesis::active::activeDesignFrom;
using synthesis::active::frequencyGrid;
using synthesis::active::frequencyResponseTable;
using synthesis::active::StageInput;
using synthesis::active::stagePlotData;
using synthesis::active::standardResistorReport;

std::string StageView::reportText() const {
    std::string text = heading + "\n" + polynomialLine + "\n\n";
    for (const auto& line : circuit.componentLines)
        text += line + "\n";
    return text;
}

ActiveSynthesis::ActiveSynthesis(workfiles::WorkFolder folder, const StageDesigner& designer)
    : StageSession(std::move(folder)), designer_(designer) {}

Circuit ActiveSynthesis::circuit() const {
    return netlist_ ? netlist_->circuit() : Circuit{};
}

std::optional<std::string> ActiveSynthesis::activate(const design::Design& design) {
    // A second activation while a design is in progress changes nothing and returns no message.
    if (inProgress_) return std::nullopt;
    const auto* file = &design;
    if (file->poles.empty()) return "TFILE holds no poles";
    if (file->band == Band::Approximation && !designer_.acceptsApproximation())
        return std::string(approximationNeedsSummingWindow);
    design_ = activeDesignFrom(*file);
    // Outside approximation designs the magnitude factor is forced to 1, so only approximation
    // designs carry a factor into the first stage.
    if (design_.file.band != Band::Approximation) design_.file.bigmag = 1;
    response_ = CumulativeResponse{};
    grid_ = frequencyGrid(design_.WH);
    cursor_ = PairingCursor{};
    netlist_.emplace(folder_, designer_.commentPrefix() + netlistBandText(file->band) +
                                  netlistFamilyText(file->familyCode));
    node_ = 1;
    P_ = 1;
    view_ = StageView{};
    view_.total = designer_.stageCount(design_);
    inProgress_ = true;
    formNextStage();
    return std::nullopt;
}

void ActiveSynthesis::formNextStage() {
    unscaled_ = designer_.formStage(design_, cursor_);
    const auto gain = designer_.addStage(response_, grid_, unscaled_);
    view_.g = gain.g;
    peaks_ = gain.peaks;
    view_.stage += 1;
    view_.u = 1;
    // Held resistors are cleared to seven zeros for a new stage; designCurrentStage then keeps the
    // last computed R1..R7 for any redesign of the same stage.
    held_.assign(7, 0.0);
    designCurrentStage();
}

void ActiveSynthesis::designCurrentStage() {
    const StagePolynomial p = synthesis::active::scaledNumerator(unscaled_, view_.u);
    view_.polynomial = p;
    view_.heading = designer_.stageHeadingText(view_.stage, view_.total);
    // The design's magnitude factor belongs to its first stage only.
    const double bigmag = view_.stage == 1 ? design_.file.bigmag : 1.0;
    view_.polynomialLine = designer_.stageFunctionLine(design_, p, view_.g * bigmag);
    view_.circuit =
        designer_.design(StageInput{design_, p, view_.g, node_, held_, peaks_, bigmag});
    held_ = view_.circuit.heldResistors;
}

void ActiveSynthesis::regainStage(double u) {
    view_.u = u;
    designCurrentStage();
}

CommitOutcome ActiveSynthesis::commit() {
    CommitOutcome outcome;
    if (!inProgress_) return outcome;
    // A stage that cannot be built throws before anything is appended or P_ changes, so nothing of
    // it is committed.
    if (!view_.circuit.failure.empty()) throw std::runtime_error(view_.circuit.failure);
    P_ *= view_.u;
    netlist_->append(view_.circuit.elements);
    node_ = view_.circuit.outputNode;
    // While cursor_.IT does not exceed the design order, another stage is formed and no file is
    // written.
    if (cursor_.IT <= design_.file.order()) {
        formNextStage();
        return outcome;
    }
    outcome.file = design_.file;
    // For example, gain 2 with user gains 1.5 and 0.5 on two stages gives P_ = 0.75 and a written
    // gain of 1.5.
    outcome.file.gain = design_.file.gain * P_;
    // The windows that take approximation designs keep the magnitude factor in the last item:
    // the factor as read, or 1 for the other bands.
    if (designer_.acceptsApproximation() && outcome.file.band != Band::Approximation)
        outcome.file.dual1 = 1;
    workfiles::writeDesignFile(folder_, outcome.file);
    outcome.file = workfiles::asWritten(outcome.file);
    // Node 0 marks no design in progress, as before the first activation.
    node_ = 0;
    inProgress_ = false;
    outcome.finished = true;
    return outcome;
}

TableInput ActiveSynthesis::tableInput() const {
    return {grid_, response_, view_.g, view_.u, P_, design_.file.denorm, design_.file.bigmag};
}

std::string ActiveSynthesis::tableText() const {
    return frequencyResponseTable(designer_.tableHeading(), tableInput());
}

StagePlotData ActiveSynthesis::plotData() const {
    return stagePlotData(tableInput(), design_.WH);
}

std::string ActiveSynthesis::standardResistorText() const {
    return standardResistorReport(view_.stage, view_.circuit.reportResistors,
                                  view_.circuit.reportNames);
}

}  // namespace quarnel::core::app
