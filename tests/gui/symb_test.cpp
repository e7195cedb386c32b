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
    static QString writeCircuit(const TempFolder& temp) {
        const auto path = temp.path() / "files" / "mfb.cir";
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << mfbCircuit;
        return QString::fromStdString(path.string());
    }

  private slots:
    void analysesAnOpAmpStage() {
        qputenv("QUARNEL_NETSYM", NETSYM_EXE);
        TempFolder temp;
        Symb w{quarnel::core::workfiles::WorkFolder(temp.path())};
        w.show();
        auto* generate = w.findChild<QPushButton*>("Command1");
        QVERIFY(!generate->isVisible());
        QVERIFY(w.openCircuit(writeCircuit(temp)));
        QVERIFY(generate->isVisible());
        QVERIFY(w.text().contains("A1 4 0 3 0"));
        QVERIFY(w.text().contains("O          3"));

        bool viewerOpened = false;
        w.openInViewer = [&](const QString&) { viewerOpened = true; };
        w.generate();
        const QString shown = w.text();
        QVERIFY2(shown.startsWith("Output File Length = "), qPrintable(shown.left(200)));
        QVERIFY(shown.contains("+ R1 * C1 * R2 * R3 * C2 * R4 * R5 * s^2"));
        QVERIFY(shown.contains("Number of terms = 12"));  // an active circuit keeps the counts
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
        QElapsedTimer timer;
        timer.start();
        w.generate();
        QVERIFY(timer.elapsed() < 10000);
        QCOMPARE(w.text(), QString("Data Error. File might be too large."));
    }
};

QTEST_MAIN(SymbTest)
#include "symb_test.moc"
