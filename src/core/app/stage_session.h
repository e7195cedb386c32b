// What the stage-by-stage synthesis windows share, whatever their circuits (op-amp stages or
// switched-capacitor sections): a session walks the stages of a design one at a time, shows
// the current one, re-gains it on request, commits it to the netlist file and, after the last
// one, rewrites TFILE with the gain the circuit realises. One window frame and one headless
// run drive every kind of session through this interface.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/synthesis/active/stage_framework.h"
#include "core/synthesis/circuit.h"
#include "core/workfiles/design_file.h"
#include "core/workfiles/work_folder.h"

namespace quarnel::core::app {

using synthesis::active::StagePlotData;
using synthesis::active::StagePolynomial;

inline constexpr const char* gainCannotBeZero = "Gain Cannot Be Zero";
inline constexpr const char* noStageGain = "This circuit has no stage gain";

// The shown stage, as far as every kind of session has it.
struct StageViewBase {
    int stage = 0;  // 1-based stage counter
    int total = 0;
    StagePolynomial polynomial;  // numerator with the user gain
    double g = 1;
    double u = 1;
    std::string heading;
    std::string polynomialLine;
};

struct CommitOutcome {
    bool finished = false;  // the last stage was committed
    design::Design file;    // finished: TFILE as rewritten (gain × P)
};

class StageSession {
  public:
    virtual ~StageSession() = default;

    // Window activated: when no design is in progress, starts the design handed on, creates
    // the netlist file and forms the first stage. A message when the design cannot be
    // synthesised (nothing is then in progress).
    virtual std::optional<std::string> activate(const design::Design& design) = 0;
    // The same for the design the folder holds (TFILE): a message when it cannot be read.
    std::optional<std::string> activate();
    virtual bool inProgress() const = 0;

    // The shown stage: its heading and numbers, and the part values listed beside its
    // schematic.
    virtual const StageViewBase& stageView() const = 0;
    virtual const std::vector<std::string>& valueLines() const = 0;
    // The stage's report as the window prints it; lines joined by "\n".
    virtual std::string reportText() const = 0;
    // Why the shown stage cannot be built ("" when it can): "&Continue" refuses it.
    virtual std::string stageFailure() const { return {}; }
    // False for circuits of fixed gain: no gain entry, no cascade table or plots.
    virtual bool hasStageGain() const { return true; }

    // "Submit": re-gains the shown stage with the typed gain (a number with an optional
    // multiplier, engineering_number.h). A message and no change when it is refused:
    // "Gain Cannot Be Zero" for 0 or an empty field, the refusal naming the field for text that
    // is not a number, noStageGain for a circuit whose gain is fixed.
    std::optional<std::string> submitGain(std::string_view gainText);
    // "&Continue": commits the shown stage and forms the next one, or after the last one
    // rewrites TFILE and ends the design. Throws std::runtime_error naming a file that cannot
    // be written, or with the stage's failure.
    virtual CommitOutcome commit() = 0;

    virtual std::string tableText() const = 0;
    virtual StagePlotData plotData() const = 0;
    // The circuit written to the netlist file so far; after the last stage the whole circuit.
    virtual synthesis::Circuit circuit() const = 0;

  protected:
    explicit StageSession(workfiles::WorkFolder folder) : folder_(std::move(folder)) {}

    // Designs the shown stage again with the user gain u (accepted, not zero).
    virtual void regainStage(double u) = 0;

    workfiles::WorkFolder folder_;
};

}  // namespace quarnel::core::app
