// The results window over designs made by core in a scratch folder: which buttons and menu
// entries a design gets, the texts of the display menu, the plot request, and what the save
// menu writes for synthesised and unsynthesised designs.
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>
#include <algorithm>
#include <fstream>
#include <sstream>

#include "core/design/approximation.h"
#include "core/synthesis/netlist.h"
#include "core/workfiles/spec_files.h"
#include "gui/design/pzvb.h"
#include "gui/plot/plotform.h"
#include "gui/design/gdeq.h"
#include "support/temp_folder.h"
#include "support/widget_helpers.h"

using quarnel::core::Band;
using quarnel::core::Family;
using quarnel::core::Kind;
using quarnel::core::plot::ResultsPlot;
using quarnel::core::plot::titleLabel;
using quarnel::core::workfiles::AnalogSpecFile;
using quarnel::core::workfiles::WorkFolder;
using quarnel::gui::Plotform;
using quarnel::gui::Pzvb;

Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Band)

namespace {

AnalogSpecFile designSpec(Kind kind, Family family, Band band, int order) {
    AnalogSpecFile spec;
    spec.kind = kind;
    spec.family = family;
    spec.band = band;
    spec.order = order;
    spec.f1 = 1000;
    spec.f2 = band == Band::Bandpass || band == Band::Bandstop ? 2000 : 0;
    spec.ap = 1;
    spec.as = 40;
    // Sampling frequency of sampled designs, terminations of passive ones.
    spec.terminationOrFs = kind == Kind::Digital || kind == Kind::SwitchedCapacitor ? 8000 : 50;
    spec.load = 50;
    return spec;
}

// The window and the plot window over one scratch folder, every dialog answered here and
// every message recorded.
struct Results {
    Results() : folder(temp.path()), plot(folder), pzvb(folder, &plot) {
        folder.ensureExists();
        pzvb.dialogs.showMessage = [this](const QString&, const QString& text) {
            messages << text;
        };
        pzvb.dialogs.askSavePath = [this](const QString& start, const QString& filter) {
            askedFolder = start;
            askedFilter = filter;
            return saveAnswer;
        };
        pzvb.quit = [] {};
    }

    // Writes the specification, runs the approximation and opens the results.
    bool design(const AnalogSpecFile& spec, bool synthesised = false) {
        folder.writeLines("TFILE", quarnel::core::workfiles::formatAnalogSpec(spec));
        if (quarnel::core::design::runApproximation(folder).failure) return false;
        pzvb.analogpz(synthesised);
        return true;
    }

    // What a synthesis window leaves behind: one resistor from input to output.
    void writeNetlist() {
        quarnel::core::synthesis::DefaultNetFile net(folder, "; test");
        net.append({quarnel::core::synthesis::resistor(1, 2, 1000),
                    quarnel::core::synthesis::resistor(2, 0, 1000)});
    }

    TempFolder temp;
    WorkFolder folder;
    Plotform plot;
    Pzvb pzvb;
    QStringList messages;
    QString askedFolder;
    QString askedFilter;
    QString saveAnswer;
};

bool mainButtonsEnabled(Pzvb& w) {
    for (const char* name : {"Command1", "Command3", "Command4", "Command5", "Command6"}) {
        if (!child<QPushButton>(w, name)->isEnabled()) return false;
    }
    return true;
}

QStringList linesOf(const QString& text) {
    return text.split('\n');
}

}  // namespace

class PzvbTest : public QObject {
    Q_OBJECT

