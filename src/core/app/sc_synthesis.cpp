/*
 * Drives a switched-capacitor design one stage at a time. activate resets all session state and
 * forms the first stage. regainStage redraws the shown stage for a new user gain u. commit appends
 * the shown stage to the netlist and then either forms the next stage or closes the netlist and
 * writes the design file with the realised gain. P_ collects committed user gains and stageGains_
 * the stage gain magnitudes; the table and plot sample one grid scaled by u·P_.
 */
#include "core/app/sc_synthesis.h"

#include <cmath>

#include "core/common/number_text.h"
#include "core/common/text_columns.h"
#include "core/plot/plot_builders.h"
#include "core/plot/results_plots.h"

namespace quarnel::core::app {

namespace sc = synthesis::sc;

std::string ScStageView::reportText() const {
    // Three newlines after the polynomial line leave two blank lines before the capacitor values,
    // and each value line ends with its own newline.
    std::string text = heading + "\n" + polynomialLine + "\n\n\n";
    for (const auto& line : circuit.capacitorLines)
        text += line + "\n";
    return text;
}

ScSynthesis::ScSynthesis(workfiles::WorkFolder folder) : StageSession(std::move(folder)) {}

std::optional<std::string> ScSynthesis::activate(const design::Design& design) {
    // Activating again while a design runs returns no message and leaves the stages, gains and
    // open netlist untouched.
    if (inProgress_) return std::nullopt;
    if (design.poles.empty()) return "TFILE holds no poles";
    if (!(design.fs > 0)) return "TFILE holds no sampling frequency";
    design_ = sc::scDesignFrom(design);
    response_ = sc::ScResponse{};
    cursor_ = PairingCursor{};
    netlist_.emplace(folder_, sc::scNetlistFrameFor(design_.file));
    baseNode_ = 0;
    P_ = 1;
    stageGains_ = 1;
    view_ = ScStageView{};
    // total is set before formNextStage, which raises stage from 0 to 1 for the first stage.
    view_.total = sc::scStageCount(design_.file);
    inProgress_ = true;
    formNextStage();
    return std::nullopt;
}

synthesis::Circuit ScSynthesis::circuit() const {
    return netlist_ ? netlist_->circuit() : synthesis::Circuit{};
}

void ScSynthesis::formNextStage() {
    unscaled_ = sc::formScStage(design_.file, cursor_);
    view_.g = sc::addScStageGain(response_, design_, unscaled_);
    // Only magnitudes are multiplied here; the sign of the final gain is taken from the design's
    // own gain at commit.
    stageGains_ *= std::abs(view_.g);
    view_.stage += 1;
    view_.u = 1;
    designCurrentStage();
}

void ScSynthesis::designCurrentStage() {
    const StagePolynomial p = synthesis::active::scaledNumerator(unscaled_, view_.u);
    view_.polynomial = p;
    view_.heading = sc::scStageHeading(view_.stage, view_.total);
    view_.polynomialLine = sc::scStagePolynomialLine(p, view_.g);
    view_.circuit =
        sc::designScStage({p, view_.g, view_.stage, design_.file.order(), baseNode_});
}

void ScSynthesis::regainStage(double u) {
    view_.u = u;
    designCurrentStage();
}

CommitOutcome ScSynthesis::commit() {
    CommitOutcome outcome;
    if (!inProgress_) return outcome;
    // P_ takes u before u is reset, so the committed user gain is kept, and the stage's output
    // node becomes the base node the next stage connects to.
    P_ *= view_.u;
    view_.u = 1;
    netlist_->append(view_.circuit.elements);
    baseNode_ = view_.circuit.outputNode;
    // The design ends when every pole has its stage: a wide bandpass of order 1 leaves its
    // second real pole for a second first-order stage.
    if (!sc::allPolesUsed(design_.file, cursor_)) {
        formNextStage();
        return outcome;
    }
    netlist_->close(baseNode_);
    outcome.file = design_.file;
    // Example: stage gains 0.5, design gain −3 and P_ = 2 give copysign(0.5, −3)·2 = −1.
    outcome.file.gain = std::copysign(stageGains_, design_.file.gain) * P_;
    workfiles::writeDesignFile(folder_, outcome.file);
    outcome.file = workfiles::asWritten(outcome.file);
    inProgress_ = false;
    outcome.finished = true;
    return outcome;
}

namespace {

struct ScTablePoint {
    double frequency;
    double magnitude;
    double dB;
};

ScTablePoint scTablePoint(const sc::ScDesign& design, const sc::ScResponse& response, double uP,
                          std::size_t i) {
    const double m = response.M[i];
    const double scaled = uP * uP * m;
    // Row i lies at i·2·fe/100, so fe = 1000 puts row 50 at 1000 Hz; with uP = 2 and M = 0.25 the
    // row shows 1 volt and 0 dB, and a product of 0 or less shows −999 dB.
    return {static_cast<double>(i) * 2 * design.fe / 100, m == 0 ? 0.0 : std::abs(uP) * std::sqrt(m),
            scaled <= 0 ? -999.0 : 10 * std::log10(scaled)};
}

}  // namespace

std::string scFrequencyResponseTable(const sc::ScDesign& design, const sc::ScResponse& response,
                                     double uP) {
    std::string text = "FREQUENCY       MAG(dB)        MAG(VOLTS)";
    for (std::size_t i = 0; i + 1 < sc::scGridPoints; ++i) {
        const auto point = scTablePoint(design, response, uP, i);
        std::string row = padToColumn(i == 0 ? " 0" : numberText(point.frequency), 17);
        row = padToColumn(row + singleText(point.dB), 33) + singleText(point.magnitude);
        text += "\n" + row;
    }
    return text;
}

StagePlotData scStagePlotData(const sc::ScDesign& design, const sc::ScResponse& response,
                              double uP) {
    StagePlotData data;
    for (std::size_t i = 0; i + 1 < sc::scGridPoints; ++i) {
        const auto point = scTablePoint(design, response, uP, i);
        data.frequency.push_back(point.frequency);
        data.magnitude.push_back(point.magnitude);
        data.dB.push_back(point.dB);
    }
    data.fe = design.fe;
    data.logTop = plot::logMagnitudeTop(data.dB);
    data.linearTop = plot::oneTwoFiveTop(data.magnitude);
    return data;
}

std::string ScSynthesis::tableText() const {
    return scFrequencyResponseTable(design_, response_, view_.u * P_);
}

StagePlotData ScSynthesis::plotData() const {
    return scStagePlotData(design_, response_, view_.u * P_);
}

ActiveRunResult runScDesign(const workfiles::WorkFolder& folder, const design::Design& design,
                            const std::map<int, double>& userGains) {
    ScSynthesis session(folder);
    auto result = runStageDesign(session, design, userGains);
    result.caption = scCaption;
    return result;
}

}  // namespace quarnel::core::app
