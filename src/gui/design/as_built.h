// The as-built window ("As Built"): the synthesised circuit simulated with a chosen op-amp
// model and standard values beside the design's target, and the Monte Carlo yield of its
// tolerances. The fields become one core request; the simulation, the texts and the drawings
// come from core/simulation. The Monte Carlo runs go on a worker thread with a progress bar
// and can be cancelled; the window stays responsive.
#pragma once

#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/plot/drawing_list.h"
#include "core/simulation/verification.h"
#include "gui/widgets/report_box.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace quarnel::gui {

class Plotform;

class AsBuilt : public QWidget {
    Q_OBJECT
  public:
    // The name this window gives the plot window as its requester.
    static constexpr const char* wherefrom = "AsBuilt";

    AsBuilt(Plotform* plot, QWidget* parent = nullptr);
    ~AsBuilt() override;

    // The circuit file of the design and its target; `axisEndHz` the end of the results
    // window's frequency axis (2·fe). Clears what an earlier circuit showed.
    void setCircuit(std::vector<std::string> cirLines, core::simulation::Target target,
                    double axisEndHz, std::optional<double> stopbandDb);

    // "&Simulate": the circuit as built, its report and table, the overlay in the plot window.
    void simulate();
    // "&Monte Carlo": starts the runs on the worker thread (returns at once).
    void startMonteCarlo();
    // "&Cancel": asks the runs to stop after the current one.
    void cancelMonteCarlo();
    bool monteCarloRunning() const { return worker_.joinable() && !finished_; }
    // Waits for the runs (tests).
    void waitForMonteCarlo();
    // "&Histogram": the runs' mask margins in the plot window.
    void showHistogram();

    const std::optional<core::simulation::Verification>& verification() const { return verification_; }
    ReportDialogs dialogs;

  signals:
    void monteCarloFinished();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildUi();
    core::simulation::AsBuiltFields fields() const;
    bool request(bool monteCarlo, core::simulation::AsBuiltRequest& request);
    void showVerification(const core::simulation::Verification& verification,
                          const core::simulation::VerifyOptions& options);
    void showOverlay();
    void showInPlot(std::function<core::plot::DrawingList(core::plot::CanvasSize)> redraw);
    void monteCarloDone();
    void setRunning(bool running);

    Plotform* plot_ = nullptr;
    std::vector<std::string> cirLines_;
    core::simulation::Target target_;
    double axisEndHz_ = 0;
    std::optional<core::simulation::Verification> verification_;

    std::thread worker_;
    std::atomic<bool> cancel_{false};
    std::atomic<int> done_{0};
    std::atomic<bool> finished_{true};
    core::simulation::Verification pending_;
    core::simulation::VerifyOptions pendingOptions_;

    QRadioButton* ideal_ = nullptr;
    QRadioButton* singlePole_ = nullptr;
    QRadioButton* macro_ = nullptr;
    QLineEdit* gbw_ = nullptr;
    QLineEdit* rout_ = nullptr;
    QComboBox* series_ = nullptr;
    QLineEdit* runs_ = nullptr;
    QLineEdit* resistorTol_ = nullptr;
    QLineEdit* capacitorTol_ = nullptr;
    QLineEdit* inductorTol_ = nullptr;
    QLineEdit* gbwTol_ = nullptr;
    QLineEdit* seed_ = nullptr;
    QLineEdit* stopband_ = nullptr;
    QLineEdit* margin_ = nullptr;
    QPushButton* simulate_ = nullptr;
    QPushButton* monteCarlo_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* histogram_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
};

}  // namespace quarnel::gui
