// Saves tell the user which file they wrote, and a name typed under the text-file filter
// without an extension gets ".txt" (a report saved as "notes" was once left without one).
#include <QDir>
#include <QFileInfo>
#include <QStatusBar>
#include <QtTest>
#include <functional>

#include "gui/app/editwin.h"
#include "gui/app/reqfil.h"
#include "gui/plot/plotform.h"
#include "gui/synthesis/window_picture.h"
#include "gui/widgets/report_box.h"
#include "support/temp_folder.h"

using quarnel::core::workfiles::WorkFolder;

namespace {

// One save: the name the user gives (relative to the working folder), and what the window
// showed afterwards (a message or the status bar).
struct SaveRun {
    bool saved = false;
    QString shown;
};

using SaveAction = std::function<SaveRun(const WorkFolder& folder, const QString& answer)>;

// Builds the report save with a throwaway owner widget and records the filter passed to
// askSavePath. If that filter is not "Text Files (*.txt)", shown is overwritten with "wrong filter
// " plus the filter. The message check in everySaveNamesTheFileWritten then fails and prints the
// filter that was actually offered.
SaveRun reportText(const WorkFolder& folder, const QString& answer) {
    QWidget owner;
    quarnel::gui::ReportDialogs dialogs(&owner);
    SaveRun run;
    QString filter;
    // The hooks capture filter, answer and run by reference. They are only called inside
    // saveReport, before this function returns, so those references are still valid when used.
    dialogs.askSavePath = [&](const QString&, const QString& f) {
        filter = f;
        return answer;
    };
    dialogs.showMessage = [&](const QString&, const QString& text) { run.shown = text; };
    run.saved = quarnel::gui::saveReport("REPORT", folder, dialogs, "Results");
    if (filter != "Text Files (*.txt)") run.shown = "wrong filter " + filter;
    return run;
}

SaveRun windowPicture(const WorkFolder& folder, const QString& answer) {
    QWidget window;
    window.resize(40, 30);
    quarnel::gui::WindowDialogs dialogs(&window);
    SaveRun run;
    // Both arguments to askSavePath are ignored and the given answer is returned. The ".bmp" in
    // the expected name therefore comes from saveWindowPicture itself.
    dialogs.askSavePath = [&](const QString&, const QString&) { return answer; };
    dialogs.showMessage = [&](const QString& text) { run.shown = text; };
    run.saved = quarnel::gui::saveWindowPicture(&window, {}, folder, dialogs);
    return run;
}

// Editwin is not asked for a path: the answer goes straight to saveFile. Its row expects
// "files/any" to be written unchanged, with no extension added.
SaveRun editedFile(const WorkFolder& folder, const QString& answer) {
    quarnel::gui::Editwin window(folder);
    SaveRun run;
    window.showMessage = [&](const QString& text) { run.shown = text; };
    run.saved = window.saveFile(answer);
    return run;
}

SaveRun plotImage(const WorkFolder& folder, const QString& answer) {
    quarnel::gui::Plotform window(folder);
    SaveRun run;
    window.askSavePath = [&](const QString&, const QString&, QString*) { return answer; };
    window.showMessage = [&](const QString&, const QString& text) { run.shown = text; };
    run.saved = window.saveImage();
    return run;
}

// startUp runs before the save. Reqfil reports through its status bar, not a message hook, so
// shown is read from statusBar()->currentMessage() after saving.
SaveRun parameters(const WorkFolder& folder, const QString& answer) {
    quarnel::gui::Reqfil window(folder);
    window.startUp();
    SaveRun run;
    run.saved = window.saveParameters(answer);
    run.shown = window.statusBar()->currentMessage();
    return run;
}

}  // namespace

// Registering the std::function type lets QTest store each save routine in a data column, so one
// test body can drive every window.
Q_DECLARE_METATYPE(SaveAction)

class SavingTest : public QObject {
    Q_OBJECT

  private slots:
    // Each row gives what is typed and the file that must be written. Under the text filter,
    // "notes" becomes "notes.txt", "notes.lst" keeps its own extension, and "notes.txt" is not
    // doubled to ".txt.txt". The window picture gains ".bmp". The other three keep the name as
    // typed.
    void everySaveNamesTheFileWritten_data() {
        QTest::addColumn<SaveAction>("save");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        // clang-format off
        QTest::newRow("report, no extension")   << SaveAction(reportText)    << "files/notes"     << "files/notes.txt";
        QTest::newRow("report, own extension")  << SaveAction(reportText)    << "files/notes.lst" << "files/notes.lst";
        QTest::newRow("report, .txt typed")     << SaveAction(reportText)    << "files/notes.txt" << "files/notes.txt";
        QTest::newRow("window picture")         << SaveAction(windowPicture) << "files/stage"     << "files/stage.bmp";
        QTest::newRow("edited file")            << SaveAction(editedFile)    << "files/any"       << "files/any";
        QTest::newRow("plot image")             << SaveAction(plotImage)     << "files/plot.png"  << "files/plot.png";
        QTest::newRow("parameter file")         << SaveAction(parameters)    << "files/lp.par"    << "files/lp.par";
        // clang-format on
    }
    void everySaveNamesTheFileWritten() {
        QFETCH(SaveAction, save);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        TempFolder temp;
        WorkFolder folder(temp.path());
        folder.ensureExists();
        // The typed names are relative, so they are prefixed with the temporary folder and a "/".
        // The expected message passes that path through toNativeSeparators, so on Windows it
        // matches the backslashed form the window shows.
        const QString root = QString::fromStdString(temp.path().string()) + "/";
        const SaveRun run = save(folder, root + typed);
        QVERIFY(run.saved);
        QVERIFY2(QFileInfo::exists(root + written), qPrintable(root + written));
        QCOMPARE(run.shown, "Saved " + QDir::toNativeSeparators(root + written));
        // When an extension was added, nothing may exist under the bare typed name. This catches a
        // save that wrote the unextended file instead of, or as well as, the extended one.
        if (written != typed) QVERIFY(!QFileInfo::exists(root + typed));
    }
};

QTEST_MAIN(SavingTest)
#include "saving_test.moc"
