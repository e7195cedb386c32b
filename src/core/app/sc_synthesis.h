// The model of the switched-capacitor synthesis window "SW14": one method per user action,
// returning texts and messages as data. It walks the stages of a design in Z^(-1), writes
// DEFAULT.SW as the stages are committed and finally rewrites TFILE with the committed gain.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/active_driver.h"
#include "core/app/active_synthesis.h"
#include "core/synthesis/switched_capacitor/sc_netlist.h"
#include "core/synthesis/switched_capacitor/sc_stages.h"
#include "core/workfiles/work_folder.h"

namespace quarnel::core::app {

inline constexpr const char* scWindowName = "SW14";
inline constexpr const char* scCaption = "Switched Capacitor";

struct ScStageView : StageViewBase {
    synthesis::sc::ScStage circuit;
    // Heading, polynomial, two blank lines, the capacitor values; lines joined by "\n".
    std::string reportText() const;
};

class ScSynthesis : public StageSession {
  public:
    explicit ScSynthesis(workfiles::WorkFolder folder);

    // Window activated: when no design is in progress, starts the design handed on, creates
    // DEFAULT.SW with its heading and forms the first stage. A message when the design holds
    // no poles or no sampling frequency (nothing is then in progress).
    std::optional<std::string> activate(const design::Design& design) override;
    // The same for the design the folder holds (TFILE).
    using StageSession::activate;
    bool inProgress() const override { return inProgress_; }
    const ScStageView& view() const { return view_; }
    const StageViewBase& stageView() const override { return view_; }
    const std::vector<std::string>& valueLines() const override {
        return view_.circuit.capacitorLines;
    }
    std::string reportText() const override { return view_.reportText(); }

    // "&Continue": appends the shown stage to DEFAULT.SW and forms the next one, or after the
    // last pole closes DEFAULT.SW, rewrites TFILE with the gain the circuit realises and ends
    // the design. That gain is the product of the stage gains (each stage realises
    // g·N(x)/D(x) with monic N and D) times the product of the user gains, with the sign of
    // the design's gain: the stages are scaled to peak at 1 on their own grid, which can miss
    // a passband peak of the design (a Tchebyscheff ripple between grid points, or beyond
    // 2·fe in a bandstop), so the design's own gain may differ from the circuit's by up to the
    // ripple. Throws std::runtime_error naming a file that cannot be written.
    CommitOutcome commit() override;

    std::string tableText() const override;
    StagePlotData plotData() const override;
    double committedUserGain() const { return P_; }
    synthesis::Circuit circuit() const override;

  protected:
    void regainStage(double u) override;

  private:
    void formNextStage();
    void designCurrentStage();

    bool inProgress_ = false;
    synthesis::sc::ScDesign design_;
    synthesis::sc::ScResponse response_;
    PairingCursor cursor_;
    std::optional<synthesis::sc::DefaultSwFile> netlist_;
    StagePolynomial unscaled_;
    int baseNode_ = 0;
    double P_ = 1;
    double stageGains_ = 1;  // product of |g| of the stages formed
    ScStageView view_;
};

// The frequency-response table of the cascade: "FREQUENCY       MAG(dB)        MAG(VOLTS)",
// then for the grid points 1..101 the frequency (Hz, " 0" on row 1) padded to 17 characters,
// MAG(dB) = 10·log10(u²·P²·M) (−999 where not positive) up to character 33, and
// MAG(VOLTS) = |u·P|·√M, single precision.
std::string scFrequencyResponseTable(const synthesis::sc::ScDesign& design,
                                     const synthesis::sc::ScResponse& response, double uP);
StagePlotData scStagePlotData(const synthesis::sc::ScDesign& design,
                              const synthesis::sc::ScResponse& response, double uP);

// Headless run of the window: every stage committed, the user gain of a stage (by its
// 1-based number) submitted first. Leaves DEFAULT.SW and the rewritten TFILE in the folder.
ActiveRunResult runScDesign(const workfiles::WorkFolder& folder, const design::Design& design,
                            const std::map<int, double>& userGains);

}  // namespace quarnel::core::app
