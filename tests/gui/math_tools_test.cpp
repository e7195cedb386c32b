// The root finder, the Tchebyscheff generator and the calculator as the user reaches them
// from the main window: the menus and the button open them, "Find Roots" hands the
// coefficients over in memory and "&Return" goes back to whoever opened the root finder.
#include <QAction>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "gui/app/reqfil.h"
#include "gui/plot/plotform.h"
#include "gui/tools/math/frm_calculator.h"
#include "gui/tools/math/rooter.h"
#include "gui/tools/math/tcheb.h"
#include "support/temp_folder.h"
#include "support/widget_helpers.h"

using quarnel::core::workfiles::WorkFolder;
using quarnel::gui::FrmCalculator;
using quarnel::gui::Plotform;
using quarnel::gui::Reqfil;
using quarnel::gui::Rooter;
using quarnel::gui::Tcheb;

namespace {

// Builds the main window over a fresh temporary work folder and picks out the three math windows
// it owns by object name. qFatal ends the run at once if one is absent, so every test may use the
// pointers unchecked. The message and beep hooks are replaced so dialogs land in messages and
// beeps in a counter, which lets tests assert on them without a modal box blocking.
struct Workbench {
    Workbench() : main(WorkFolder(temp.path())) {
        main.startUp();
        main.show();
        rooter = main.findChild<Rooter*>("Rooter");
        tcheb = main.findChild<Tcheb*>("Tcheb");
        calculator = main.findChild<FrmCalculator*>("frmCalculator");
        if (!rooter || !tcheb || !calculator) qFatal("a math window is missing");
        rooter->dialogs.showMessage = [this](const QString& text) { messages << text; };
        tcheb->dialogs.showMessage = [this](const QString& text) { messages << text; };
        calculator->beep = [this] { ++beeps; };
    }
    // Looks through the entries of each top-level menu for an exact text match. Since qFatal does
    // not return, a miss stops the test rather than handing back a null action.
    QAction* menuEntry(const QString& text) {
        for (QAction* menu : main.menuBar()->actions()) {
            for (QAction* entry : menu->menu()->actions())
                if (entry->text() == text) return entry;
        }
        qFatal("no menu entry %s", qPrintable(text));
    }
    void click(QWidget& window, const char* name) { child<QPushButton>(window, name)->click(); }
    // Tries a line edit of that name first and otherwise reads a plain text edit, so one helper
    // serves both kinds of box.
    QString text(QWidget& window, const char* name) {
        if (auto* edit = window.findChild<QLineEdit*>(name)) return edit->text();
        return child<QPlainTextEdit>(window, name)->toPlainText();
    }

    // temp is declared before main so it is built first, because main's initializer reads
    // temp.path(); swapping these two fields would give main a folder that is not yet built.
    TempFolder temp;
    Reqfil main;
    Rooter* rooter = nullptr;
    Tcheb* tcheb = nullptr;
    FrmCalculator* calculator = nullptr;
    QStringList messages;
    int beeps = 0;
};

}  // namespace

class MathToolsTest : public QObject {
    Q_OBJECT

  private slots:
    void menusAndButtonOpenTheWindows() {
        Workbench b;
        QAction* roots = b.menuEntry("Polynomial Root Finder");
        QVERIFY(roots->isEnabled());
        roots->trigger();
        QVERIFY(b.rooter->isVisible());
        // The root finder takes the main window's place: main hides while it shows, and Return
        // reverses that.
        QVERIFY(!b.main.isVisible());
        b.click(*b.rooter, "Return");
        QVERIFY(!b.rooter->isVisible());
        QVERIFY(b.main.isVisible());

        QAction* tcheb = b.menuEntry("Tchebyscheff Polynomial Generator");
        QVERIFY(tcheb->isEnabled());
        tcheb->trigger();
        QVERIFY(b.tcheb->isVisible());
        QVERIFY(!b.main.isVisible());
        // close() returns true when the window accepted closing, and closing the generator brings
        // the main window back.
        QVERIFY(b.tcheb->close());
        QVERIFY(b.main.isVisible());

        // The calculator stands beside the main window, which stays in use.
        auto* button = child<QPushButton>(b.main, "Calculator");
        QVERIFY(button->isEnabled());
        button->click();
        QVERIFY(b.calculator->isVisible());
        QVERIFY(b.main.isVisible());
        QCOMPARE(b.calculator->windowTitle(), QString("Calculator"));
    }

