// The Symbolic Analysis window runs netsym as a child process and shows its filtered output.
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <fstream>

#include "gui/symbolic/symb.h"
#include "support/temp_folder.h"

using quarnel::gui::Symb;

namespace {

// A multiple-feedback lowpass stage as the workbench saves it.
const char* const mfbCircuit =
    "* ACTIVE LOWPASS  BUTTERWORTH ORDER=2\n"
    ".WIDTH OUT=80\n"
    ".AC LIN 1000 20 2000\n"
    "VIN 1 0 AC 1\n"
    "R1 1 2 1000\n"
    "C1 2 0 1E-07\n"
    "R2 2 3 1E+10\n"
    "R3 2 4 1000\n"
    "C2 4 3 1E-08\n"
    "R4 4 3 1E+10\n"
    "R5 2 3 1000\n"
    "EAMP1 3 0 0 4 1000000\n"
    ".PRINT AC VM(3)\n"
    ".PROBE VM(3)\n"
    ".END\n";

}  // namespace

class SymbTest : public QObject {
    Q_OBJECT

  private:
    // The WorkFolder is never prepared in these tests, so this creates "files" itself before
    // writing mfb.cir.
    static QString writeCircuit(const TempFolder& temp) {
        const auto path = temp.path() / "files" / "mfb.cir";
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << mfbCircuit;
        return QString::fromStdString(path.string());
    }

  private slots:
    // QUARNEL_NETSYM is set to NETSYM_EXE before the window is built. The generate button stays
    // hidden until a circuit is open.
    void analysesAnOpAmpStage() {
        qputenv("QUARNEL_NETSYM", NETSYM_EXE);
        TempFolder temp;
        Symb w{quarnel::core::workfiles::WorkFolder(temp.path())};
        w.show();
        auto* generate = w.findChild<QPushButton*>("Command1");
        QVERIFY(!generate->isVisible());
        QVERIFY(w.openCircuit(writeCircuit(temp)));
        QVERIFY(generate->isVisible());
        // After opening, the text holds converted netsym cards. EAMP1 3 0 0 4 appears as "A1 4 0 3
        // 0", and VM(3) in .PRINT gives the output card "O          3".
        QVERIFY(w.text().contains("A1 4 0 3 0"));
        QVERIFY(w.text().contains("O          3"));

        bool viewerOpened = false;
        // The viewer hook is replaced so the test can see it is not called. A successful run shows
        // its output in the window instead, hides the generate button and leaves "symout" in the
        // root folder.
        w.openInViewer = [&](const QString&) { viewerOpened = true; };
        w.generate();
        const QString shown = w.text();
        QVERIFY2(shown.startsWith("Output File Length = "), qPrintable(shown.left(200)));
        // The 1E+10 leakage resistors R2 and R4 are not part of the analysed circuit.
        QVERIFY2(shown.contains("+ R1 * C1 * R3 * C2 * R5 * s^2"), qPrintable(shown));
        QVERIFY(!shown.contains("R2 *") && !shown.contains("R4 *"));
        QVERIFY(shown.contains("Number of terms = "));  // an active circuit keeps the counts
        QVERIFY(!viewerOpened);
        QVERIFY(!generate->isVisible());
        QVERIFY(std::filesystem::exists(temp.path() / "symout"));
    }

    void endsAnOverrunningAnalysis() {
        TempFolder temp;
        const auto hang = temp.path() / "hang.sh";
        std::ofstream(hang) << "#!/bin/sh\nexec sleep 30\n";
        std::filesystem::permissions(hang, std::filesystem::perms::owner_all);
        qputenv("QUARNEL_NETSYM", QByteArray::fromStdString(hang.string()));
        Symb w{quarnel::core::workfiles::WorkFolder(temp.path())};
        w.setTimeLimit(300);
        QVERIFY(w.openCircuit(writeCircuit(temp)));
        QString message;
        w.showMessage = [&](const QString& text) { message = text; };
        const QString cards = w.text();
        QElapsedTimer timer;
        timer.start();
        w.generate();
        QVERIFY(timer.elapsed() < 10000);
        QCOMPARE(message, QString("netsym did not finish within the time limit of .3 s and was "
                                  "ended: the circuit has too many terms to list in that time"));
        QCOMPARE(w.text(), cards);
    }

    // Node 1000000 is one past the highest allowed number, 999999. The user's edited cards stay,
    // and generate stays visible for another try.
    void namesTheLimitAndKeepsTheEditedCards() {
        // A node number beyond netsym's range ends it with a fatal error: the message names
        // the limit and the cards the user edited stay for the next attempt.
        qputenv("QUARNEL_NETSYM", NETSYM_EXE);
        TempFolder temp;
        Symb w{quarnel::core::workfiles::WorkFolder(temp.path())};
        w.show();
        QString message;
        w.showMessage = [&](const QString& text) { message = text; };
        QVERIFY(w.openCircuit(writeCircuit(temp)));
        auto* box = w.findChild<QPlainTextEdit*>("Text1");
        const QString edited = "R1 1 2 1000\nR9 2 1000000 5\nI 1\nO 2\nEND";
        box->setPlainText(edited);
        w.generate();
        QCOMPARE(message, QString("netsym stopped: node out of range in branch class: node "
                                  "numbers are 0 to 999999"));
        QCOMPARE(w.text(), edited);
        QVERIFY(w.findChild<QPushButton*>("Command1")->isVisible());
    }

    void reportThatCannotBeWrittenIsAFailure() {
        // A netsym that cannot write its report in full ends with status 2.
        TempFolder temp;
        // The script prints "partial" and exits with status 2. The window must report the
        // unwritten report and keep the cards rather than show the partial output.
        const auto full = temp.path() / "full.sh";
        std::ofstream(full) << "#!/bin/sh\necho partial\nexit 2\n";
        std::filesystem::permissions(full, std::filesystem::perms::owner_all);
        qputenv("QUARNEL_NETSYM", QByteArray::fromStdString(full.string()));
        Symb w{quarnel::core::workfiles::WorkFolder(temp.path())};
        QString message;
        w.showMessage = [&](const QString& text) { message = text; };
        QVERIFY(w.openCircuit(writeCircuit(temp)));
        const QString cards = w.text();
        w.generate();
        QCOMPARE(message, QString("netsym could not write its report (symout) in full"));
        QCOMPARE(w.text(), cards);
    }
};

QTEST_MAIN(SymbTest)
#include "symb_test.moc"
