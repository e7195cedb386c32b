// The RF calculator windows: each menu entry opens its window and every way out brings the
// main window back; the windows show what the core computed from their fields, clear results
// that no longer belong to the inputs, and name the field at fault.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QtTest>

#include "gui/app/reqfil.h"
#include "gui/tools/rf/calculator_window.h"
#include "gui/tools/rf/lcmatch.h"
#include "gui/tools/rf/rpad.h"
#include "support/temp_folder.h"
#include "support/widget_helpers.h"

using quarnel::core::workfiles::WorkFolder;
using quarnel::gui::CalculatorWindow;
using quarnel::gui::Lcmatch;
using quarnel::gui::Reqfil;
using quarnel::gui::Rpad;

namespace {

// Owns a fresh working folder and a started, shown main window on it. temp is declared before main
// so that it exists when the constructor passes temp.path() to main; main is destroyed first,
// while the folder still exists.
struct Workbench {
    // The main window is shown here so each test can check that it hides when a calculator opens
    // and comes back when the calculator is left.
    Workbench() : main(WorkFolder(temp.path())) {
        main.startUp();
        main.show();
    }
    // Looks through every menu in the bar, in order, and returns the first entry whose text
    // matches exactly.
    QAction* menuEntry(const QString& text) {
        for (QAction* menu : main.menuBar()->actions()) {
            for (QAction* entry : menu->menu()->actions())
                if (entry->text() == text) return entry;
        }
        // qFatal aborts the test run, so no value is returned after it.
        qFatal("no menu entry %s", qPrintable(text));
    }
    // Triggers the entry, then looks up the window by object name among the main window's
    // descendants. A calculator window not created under the main window would not be found.
    QWidget* open(const QString& entry, const char* window) {
        menuEntry(entry)->trigger();
        auto* found = main.findChild<QWidget*>(window);
        if (!found) qFatal("no window %s", window);
        return found;
    }

    TempFolder temp;
    Reqfil main;
};

// Select-all then Delete empties the field as a real edit, so typing an empty text still clears
// the field and still reaches the window's change handling. keyClicks alone with an empty text
// would leave the old text there.
void type(QWidget& window, const char* field, const QString& text) {
    auto* edit = child<QLineEdit>(window, field);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    if (!text.isEmpty()) QTest::keyClicks(edit, text);
}

QString text(QWidget& window, const char* field) {
    return child<QLineEdit>(window, field)->text();
}

}  // namespace

// Each test opens calculators through the main window's menu, as a user would, rather than
// building the windows directly.
class RfCalculatorsTest : public QObject {
    Q_OBJECT

