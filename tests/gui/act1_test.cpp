// The multiple-feedback window drives core's stage synthesis: the first stage appears when the
// window is shown, a zero gain is refused with core's message, "&Continue" walks through the
// stages to DEFAULT.NET and the rewritten TFILE, and the table and plot windows get the data.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <cmath>
#include <complex>
#include <numbers>

#include "core/synthesis/active/mfb_stages.h"
#include "core/synthesis/netlist.h"
#include "core/workfiles/design_file.h"
#include "gui/active_window_session.h"
#include "gui/plot/plotform.h"
#include "gui/synthesis/active/act1tab.h"
#include "gui/synthesis/active/active_synthesis_window.h"
#include "gui/synthesis/active/mfb_pictures.h"
#include "support/temp_folder.h"

using quarnel::core::Band;
using quarnel::core::Topology;
using quarnel::core::design::Design;
using quarnel::core::workfiles::WorkFolder;
using quarnel::gui::ActiveSynthesisWindow;

namespace {

// A fifth-order Butterworth lowpass at 1 kHz, poles in ascending Q with the real pole first:
// a first-order stage and two second-order lowpass stages.
Design butterworth5() {
    Design d;
    d.band = Band::Lowpass;
    d.familyCode = 0;
    // Butterworth poles of order 5 lie on the unit circle at angles k·π/5 from the negative real
    // axis. k = 1 gives −0.809 ± 0.588j with Q = 1/(2·0.809) ≈ 0.62, and k = 2 gives −0.309 ±
    // 0.951j with Q ≈ 1.62, so the list stays in ascending Q after the real pole.
    const double a = std::numbers::pi / 5;
    d.poles = {{-1, 0},
               {-std::cos(a), std::sin(a)},
               {-std::cos(a), -std::sin(a)},
               {-std::cos(2 * a), std::sin(2 * a)},
               {-std::cos(2 * a), -std::sin(2 * a)}};
    // 2π·1000 to the digits given, the same 1 kHz as fl.
    d.denorm = 6283.185308;
    d.fl = 1000;
    d.gain = 1;
    return d;
}

// The window on a working folder holding a design, with its messages recorded.
using Session =
    quarnel::test::ActiveWindowSession<quarnel::core::synthesis::active::MultipleFeedbackStages,
                                       quarnel::gui::MfbPictures>;

}  // namespace

class Act1Test : public QObject {
    Q_OBJECT

  private slots:
    // One real pole and two pairs make three stages, so the heading counts 1 of 3. The gain entry
    // stays hidden until "Gain" is clicked, and showing the window already writes DEFAULT.NET.
    void showingTheWindowShowsTheFirstStage() {
        const auto design = butterworth5();
        Session s(&design);
        s.window.show();
        QVERIFY(s.messages.isEmpty());
        const QString heading = s.child<QLabel>("Heading")->text();
        QVERIFY2(heading.contains("FOR STAGE 1 OF 3 IS"), qPrintable(heading));
        QVERIFY(s.child<QWidget>("Schematic")->isVisible());
        QVERIFY(!s.child<QWidget>("GainEntry")->isVisible());
        QVERIFY(s.child<QLabel>("Components")->text().contains(" R1= "));
        const auto net = s.folder.readLines("DEFAULT.NET");
        QVERIFY(net.has_value());
        QCOMPARE(net->size(), std::size_t{1});  // the comment line until a stage is committed
    }

    // With no design pointer, no TFILE is written in the fresh folder, so showing the window
    // yields exactly this one message and leaves no synthesis running.
    void missingDesignFileIsAMessage() {
        Session s;
        s.window.show();
        QCOMPARE(s.messages, QStringList{"Cannot read TFILE"});
        QVERIFY(!s.window.synthesis().inProgress());
    }

