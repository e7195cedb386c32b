// Leaving windows: closing a window by its title bar does what its own way out does (so no
// window is left disabled or hidden behind the user's back), and quitting asks first while the
// design of the last "&Continue" has not been saved.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <map>

#include "gui/analysis/pzvc.h"
#include "gui/app/reqfil.h"
#include "gui/design/pzvb.h"
#include "gui/fir/windowvb.h"
#include "support/temp_folder.h"
#include "support/widget_helpers.h"

using quarnel::core::workfiles::WorkFolder;
using quarnel::gui::Pzvb;
using quarnel::gui::Pzvc;
using quarnel::gui::Reqfil;
using quarnel::gui::Windowvb;

namespace {

// The workbench on a fresh folder with every question answered here: message boxes that
// escape the hooks are accepted by a watchdog and recorded too.
struct Workbench {
    // temp is declared before main, so the folder path exists when main is built. The hooks are
    // installed only after startUp and show, so anything reported during startUp is not recorded.
    Workbench() : main(WorkFolder(temp.path())) {
        main.startUp();
        main.show();
        main.showMessage = [this](const QString&, const QString& text) { messages << text; };
        main.askQuestion = [this](const QString&, const QString& text) {
            questions << text;
            return answer;
        };
        main.endProgram = [this] { ++quits; };
        // Every 20 ms the watchdog looks for a modal message box that got past the hooks. It
        // records the box's text and accepts it, so such a box cannot block the test.
        watchdog.setInterval(20);
        QObject::connect(&watchdog, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                messages << box->text();
                box->accept();
            }
        });
        watchdog.start();
        // The results window has its own dialogs hooks, so its messages need their own recording
        // hook.
        auto* results = main.findChild<Pzvb*>("Pzvb");
        results->dialogs.showMessage = [this](const QString&, const QString& text) {
            messages << text;
        };
    }

    void type(int field, const QString& text) {
        // Boxes are addressed by number as "Text" plus field.
        auto* edit = child<QLineEdit>(main, qPrintable(QString("Text%1").arg(field)));
        // Selecting everything first means the keys replace the old content, as a user retyping
        // would. An empty text becomes a Delete on the selection, which clears the box.
        edit->selectAll();
        if (text.isEmpty()) {
            QTest::keyClick(edit, Qt::Key_Delete);
        } else {
            QTest::keyClicks(edit, text);
        }
    }
    void select(const char* name) { child<QRadioButton>(main, name)->click(); }
    // Searches every entry of every top-level menu by its exact text.
    QAction* menuEntry(const QString& text) {
        for (QAction* menu : main.menuBar()->actions()) {
            for (QAction* entry : menu->menu()->actions())
                if (entry->text() == text) return entry;
        }
        // qFatal does not return, so no value is needed after it.
        qFatal("no menu entry %s", qPrintable(text));
    }
    QWidget* window(const char* name) {
        // Windows are found by object name among the main window's children.
        auto* found = main.findChild<QWidget*>(name);
        if (!found) qFatal("no window %s", name);
        return found;
    }

    // The designs used below, each dispatched by "&Continue".
    void digitalDesign() {
        // Each design picks its radio buttons, types its numbered boxes, and fails the test if
        // continueDesign refuses.
        select("kind2");
        select("firMethod0");
        type(1, "2");
        type(2, "1000");
        type(6, "8000");
        QVERIFY(main.continueDesign());
    }
    void firDesign() {
        // This design reaches Windowvb, which the Windowvb and Pzvc routes open from.
        select("kind2");
        select("firMethod1");
        type(1, "31");
        type(4, "1");
        type(5, "40");
        type(6, "8000");
        type(8, "1000");
        type(9, "1500");
        QVERIFY(main.continueDesign());
    }
    void windowMethodDesign() {
        // This design reaches firwinvb.
        select("kind2");
        select("firMethod2");
        type(1, "31");
        type(2, "1000");
        type(6, "8000");
        QVERIFY(main.continueDesign());
    }
    void activeDesign() {
        select("kind0");
        select("topology1");
        type(1, "4");
        type(2, "1000");
        QVERIFY(main.continueDesign());
    }
    void passiveDesign() {
        select("kind1");
        type(1, "3");
        type(2, "1000");
        type(6, "50");
        type(7, "50");
        QVERIFY(main.continueDesign());
    }

    // What the user sees: every window with its visibility and whether it takes input, and
    // whether the synthesis window's buttons are enabled.
    QStringList state() {
        // Lists only top-level windows with an object name, each with shown or hidden and any
        // disabled state. findChildren does not include main itself, so main is added separately
        // with its menu bar state.
        QStringList seen;
        for (QWidget* w : main.findChildren<QWidget*>()) {
            if (!w->isWindow() || w->objectName().isEmpty()) continue;
            seen << w->objectName() + (w->isVisible() ? " shown" : " hidden") +
                        (w->isEnabled() ? "" : " disabled");
        }
        seen << QString("Reqfil") + (main.isVisible() ? " shown" : " hidden") +
                    (main.isEnabled() ? "" : " disabled") +
                    (main.menuBar()->isEnabled() ? "" : " menus disabled");
        // The Act1 line appears only once an active design has created that window.
        if (auto* act1 = main.findChild<QWidget*>("Act1")) {
            seen << QString("Act1 buttons ") +
                        (child<QPushButton>(*act1, "Continue")->isEnabled() ? "enabled"
                                                                           : "disabled");
        }
        // Sorting makes two workbenches compare equal whatever order the children are found in.
        seen.sort();
        return seen;
    }

    TempFolder temp;
    Reqfil main;
    // Polls for message boxes that escape the hooks.
    QTimer watchdog;
    QStringList messages;
    QStringList questions;
    // The reply given to every askQuestion.
    bool answer = false;
    int quits = 0;
};

