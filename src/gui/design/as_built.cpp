/*
 * Checks a circuit's netlist lines against a target response, either once on the GUI thread or as
 * a Monte Carlo run on a worker thread. The settings panel is read into text fields, and
 * sim::asBuiltRequest turns them into options or messages. The worker stores its result in
 * pending_ and queues monteCarloDone back to this window's thread, which joins it and shows the
 * report and overlay. Cancel, close, setCircuit and the destructor set cancel_, which the worker's
 * progress callback reports back as false. Plots go to the shared Plotform through showInPlot.
 */
#include "gui/design/as_built.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/common/number_text.h"
#include "core/simulation/as_built_plots.h"
#include "gui/plot/plotform.h"
#include "gui/widgets/button_row.h"

namespace quarnel::gui {

namespace sim = core::simulation;

namespace {

// Used both as the window title and as the title of every message box this window shows.
const char* const windowCaption = "As Built";

// Makes a labelled line edit owned by `parent`, with an object name for lookup and a width cap,
// and adds it as a row of `form`.
QLineEdit* field(QWidget* parent, QFormLayout* form, const char* label, const char* objectName,
                 const char* text) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(objectName);
    edit->setMaximumWidth(110);
    form->addRow(label, edit);
    return edit;
}

}  // namespace

AsBuilt::AsBuilt(Plotform* plot, QWidget* parent)
    : QWidget(parent, Qt::Window), dialogs(this), plot_(plot) {
    setObjectName("AsBuilt");
    setWindowTitle(windowCaption);
    buildUi();
    // With no verification yet, this leaves Cancel and Histogram disabled.
    setRunning(false);
}

AsBuilt::~AsBuilt() {
    // Makes a running worker's progress callback return false, then joins, so the thread, which
    // captures `this`, ends before the members it uses are destroyed.
    cancel_ = true;
    if (worker_.joinable()) worker_.join();
}

void AsBuilt::buildUi() {
    auto* body = new QHBoxLayout(this);
    auto* settings = new QVBoxLayout;
    body->addLayout(settings);

    auto* opAmp = new QGroupBox("Op-amps", this);
    auto* opAmpForm = new QFormLayout(opAmp);
    ideal_ = new QRadioButton("Ideal (the netlist's gain)", opAmp);
    ideal_->setObjectName("Ideal");
    singlePole_ = new QRadioButton("Single pole", opAmp);
    singlePole_->setObjectName("SinglePole");
    macro_ = new QRadioButton("Single pole with output resistance", opAmp);
    macro_->setObjectName("MacroModel");
    singlePole_->setChecked(true);
    opAmpForm->addRow(ideal_);
    opAmpForm->addRow(singlePole_);
    opAmpForm->addRow(macro_);
    gbw_ = field(opAmp, opAmpForm, "GBW (Hz)", "Gbw", "1000000");
    rout_ = field(opAmp, opAmpForm, "Output resistance (ohm)", "Rout", "100");
    settings->addWidget(opAmp);

    auto* values = new QGroupBox("Standard values", this);
    auto* valuesForm = new QFormLayout(values);
    series_ = new QComboBox(values);
    series_->setObjectName("Series");
    // The item order must match seriesNames in fields(), which maps these indices to series names.
    series_->addItems({"As designed", "E96 (C, L E24)", "E24", "E12"});
    valuesForm->addRow("Series", series_);
    settings->addWidget(values);

    auto* mask = new QGroupBox("Mask", this);
    auto* maskForm = new QFormLayout(mask);
    // Left empty here; setCircuit fills it from the design's stopband, if any.
    stopband_ = field(mask, maskForm, "Stopband attenuation (dB)", "Stopband", "");
    margin_ = field(mask, maskForm, "Passband margin (dB)", "Margin", ".5");
    settings->addWidget(mask);

    auto* mc = new QGroupBox("Monte Carlo", this);
    auto* mcForm = new QFormLayout(mc);
    runs_ = field(mc, mcForm, "Runs", "Runs", "500");
    resistorTol_ = field(mc, mcForm, "R tolerance (%)", "ResistorTolerance", "1");
    capacitorTol_ = field(mc, mcForm, "C tolerance (%)", "CapacitorTolerance", "5");
    inductorTol_ = field(mc, mcForm, "L tolerance (%)", "InductorTolerance", "5");
    gbwTol_ = field(mc, mcForm, "GBW spread (%)", "GbwTolerance", "0");
    seed_ = field(mc, mcForm, "Seed", "Seed", "1");
    settings->addWidget(mc);

    auto* buttons = new QHBoxLayout;
    settings->addLayout(buttons);
    simulate_ = addButton(this, buttons, "&Simulate", "Simulate", [this] { simulate(); });
    monteCarlo_ = addButton(this, buttons, "&Monte Carlo", "MonteCarlo", [this] { startMonteCarlo(); });
    cancelButton_ = addButton(this, buttons, "&Cancel", "Cancel", [this] { cancelMonteCarlo(); });
    histogram_ = addButton(this, buttons, "&Histogram", "Histogram", [this] { showHistogram(); });
    auto* more = new QHBoxLayout;
    settings->addLayout(more);
    addButton(this, more, "&Overlay", "Overlay", [this] { showOverlay(); });
    addButton(this, more, "C&lose", "Close", [this] { close(); });
    progress_ = new QProgressBar(this);
    progress_->setObjectName("Progress");
    settings->addWidget(progress_);
    settings->addStretch(1);

    text_ = makeReportBox(this, "Report");
    text_->setMinimumWidth(560);
    body->addWidget(text_, 1);
}

