// The sine-wave synthesis window fills the main window, which stays in view but takes no
// input meanwhile; "Continue" there then designs the oscillator by the IIR path.
#include <QAction>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "gui/app/reqfil.h"
#include "gui/design/pzvb.h"
#include "support/temp_folder.h"
#include "support/widget_helpers.h"

using quarnel::core::workfiles::WorkFolder;
using quarnel::gui::Reqfil;

namespace {

// The main window over a fresh temporary folder, with the text of each message sent through its
// showMessage hook collected in `messages`.
struct Workbench {
    Workbench() : main(WorkFolder(temp.path())) {
        main.startUp();
        main.show();
        // The hook is set after startUp, so only messages from later calls are collected.
        main.showMessage = [this](const QString&, const QString& text) { messages << text; };
        synth = main.findChild<QWidget*>("dspsynth");
        // qFatal stops the whole test run, not just the current test, when the synthesis window is
        // missing.
        if (!synth) qFatal("no dspsynth");
    }
    // Triggers every menu entry whose text matches exactly; if none matches, nothing opens and the
    // visibility checks fail.
    void openSynthesis() {
        for (QAction* menu : main.menuBar()->actions())
            for (QAction* entry : menu->menu()->actions())
                if (entry->text() == "DSP Sine Wave Synthesis") entry->trigger();
    }
    // Reads the main window's line edit named "Text" followed by n.
    QString field(int n) {
        return child<QLineEdit>(main, qPrintable(QString("Text%1").arg(n)))->text();
    }

    // Declared before `main` so the folder exists when the main window's WorkFolder is built from
    // its path.
    TempFolder temp;
    Reqfil main;
    QWidget* synth = nullptr;
    QStringList messages;
};

}  // namespace

class DspsynthTest : public QObject {
    Q_OBJECT

  private slots:
    void continueLoadsTheOscillatorIntoTheMainWindow() {
        Workbench b;
        // "77" marks the field so the test can tell whether the synthesis window overwrote it.
        child<QLineEdit>(b.main, "Text2")->setText("77");
        b.openSynthesis();
        QVERIFY(b.synth->isVisible());
        QVERIFY(b.main.isVisible());
        QVERIFY(!b.main.isEnabled());
        QCOMPARE(child<QLineEdit>(*b.synth, "Text1")->text(), QString("1000"));
        child<QLineEdit>(*b.synth, "Text1")->setText("1500");
        child<QPushButton>(*b.synth, "Command1")->click();

        QVERIFY(!b.synth->isVisible());
        QVERIFY(b.main.isVisible());
        QVERIFY(b.main.isEnabled());
        // From 1500 the loaded band edges are 1500 − 0.3 = 1499.7 and 1500 + 0.3 = 1500.3.
        QCOMPARE(b.field(1), QString("1"));
        QCOMPARE(b.field(2), QString("1499.7"));
        QCOMPARE(b.field(3), QString("1500.3"));
        QCOMPARE(b.field(6), QString("50000"));
        QVERIFY(child<QRadioButton>(b.main, "kind2")->isChecked());
        QVERIFY(child<QRadioButton>(b.main, "firMethod0")->isChecked());
        QVERIFY(child<QRadioButton>(b.main, "family0")->isChecked());
        QVERIFY(child<QRadioButton>(b.main, "band1")->isChecked());
        // The loaded fields are shown: the design reads what the user sees.
        QVERIFY(child<QLineEdit>(b.main, "Text3")->isVisible());

        // The design then runs on the loaded fields without any message.
        QVERIFY(b.main.continueDesign());
        QVERIFY(b.messages.isEmpty());
        QVERIFY(b.main.findChild<quarnel::gui::Pzvb*>("Pzvb")->isVisible());
        const std::string dsp = readFile(b.main.folder().resolve("dspfilter.asm"));
        // The match is on the exact text, spacing included, of the equate line in the written
        // assembler file.
        QVERIFY(dsp.find("FILTERTYPE    EQU     3") != std::string::npos);
    }

    void returnLeavesTheMainWindowAsItWas() {
        Workbench b;
        child<QLineEdit>(b.main, "Text2")->setText("77");
        b.openSynthesis();
        child<QLineEdit>(*b.synth, "Text1")->setText("1500");
        // "Command2" closes the window without loading, so Text2 keeps "77" and kind0 stays
        // checked.
        child<QPushButton>(*b.synth, "Command2")->click();
        QVERIFY(!b.synth->isVisible());
        QVERIFY(b.main.isEnabled());
        QCOMPARE(b.field(2), QString("77"));
        QVERIFY(child<QRadioButton>(b.main, "kind0")->isChecked());
    }
};

QTEST_MAIN(DspsynthTest)
#include "dspsynth_test.moc"