// How each window is reached from the main window, and the button that is its way out.
struct Route {
    // open drives the workbench to the window and returns it; wayOut is the object name of that
    // window's button for leaving it.
    std::function<QWidget*(Workbench&)> open;
    const char* wayOut;
};

// Built once as a function-local static; its name order is also the order of the data rows.
const std::map<QString, Route>& routes() {
    static const std::map<QString, Route> table = {
        {"Configuration",
         {[](Workbench& b) {
              b.menuEntry("Config")->trigger();
              return b.window("Configuration");
          },
          "Return"}},
        {"Symb",
         {[](Workbench& b) {
              b.menuEntry("Symbolic Generator For  Pspice (*.CIR) Circuits")->trigger();
              return b.window("Symb");
          },
          "Command3"}},
        {"Stdform1",
         {[](Workbench& b) {
              b.menuEntry("Standard Component Values")->trigger();
              return b.window("Stdform1");
          },
          "ReturnToMain"}},
        {"Rooter",
         {[](Workbench& b) {
              b.menuEntry("Polynomial Root Finder")->trigger();
              return b.window("Rooter");
          },
          "Return"}},
        {"Tcheb",
         {[](Workbench& b) {
              b.menuEntry("Tchebyscheff Polynomial Generator")->trigger();
              return b.window("Tcheb");
          },
          "ReturnToMain"}},
        {"Editwin",
         {[](Workbench& b) {
              b.menuEntry("Edit ASCII File")->trigger();
              return b.window("Editwin");
          },
          "Return"}},
        {"Pzvb",
         {[](Workbench& b) {
              b.digitalDesign();
              return b.window("Pzvb");
          },
          "Command5"}},
        {"Windowvb",
         {[](Workbench& b) {
              b.firDesign();
              return b.window("Windowvb");
          },
          "Command2"}},
        {"Pzvc",
         {[](Workbench& b) {
              b.firDesign();
              // The Pzvc analysis opens only through the report's Command2.
              child<QPushButton>(*b.window("Windowvb"), "Command2")->click();
              return b.window("Pzvc");
          },
          "Command5"}},
        {"firwinvb",
         {[](Workbench& b) {
              b.windowMethodDesign();
              return b.window("firwinvb");
          },
          "Command2"}},
        {"dspsynth",
         {[](Workbench& b) {
              b.menuEntry("DSP Sine Wave Synthesis")->trigger();
              return b.window("dspsynth");
          },
          "Command2"}},
        {"Passive",
         {[](Workbench& b) {
              b.passiveDesign();
              return b.window("Passive");
          },
          "Command2"}},
        {"Act1tab",
         {[](Workbench& b) {
              b.activeDesign();
              // Act1's Table button opens Act1tab; StdRes below opens Act_res.
              child<QPushButton>(*b.window("Act1"), "Table")->click();
              return b.window("Act1tab");
          },
          "Return"}},
        {"Act_res",
         {[](Workbench& b) {
              b.activeDesign();
              child<QPushButton>(*b.window("Act1"), "StdRes")->click();
              return b.window("Act_res");
          },
          "Return"}},
    };
    return table;
}

}  // namespace