    void rooterCalculatesVerifiesAndForgetsOnEdit() {
        Workbench b;
        b.menuEntry("Polynomial Root Finder")->trigger();
        auto* coefficients = child<QPlainTextEdit>(*b.rooter, "Text1");
        // Coefficients run from the constant term upward, so this is x^2 - 3x + 2 with a zero
        // leading term. The shown order 2 means that trailing zero is dropped, leaving the two
        // roots 1 and 2.
        coefficients->setPlainText("2\n-3\n1\n0");
        b.click(*b.rooter, "Calculate");
        QVERIFY(b.messages.isEmpty());
        QCOMPARE(b.text(*b.rooter, "Text2"), QString("2"));
        const QStringList shown = b.text(*b.rooter, "Text3").split('\n');
        QCOMPARE(shown.value(0), QString("           THE ROOTS ARE"));
        QCOMPARE(shown.size(), 5);  // heading, column heads, two roots, final line break
        auto* verify = child<QPushButton>(*b.rooter, "Verify");
        QVERIFY(verify->isVisible());
        verify->click();
        // Verify multiplies the roots back out, and the rebuilt list starts with the constant term
        // 2.
        QVERIFY(b.text(*b.rooter, "Text3").startsWith("The Reconstruced Coefficients Are\n 2 "));
        // New coefficients: the old result no longer belongs to them.
        coefficients->setPlainText("1\n1");
        // Editing the coefficients alone empties the result and hides Verify.
        QCOMPARE(b.text(*b.rooter, "Text3"), QString());
        QVERIFY(!verify->isVisible());
    }

    void rooterRefusesWithAMessageAndClears_data() {
        QTest::addColumn<QString>("coefficients");
        QTest::addColumn<QString>("message");
        // Once the last line break is chopped this holds 42 lines of "1", which are 42
        // coefficients of an order-41 polynomial.
        QString many;
        for (int i = 0; i < 42; ++i)
            many += "1\n";
        QTest::newRow("41 lines") << many.chopped(1) << "Polynomial Order Is Too High";
        QTest::newRow("one line") << "4" << "Polynomial Order Is Too Low";
        QTest::newRow("all zero") << "0\n0" << "Not Enough Data Has Been Entered";
    }
    void rooterRefusesWithAMessageAndClears() {
        QFETCH(QString, coefficients);
        QFETCH(QString, message);
        Workbench b;
        // A good calculation first fills the result boxes and shows Verify, so the refusal is seen
        // to clear them rather than merely leave them empty.
        child<QPlainTextEdit>(*b.rooter, "Text1")->setPlainText("2\n-3\n1");
        b.click(*b.rooter, "Calculate");
        child<QPlainTextEdit>(*b.rooter, "Text1")->setPlainText(coefficients);
        b.click(*b.rooter, "Calculate");
        // Exactly one message is expected, the one named by the row.
        QCOMPARE(b.messages, QStringList{message});
        QCOMPARE(b.text(*b.rooter, "Text2"), QString());
        QCOMPARE(b.text(*b.rooter, "Text3"), QString());
        QVERIFY(!child<QPushButton>(*b.rooter, "Verify")->isVisible());
    }

    void polynomialFileRoundTrips() {
        Workbench b;
        const QString path = QString::fromStdString((b.temp.path() / "files" / "p.pol").string());
        // Both file dialogs are answered with the same path inside the temp folder, so Save and
        // Open run without a dialog.
        b.rooter->dialogs.askSavePath = [&](const QString&, const QString&) { return path; };
        b.rooter->dialogs.askOpenPath = [&](const QString&, const QString&) { return path; };
        child<QPlainTextEdit>(*b.rooter, "Text1")->setPlainText("6\n-5\n1");
        b.click(*b.rooter, "Save");
        // The saved file leads with the space-padded order, then one coefficient per line: order 2
        // for 6 - 5x + x^2.
        QCOMPARE(QString::fromStdString(readFile(path.toStdString())), QString(" 2\n6\n-5\n1\n"));
        b.click(*b.rooter, "Clear");
        QCOMPARE(b.text(*b.rooter, "Text1"), QString());
        b.click(*b.rooter, "Open");
        QCOMPARE(b.text(*b.rooter, "Text1"), QString("6\n-5\n1"));
        QCOMPARE(b.text(*b.rooter, "Text2"), QString("2"));
        // A damaged file leaves the window as it was.
        std::ofstream(path.toStdString()) << " 5\n1\n2\n";
        b.click(*b.rooter, "Open");
        QCOMPARE(b.messages.size(), 1);
        QCOMPARE(b.text(*b.rooter, "Text1"), QString("6\n-5\n1"));
    }

