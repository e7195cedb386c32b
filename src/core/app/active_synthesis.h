// The model of an active synthesis window (multiple feedback, state variable, VCVS, high-Q,
// single op-amp): one method per user action, returning texts and messages as data. It walks
// the stages of the design handed on with a topology's StageDesigner, writes DEFAULT.NET as
// the stages are committed and finally rewrites TFILE with the committed gain.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/stage_session.h"
#include "core/synthesis/active/stage_framework.h"
#include "core/synthesis/circuit.h"
#include "core/synthesis/netlist.h"
#include "core/workfiles/design_file.h"
#include "core/workfiles/work_folder.h"

namespace quarnel::core::app {

using synthesis::active::ActiveDesign;
using synthesis::active::CumulativeResponse;
using synthesis::active::FrequencyGrid;
using synthesis::active::PairingCursor;
using synthesis::active::StageCircuit;
using synthesis::active::StageDesigner;
using synthesis::active::TableInput;

// The shown stage of an active synthesis: heading and polynomial line are the designer's.
struct StageView : StageViewBase {
    StageCircuit circuit;
    // The report as the window prints it: heading, polynomial, a blank line for the
    // schematic, the component list; lines joined by "\n".
    std::string reportText() const;
};

inline constexpr const char* approximationNeedsSummingWindow =
    "An approximation design (band 4) has general numerators: synthesise it with the State "
    "Variable or High-Q Op-Amp window";

class ActiveSynthesis : public StageSession {
  public:
    ActiveSynthesis(workfiles::WorkFolder folder, const StageDesigner& designer);

    // Window activated: when no design is in progress, starts the design handed on, creates
    // DEFAULT.NET with its comment line and forms the first stage. Returns a message when the
    // design holds no poles, or is an approximation design the topology cannot sum (nothing
    // is then in progress).
    std::optional<std::string> activate(const design::Design& design) override;
    using StageSession::activate;
    bool inProgress() const override { return inProgress_; }
    const StageView& view() const { return view_; }
    const StageViewBase& stageView() const override { return view_; }
    const std::vector<std::string>& valueLines() const override {
        return view_.circuit.componentLines;
    }
    std::string reportText() const override { return view_.reportText(); }
    std::string stageFailure() const override { return view_.circuit.failure; }
    bool hasStageGain() const override { return designer_.hasStageGain(); }

    // "&Continue": commits the current stage to DEFAULT.NET and forms the next one, or after
    // the last stage rewrites TFILE with the gain × the product of the user gains and ends the
    // design. Throws std::runtime_error naming a file that cannot be written, or with the
    // stage's failure when it cannot be built (nothing is then committed).
    CommitOutcome commit() override;

    std::string tableText() const override;
    StagePlotData plotData() const override;
    std::string standardResistorText() const;
    double committedUserGain() const { return P_; }
    // The circuit written to DEFAULT.NET so far; after the last stage the whole circuit (empty
    // before the first activation).
    synthesis::Circuit circuit() const override;

  protected:
    void regainStage(double u) override;

  private:
    TableInput tableInput() const;
    void formNextStage();
    void designCurrentStage();

    const StageDesigner& designer_;
    bool inProgress_ = false;
    ActiveDesign design_;
    FrequencyGrid grid_;
    CumulativeResponse response_;
    PairingCursor cursor_;
    std::optional<synthesis::DefaultNetFile> netlist_;
    StagePolynomial unscaled_;  // the stage as formed, before the user gain
    std::vector<double> held_;  // R1..R7 of the last computation of this stage
    synthesis::active::NodePeaks peaks_;
    int node_ = 0;  // input node of the current stage (0: no design)
    double P_ = 1;
    StageView view_;
};

}  // namespace quarnel::core::app