void AsBuilt::setCircuit(std::vector<std::string> cirLines, sim::Target target, double axisEndHz,
                         std::optional<double> stopbandDb) {
    cancelMonteCarlo();
    // The join and event processing let any queued completion run now, before the new circuit
    // replaces the state it reads.
    waitForMonteCarlo();
    cirLines_ = std::move(cirLines);
    target_ = std::move(target);
    axisEndHz_ = axisEndHz;
    // Until the next simulation, the overlay and histogram buttons find no result and do nothing.
    verification_.reset();
    text_->clear();
    progress_->reset();
    stopband_->setText(stopbandDb ? QString::fromStdString(core::fieldText(*stopbandDb)) : QString());
    setRunning(false);
}

sim::AsBuiltFields AsBuilt::fields() const {
    sim::AsBuiltFields f;
    // Ideal is tested before Macro; with neither checked the model is SinglePole.
    f.opAmp = ideal_->isChecked()   ? sim::OpAmpModel::Kind::Ideal
              : macro_->isChecked() ? sim::OpAmpModel::Kind::Macro
                                    : sim::OpAmpModel::Kind::SinglePole;
    f.gbwHz = gbw_->text().toStdString();
    f.outputOhms = rout_->text().toStdString();
    static const char* const seriesNames[] = {"", "E96", "E24", "E12"};
    // std::max turns an index of -1 into 0, and index 0 ("As designed") maps to an empty series
    // name.
    f.series = seriesNames[std::max(0, series_->currentIndex())];
    f.runs = runs_->text().toStdString();
    f.resistorPercent = resistorTol_->text().toStdString();
    f.capacitorPercent = capacitorTol_->text().toStdString();
    f.inductorPercent = inductorTol_->text().toStdString();
    f.gbwPercent = gbwTol_->text().toStdString();
    f.seed = seed_->text().toStdString();
    f.stopbandDb = stopband_->text().toStdString();
    f.marginDb = margin_->text().toStdString();
    return f;
}

bool AsBuilt::request(bool monteCarlo, sim::AsBuiltRequest& r) {
    r = sim::asBuiltRequest(fields(), monteCarlo);
    // Only the first message is shown, and the caller stops.
    if (!r.messages.empty()) {
        dialogs.showMessage(windowCaption, QString::fromStdString(r.messages.front()));
        return false;
    }
    // The results window's axis, 200 points: the overlay shares its graph's scale.
    r.options.sweep = sim::AcSweep{sim::AcSweep::Spacing::Linear, 200, axisEndHz_ / 200, axisEndHz_};
    return true;
}

void AsBuilt::simulate() {
    // A running Monte Carlo owns pending_ and the buttons, so a single simulation is refused until
    // it ends.
    if (monteCarloRunning()) return;
    sim::AsBuiltRequest r;
    if (!request(false, r)) return;
    // The deck is parsed again on every run; a parse error is shown and the previous report stays.
    const auto parsed = sim::parseSpiceDeck(cirLines_);
    if (parsed.error) {
        dialogs.showMessage(windowCaption, QString::fromStdString(*parsed.error));
        return;
    }
    auto v = sim::verifyCircuit(parsed.deck, target_, r.options);
    if (v.failure) {
        dialogs.showMessage(windowCaption, QString::fromStdString(*v.failure));
        return;
    }
    showVerification(v, r.options);
}