class LeavingWindowsTest : public QObject {
    Q_OBJECT

  private slots:
    // Closing Configuration once left the main window disabled for good, and closing
    // Symbolic Analysis or the results left no window at all.
    void closingDoesWhatTheWayOutDoes_data() {
        QTest::addColumn<QString>("window");
        // One data row for each window in the route table, named after it.
        for (const auto& [name, route] : routes())
            QTest::newRow(qPrintable(name)) << name;
    }
    void closingDoesWhatTheWayOutDoes() {
        QFETCH(QString, window);
        const Route& route = routes().at(window);

        // Two fresh workbenches are used: one leaves by the button to give the expected state, the
        // other leaves by close().
        Workbench byButton;
        QWidget* opened = route.open(byButton);
        QVERIFY(opened->isVisible());
        child<QPushButton>(*opened, route.wayOut)->click();
        const QStringList expected = byButton.state();

        Workbench byClose;
        opened = route.open(byClose);
        QVERIFY(opened->isVisible());
        // close() returns true only when the window accepted being closed.
        QVERIFY(opened->close());
        QCOMPARE(byClose.state(), expected);
        QVERIFY(!opened->isVisible());
        QCOMPARE(byClose.quits, 0);
        // Closing must raise the same messages as the way out, no more and no fewer.
        QCOMPARE(byClose.messages, byButton.messages);
        // Someone takes input afterwards: the main window, or the synthesis window that
        // opened the closed one.
        const bool mainUsable = byClose.main.isVisible() && byClose.main.isEnabled() &&
                                byClose.main.menuBar()->isEnabled();
        // The last three alternatives cover windows that hand input back to a synthesis or results
        // window rather than to main.
        QVERIFY(mainUsable || expected.contains("Act1 buttons enabled") ||
                expected.contains("Pzvb shown") || expected.contains("Pzvc shown"));
    }

