// The workbench walks the same design plan as the command line: a recorded design run, done
// through the windows as a user does it, leaves the same working files byte for byte.
#include <QPushButton>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/workfiles/work_folder.h"
#include "gui/analysis/pzvc.h"
#include "gui/app/reqfil.h"
#include "gui/design/pzvb.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using quarnel::gui::Reqfil;

const fs::path casesRoot = fs::path(QUARNEL_GOLDEN_DIR) / "cases";

std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file of the recording (the printed transcript and what later commands of the case
// wrote aside) must be in the working folder with the same bytes.
void compareWithRecording(const fs::path& work, const std::string& name) {
    const fs::path expected = casesRoot / name / "expected";
    int compared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(expected)) {
        if (!entry.is_regular_file()) continue;
        const auto relative = fs::relative(entry.path(), expected).generic_string();
        if (relative == "transcript.txt" || relative == "symin" || relative == "symout") continue;
        QVERIFY2(fs::exists(work / relative), (name + ": no " + relative).c_str());
        QVERIFY2(fileBytes(work / relative) == fileBytes(entry.path()),
                 (name + ": " + relative + " differs from the recording").c_str());
        ++compared;
    }
    QVERIFY(compared > 3);
}

void clickUntilHidden(QWidget* window, const char* button) {
    QVERIFY(window && window->isVisible());
    for (int i = 0; i < 50 && window->isVisible(); ++i)
        window->findChild<QPushButton*>(button)->click();
    QVERIFY(!window->isVisible());
}

}  // namespace

class DesignWalkTest : public QObject {
    Q_OBJECT

  private slots:
    void windowsLeaveTheRecordedFiles_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("synthesisWindow");  // its objectName, or empty
        QTest::addColumn<QString>("continueButton");
        QTest::addColumn<QString>("saveName");  // the results window's save, or empty
        QTest::newRow("active") << "active_bandpass_tchebyscheff_mfb"
                                << "Act1"
                                << "Continue"
                                << "bp4";
        QTest::newRow("active skip") << "active_lowpass_elliptic_skip"
                                     << ""
                                     << ""
                                     << "lp5e";
        QTest::newRow("passive") << "passive_bandstop_tchebyscheff"
                                 << "Passive"
                                 << "Command2"
                                 << "pbs";
        QTest::newRow("digital") << "digital_bandpass_elliptic"
                                 << ""
                                 << ""
                                 << "dbp";
        QTest::newRow("equiripple") << "fir_equiripple_bandpass"
                                    << "Windowvb"
                                    << "Command2"
                                    << "";
        QTest::newRow("window method") << "fir_window_hamming_lowpass"
                                       << "firwinvb"
                                       << "Command2"
                                       << "";
        QTest::newRow("hilbert") << "fir_window_hilbert_kaiser"
                                 << "firwinvb"
                                 << "Command2"
                                 << "";
    }

    void windowsLeaveTheRecordedFiles() {
        QFETCH(QString, name);
        QFETCH(QString, synthesisWindow);
        QFETCH(QString, continueButton);
        QFETCH(QString, saveName);
        TempFolder temp;
        const fs::path work = temp.path() / "work";
        Reqfil w{quarnel::core::workfiles::WorkFolder(work)};
        QStringList messages;
        w.showMessage = [&](const QString&, const QString& text) { messages << text; };
        w.startUp();
        auto* results = w.findChild<quarnel::gui::Pzvb*>("Pzvb");
        QVERIFY(results);
        results->dialogs.showMessage = [&](const QString&, const QString& text) {
            messages << text;
        };
        QVERIFY(w.openParameters(
            QString::fromStdString((casesRoot / name.toStdString() / "design.par").string())));
        QVERIFY(w.continueDesign());

        if (!synthesisWindow.isEmpty()) {
            auto* window = w.findChild<QWidget*>(synthesisWindow);
            clickUntilHidden(window, continueButton.toUtf8().constData());
        }
        if (!saveName.isEmpty()) {
            QVERIFY(results->isVisible());
            QVERIFY(results->saveDesign(saveName));
        } else {
            QVERIFY(w.findChild<quarnel::gui::Pzvc*>("Pzvc")->isVisible());
        }
        compareWithRecording(work, name.toStdString());
    }
};

QTEST_MAIN(DesignWalkTest)
#include "design_walk_test.moc"