  private slots:
    // Each row gives the menu text, the object name of the window it must open (also the row's
    // name) and the name of the button that leaves that window.
    void menuEntryOpensItsWindowAndEveryWayOutReturns_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("wayOut");
        // clang-format off
        const char* rows[][3] = {
            {"Microstrip Impedance Calculator",                  "Micro1",      "Return"},
            {"Stripline Impedance Calculator",                   "Strip1",      "Return"},
            {"Broadside Coupled Stripline Impedance Calculator", "broadstrip1", "Return"},
            {"Asymmetric Stripline Impedance Calculator",        "astrip1",     "Return"},
            {"Differential Microstrip Impedance Calculator",     "dmicro1",     "Return"},
            {"Differential Stripline Impedance Calculator",      "dstrip1",     "Return"},
            {"Calculate Air Core Inductance",                    "Wheeler",     "Return"},
            {"Toroidal Inductance Calculator",                   "toroid1",     "Return"},
            {"Air Core Flat Spiral Inductance",                  "SpiralInd",   "Return"},
            {"Resistor Pad",                                     "RPAD",        "Return"},
            {"LC Match",                                         "LCMATCH",     "Close"},
        };
        // clang-format on
        for (const auto& row : rows)
            QTest::newRow(row[1]) << row[0] << row[1] << row[2];
    }
    void menuEntryOpensItsWindowAndEveryWayOutReturns() {
        QFETCH(QString, entry);
        QFETCH(QString, window);
        QFETCH(QString, wayOut);
        // Each row runs twice, first leaving by the button and then by closing the window. A new
        // Workbench for each pass keeps the first pass's window out of the second.
        for (bool byClose : {false, true}) {
            Workbench b;
            QVERIFY(b.menuEntry(entry)->isEnabled());
            QWidget* opened = b.open(entry, qPrintable(window));
            QVERIFY(opened->isVisible());
            QVERIFY(!b.main.isVisible());
            if (byClose) {
                // close() returns true only if the window accepted the close.
                QVERIFY(opened->close());
            } else {
                child<QPushButton>(*opened, qPrintable(wayOut))->click();
            }
            QVERIFY(!opened->isVisible());
            QVERIFY(b.main.isVisible());
        }
    }

    // The defaults are on screen at once; "Calculate" shows the results; editing any input
    // (the inner dielectric too) clears them, so no result stands beside inputs it was not
    // computed from.
    void lineWindowShowsResultsOnlyForTheInputsOnScreen() {
        Workbench b;
        QWidget& w = *b.open("Asymmetric Stripline Impedance Calculator", "astrip1");
        // The trailing space is part of the default text, and the comparison is exact.
        QCOMPARE(text(w, "Text2"), QString("1.4 "));
        QCOMPARE(text(w, "Text5"), QString());
        child<QPushButton>(w, "Calculate")->click();
        QVERIFY(!text(w, "Text5").isEmpty());
        QVERIFY(!text(w, "Text8").isEmpty());
        // Editing an input must clear both result fields at once, without pressing Calculate
        // again.
        type(w, "Text9", "7");
        QCOMPARE(text(w, "Text5"), QString());
        QCOMPARE(text(w, "Text8"), QString());

        // A second calculator opens from the same workbench, and its defaults alone produce these
        // exact result strings.
        QWidget& micro = *b.open("Microstrip Impedance Calculator", "Micro1");
        child<QPushButton>(micro, "Calculate")->click();
        QCOMPARE(text(micro, "Text5"), QString("60.59158"));
        QCOMPARE(text(micro, "Text6"), QString("138.203"));
        QCOMPARE(text(micro, "Text7"), QString("8.373941"));
        QCOMPARE(text(micro, "Text8"), QString("2.280895"));
    }

    // Each row gives the field to type into, what is typed there and the one message expected.
    void messagesNameTheFieldAndGiveItTheFocus_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // clang-format off
        QTest::newRow("not a number") << "Stripline Impedance Calculator" << "Strip1" << "Text4"
            << "4.2x" << "er (relative dielectric constant): \"4.2x\" is not a number. Type a "
                         "number with an optional multiplier p, n, u, m, k, M (or Meg) or G, "
                         "such as 4.7k or 2.2Meg.";
        // A zero radius gets only the window's general message, which names no field.
        QTest::newRow("solenoid radius 0") << "Calculate Air Core Inductance" << "Wheeler"
            << "Text2" << "0" << "Incorrect Entry";
        QTest::newRow("toroid inside out") << "Toroidal Inductance Calculator" << "toroid1"
            << "Text1" << "1" << "d1 (outer diameter) must not be smaller than d2 (inner diameter).";
        // clang-format on
    }
    // The cast relies on every window in the data rows being a CalculatorWindow.
    void messagesNameTheFieldAndGiveItTheFocus() {
        QFETCH(QString, entry);
        QFETCH(QString, window);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        Workbench b;
        auto* w = static_cast<CalculatorWindow*>(b.open(entry, qPrintable(window)));
        QStringList shown;
        // The hook collects messages in a list, so no message box opens during the test.
        w->showMessage = [&](const QString& t) { shown << t; };
        type(*w, qPrintable(field), typed);
        // Focus is put on another field first, so the focus check below shows that the window
        // itself moved focus to the field at fault.
        child<QLineEdit>(*w, "Text3")->setFocus();
        child<QPushButton>(*w, "Calculate")->click();
        QCOMPARE(shown, QStringList{message});
        // In the Strip1 row Text4 is the faulty field and keeps the refused text. In the other
        // rows Text4 must be empty after the failed calculation.
        QCOMPARE(text(*w, "Text4"), window == "Strip1" ? QString("4.2x") : QString());
        QCOMPARE(w->focusWidget(), child<QLineEdit>(*w, qPrintable(field)));
    }

    void solenoidShowsTurnsWithTwoDecimals() {
        Workbench b;
        QWidget& w = *b.open("Calculate Air Core Inductance", "Wheeler");
        child<QPushButton>(w, "Calculate")->click();
        // The two spaces before "Turns" are part of the expected text.
        QCOMPARE(text(w, "Text4"), QString("76.16  Turns"));
    }

    // Both pads between 75 and 50 ohms asked for 1 dB: designed at the minimum loss, shown in
    // both columns; "Error in data." for a zero resistance, with nothing shown.
    void padShowsBothPadsAndTheLossDesigned() {
        Workbench b;
        auto* w = static_cast<Rpad*>(b.open("Resistor Pad", "RPAD"));
        QStringList shown;
        w->dialogs.showMessage = [&](const QString& t) { shown << t; };
        type(*w, "Text1", "75");
        type(*w, "Text2", "50");
        type(*w, "Text3", "1");
        child<QPushButton>(*w, "Calculate")->click();
        QCOMPARE(shown, QStringList());
        // The requested 1 dB is below the least loss a pad between 75 and 50 ohms can have:
        // 20·log10(√1.5 + √0.5) ≈ 5.72 dB. That minimum is therefore shown in all four loss
        // fields.
        for (const char* loss : {"Text8", "Text13", "Text14", "Text15"})
            QCOMPARE(text(*w, loss), QString("5.720929 dB"));
        QCOMPARE(text(*w, "Text5"), QString("43.31382"));   // Pi series arm
        QCOMPARE(text(*w, "Text10"), QString("43.30127"));  // T series arm at Rin
        // Changing an input clears the earlier results before Calculate is pressed again.
        type(*w, "Text2", "0");
        QCOMPARE(text(*w, "Text5"), QString());
        child<QPushButton>(*w, "Calculate")->click();
        QCOMPARE(shown, QStringList{"Error in data."});
        // With a zero resistance, the message is the only output; no result field is filled.
        QCOMPARE(text(*w, "Text4"), QString());
    }

    // The results and "or" stay hidden until a match is designed; the pictures put the shunt
    // element across the larger resistance; R1 = R2 designs nothing and says why.
    void lcMatchShowsBothSectionsOnlyWhenThereIsAMatch() {
        Workbench b;
        auto* w = static_cast<Lcmatch*>(b.open("LC Match", "LCMATCH"));
        QStringList shown;
        w->dialogs.showMessage = [&](const QString& t) { shown << t; };
        auto* orLabel = child<QLabel>(*w, "orLabel");
        QVERIFY(!orLabel->isVisible());
        type(*w, "Text1", "200");
        type(*w, "Text2", "50");
        // The "Meg" multiplier must be accepted here as well as in the main window.
        type(*w, "Text3", "1Meg");
        child<QPushButton>(*w, "Calculate")->click();
        QVERIFY(orLabel->isVisible());
        QVERIFY(w->showsShuntAtSource());
        QCOMPARE(text(*w, "Text4"), QString("L = 18377.64 nh"));
        // The series reactance is 50·√(200/50 − 1) = 50·√3 ≈ 86.60254 ohms.
        QCOMPARE(text(*w, "Text11"), QString(" XC = 86.60254 ohms"));
        QCOMPARE(text(*w, "Text6"), QString("C = 1378.323 pf"));
        QVERIFY(child<QLineEdit>(*w, "Text13")->isVisible());

        // Making R2 equal R1 hides the results and the "or" at once, before Calculate is pressed.
        type(*w, "Text2", "200");
        QVERIFY(!orLabel->isVisible());
        QVERIFY(!child<QLineEdit>(*w, "Text4")->isVisible());
        QVERIFY(!w->showsShuntAtSource());
        child<QPushButton>(*w, "Calculate")->click();
        QCOMPARE(shown, QStringList{"R1 equals R2: they match without a network."});
        QVERIFY(!orLabel->isVisible());
        QVERIFY(!child<QLineEdit>(*w, "Text4")->isVisible());
    }

    // A cancelled printer dialog prints nothing and gives back the controls hidden for the
    // picture.
    void cancelledPrintRestoresTheControls() {
        Workbench b;
        auto* w = static_cast<Rpad*>(b.open("Resistor Pad", "RPAD"));
        // A printer dialog that returns false stands for the user cancelling it. print() must then
        // report failure and make the hidden controls visible again.
        w->dialogs.askPrinter = [](QPrinter&) { return false; };
        QVERIFY(!w->print());
        QVERIFY(child<QLineEdit>(*w, "Text1")->isVisible());
        QVERIFY(child<QPushButton>(*w, "Print")->isVisible());
    }
};

// QTEST_MAIN provides main() and runs every private slot as a test. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(RfCalculatorsTest)
#include "rf_calculators_test.moc"