    // clang-format off
    void quitAsksOnlyWhileTheDesignIsUnsaved_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("quits");
        // In the last row, saving and then designing again makes the design unsaved once more, so
        // the question comes back.
        QTest::newRow("no design yet")          << "nothing"         << false << false << true;
        QTest::newRow("unsaved, answered no")   << "design"          << false << true  << false;
        QTest::newRow("unsaved, answered yes")  << "design"          << true  << true  << true;
        QTest::newRow("saved by the results")   << "save results"    << false << false << true;
        QTest::newRow("parameters saved")       << "save parameters" << false << false << true;
        QTest::newRow("saved, then a new design") << "save then design" << false << true << false;
    }
    // clang-format on
    void quitAsksOnlyWhileTheDesignIsUnsaved() {
        QFETCH(QString, before);
        QFETCH(bool, answer);
        QFETCH(bool, asked);
        QFETCH(bool, quits);
        Workbench b;
        b.answer = answer;
        // window returns a QWidget, and this name is known to be the Pzvb results window.
        auto* results = static_cast<Pzvb*>(b.window("Pzvb"));
        const QString files = QString::fromStdString(b.main.folder().filesDir().string());
        if (before != "nothing") b.digitalDesign();
        if (before == "save results" || before == "save then design") {
            QVERIFY(results->saveDesign(files + "/lp2"));
        }
        if (before == "save parameters") QVERIFY(b.main.saveParameters(files + "/lp2.par"));
        if (before == "save then design") {
            // Command5 leaves the results before the second design.
            child<QPushButton>(*results, "Command5")->click();
            b.digitalDesign();
        }
        // designUnsaved must agree with whether the Quit button is expected to ask.
        QCOMPARE(b.main.designUnsaved(), asked);
        child<QPushButton>(b.main, "Quit")->click();
        QCOMPARE(b.questions.size(), asked ? 1 : 0);
        if (asked) {
            // The question's exact text is part of what is checked.
            QCOMPARE(b.questions.front(),
                     QString("The current design has not been saved. Quit anyway?"));
        }
        QCOMPARE(b.quits, quits ? 1 : 0);
    }

    // Every way of ending the program goes through the same question.
    void everyWayToQuitAsks_data() {
        QTest::addColumn<QString>("way");
        // Each row names one way of ending the program; all of them must ask once.
        for (const char* way : {"Quit button", "File Exit", "main window closed", "results Quit",
                                "FIR analysis Quit", "synthesis window closed"})
            QTest::newRow(way) << QString(way);
    }
    void everyWayToQuitAsks() {
        QFETCH(QString, way);
        Workbench b;
        // The first attempt is answered no, so nothing may quit yet.
        b.answer = false;
        QWidget* stays = &b.main;
        if (way == "FIR analysis Quit") {
            b.firDesign();
            child<QPushButton>(*b.window("Windowvb"), "Command2")->click();
            stays = b.window("Pzvc");
            // The FIR analysis's Command6 asks to quit.
            child<QPushButton>(*stays, "Command6")->click();
        } else if (way == "synthesis window closed") {
            b.activeDesign();
            stays = b.window("Act1");
            // Closing Act1 while the answer is no must be refused, so close returns false.
            QVERIFY(!stays->close());
        } else {
            b.digitalDesign();
            if (way == "results Quit") {
                stays = b.window("Pzvb");
                child<QPushButton>(*stays, "Command6")->click();
            } else {
                // For the main-window ways, the results are left first through Command5.
                child<QPushButton>(*b.window("Pzvb"), "Command5")->click();
                if (way == "Quit button") child<QPushButton>(b.main, "Quit")->click();
                if (way == "File Exit") b.menuEntry("Exit")->trigger();
                if (way == "main window closed") QVERIFY(!b.main.close());
            }
        }
        // Exactly one question is asked, no quit happens, and the window that was asked from is
        // still shown.
        QCOMPARE(b.questions.size(), 1);
        QCOMPARE(b.quits, 0);
        QVERIFY(stays->isVisible());

        // The same way is repeated with the answer yes, which must end the program.
        b.answer = true;
        if (way == "synthesis window closed") {
            stays->close();
        } else if (way == "main window closed") {
            QVERIFY(b.main.close());
        } else if (way == "File Exit") {
            b.menuEntry("Exit")->trigger();
        } else {
            // Quit is the button on the main window; Command6 is the quit button of Pzvb and Pzvc.
            child<QPushButton>(*stays, stays == &b.main ? "Quit" : "Command6")->click();
        }
        // One quit only, from the second attempt.
        QCOMPARE(b.quits, 1);
    }
};

// QTEST_MAIN supplies main with the application object and runs each private slot, data rows
// included.
QTEST_MAIN(LeavingWindowsTest)
#include "leaving_windows_test.moc"
