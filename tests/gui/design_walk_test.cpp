// The workbench walks the same design plan as the command line: a recorded design run, done
// through the windows as a user does it, leaves the same working files byte for byte; so does
// a design run through the windows and through quarnel-cli side by side, on the paths where
// the two walkers could part (an elliptic ladder handing over to the permutation window, the
// switched-capacitor window, the state-variable window).
#include <QPushButton>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/workfiles/folder_lock.h"
#include "core/workfiles/work_folder.h"
#include "gui/analysis/pzvc.h"
#include "gui/app/reqfil.h"
#include "gui/design/pzvb.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using quarnel::gui::Reqfil;

const fs::path casesRoot = fs::path(QUARNEL_GOLDEN_DIR) / "cases";

std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every regular file under `expected` but those named in `skipped` must be in `work` with the
// same bytes.
void compareFolders(const fs::path& work, const fs::path& expected, const std::string& name,
                    const std::set<std::string>& skipped = {}) {
    int compared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(expected)) {
        if (!entry.is_regular_file()) continue;
        const auto relative = fs::relative(entry.path(), expected).generic_string();
        if (skipped.contains(relative)) continue;
        QVERIFY2(fs::exists(work / relative), (name + ": no " + relative).c_str());
        QVERIFY2(fileBytes(work / relative) == fileBytes(entry.path()),
                 (name + ": " + relative + " differs from " + expected.string()).c_str());
        ++compared;
    }
    QVERIFY(compared > 3);
}

// Every file of the recording (the printed transcript and what later commands of the case
// wrote aside) must be in the working folder with the same bytes.
void compareWithRecording(const fs::path& work, const std::string& name) {
    compareFolders(work, casesRoot / name / "expected", name,
                   {"transcript.txt", "symin", "symout"});
}

// A recorded case's parameter file with some lines replaced ("line=text;line=text", lines
// counted from 0).
std::string editedParameters(const std::string& name, const std::string& edits) {
    std::vector<std::string> lines;
    std::istringstream in(fileBytes(casesRoot / name / "design.par"));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::istringstream list(edits);
    for (std::string edit; std::getline(list, edit, ';');) {
        const auto equals = edit.find('=');
        lines.at(std::stoul(edit.substr(0, equals))) = edit.substr(equals + 1);
    }
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    return text;
}

// The main window on the working folder `work` with its message boxes collected, and its
// results window.
struct Workbench {
    explicit Workbench(const fs::path& work) : w{quarnel::core::workfiles::WorkFolder(work)} {
        w.showMessage = [this](const QString&, const QString& text) { messages << text; };
        w.startUp();
        results = w.findChild<quarnel::gui::Pzvb*>("Pzvb");
        if (results)
            results->dialogs.showMessage = [this](const QString&, const QString& text) {
                messages << text;
            };
    }

    // Opens the parameter file and presses "&Continue".
    bool design(const fs::path& par) {
        return w.openParameters(QString::fromStdString(par.string())) && w.continueDesign();
    }

    Reqfil w;
    quarnel::gui::Pzvb* results = nullptr;
    QStringList messages;
};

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
        Workbench bench(work);
        auto& w = bench.w;
        auto* results = bench.results;
        QVERIFY(results);
        QVERIFY(bench.design(casesRoot / name.toStdString() / "design.par"));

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

    void windowsLeaveWhatTheCommandLineLeaves_data() {
        QTest::addColumn<QString>("base");   // the recorded case whose parameter file it edits
        QTest::addColumn<QString>("edits");  // see editedParameters
        QTest::addColumn<QString>("synthesisWindow");
        QTest::addColumn<QString>("continueButton");
        // Line 0 is the order, line 6 the load termination, line 16 the bandpass choice.
        // clang-format off
        QTest::newRow("elliptic odd ladder") << "passive_elliptic_odd_lowpass" << ""
                                             << "Sellip" << "Command2";
        QTest::newRow("elliptic odd permutation") << "passive_elliptic_odd_lowpass" << "6=100"
                                                  << "Amstutz" << "Command6";
        QTest::newRow("elliptic even permutation") << "passive_elliptic_odd_lowpass" << "0=4;6=100"
                                                   << "Amstutz" << "Command6";
        QTest::newRow("switched capacitor") << "switched_capacitor_lowpass" << ""
                                            << "SW14" << "Continue";
        QTest::newRow("state variable") << "active_state_variable" << ""
                                        << "Act2" << "Continue";
        // clang-format on
    }

    void windowsLeaveWhatTheCommandLineLeaves() {
        QFETCH(QString, base);
        QFETCH(QString, edits);
        QFETCH(QString, synthesisWindow);
        QFETCH(QString, continueButton);
        TempFolder temp;
        const fs::path par = temp.path() / "design.par";
        std::ofstream(par, std::ios::binary)
            << editedParameters(base.toStdString(), edits.toStdString());
        const fs::path cliWork = temp.path() / "cli";
        const auto run = runProgram(
            QUARNEL_CLI_EXE,
            {"design", par.string(), "--workdir", cliWork.string(), "--save", "walk"}, temp.path());
        QVERIFY2(run.status == 0, run.err.c_str());

        const fs::path work = temp.path() / "work";
        Workbench bench(work);
        QVERIFY(bench.results);
        QVERIFY(bench.design(par));
        clickUntilHidden(bench.w.findChild<QWidget*>(synthesisWindow),
                         continueButton.toUtf8().constData());
        QVERIFY(bench.results->isVisible());
        QVERIFY(bench.results->saveDesign("walk"));
        // The lock marks a working folder in use, not a design's output.
        compareFolders(work, cliWork, base.toStdString() + " " + edits.toStdString(),
                       {quarnel::core::workfiles::folderLockName});
    }
};

QTEST_MAIN(DesignWalkTest)
#include "design_walk_test.moc"