void AsBuilt::showVerification(const sim::Verification& v, const sim::VerifyOptions& options) {
    // Kept so the overlay and histogram can be redrawn later without simulating again.
    verification_ = v;
    QString text = QString::fromStdString(sim::verificationReport(v, options));
    text += "\n" + QString::fromStdString(sim::verificationTable(v));
    text_->setPlainText(text);
    showOverlay();
    histogram_->setEnabled(v.monteCarlo.has_value());
}

void AsBuilt::showInPlot(std::function<core::plot::DrawingList(core::plot::CanvasSize)> redraw) {
    // The plot window calls `redraw` with its canvas size whenever it draws, under this window's
    // `wherefrom` tag.
    plot_->setRequester(wherefrom, std::move(redraw));
    plot_->setEnabled(true);
    plot_->show();
    plot_->raise();
}

void AsBuilt::showOverlay() {
    if (!plot_ || !verification_) return;
    const double end = axisEndHz_;
    // The lambda captures a copy of the verification, so later changes to verification_ do not
    // alter this plot.
    showInPlot([v = *verification_, end](core::plot::CanvasSize size) {
        return sim::asBuiltMagnitudePlot(v, end, size);
    });
}

void AsBuilt::showHistogram() {
    if (!plot_ || !verification_ || !verification_->monteCarlo) return;
    // The histogram is computed once here; each redraw only lays it out for the new canvas size.
    showInPlot([histogram = sim::marginHistogram(*verification_->monteCarlo)](
                   core::plot::CanvasSize size) { return sim::marginHistogramPlot(histogram, size); });
}

void AsBuilt::startMonteCarlo() {
    if (monteCarloRunning()) return;
    // Joins a worker that has finished but whose queued completion has not yet run, before the
    // shared state is reset.
    waitForMonteCarlo();
    sim::AsBuiltRequest r;
    if (!request(true, r)) return;
    const auto parsed = sim::parseSpiceDeck(cirLines_);
    if (parsed.error) {
        dialogs.showMessage(windowCaption, QString::fromStdString(*parsed.error));
        return;
    }
    cancel_ = false;
    done_ = 0;
    finished_ = false;
    progress_->setRange(0, r.options.monteCarlo->runs);
    progress_->setValue(0);
    setRunning(true);
    pendingOptions_ = r.options;
    // Runs on the worker thread: it stores the count, queues the progress bar update onto the GUI
    // thread and returns false once cancel_ is set.
    pendingOptions_.progress = [this](int done, int) {
        done_ = done;
        QMetaObject::invokeMethod(this, [this] { progress_->setValue(done_); }, Qt::QueuedConnection);
        return !cancel_;
    };
    // The deck and target are copied into the thread, so setCircuit may replace cirLines_ and
    // target_ during a run; pending_ is read on the GUI thread only after the join.
    worker_ = std::thread([this, deck = parsed.deck, target = target_] {
        pending_ = sim::verifyCircuit(deck, target, pendingOptions_);
        finished_ = true;
        QMetaObject::invokeMethod(this, [this] { monteCarloDone(); }, Qt::QueuedConnection);
    });
}

void AsBuilt::monteCarloDone() {
    // Joining before pending_ is read guarantees the worker has finished writing it.
    if (worker_.joinable()) worker_.join();
    setRunning(false);
    if (pending_.failure) {
        dialogs.showMessage(windowCaption, QString::fromStdString(*pending_.failure));
    } else {
        showVerification(pending_, pendingOptions_);
    }
    // Emitted whether the run failed or succeeded, after any message or report.
    emit monteCarloFinished();
}

// Only sets the flag; the worker sees it at its next progress callback.
void AsBuilt::cancelMonteCarlo() { cancel_ = true; }

void AsBuilt::waitForMonteCarlo() {
    if (!worker_.joinable()) return;
    worker_.join();
    // The queued completion has not run yet; finish here so the state is settled.
    QCoreApplication::processEvents();
}

void AsBuilt::setRunning(bool running) {
    simulate_->setEnabled(!running);
    monteCarlo_->setEnabled(!running);
    cancelButton_->setEnabled(running);
    // Histogram needs an idle window and a result that carries Monte Carlo data.
    histogram_->setEnabled(!running && verification_ && verification_->monteCarlo);
}

void AsBuilt::closeEvent(QCloseEvent* event) {
    // The worker is asked to stop but not waited for; the destructor joins it.
    cancelMonteCarlo();
    event->accept();
}

}  // namespace quarnel::gui