    // The u column is the stage gain after Submit. Refused rows keep the design's gain of 1,
    // "500m" reads as 500 × 0.001 = 0.5, and " 0.5 V" fails because of the text after the number.
    void gainEntry_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<double>("u");
        QTest::newRow("zero") << "0" << false << 1.0;
        QTest::newRow("not a number") << "abc" << false << 1.0;
        QTest::newRow("empty") << "" << false << 1.0;
        QTest::newRow("two") << "2" << true << 2.0;
        QTest::newRow("trailing text") << " 0.5 V" << false << 1.0;
        QTest::newRow("multiplier") << "500m" << true << 0.5;
    }
    void gainEntry() {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(double, u);
        const auto design = butterworth5();
        Session s(&design);
        s.window.show();
        s.click("Gain");
        QVERIFY(s.child<QWidget>("GainEntry")->isVisible());
        // Continue stays disabled while the gain entry is open, and comes back once Submit closes
        // the entry, whether or not the text was accepted.
        QVERIFY(!s.child("Continue")->isEnabled());
        s.child<QLineEdit>("GainText")->setText(typed);
        s.click("Submit");
        QCOMPARE(s.messages.size(), accepted ? 0 : 1);
        if (!accepted) {
            // An empty or zero gain is "Gain Cannot Be Zero"; other text is refused by name.
            const QString expected =
                typed.trimmed().isEmpty() || typed == "0"
                    ? QString("Gain Cannot Be Zero")
                    : "Gain: \"" + typed +
                          "\" is not a number. Type a number "
                          "with an optional multiplier p, n, u, m, k, M (or Meg) "
                          "or G, such as 4.7k or 2.2Meg.";
            QCOMPARE(s.messages.front(), expected);
        }
        // Refused text leaves u at its earlier value; in every row the entry closes after Submit.
        QCOMPARE(s.window.synthesis().view().u, u);
        QVERIFY(!s.child<QWidget>("GainEntry")->isVisible());
        QVERIFY(s.child("Continue")->isEnabled());
    }

    void continueCommitsEveryStageThenFinishes() {
        auto design = butterworth5();
        // A design gain other than 1 shows that the rewritten TFILE multiplies it by the stage
        // gain typed below: 0.75 × 2 = 1.5.
        design.gain = 0.75;
        Session s(&design);
        QSignalSpy finished(&s.window, &ActiveSynthesisWindow::finished);
        s.window.show();
        s.click("Continue");
        QVERIFY(s.child<QLabel>("Heading")->text().contains("FOR STAGE 2 OF 3"));
        s.click("Gain");
        s.child<QLineEdit>("GainText")->setText("2");
        s.click("Submit");
        // Each Continue commits the shown stage, and finished is emitted only on the third click,
        // after the last of the three stages.
        s.click("Continue");
        // The gain field starts back at 1 for the next stage instead of carrying over the 2 typed
        // for stage 2.
        QCOMPARE(s.child<QLineEdit>("GainText")->text(), QString("1"));
        QCOMPARE(finished.count(), 0);
        s.click("Continue");
        QCOMPARE(finished.count(), 1);
        QVERIFY(!s.window.isVisible());
        QVERIFY(!s.window.synthesis().inProgress());

        const auto parsed =
            quarnel::core::synthesis::parseDefaultNet(s.folder.readLines("DEFAULT.NET").value());
        QVERIFY(!parsed.error);
        // Three committed stages are expected to give exactly three OpAmp elements in the parsed
        // netlist.
        QCOMPARE(std::count_if(parsed.circuit.elements.begin(), parsed.circuit.elements.end(),
                               [](const auto& e) {
                                   return e.kind == quarnel::core::synthesis::ElementKind::OpAmp;
                               }),
                 3);
        const auto rewritten = quarnel::core::workfiles::readDesignFile(s.folder).value();
        QCOMPARE(rewritten.gain, 0.75 * 2);
    }

    // The table text must equal core's tableText for the synthesis. While the table is open
    // Continue is disabled, and Return hides the table, empties its text and enables Continue
    // again.
    void tableShowsTheCascadeResponse() {
        const auto design = butterworth5();
        Session s(&design);
        s.window.show();
        s.click("Table");
        auto* table = s.window.tableWindow();
        QVERIFY(table->isVisible());
        QVERIFY(table->text().startsWith("FREQUENCY         MAG            MAG(dB)\n 0 "));
        QCOMPARE(table->text(), QString::fromStdString(s.window.synthesis().tableText()));
        QVERIFY(!s.child("Continue")->isEnabled());
        table->findChild<QPushButton*>("Return")->click();
        QVERIFY(!table->isVisible());
        QVERIFY(table->text().isEmpty());
        QVERIFY(s.child("Continue")->isEnabled());
    }

    // Both plot buttons draw into the shared plot window, which records Act1 as its source. The
    // log button titles the plot in dB and the linear button in volts.
    void plotsGoToThePlotWindowAsAct1() {
        const auto design = butterworth5();
        Session s(&design);
        s.window.show();
        s.click("PltLog");
        auto* plot = s.window.plotWindow();
        QVERIFY(plot->isVisible());
        QCOMPARE(plot->wherefrom(), QString("Act1"));
        const auto& labels = plot->drawing().labels;
        QCOMPARE(labels[quarnel::core::plot::titleLabel].caption,
                 std::string("Magnitude plot in dB"));
        QCOMPARE(labels[0].caption, std::string(" 10 dB"));  // 0 dB peak: top of -210 + 20k
        s.click("PltLin");
        QCOMPARE(plot->drawing().labels[quarnel::core::plot::titleLabel].caption,
                 std::string("Magnitude plot in volts"));
    }

    // The factory returns an ActiveSynthesisWindow for each of these five topologies and a null
    // pointer for SkipSynthesis, all on one temporary folder and parent widget.
    void factoryOpensOnlyTheBuiltTopologies() {
        TempFolder temp;
        QWidget parent;
        for (const auto t : {Topology::MultipleFeedback, Topology::StateVariable, Topology::Vcvs,
                             Topology::HighQ, Topology::SingleOpAmp})
            QVERIFY(qobject_cast<ActiveSynthesisWindow*>(
                quarnel::gui::openActiveSynthesis(t, WorkFolder(temp.path()), &parent)));
        QVERIFY(!quarnel::gui::openActiveSynthesis(Topology::SkipSynthesis, WorkFolder(temp.path()),
                                                   &parent));
    }
};

// Builds the program's main, which runs each private slot of Act1Test as a test, with
// gainEntry_data feeding its rows to gainEntry.
QTEST_MAIN(Act1Test)
#include "act1_test.moc"
