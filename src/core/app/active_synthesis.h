// The model of an active synthesis window (multiple feedback, state variable, VCVS, high-Q,
// single op-amp): one method per user action, returning texts and messages as data. It walks
// the stages of the design handed on with a topology's StageDesigner, writes DEFAULT.NET as
// the stages are committed and finally rewrites TFILE with the committed gain.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
using synthesis::active::StagePlotData;
using synthesis::active::StagePolynomial;
using synthesis::active::TableInput;

struct StageView {
    int stage = 0;  // 1-based stage counter
    int total = 0;
    StagePolynomial polynomial;  // numerator with the user gain
    double g = 1;
    double u = 1;
    std::string heading;         // stageHeading
    std::string polynomialLine;  // stagePolynomialLine
    StageCircuit circuit;
    // The report as the window prints it: heading, polynomial, a blank line for the
    // schematic, the component list; lines joined by "\n".
    std::string reportText() const;
};

inline constexpr const char* gainCannotBeZero = "Gain Cannot Be Zero";
inline constexpr const char* noStageGain = "This circuit has no stage gain";
inline constexpr const char* approximationNeedsSummingWindow =
    "An approximation design (band 4) has general numerators: synthesise it with the State "
    "Variable or High-Q Op-Amp window";

struct CommitOutcome {
    bool finished = false;  // the last stage was committed
    design::Design file;    // finished: TFILE as rewritten (gain × P)
};

class ActiveSynthesis {
  public:
    ActiveSynthesis(workfiles::WorkFolder folder, const StageDesigner& designer);

    // Window activated: when no design is in progress, starts the design handed on, creates
    // DEFAULT.NET with its comment line and forms the first stage. Returns a message when the
    // design holds no poles (nothing is then in progress).
    std::optional<std::string> activate(const design::Design& design);
    // The same for the design the folder holds (TFILE): a message when it cannot be read.
    std::optional<std::string> activate();
    bool inProgress() const { return inProgress_; }
    const StageView& view() const { return view_; }

    // "Submit": re-gains the current stage with the typed gain (a number with an optional
    // multiplier, engineering_number.h); "Gain Cannot Be Zero" (and no change) for 0 or an
    // empty field, the refusal naming the field (and no change) for text that is not a number;
    // noStageGain for a circuit whose gain is fixed.
    std::optional<std::string> submitGain(std::string_view gainText);

    // "&Continue": commits the current stage to DEFAULT.NET and forms the next one, or after
    // the last stage rewrites TFILE with the gain × the product of the user gains and ends the
    // design. Throws std::runtime_error naming a file that cannot be written, or with the
    // stage's failure when it cannot be built (nothing is then committed).
    CommitOutcome commit();

    std::string tableText() const;
    StagePlotData plotData() const;
    std::string standardResistorText() const;
    double committedUserGain() const { return P_; }
    // The circuit written to DEFAULT.NET so far; after the last stage the whole circuit (empty
    // before the first activation).
    synthesis::Circuit circuit() const;

  private:
    TableInput tableInput() const;
    void formNextStage();
    void designCurrentStage();

    workfiles::WorkFolder folder_;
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
