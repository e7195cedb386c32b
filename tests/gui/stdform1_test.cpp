// The standard-values window: the choice of series reaches the rewrite, the proposed name
// follows the choice, the copy is written under the name given, and a malformed circuit file
// gives "Error In Input File" and no save.
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QDir>
#include <QtTest>
#include <fstream>
#include <sstream>

#include "core/synthesis/standard_values.h"
#include "gui/synthesis/stdform1.h"
#include "support/temp_folder.h"

using quarnel::core::workfiles::WorkFolder;
using quarnel::gui::Stdform1;

namespace {

// Fields here are separated by spaces. After the rewrite the same cards read like "R1   1, 2,
// 1580", with comma-separated nodes and value.
const char* const smallCircuit =
    "* ACTIVE LOWPASS  BUTTERWORTH ORDER= 1\n"
    "R1 1 2 1580\n"
    "C1   2 0 2.05E-09\n"
    ".END\n";

// Reads the whole file into one string. If the file cannot be opened, no characters are read and
// the result is empty.
std::string contentOf(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// The window on a working folder with a circuit file in "files"; dialogs answered here.
struct Session {
    // Members are built in declaration order: temp, then folder from its path, then window from
    // folder. Moving window above folder would hand it an unbuilt WorkFolder.
    Session() : folder(temp.path()), window(folder) {
        folder.ensureExists();
        window.dialogs.showMessage = [this](const QString& text) { messages << text; };
        // Records the prompt and the proposed name as two entries of asked. It returns whatever
        // answer holds at call time, so a test may set answer after the Session is built.
        window.dialogs.askText = [this](const QString& prompt, const QString& proposed) {
            asked << prompt << proposed;
            return answer;
        };
    }
    QString writeCircuit(const char* name, const char* text) {
        const auto path = folder.filesDir() / name;
        std::ofstream(path) << text;
        return QString::fromStdString(path.string());
    }
    // Uses click(), not setChecked(), so the window's clicked handlers run as they would for the
    // user.
    void choose(const char* name) { window.findChild<QRadioButton*>(name)->click(); }

    TempFolder temp;
    WorkFolder folder;
    Stdform1 window;
    QStringList messages;
    QStringList asked;
    QString answer;
};

}  // namespace

class Stdform1Test : public QObject {
    Q_OBJECT

  private slots:
    // Resistor rounding of 1580 per option: no change keeps 1580; the 1% option keeps 1580; the 5%
    // option rounds to 1600; the 10% option rounds to 1500. The suffix names the tolerance chosen,
    // for example "_R5".
    void resistorSeriesReachesTheRewrite_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("no change") << "Resistors0"
                                   << "R1   1, 2, 1580"
                                   << ".cir";
        QTest::newRow("1%") << "Resistors1"
                            << "R1   1, 2, 1580"
                            << "_R1.cir";
        QTest::newRow("5%") << "Resistors2"
                            << "R1   1, 2, 1600"
                            << "_R5.cir";
        QTest::newRow("10%") << "Resistors3"
                             << "R1   1, 2, 1500"
                             << "_R10.cir";
    }
    // rewriteFile returns an optional proposed name in filesDir, made from the file's stem plus
    // the suffix. value_or("") turns a missing name into a failed comparison rather than a crash.
    void resistorSeriesReachesTheRewrite() {
        QFETCH(QString, option);
        QFETCH(QString, line);
        QFETCH(QString, suffix);
        Session s;
        const QString path = s.writeCircuit("lp.cir", smallCircuit);
        s.choose(qPrintable(option));
        const auto proposed = s.window.rewriteFile(path);
        QVERIFY(s.messages.isEmpty());
        const QStringList lines = s.window.text().split('\n');
        QCOMPARE(lines.value(1), line);
        QCOMPARE(lines.value(2), QString("C1   2, 0, 2.05E-09"));  // capacitors not chosen
        QCOMPARE(lines.value(0), QString("* ACTIVE LOWPASS  BUTTERWORTH ORDER= 1"));
        QCOMPARE(proposed.value_or(""),
                 QString::fromStdString(s.folder.filesDir().string()) + "/lp" + suffix);
    }

