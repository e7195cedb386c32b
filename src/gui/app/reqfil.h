// The main window: the filter specification, its menus, and the hand-off to the design
// paths at "&Continue".
#pragma once

#include <QMainWindow>
#include <array>
#include <functional>

#include "core/app/design_run.h"
#include "core/app/spec_model.h"
#include "core/workfiles/settings_files.h"
#include "core/workfiles/work_folder.h"

class QAbstractButton;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace quarnel::gui {

class Bode;
class Configuration;
class Dspsynth;
class Editwin;
class Imagep1;
class Phasevb;
class FrmCalculator;
class Levyvb1;
class Firwinvb;
class Pll;
class Passive;
class LadderSynthesisWindow;
class Amstutz;
class Plotform;
class Pzvb;
class Pzvc;
class Rooter;
class Reqfilvb;
class Stdform1;
class Symb;
class SynthesisWindow;
class Tcheb;
class Windowvb;

class Reqfil : public QMainWindow {
    Q_OBJECT
  public:
    explicit Reqfil(core::workfiles::WorkFolder folder, QWidget* parent = nullptr);

    // Start-up: "files" folder, unit configuration, stored specification.
    void startUp();

    // Loads a parameter file as "&Open" does; false when it cannot be read.
    bool openParameters(const QString& path);
    // Writes the parameter file as "&Save" does; false (with a message) on failure.
    bool saveParameters(const QString& path);
    // "&Continue": validation, working files, dispatch. Returns true when dispatched.
    bool continueDesign();

    // "&Quit ", File "Exit", closing this window and the other windows' "&Quit": while the
    // current design is unsaved the user is asked first. True when the program ends.
    bool requestQuit();
    // A design was dispatched by "&Continue" and has not been saved since, neither by the
    // results window's save menu nor as a parameter file.
    bool designUnsaved() const { return designUnsaved_; }

    // Message boxes go through here so that tests can see them.
    std::function<void(const QString& title, const QString& text)> showMessage;
    // A Yes/No question; true for Yes.
    std::function<bool(const QString& title, const QString& text)> askQuestion;
    // Ends the program; replaceable for tests.
    std::function<void()> endProgram;

    const core::app::SpecModel& model() const { return model_; }
    const core::workfiles::WorkFolder& folder() const { return folder_; }
    const core::workfiles::UnitSettings& units() const { return units_; }
    void setUnits(const core::workfiles::UnitSettings& units) { units_ = units; }

  signals:
    // Emitted after a successful "&Continue" with the specification files written.
    void dispatched(core::app::DesignPath path);

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildUi();
    void buildMenus();
    void refresh();  // mirrors the model: choices, visibility, labels
    void onOpen();
    void onSave();
    // Runs the plan's steps from `nextStep_` on until one opens a window (whose end calls
    // walk() again) or the plan ends. runStep() tells whether the walk goes straight on.
    void walk();
    bool runStep(const core::app::DesignStep& step);
    // The steps that show no window (the approximation, a silent ladder), which follow
    // "&Continue" at the head of a plan, with their files written through `folder`. False when
    // the design cannot be computed: its message is shown and this window is back. A file that
    // cannot be written throws std::runtime_error naming it.
    bool runUnseenSteps(const core::workfiles::WorkFolder& folder);
    bool runUnseenStep(const core::app::DesignStep& step,
                       const core::workfiles::WorkFolder& folder);
    SynthesisWindow* synthesisWindow(core::Topology topology);
    SynthesisWindow* switchedCapacitorWindow();
    // Shares the plot window, the quit and the hand-back of a new synthesis window.
    void adoptSynthesisWindow(SynthesisWindow* window);
    void openPassive();
    // "&Recommend" and "Calculate Filter Order": the order window with this window's
    // attenuations and sampling frequency.
    void openOrderEstimation();
    void openElliptic();
    // The messages of a ladder window and its Transform Window through showMessage.
    void routeLadderMessages(LadderSynthesisWindow* window);

    core::workfiles::WorkFolder folder_;
    core::app::SpecModel model_;
    core::workfiles::UnitSettings units_;

    std::array<QLineEdit*, core::app::fieldCount> fields_{};
    std::array<QLabel*, core::app::fieldCount> labels_{};
    std::array<QRadioButton*, 4> kind_{}, family_{}, band_{};
    std::array<QRadioButton*, 3> firMethod_{};
    std::array<QRadioButton*, 6> window_{}, topology_{};
    std::array<QRadioButton*, 2> firstComponent_{};
    QGroupBox* kindGroup_ = nullptr;
    QGroupBox* familyGroup_ = nullptr;
    QGroupBox* bandGroup_ = nullptr;
    QGroupBox* topologyGroup_ = nullptr;
    QGroupBox* firstComponentGroup_ = nullptr;
    QGroupBox* firMethodGroup_ = nullptr;
    QGroupBox* windowGroup_ = nullptr;
    QCheckBox* hilbert_ = nullptr;
    QCheckBox* swap_ = nullptr;
    QLabel* bandTemplate_ = nullptr;
    QPushButton* recommend_ = nullptr;
    Configuration* configuration_ = nullptr;
    Editwin* editwin_ = nullptr;
    Symb* symb_ = nullptr;
    Stdform1* stdform1_ = nullptr;
    Imagep1* imagep1_ = nullptr;
    Phasevb* phasevb_ = nullptr;
    Plotform* plotform_ = nullptr;
    Pzvc* pzvc_ = nullptr;
    Pzvb* pzvb_ = nullptr;
    Passive* passive_ = nullptr;
    LadderSynthesisWindow* elliptic_ = nullptr;  // `Sellip` or `cellip`
    Amstutz* amstutz_ = nullptr;                 // `Amstutz`, when the terminations differ
    Windowvb* windowvb_ = nullptr;
    Rooter* rooter_ = nullptr;
    Tcheb* tcheb_ = nullptr;
    FrmCalculator* calculator_ = nullptr;
    Reqfilvb* reqfilvb_ = nullptr;
    Bode* bode_ = nullptr;
    Levyvb1* levyvb1_ = nullptr;
    Firwinvb* firwinvb_ = nullptr;
    Dspsynth* dspsynth_ = nullptr;
    Pll* pll_ = nullptr;
    std::array<SynthesisWindow*, 6> synthesisWindows_{};
    SynthesisWindow* sw14_ = nullptr;
    bool refreshing_ = false;
    bool designUnsaved_ = false;
    core::app::DesignRun run_;  // the design run of the last "&Continue"
    std::size_t nextStep_ = 0;
};

}  // namespace quarnel::gui