    void findRootsHandsTheCoefficientsOverAndReturnsToTheGenerator() {
        Workbench b;
        b.menuEntry("Tchebyscheff Polynomial Generator")->trigger();
        child<QRadioButton>(*b.tcheb, "Kind2")->click();  // third kind
        auto* order = child<QLineEdit>(*b.tcheb, "Text1");
        order->setText("1");
        b.click(*b.tcheb, "Generate");
        // Order 1 of the third kind is 2w - 1.
        QCOMPARE(b.text(*b.tcheb, "Text2"), QString("  2 * w^ 1  -1"));
        b.click(*b.tcheb, "FindRoots");
        QVERIFY(b.rooter->isVisible());
        // wherefrom records who opened the root finder so Return knows where to go. It names the
        // generator here and is empty again after returning.
        QCOMPARE(b.rooter->wherefrom(), QString("tcheb"));
        // The coefficients are handed over constant term first, so 2w - 1 becomes "-1" then " 2".
        // Its single root 0.5 is listed as ".5" with imaginary part 0 on the third line of Text3.
        QCOMPARE(b.text(*b.rooter, "Text1"), QString("-1\n 2"));
        QCOMPARE(b.text(*b.rooter, "Text3").split('\n').value(2), QString("      .5             0"));
        b.click(*b.rooter, "Return");
        QVERIFY(!b.rooter->isVisible());
        QVERIFY(b.tcheb->isVisible());
        // Return shows the generator, not the main window, which stays hidden.
        QVERIFY(!b.main.isVisible());
        QCOMPARE(b.rooter->wherefrom(), QString());
    }

    void generatorRefusesAFractionalOrderAndForgetsOnChange() {
        Workbench b;
        b.click(*b.tcheb, "Generate");  // order 5 of the first kind at load
        QCOMPARE(b.text(*b.tcheb, "Text2"), QString("  16 * w^ 5  -20 * w^ 3  +  5 * w^ 1 "));
        QVERIFY(!child<QPushButton>(*b.tcheb, "Plot")->isHidden());
        // Any change of kind discards the generated text and hides Plot.
        child<QRadioButton>(*b.tcheb, "Kind1")->click();
        QCOMPARE(b.text(*b.tcheb, "Text2"), QString());
        QVERIFY(child<QPushButton>(*b.tcheb, "Plot")->isHidden());
        // 3.5 is refused before generation, and FindRoots stays hidden because no polynomial
        // exists.
        child<QLineEdit>(*b.tcheb, "Text1")->setText("3.5");
        b.click(*b.tcheb, "Generate");
        QCOMPARE(b.messages, QStringList{"Order must be an integer."});
        QVERIFY(child<QPushButton>(*b.tcheb, "FindRoots")->isHidden());
    }

    void generatorPlotsInTheSharedPlotWindow() {
        Workbench b;
        b.click(*b.tcheb, "Generate");
        b.click(*b.tcheb, "Plot");
        // The plot window is a child of the main window and shared by its tools; its wherefrom
        // records that the generator sent the data.
        auto* plot = b.main.findChild<Plotform*>();
        QVERIFY(plot && plot->isVisible());
        QCOMPARE(plot->wherefrom(), QString("tcheby"));
        QCOMPARE(QString::fromStdString(plot->drawing().labels[0].caption), QString(" 1"));
        QCOMPARE(QString::fromStdString(plot->drawing().labels[11].caption), QString("Amplitude"));
    }

    void calculatorButtonsAndKeyboard() {
        Workbench b;
        b.calculator->open();
        // Eight divided by zero leaves ERROR on the display.
        for (const char* key : {"Key8", "Key/", "Key0", "Key="})
            b.click(*b.calculator, key);
        QCOMPARE(b.calculator->display(), QString("ERROR"));
        // The repeated = reapplies the last "+3": 2+3 gives 5, and the second = gives 8.
        QTest::keyClicks(b.calculator, "2+3==");
        QCOMPARE(b.calculator->display(), QString("8."));
        QTest::keyClick(b.calculator, Qt::Key_Escape);
        QCOMPARE(b.calculator->display(), QString("0."));
        // A second decimal point in one number is refused with a single beep, and the display
        // stays as it was.
        QTest::keyClicks(b.calculator, "..");
        QCOMPARE(b.beeps, 1);
        QCOMPARE(b.calculator->display(), QString("0."));
        QTest::keyClick(b.calculator, Qt::Key_Delete);  // CE
        // After CE, the s key turns 9 into 3.
        QTest::keyClicks(b.calculator, "9s");
        QCOMPARE(b.calculator->display(), QString("3."));
    }
};

// QTEST_MAIN makes the application object and runs each private slot in turn, with each _data slot
// feeding rows to its namesake.
QTEST_MAIN(MathToolsTest)
#include "math_tools_test.moc"