    // askOpenPath returns the circuit only when the filter is "Parameter Files (*.cir)", so a
    // wrong filter opens nothing. The proposal "lp_R5_C5_L5.cir" chains one suffix per chosen part
    // kind. The copy is written to the path put in answer.
    void openFileOffersTheProposedNameAndWritesTheCopy() {
        Session s;
        const QString path = s.writeCircuit("lp.cir", smallCircuit);
        s.choose("Resistors2");
        s.choose("Capacitors1");
        s.choose("Inductors1");
        s.window.dialogs.askOpenPath = [&](const QString&, const QString& filter) {
            return filter == "Parameter Files (*.cir)" ? path : QString();
        };
        const auto copy = s.folder.filesDir() / "copy.cir";
        s.answer = QString::fromStdString(copy.string());
        s.window.findChild<QPushButton*>("OpenFile")->click();
        const QString filesDir = QString::fromStdString(s.folder.filesDir().string());
        QCOMPARE(s.asked,
                 (QStringList{"Enter New File Name To Save Data", filesDir + "/lp_R5_C5_L5.cir"}));
        // The file holds the window text plus one trailing newline.
        QCOMPARE(QString::fromStdString(contentOf(copy)), s.window.text() + "\n");
        // With Capacitors1, 2.05E-09 becomes 2E-09, the nearer of 2.0 and 2.2 in E24. The doubled
        // newline is the ".END\n" line of the text plus the newline added on writing.
        QVERIFY(contentOf(copy).ends_with("C1   2, 0, 2E-09\n.END\n\n"));
        QCOMPARE(s.messages, QStringList{"Saved " + QDir::toNativeSeparators(s.answer)});
    }

    // answer is never set here. The name prompt is still shown once, giving a prompt and a
    // proposal in asked. Afterwards filesDir holds only lp.cir, so the directory count is 1.
    void cancelledInputBoxWritesNothing() {
        Session s;
        const QString path = s.writeCircuit("lp.cir", smallCircuit);
        s.window.dialogs.askOpenPath = [&](const QString&, const QString&) { return path; };
        s.window.openFile();
        QCOMPARE(s.asked.size(), 2);
        QCOMPARE(std::distance(std::filesystem::directory_iterator(s.folder.filesDir()),
                               std::filesystem::directory_iterator()),
                 1);
    }

    // The R2 card has "x" where a node number belongs, so the rewrite stops there. The user is
    // never asked for a name, and saveAs refuses to write the partial text afterwards.
    void malformedCircuitIsAnErrorAndNothingIsOffered() {
        Session s;
        const QString path =
            s.writeCircuit("bad.cir", "* BAD\nR1 1 2 1580\nR2 2 x 100\nC1 2 0 1E-09\n");
        s.choose("Resistors1");
        s.window.dialogs.askOpenPath = [&](const QString&, const QString&) { return path; };
        s.window.openFile();
        QCOMPARE(s.messages, QStringList{"Error In Input File"});
        QVERIFY(s.asked.isEmpty());
        QCOMPARE(s.window.text(), QString("* BAD\nR1   1, 2, 1580\n"));  // the lines before the fault
        QVERIFY(!s.window.saveAs("never.cir"));
        QVERIFY(!std::filesystem::exists(s.folder.root() / "never.cir"));
    }

    // Choosing an option shows its series in the text box: Resistors3 shows E12 and Capacitors1
    // shows E24. Resistors0 empties the box.
    void optionsShowTheirSeriesAndNoChangeClears() {
        Session s;
        s.choose("Resistors3");
        QCOMPARE(s.window.text(),
                 QString::fromStdString(quarnel::core::synthesis::seriesDisplayText(
                     quarnel::core::synthesis::Series::E12)));
        s.choose("Capacitors1");
        QCOMPARE(s.window.text(),
                 QString::fromStdString(quarnel::core::synthesis::seriesDisplayText(
                     quarnel::core::synthesis::Series::E24)));
        s.choose("Resistors0");
        QVERIFY(s.window.text().isEmpty());
    }

    // QSignalSpy counts emissions of returnToMain. Exactly one click must give exactly one signal
    // and hide the shown window.
    void returnHidesAndSignals() {
        Session s;
        QSignalSpy back(&s.window, &Stdform1::returnToMain);
        s.window.show();
        s.window.findChild<QPushButton*>("ReturnToMain")->click();
        QCOMPARE(back.count(), 1);
        QVERIFY(!s.window.isVisible());
    }
};

QTEST_MAIN(Stdform1Test)
#include "stdform1_test.moc"
