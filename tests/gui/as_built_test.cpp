// The as-built window opened from the results window of a synthesised active design: the
// request its fields make, the overlay and histogram it hands the plot window, the Monte
// Carlo runs on their worker thread with progress and cancelling.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

#include "core/app/active_driver.h"
#include "core/design/approximation.h"
#include "core/simulation/as_built_plots.h"
#include "core/workfiles/spec_files.h"
#include "gui/design/as_built.h"
#include "gui/design/pzvb.h"
#include "gui/plot/plotform.h"
#include "support/temp_folder.h"
#include "support/widget_helpers.h"

using namespace quarnel;
using gui::AsBuilt;

namespace {

// A Butterworth lowpass of order 6 at 1 kHz, synthesised as multiple-feedback stages and
// handed to the results window as a synthesis window does.
struct Session {
    // Members are built in declaration order, so the folder, the plot window and the results
    // window exist before the body runs. The folder is created before runApproximation and
    // runActiveDesign are given it.
    Session() : folder(temp.path()), plot(folder), pzvb(folder, &plot) {
        folder.ensureExists();
        pzvb.dialogs.showMessage = [this](const QString&, const QString& text) { messages << text; };
        // With quit replaced by a no-op, a call to it from the results window has no effect during
        // the test.
        pzvb.quit = [] {};
        core::workfiles::AnalogSpecFile spec;
        spec.kind = core::Kind::Active;
        spec.order = 6;
        spec.f1 = 1000;
        spec.ap = 1;
        spec.as = 40;
        spec.topology = core::Topology::MultipleFeedback;
        // The order-6 lowpass is approximated and synthesised as multiple-feedback stages. Its
        // design and circuit are then handed to analogpz, after which the as-built button is
        // expected to be visible.
        const auto approximation = core::design::runApproximation(folder, spec);
        const auto run = core::app::runActiveDesign(folder, approximation.design, {},
                                                    core::Topology::MultipleFeedback);
        core::results::ResultsInput input;
        input.design = run.design;
        input.circuit = run.circuit;
        pzvb.analogpz(input);
    }
    // Returns null when the results window opens no as-built window. Otherwise the new window's
    // messages go into the same list as the results window's.
    AsBuilt* open() {
        AsBuilt* w = pzvb.openAsBuilt();
        if (w) w->dialogs.showMessage = [this](const QString&, const QString& text) { messages << text; };
        return w;
    }
    TempFolder temp;
    core::workfiles::WorkFolder folder;
    gui::Plotform plot;
    gui::Pzvb pzvb;
    QStringList messages;
};

}  // namespace

class AsBuiltTest : public QObject {
    Q_OBJECT
  private slots:
    // The test program lives in build/tests/gui, the simulator helper in build/.
    void initTestCase() { qputenv("QUARNEL_SIMULATOR", QUARNEL_SIMULATOR_EXE); }

    // The first run, at a 100 Hz GBW, must deviate by more than 10 dB at worst. The second run, at
    // 1 MHz with E24 parts, must stay under a fifth of that: for example, under 4 dB if the first
    // was 20 dB. It must also pass the built check.
    void simulateShowsReportAndOverlay() {
        Session s;
        QVERIFY(child<QPushButton>(s.pzvb, "AsBuiltButton")->isVisibleTo(&s.pzvb));
        AsBuilt* w = s.open();
        QVERIFY(w);
        child<QRadioButton>(*w, "SinglePole")->setChecked(true);
        child<QLineEdit>(*w, "Gbw")->setText("100k");  // the field rule reads 100
        child<QPushButton>(*w, "Simulate")->click();
        QVERIFY2(s.messages.isEmpty(), qPrintable(s.messages.join("\n")));
        // verification holds the results of the last simulation, and built.worstDb is the worst
        // deviation read from it.
        QVERIFY(w->verification());
        const double slowWorst = w->verification()->built.worstDb;
        // A 100 Hz amplifier cannot hold a 1 kHz filter.
        child<QLineEdit>(*w, "Gbw")->setText("1000000");
        child<QComboBox>(*w, "Series")->setCurrentIndex(2);  // E24
        child<QPushButton>(*w, "Simulate")->click();
        QVERIFY2(s.messages.isEmpty(), qPrintable(s.messages.join("\n")));
        const QString report = child<QPlainTextEdit>(*w, "Report")->toPlainText();
        QVERIFY(report.contains("Op-amp model: single pole, GBW 1000000 Hz"));
        QVERIFY(report.contains("Standard values: R E24, C and L E24"));
        QVERIFY(report.contains("DIFFERENCE(dB)"));
        QCOMPARE(s.plot.wherefrom(), QString(AsBuilt::wherefrom));
        QCOMPARE(QString::fromStdString(s.plot.drawing().labels[core::plot::titleLabel].caption),
                 QString(core::simulation::asBuiltTitle));
        // The 100 Hz amplifier was far off; 1 MHz and E24 parts stay close in the passband.
        qInfo("worst deviation: %g dB at 100 Hz GBW, %g dB at 1 MHz with E24", slowWorst,
              w->verification()->built.worstDb);
        QVERIFY(slowWorst > 10);
        QVERIFY(w->verification()->built.worstDb < slowWorst / 5);
        QVERIFY(w->verification()->builtCheck.passes());
        // After plain simulations with no Monte Carlo results, the histogram button stays
        // disabled.
        QVERIFY(!child<QPushButton>(*w, "Histogram")->isEnabled());
    }