  private slots:
    void equalizerOnlyForActiveLowpass_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<Band>("band");
        QTest::addColumn<bool>("offered");
        // clang-format off
        QTest::newRow("active lowpass")   << Kind::Active  << Band::Lowpass  << true;
        QTest::newRow("active highpass")  << Kind::Active  << Band::Highpass << false;
        QTest::newRow("active bandpass")  << Kind::Active  << Band::Bandpass << false;
        QTest::newRow("passive lowpass")  << Kind::Passive << Band::Lowpass  << false;
        QTest::newRow("digital lowpass")  << Kind::Digital << Band::Lowpass  << false;
        // clang-format on
    }
    void equalizerOnlyForActiveLowpass() {
        QFETCH(Kind, kind);
        QFETCH(Band, band);
        QFETCH(bool, offered);
        Results r;
        QVERIFY(r.design(designSpec(kind, Family::Butterworth, band, 2)));
        auto* equalize = child<QPushButton>(r.pzvb, "Command14");
        QCOMPARE(equalize->isVisible(), offered);
        QVERIFY(r.messages.isEmpty());
        if (!offered) return;
        // The equalizer window opens over a disabled results window; "Calculate" shows the
        // filter with its equalizer while TFILE keeps the design, "Remove Equalizer" the
        // filter alone again.
        const auto tfile = r.folder.readLines("TFILE");
        equalize->click();
        auto* gdeq = r.pzvb.equalizerWindow();
        QVERIFY(gdeq->isVisible());
        QVERIFY(!r.pzvb.isEnabled());
        if (qEnvironmentVariableIsSet("QUARNEL_SHOTS"))
            gdeq->grab().save(qEnvironmentVariable("QUARNEL_SHOTS") + "/gdeq.png");
        gdeq->findChild<QLineEdit*>("Text1")->setText("3");
        child<QPushButton>(*gdeq, "Command1")->click();
        QVERIFY(!gdeq->isVisible());
        QVERIFY(r.pzvb.isEnabled());
        QCOMPARE(r.pzvb.run().design.order(), 5);
        QVERIFY(r.messages.isEmpty());
        QCOMPARE(r.folder.readLines("TFILE"), tfile);
        QVERIFY(!r.folder.exists("tfilesave") && !r.folder.exists("tfile_eq"));
        // One real pole cannot flatten this filter's mid-band bulge: the results show the
        // filter alone, and a box says why.
        equalize->click();
        gdeq->findChild<QLineEdit*>("Text1")->setText("1");
        child<QPushButton>(*gdeq, "Command1")->click();
        QCOMPARE(r.pzvb.run().design.order(), 2);
        QCOMPARE(r.messages.size(), 1);
        QVERIFY2(r.messages.last().contains("No equalizer of order 1 lowers the passband delay "
                                            "variation"),
                 qPrintable(r.messages.last()));
        QCOMPARE(r.folder.readLines("TFILE"), tfile);
        equalize->click();
        child<QPushButton>(*gdeq, "Command3")->click();
        QCOMPARE(r.pzvb.run().design.order(), 2);
        QVERIFY(mainButtonsEnabled(r.pzvb));
        // An order outside 1..40 computes nothing and tells nothing.
        const auto told = r.messages;
        equalize->click();
        gdeq->findChild<QLineEdit*>("Text1")->setText("41");
        child<QPushButton>(*gdeq, "Command1")->click();
        QCOMPARE(r.pzvb.run().design.order(), 2);
        QCOMPARE(r.messages, told);
    }

    // A fifth-order Butterworth with an equalizer of order 4: the results' group delay is
    // flat over the passband where the filter's own rose toward the edge, the plot menu draws
    // it, and the window shows the equalizer's report when it opens again. A sharper pair
    // would flatten it further at the cost of a delay spike just above the band: a box says
    // the pole Q is held at its bound.
    void equalizedDelayIsFlatInTheResults() {
        Results r;
        QVERIFY(r.design(designSpec(Kind::Active, Family::Butterworth, Band::Lowpass, 5)));
        // Points 0..50 of the 101 lie on 0..1000 Hz, the passband.
        const auto passbandSpread = [&] {
            const auto& delay = r.pzvb.run().results.groupDelay;
            const auto [lo, hi] = std::minmax_element(delay.begin(), delay.begin() + 51);
            return *hi - *lo;
        };
        const double own = passbandSpread();
        auto* equalize = child<QPushButton>(r.pzvb, "Command14");
        equalize->click();
        auto* gdeq = r.pzvb.equalizerWindow();
        gdeq->findChild<QLineEdit*>("Text1")->setText("4");
        child<QPushButton>(*gdeq, "Command1")->click();
        QCOMPARE(r.pzvb.run().design.order(), 9);
        QCOMPARE(r.messages.size(), 1);
        QVERIFY2(r.messages.last().startsWith("Equalizer pole Q limited to 5 "), qPrintable(r.messages.last()));
        QVERIFY2(passbandSpread() < 0.15 * own, qPrintable(QString::number(passbandSpread())));

        child<QPushButton>(r.pzvb, "Command3")->click();
        child<QRadioButton>(r.pzvb, "Option8")->setChecked(true);
        child<QPushButton>(r.pzvb, "Command2")->click();
        QVERIFY(r.plot.isVisible());
        QVERIFY(QString::fromStdString(r.plot.drawing().labels[titleLabel].caption)
                    .contains("delay", Qt::CaseInsensitive));
        const QString shots = qEnvironmentVariable("QUARNEL_SHOTS");
        if (!shots.isEmpty()) r.plot.image().save(shots + "/gdeq_results_delay.png");
        child<QPushButton>(r.pzvb, "Command9")->click();

        equalize->click();
        const auto* report = gdeq->findChild<QLabel*>("SolverText");
        QVERIFY(report->text().startsWith("GROUP DELAY EQUALIZER OF ORDER  4\n"));
        QVERIFY(report->text().contains("EQUALIZER POLE Q LIMIT  5  (REACHED)\nEQUALIZER POLES (RAD/S)"));
        if (!shots.isEmpty()) gdeq->grab().save(shots + "/gdeq_after_calculate.png");
        child<QPushButton>(*gdeq, "Command3")->click();
        QCOMPARE(r.pzvb.run().design.order(), 5);
        equalize->click();
        QVERIFY(report->text().isEmpty());
        child<QPushButton>(*gdeq, "Command2")->click();
    }

    // A design seen after another one: the menu follows the design shown, not the first one.
    void displayMenuFollowsTheDesignKind() {
        Results r;
        auto* fourth = child<QRadioButton>(r.pzvb, "Option4");
        auto* dsp = child<QRadioButton>(r.pzvb, "Option10");
        auto* assembly = child<QRadioButton>(r.pzvb, "Option11");

        QVERIFY(r.design(designSpec(Kind::Digital, Family::Tchebyscheff, Band::Bandstop, 4)));
        r.pzvb.showDisplayMenu();
        QCOMPARE(child<QGroupBox>(r.pzvb, "Picture1")->title(), QString("      Display Menu"));
        QCOMPARE(fourth->text(), QString("Show Quadratics"));
        QVERIFY(dsp->isVisible());
        QCOMPARE(dsp->text(), QString("Show DSP Coefficients"));
        QVERIFY(assembly->isVisible());
        // The DSP coefficients are the file the results wrote.
        dsp->setChecked(true);
        child<QPushButton>(r.pzvb, "Command7")->click();
        const QString shown = child<QPlainTextEdit>(r.pzvb, "Text1")->toPlainText();
        const std::string asmFile = readFile(r.folder.resolve("dspfilter.asm"));
        QVERIFY(!asmFile.empty());
        QVERIFY(shown.contains(QString::fromStdString(asmFile.substr(0, asmFile.find('\n')))));

        QVERIFY(r.design(designSpec(Kind::Active, Family::Butterworth, Band::Lowpass, 2)));
        r.pzvb.showDisplayMenu();
        QCOMPARE(fourth->text(), QString("Mag Squared Equation"));
        QVERIFY(!dsp->isVisible());
        QVERIFY(!assembly->isVisible());
        QVERIFY(child<QRadioButton>(r.pzvb, "Option1")->isChecked());
    }

    // Second-order Butterworth lowpass at 1 kHz: line 11 is 200 Hz, line 51 is the edge at
    // 1000 Hz, 3.01 dB down with a phase of -90 degrees.
    void frequencyResponseTableWithItsHeading() {
        Results r;
        QVERIFY(r.design(designSpec(Kind::Active, Family::Butterworth, Band::Lowpass, 2)));
        r.pzvb.display(Pzvb::FrequencyResponse);
        auto* text = child<QPlainTextEdit>(r.pzvb, "Text1");
        QVERIFY(text->isVisible());
        QVERIFY(child<QPushButton>(r.pzvb, "Command10")->isVisible());  // "&Print"
        QVERIFY(child<QPushButton>(r.pzvb, "Command13")->isVisible());  // "&Save"
        QCOMPARE(text->font().family(), QString("Courier New"));
        const QStringList lines = linesOf(text->toPlainText());
        QVERIFY(lines.size() >= 102);
        QCOMPARE(lines[0], QString("FREQUENCY      MAG             MAG(dB)         PHASE       "
                                   "GROUP DELAY(uS)"));
        QVERIFY2(lines[11].startsWith(" 200 "), qPrintable(lines[11]));
        const QStringList edge = lines[51].simplified().split(' ');
        QCOMPARE(edge[0], QString("1000"));
        QCOMPARE(qRound(edge[2].toDouble() * 100), -301);
        QCOMPARE(qRound(edge[3].toDouble()), -90);
        QVERIFY(!mainButtonsEnabled(r.pzvb));

        // "&Close" goes back to the display menu; its "&Close" gives the main buttons back.
        child<QPushButton>(r.pzvb, "Command12")->click();
        QVERIFY(!text->isVisible());
        QVERIFY(child<QGroupBox>(r.pzvb, "Picture1")->isVisible());
        QVERIFY(!mainButtonsEnabled(r.pzvb));
        child<QPushButton>(r.pzvb, "Command8")->click();
        QVERIFY(mainButtonsEnabled(r.pzvb));
    }

    void plotMenuDrawsLogMagnitudeThroughThePlotWindow() {
        Results r;
        QVERIFY(r.design(designSpec(Kind::Digital, Family::Tchebyscheff, Band::Bandstop, 4)));
        child<QPushButton>(r.pzvb, "Command3")->click();
        auto* menu = child<QGroupBox>(r.pzvb, "Picture2");
        QVERIFY(menu->isVisible());
        QCOMPARE(menu->title(), QString("        Plot Menu"));
        QVERIFY(!mainButtonsEnabled(r.pzvb));
        QCOMPARE(child<QRadioButton>(r.pzvb, "Option5")->text(), QString("Log Magnitude"));
        QVERIFY(child<QRadioButton>(r.pzvb, "Option5")->isChecked());

        child<QPushButton>(r.pzvb, "Command2")->click();
        QCOMPARE(r.plot.wherefrom(), QString("Pzvb"));
        QVERIFY(r.plot.isVisible());
        const auto& labels = r.plot.drawing().labels;
        QCOMPARE(QString::fromStdString(labels[titleLabel].caption),
                 QString("Magnitude plot in dB"));
        // The frequency axis ends at twice the upper band edge.
        QCOMPARE(QString::fromStdString(labels[10].caption).trimmed(), QString("4000 Hz"));

        // The menu's other entries carry their own graph, not the one at the same place.
        child<QRadioButton>(r.pzvb, "Option6")->setChecked(true);
        child<QPushButton>(r.pzvb, "Command2")->click();
        QCOMPARE(QString::fromStdString(r.plot.drawing().labels[titleLabel].caption),
                 QString("Magnitude plot in volts"));

        // "&Return To Main Menu" hides both windows.
        child<QPushButton>(r.pzvb, "Command9")->click();
        QSignalSpy back(&r.pzvb, &Pzvb::returnToMain);
        child<QPushButton>(r.pzvb, "Command5")->click();
        QCOMPARE(back.size(), 1);
        QVERIFY(!r.pzvb.isVisible());
        QVERIFY(!r.plot.isVisible());
    }

    // A DEFAULT.NET left by an earlier synthesis lies in the folder in both cases; only a
    // design that a synthesis window finished has a circuit to save.
    void saveWritesTheCircuitOnlyForASynthesisedDesign_data() {
        QTest::addColumn<bool>("synthesised");
        QTest::newRow("synthesised") << true;
        QTest::newRow("skip synthesis") << false;
    }
    void saveWritesTheCircuitOnlyForASynthesisedDesign() {
        QFETCH(bool, synthesised);
        Results r;
        r.writeNetlist();
        QVERIFY(
            r.design(designSpec(Kind::Active, Family::Butterworth, Band::Lowpass, 2), synthesised));
        r.saveAnswer = QString::fromStdString((r.folder.filesDir() / "lp1").string());
        QVERIFY(r.pzvb.saveMenu());
        QCOMPARE(r.askedFolder, QString::fromStdString(r.folder.filesDir().string()));
        QCOMPARE(r.askedFilter, QString(".trl, .cir, .sw  files (*.*)"));
        // The user is told every file the save wrote.
        QCOMPARE(r.messages.size(), 1);
        QVERIFY(r.messages[0].contains(QDir::toNativeSeparators(r.saveAnswer + ".TFL")));
        QCOMPARE(r.messages[0].contains(QDir::toNativeSeparators(r.saveAnswer + ".CIR")),
                 synthesised);
        QVERIFY(std::filesystem::exists(r.folder.filesDir() / "lp1.TFL"));
        QCOMPARE(std::filesystem::exists(r.folder.filesDir() / "lp1.CIR"), synthesised);
        if (synthesised) {
            QVERIFY(readFile(r.folder.filesDir() / "lp1.CIR").find(".END") != std::string::npos);
        }
    }

    void saveMenuCancelledWritesNothing() {
        Results r;
        QVERIFY(r.design(designSpec(Kind::Active, Family::Butterworth, Band::Lowpass, 2)));
        r.saveAnswer.clear();
        QVERIFY(!r.pzvb.saveMenu());
        QVERIFY(std::filesystem::is_empty(r.folder.filesDir()));
    }

    void switchedCapacitorSaveMovesItsNetlist() {
        Results r;
        QVERIFY(r.design(designSpec(Kind::SwitchedCapacitor, Family::Butterworth, Band::Lowpass, 2),
                         true));
        // Without a netlist only the transfer function is kept, and the user is told.
        QVERIFY(!r.pzvb.saveDesign("sc0"));
        QVERIFY(std::filesystem::exists(r.folder.filesDir() / "sc0.TFL"));
        QCOMPARE(r.messages.size(), 1);
        QVERIFY(r.messages[0].contains("DEFAULT.SW"));

        r.folder.writeLines("DEFAULT.SW", {"* switched-capacitor netlist"});
        QVERIFY(r.pzvb.saveDesign("sc1"));
        QVERIFY(std::filesystem::exists(r.folder.filesDir() / "sc1.TFL"));
        QCOMPARE(readFile(r.folder.filesDir() / "sc1.SW"), std::string("* switched-capacitor "
                                                                       "netlist\n"));
        QVERIFY(!r.folder.exists("DEFAULT.SW"));
        QVERIFY(!std::filesystem::exists(r.folder.filesDir() / "sc1.CIR"));
    }

    // Hiding "Equalize Group Delay" once moved "&Return To Main Menu" and "&Quit" up, so they
    // were in another place for every design that is not an active lowpass.
    void buttonsKeepTheirPlacesWithOrWithoutTheEqualizer() {
        Results r;
        const char* const buttons[] = {"Command1", "Command3", "Command4", "Command5", "Command6"};
        QVERIFY(r.design(designSpec(Kind::Active, Family::Butterworth, Band::Lowpass, 2)));
        QVERIFY(QTest::qWaitForWindowExposed(&r.pzvb));
        QVERIFY(child<QPushButton>(r.pzvb, "Command14")->isVisible());
        QList<QRect> withEqualizer;
        for (const char* name : buttons)
            withEqualizer << child<QPushButton>(r.pzvb, name)->geometry();
        QVERIFY(r.design(designSpec(Kind::Digital, Family::Butterworth, Band::Lowpass, 2)));
        QVERIFY(!child<QPushButton>(r.pzvb, "Command14")->isVisible());
        r.pzvb.layout()->activate();
        for (int i = 0; i < 5; ++i)
            QCOMPARE(child<QPushButton>(r.pzvb, buttons[i])->geometry(), withEqualizer[i]);
    }

    // "Show Assembly Language" once showed an empty box: no controller program existed.
    void assemblyLanguageShowsTheControllerProgram_data() {
        QTest::addColumn<QString>("ownProgram");
        QTest::newRow("none in the folder") << QString();
        QTest::newRow("the user's own") << QString("; my board's program");
    }
    void assemblyLanguageShowsTheControllerProgram() {
        QFETCH(QString, ownProgram);
        Results r;
        if (!ownProgram.isEmpty()) r.folder.writeLines("main.asm", {ownProgram.toStdString()});
        QVERIFY(r.design(designSpec(Kind::Digital, Family::Butterworth, Band::Lowpass, 4)));
        r.pzvb.display(Pzvb::AssemblyLanguage);
        const QString shown = child<QPlainTextEdit>(r.pzvb, "Text1")->toPlainText();
        const std::string file = readFile(r.folder.resolve("main.asm"));
        if (ownProgram.isEmpty()) {
            // The program the workbench ships: it takes its filter from dspfilter.asm.
            QVERIFY(shown.contains("include 'dspfilter.asm'"));
            QVERIFY(shown.contains("FILTERTYPE==1"));
            QVERIFY(file.find("jsr     iir_sample") != std::string::npos);
        } else {
            QCOMPARE(shown.trimmed(), ownProgram);
            QCOMPARE(file, ownProgram.toStdString() + "\n");
        }
        QVERIFY(r.messages.isEmpty());
    }

    void missingDesignIsToldNotShownAsResults() {
        Results r;
        r.pzvb.analogpz(false);
        QCOMPARE(r.messages.size(), 1);
        QVERIFY(r.messages[0].contains("TFILE"));
        r.pzvb.display(Pzvb::FrequencyResponse);
        QCOMPARE(child<QPlainTextEdit>(r.pzvb, "Text1")->toPlainText(), QString());
    }
};

QTEST_MAIN(PzvbTest)
#include "pzvb_test.moc"
