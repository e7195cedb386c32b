// Main window behaviour that matters: what is shown after a selection, how a failed
// validation is reported, and that a saved parameter file restores the window.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "core/app/parameter_file.h"
#include "core/workfiles/design_file.h"
#include "core/workfiles/folder_lock.h"
#include "gui/app/reqfil.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

using quarnel::gui::Reqfil;

namespace {

// A started and shown main window in a fresh working folder, its messages collected.
struct ShownMainWindow {
    TempFolder temp;
    Reqfil w{quarnel::core::workfiles::WorkFolder(temp.path())};
    QStringList shown;

    ShownMainWindow() {
        w.startUp();
        w.show();
        w.showMessage = [this](const QString&, const QString& text) { shown << text; };
    }
};

// Every file in the folder with its bytes.
std::map<std::string, std::string> folderBytes(const std::filesystem::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().string()] = {std::istreambuf_iterator<char>(in),
                                        std::istreambuf_iterator<char>()};
    }
    return files;
}

}  // namespace

class ReqfilTest : public QObject {
    Q_OBJECT

  private:
    template <typename T>
    static T* child(QWidget& w, const QString& name) {
        auto* found = w.findChild<T*>(name);
        if (!found) qFatal("no child %s", qPrintable(name));
        return found;
    }
    static void type(QWidget& w, int field, const QString& text) {
        auto* edit = child<QLineEdit>(w, QString("Text%1").arg(field));
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

  private slots:
    void selectionsChangeWhatIsShown() {
        TempFolder temp;
        Reqfil w{quarnel::core::workfiles::WorkFolder(temp.path())};
        w.startUp();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        // Lowpass Butterworth: no attenuation fields; bandstop shows the stopband one.
        QVERIFY(!child<QLineEdit>(w, "Text4")->isVisible());
        QVERIFY(!child<QLineEdit>(w, "Text5")->isVisible());
        child<QRadioButton>(w, "band2")->click();
        QVERIFY(child<QLineEdit>(w, "Text5")->isVisible());
        QCOMPARE(child<QLabel>(w, "Label2")->text(),
                 QString("Stopband Edge Low Frequency Cutoff In Hz"));

        // Passive hides the topology and Inverse Tchebyscheff, turning it into Elliptic.
        child<QRadioButton>(w, "family2")->click();
        child<QRadioButton>(w, "kind1")->click();
        QVERIFY(child<QRadioButton>(w, "family3")->isChecked());
        QVERIFY(!child<QRadioButton>(w, "family2")->isVisible());
        QVERIFY(!w.findChild<QWidget*>("topology")->isVisible());
        QCOMPARE(child<QLabel>(w, "Label6")->text(), QString("Type Source  Resistance In Ohms"));

        // Single Op-Amp comes and goes with the order field.
        child<QRadioButton>(w, "kind0")->click();
        child<QRadioButton>(w, "family0")->click();
        child<QRadioButton>(w, "band3")->click();
        type(w, 1, "3");
        QVERIFY(child<QRadioButton>(w, "topology5")->isVisible());
        child<QRadioButton>(w, "topology5")->click();
        type(w, 1, "4");
        QVERIFY(!child<QRadioButton>(w, "topology5")->isVisible());
        QVERIFY(child<QRadioButton>(w, "topology2")->isChecked());

        // FIR Window with Hilbert hides the band group and the edges.
        child<QRadioButton>(w, "kind2")->click();
        child<QRadioButton>(w, "firMethod2")->click();
        child<QCheckBox>(w, "hilbert")->click();
        QVERIFY(!w.findChild<QWidget*>("band")->isVisible());
        QVERIFY(!child<QLineEdit>(w, "Text2")->isVisible());
        QVERIFY(!w.findChild<QWidget*>("Recommend")->isVisible());
    }

    void failedValidationShowsMessagesInOrderAndMovesFocus() {
        TempFolder temp;
        Reqfil w{quarnel::core::workfiles::WorkFolder(temp.path())};
        w.startUp();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QStringList shown;
        w.showMessage = [&](const QString&, const QString& text) { shown << text; };
        child<QRadioButton>(w, "band1")->click();
        type(w, 1, "50");
        type(w, 2, "2000");
        type(w, 3, "1000");
        QVERIFY(!w.continueDesign());
        QCOMPARE(shown,
                 (QStringList{"Filter Order Too High",
                              "Upper Band Edge Frequency Must Be Greater Than Lower Band Edge"}));
        QVERIFY(child<QLineEdit>(w, "Text3")->hasFocus());
        QVERIFY(w.isVisible());
        QVERIFY(!w.folder().exists("TFILE"));
        QCOMPARE(child<QLineEdit>(w, "Text1")->text(), QString("50"));  // fields stay
    }

    void savedParameterFileRestoresEverything() {
        TempFolder temp;
        const QString par = QString::fromStdString((temp.path() / "files" / "design.par").string());
        {
            Reqfil w{quarnel::core::workfiles::WorkFolder(temp.path())};
            w.startUp();
            child<QRadioButton>(w, "kind0")->click();
            child<QRadioButton>(w, "family1")->click();
            child<QRadioButton>(w, "band0")->click();
            type(w, 1, "3");
            type(w, 2, "1000");
            type(w, 4, "0.5");
            child<QRadioButton>(w, "topology5")->click();
            QVERIFY(w.saveParameters(par));
        }
        Reqfil w{quarnel::core::workfiles::WorkFolder(temp.path())};
        w.startUp();
        QVERIFY(w.openParameters(par));
        QVERIFY(child<QRadioButton>(w, "family1")->isChecked());
        QVERIFY(child<QRadioButton>(w, "topology5")->isChecked());
        QCOMPARE(child<QLineEdit>(w, "Text4")->text(), QString("0.5"));
        QCOMPARE(child<QLineEdit>(w, "Text2")->text(), QString("1000"));
        QCOMPARE(w.model().topology(), quarnel::core::Topology::SingleOpAmp);
    }

    void continueDispatchesToTheWindowOfThePath() {
        TempFolder temp;
        Reqfil w{quarnel::core::workfiles::WorkFolder(temp.path())};
        w.startUp();
        w.show();
        QStringList shown;
        w.showMessage = [&](const QString&, const QString& text) { shown << text; };

        // An active multiple-feedback design opens its synthesis window.
        child<QRadioButton>(w, "topology1")->click();
        type(w, 1, "4");
        type(w, 2, "1000");
        QVERIFY(w.continueDesign());
        QVERIFY(shown.isEmpty());
        QVERIFY(!w.isVisible());
        auto* act1 = w.findChild<QWidget*>("Act1");
        QVERIFY(act1 && act1->isVisible());
        QVERIFY(w.folder().exists("DEFAULT.NET"));
        act1->hide();

        // Committing every stage hands the design to the results window.
        act1->show();
        auto* next = act1->findChild<QPushButton*>("Continue");
        for (int stage = 0; stage < 4 && act1->isVisible(); ++stage) {
            if (next) next->click();
        }
        auto* results = w.findChild<QWidget*>("Pzvb");
        QVERIFY(results && results->isVisible());
        QVERIFY(!act1->isVisible());
        results->hide();

        // A passive Butterworth design shows its ladder, then the results.
        w.show();
        child<QRadioButton>(w, "kind1")->click();
        type(w, 1, "3");
        type(w, 2, "1000");
        type(w, 6, "50");
        type(w, 7, "50");
        QVERIFY(w.continueDesign());
        auto* ladder = w.findChild<QWidget*>("Passive");
        QVERIFY(ladder && ladder->isVisible());
        ladder->findChild<QPushButton*>("Command2")->click();
        QVERIFY(!ladder->isVisible());
        QVERIFY(w.findChild<QWidget*>("Pzvb")->isVisible());
        w.findChild<QWidget*>("Pzvb")->hide();

        // An equiripple FIR design opens its report window.
        w.show();
        child<QRadioButton>(w, "kind2")->click();
        child<QRadioButton>(w, "firMethod1")->click();
        type(w, 7, "");
        type(w, 1, "31");
        type(w, 4, "1");
        type(w, 5, "40");
        type(w, 6, "8000");
        type(w, 8, "1000");
        type(w, 9, "1500");
        QVERIFY(w.continueDesign());
        auto* report = w.findChild<QWidget*>("Windowvb");
        QVERIFY(report && report->isVisible());
        report->hide();

        // An elliptic requirement too severe for the approximation brings the main window back:
        // 1 dB / 80 dB at third order needs a selectivity beyond the search's bracket.
        w.show();
        child<QRadioButton>(w, "kind0")->click();
        child<QRadioButton>(w, "family3")->click();
        type(w, 1, "3");
        type(w, 2, "1000");
        type(w, 4, "1");
        type(w, 5, "80");
        shown.clear();
        QVERIFY(w.continueDesign());
        QCOMPARE(shown, QStringList{"Filter order, passband ripple, and stopband ripple are too "
                                    "severe. Retry"});
        QVERIFY(w.isVisible());
    }

    // A switched-capacitor design opens its synthesis window; committing every stage hands the
    // design to the results window, whose plot menu offers the realised circuit's overlay.
    void switchedCapacitorOpensItsWindowThenTheResults() {
        ShownMainWindow main;
        auto& w = main.w;
        auto& shown = main.shown;
        child<QRadioButton>(w, "kind3")->click();
        type(w, 1, "4");
        type(w, 2, "1k");
        type(w, 6, "8k");
        QVERIFY(w.continueDesign());
        QVERIFY(shown.isEmpty());
        auto* sw14 = w.findChild<QWidget*>("SW14");
        QVERIFY(sw14 && sw14->isVisible());
        auto* results = w.findChild<QWidget*>("Pzvb");
        QVERIFY(!results || !results->isVisible());
        child<QPushButton>(*sw14, "Continue")->click();
        child<QPushButton>(*sw14, "Continue")->click();
        QVERIFY(!sw14->isVisible());
        results = w.findChild<QWidget*>("Pzvb");
        QVERIFY(results && results->isVisible());
        QVERIFY(!child<QCheckBox>(*results, "RealisedOverlay")->isHidden());
        QVERIFY(w.folder().exists("DEFAULT.SW"));
        QVERIFY(shown.isEmpty());
    }

    // A field typed with a multiplier is its value; other trailing text is refused by name.
    void engineeringNumbersInFields() {
        ShownMainWindow main;
        auto& w = main.w;
        auto& shown = main.shown;
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        child<QRadioButton>(w, "topology0")->click();
        type(w, 1, "2");
        type(w, 2, "1 kHz");
        QVERIFY(!w.continueDesign());
        QCOMPARE(shown, QStringList{"Passband Edge Cutoff Frequency In Hz: \"1 kHz\" is not a "
                                    "number. Type a number with an optional multiplier p, n, u, "
                                    "m, k, M (or Meg) or G, such as 4.7k or 2.2Meg."});
        QVERIFY(child<QLineEdit>(w, "Text2")->hasFocus());
        QVERIFY(!w.folder().exists("TFILE"));
        shown.clear();
        type(w, 2, "1k");
        QVERIFY(w.continueDesign());
        QVERIFY(shown.isEmpty());
        const auto design = quarnel::core::workfiles::readDesignFile(w.folder());
        QVERIFY(design.has_value());
        QCOMPARE(design->fl, 1000.0);
    }

    void storedSpecificationContinuesWithoutRetyping() {
        TempFolder temp;
        quarnel::core::workfiles::WorkFolder folder(temp.path());
        // A digital Tchebyscheff bandstop as saved by an earlier run.
        quarnel::core::app::SpecModel stored;
        stored.selectKind(quarnel::core::Kind::Digital);
        stored.selectFamily(quarnel::core::Family::Tchebyscheff);
        stored.selectBand(quarnel::core::Band::Bandstop);
        for (const auto& [field, text] : std::vector<std::pair<int, std::string>>{
                 {0, "4"}, {1, "1000"}, {2, "2000"}, {3, "1"}, {4, "40"}, {5, "16000"}}) {
            stored.editText(field, text);
        }
        folder.writeLines("filter.par", quarnel::core::app::formatParameterFile(stored));
        Reqfil w{folder};
        w.startUp();
        w.show();
        QStringList shown;
        w.showMessage = [&](const QString&, const QString& text) { shown << text; };
        QVERIFY2(w.continueDesign(), qPrintable(shown.join("; ")));
        QVERIFY(shown.isEmpty());
        QVERIFY(w.findChild<QWidget*>("Pzvb")->isVisible());
    }

    void startUpCreatesConfigAndLoadsStoredSpecification() {
        TempFolder temp;
        quarnel::core::workfiles::WorkFolder folder(temp.path());
        folder.writeLines("FILTER.PAR", {"7", "1500"});
        Reqfil w{folder};
        w.startUp();
        QVERIFY(folder.exists("config"));
        QVERIFY(folder.exists("files"));
        QCOMPARE(child<QLineEdit>(w, "Text1")->text(), QString("7"));
        QCOMPARE(w.windowTitle(), QString("Quarnel 2.1"));
    }

    // The ladder window is made and run in the call that opens it: a message of that first run
    // goes through the main window's message hook. A modal box there would block the call (a
    // watchdog closes it so that the fault fails the test instead of hanging it).
    void passiveLadderMessagesGoThroughTheMainWindow() {
        ShownMainWindow main;
        auto& w = main.w;
        // A folder where DEFAULT.NET should be: the ladder cannot be written.
        std::filesystem::create_directories(main.temp.path() / "DEFAULT.NET");
        child<QRadioButton>(w, "kind1")->click();
        type(w, 1, "3");
        type(w, 2, "1000");
        type(w, 6, "50");
        type(w, 7, "50");
        bool modal = false;
        QTimer watchdog;
        connect(&watchdog, &QTimer::timeout, [&modal] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                modal = true;
                box->close();
            }
        });
        watchdog.start(500);
        w.continueDesign();
        QVERIFY(!modal);
        QCOMPARE(main.shown.size(), 1);
        QVERIFY2(main.shown.front().contains("DEFAULT.NET"), qPrintable(main.shown.front()));
    }

    // "&Continue" and the approximation after it are written as one set: a file that cannot
    // be written leaves every file of the previous design and brings this window back.
    void aWriteErrorAtContinueLeavesThePreviousDesign() {
        TempFolder temp;
        quarnel::core::workfiles::WorkFolder folder(temp.path());
        quarnel::core::app::SpecModel stored;
        stored.selectKind(quarnel::core::Kind::Digital);
        for (const auto& [field, text] : std::vector<std::pair<int, std::string>>{
                 {0, "4"}, {1, "1000"}, {3, "1"}, {4, "40"}, {5, "16000"}}) {
            stored.editText(field, text);
        }
        folder.writeLines("filter.par", quarnel::core::app::formatParameterFile(stored));
        Reqfil w{folder};
        w.startUp();
        w.show();
        QStringList shown;
        w.showMessage = [&](const QString&, const QString& text) { shown << text; };
        QVERIFY2(w.continueDesign(), qPrintable(shown.join("; ")));
        const auto before = folderBytes(temp.path());

        type(w, 1, "6");
        int writes = 0;
        quarnel::core::workfiles::ScopedWriteFault fault(
            [&writes](const std::filesystem::path&, quarnel::core::workfiles::WriteStep step) {
                return step == quarnel::core::workfiles::WriteStep::Write && ++writes == 4;
            });
        QVERIFY(!w.continueDesign());
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.front().startsWith("Cannot write ") &&
                     shown.front().endsWith(": No space left on device"),
                 qPrintable(shown.front()));
        QVERIFY(w.isVisible());
        QVERIFY(folderBytes(temp.path()) == before);
    }

    // A second workbench on a folder that another one holds tells why on the standard error
    // and ends, rather than waiting on a box that no one can see.
    void aSecondWorkbenchWithoutADisplayEnds() {
        TempFolder temp;
        std::string message;
        const auto lock = quarnel::core::workfiles::lockWorkFolder(
            temp.path(), std::chrono::milliseconds(0), message);
        QVERIFY2(lock, message.c_str());
        const auto run = runProgram("timeout",
                                    {"60", "env", "QT_QPA_PLATFORM=offscreen", QUARNEL_EXE,
                                     "--workdir", temp.path().string()},
                                    temp.path());
        QCOMPARE(run.status, 1);
        // Qt may warn first about the environment; the last line is ours.
        const std::string told = "quarnel: Another design is running in the working folder " +
                                 temp.path().string() + "; try again when it has finished.\n";
        QVERIFY2(run.err.size() >= told.size() &&
                     run.err.compare(run.err.size() - told.size(), told.size(), told) == 0,
                 run.err.c_str());
    }
};

QTEST_MAIN(ReqfilTest)
#include "reqfil_test.moc"