    // Forty runs with a 20 % GBW tolerance. The spy waits up to 60 s for the worker thread to
    // finish; afterwards the progress bar reads one step per run and the report names 40 runs and
    // seed 1.
    void monteCarloRunsWithProgressAndHistogram() {
        Session s;
        AsBuilt* w = s.open();
        QVERIFY(w);
        child<QLineEdit>(*w, "Runs")->setText("40");
        child<QLineEdit>(*w, "GbwTolerance")->setText("20");
        QSignalSpy finished(w, &AsBuilt::monteCarloFinished);
        child<QPushButton>(*w, "MonteCarlo")->click();
        QVERIFY(finished.wait(60000));
        QVERIFY2(s.messages.isEmpty(), qPrintable(s.messages.join("\n")));
        QCOMPARE(child<QProgressBar>(*w, "Progress")->value(), 40);
        QVERIFY(w->verification() && w->verification()->monteCarlo);
        QCOMPARE(w->verification()->monteCarlo->runs, 40);
        const QString report = child<QPlainTextEdit>(*w, "Report")->toPlainText();
        QVERIFY(report.contains("Monte Carlo: 40 runs, seed 1"));
        QVERIFY(report.contains("Yield:"));
        // Once Monte Carlo results exist, the histogram button is enabled and draws into the
        // shared plot window under core's histogram title.
        auto* histogram = child<QPushButton>(*w, "Histogram");
        QVERIFY(histogram->isEnabled());
        histogram->click();
        QCOMPARE(QString::fromStdString(s.plot.drawing().labels[core::plot::titleLabel].caption),
                 QString(core::simulation::histogramTitle));
    }

    // The run count is large enough to still be running when Cancel is clicked 200 ms later. While
    // the worker runs, Cancel is enabled and Simulate is disabled; cancelling ends with fewer runs
    // than asked, the cancelled flag set and Simulate enabled again.
    void cancelStopsTheRuns() {
        Session s;
        AsBuilt* w = s.open();
        QVERIFY(w);
        child<QLineEdit>(*w, "Runs")->setText("100000");
        QSignalSpy finished(w, &AsBuilt::monteCarloFinished);
        child<QPushButton>(*w, "MonteCarlo")->click();
        QVERIFY(child<QPushButton>(*w, "Cancel")->isEnabled());
        QVERIFY(!child<QPushButton>(*w, "Simulate")->isEnabled());
        QTest::qWait(200);
        child<QPushButton>(*w, "Cancel")->click();
        QVERIFY(finished.wait(60000));
        QVERIFY(w->verification() && w->verification()->monteCarlo);
        QVERIFY(w->verification()->monteCarlo->cancelled);
        QVERIFY(w->verification()->monteCarlo->runs < 100000);
        QVERIFY(child<QPlainTextEdit>(*w, "Report")->toPlainText().contains("(cancelled)"));
        QVERIFY(child<QPushButton>(*w, "Simulate")->isEnabled());
    }

    // Each refused field gets a fresh session, so one case's message or state cannot carry into
    // the next. Runs and R tolerance are checked through the Monte Carlo button, the other fields
    // through Simulate.
    void refusedFieldsAreMessages() {
        Session s;
        AsBuilt* w = s.open();
        QVERIFY(w);
        // clang-format off
        const struct { const char* field; const char* text; const char* message; } cases[] = {
            {"Gbw",               "0",   "GBW (Hz) must be from 1 to"},
            {"Margin",            "-1",  "Margin (dB) must be from 0 to"},
            {"ResistorTolerance", "150", "R tolerance (%) must be from 0 to 99"},
            {"Runs",              "0",   "Runs must be from 1 to"},
        };
        // clang-format on
        for (const auto& c : cases) {
            Session fresh;
            AsBuilt* x = fresh.open();
            child<QLineEdit>(*x, c.field)->setText(c.text);
            child<QPushButton>(*x, std::string(c.field) == "Runs" || std::string(c.field) == "ResistorTolerance"
                                       ? "MonteCarlo"
                                       : "Simulate")
                ->click();
            // QTRY_VERIFY keeps processing events until a message appears, so the message may
            // arrive after the click returns. Only the start of the message is compared, leaving
            // out the upper bound.
            QTRY_VERIFY(!fresh.messages.isEmpty());
            QVERIFY2(fresh.messages.front().startsWith(c.message), qPrintable(fresh.messages.front()));
        }
        // The outer session was opened but never clicked, so it must have recorded no messages.
        QVERIFY(s.messages.isEmpty());
    }
};

QTEST_MAIN(AsBuiltTest)
#include "as_built_test.moc"
