// The PLL window and its plot menu: the menu entry opens the window with "pll.par", edits
// recompute the result boxes, leaving the natural frequency sizes R1 and R2, "&Return" writes
// the file, and the plot menu's first load and "&Continue" show the settling figures, the
// equations and the plots.
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <cstdlib>
#include <fstream>

#include "core/tools/pll/pll_file.h"
#include "gui/app/reqfil.h"
#include "gui/plot/plotform.h"
#include "gui/tools/pll/pll.h"
#include "support/temp_folder.h"
#include "support/widget_helpers.h"

using quarnel::core::workfiles::WorkFolder;
using namespace quarnel::gui;

namespace {

void type(QWidget& w, const char* name, const QString& text) {
    auto* edit = child<QLineEdit>(w, name);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

void leave(QWidget& w, const char* name) {
    emit child<QLineEdit>(w, name)->editingFinished();
}

// Screenshots for review go to $QUARNEL_SHOTS_DIR when it is set.
void shot(QWidget& w, const char* name) {
    const char* dir = std::getenv("QUARNEL_SHOTS_DIR");
    if (!dir) return;
    w.grab().save(QString(dir) + "/" + name);
}

QAction* menuAction(QWidget& main, const QString& text) {
    for (auto* a : main.findChildren<QAction*>())
        if (a->text() == text && a->menu() == nullptr) return a;
    qFatal("no action %s", qPrintable(text));
}

}  // namespace

class PllTest : public QObject {
    Q_OBJECT

  private slots:
    void menuOpensTheWindowWithTheStoredLoopAndReturnWritesIt() {
        TempFolder temp;
        quarnel::core::tools::pll::PllFields stored;
        stored.r1 = "25330";
        stored.filter = quarnel::core::tools::pll::LoopFilter::Active1;
        std::ofstream(temp.path() / "pll.par") << quarnel::core::tools::pll::pllFileText(stored);
        Reqfil main{WorkFolder(temp.path())};
        main.startUp();
        main.show();
        QAction* entry = menuAction(main, "Phase Locked Loop");
        QVERIFY(entry->isEnabled());
        entry->trigger();
        auto* pll = main.findChild<Pll*>("PLL");
        QVERIFY(pll && pll->isVisible());
        QVERIFY(!main.isVisible());
        // Loading clears and disables the result boxes; the filter's own fields only.
        QVERIFY(!child<QLineEdit>(*pll, "gmtext")->isEnabled());
        QVERIFY(child<QRadioButton>(*pll, "filter3")->isChecked());
        QVERIFY(child<QLineEdit>(*pll, "r2text")->isVisibleTo(pll));
        QVERIFY(!child<QLineEdit>(*pll, "r3Text")->isVisibleTo(pll));

        // Editing N runs the loop figures and the analysis.
        type(*pll, "ntext", "400");
        QCOMPARE(child<QLineEdit>(*pll, "wntext")->text(), QString("500.0034"));
        QVERIFY(child<QLineEdit>(*pll, "pmtext")->text().endsWith(" Hz"));
        QCOMPARE(child<QLineEdit>(*pll, "gmtext")->text(),
                 QString("Phase never reaches -180 degrees"));

        // Leaving fn sizes R1 and R2 for it, with the damping the divider of 400 left (.35):
        // R1 = K/(N·ωn²·C1), R2 = 2ζ/(C1·ωn).
        type(*pll, "wntext", "1000");
        leave(*pll, "wntext");
        QCOMPARE(child<QLineEdit>(*pll, "r1text")->text(), QString("6332.584"));
        QCOMPARE(child<QLineEdit>(*pll, "r2text")->text(), QString("11252.58"));

        child<QPushButton>(*pll, "Command5")->click();
        QVERIFY(!pll->isVisible());
        QVERIFY(main.isVisible());
        std::ifstream in(temp.path() / "pll.par");
        std::string line;
        std::vector<std::string> lines;
        while (std::getline(in, line))
            lines.push_back(line);
        QCOMPARE(lines.size(), std::size_t(23));
        QCOMPARE(QString::fromStdString(lines[2]), QString("400"));
        QCOMPARE(QString::fromStdString(lines[5]), QString("6332.584"));
        QCOMPARE(QString::fromStdString(lines[19]), QString("True"));
    }

    void plotMenuSettlesTheWorkedLoopAndDrawsTheStep() {
        TempFolder temp;
        Plotform plotform{WorkFolder(temp.path())};
        Pll pll{WorkFolder(temp.path()), &plotform};
        pll.load();
        pll.show();
        shot(pll, "pll_window.png");
        // Retyping Kvco runs the analysis: margins and the reference attenuation appear.
        type(pll, "kvcotext", "1000000");
        QCOMPARE(child<QLineEdit>(pll, "pmtext")->text(), QString("65.5257 degrees at 1553.649 Hz"));
        QCOMPARE(child<QLineEdit>(pll, "sideband")->text(), QString("1.027167 dB"));
        shot(pll, "pll_window_analysed.png");
        // A third-order filter shows its own components and no loop figures.
        child<QRadioButton>(pll, "filter5")->click();
        QVERIFY(child<QLineEdit>(pll, "r4Text")->isVisibleTo(&pll));
        QVERIFY(!child<QLineEdit>(pll, "wntext")->isVisibleTo(&pll));
        QVERIFY(child<QLineEdit>(pll, "gmtext")->text().contains(" dB at "));
        shot(pll, "pll_window_active3.png");
        child<QRadioButton>(pll, "filter3")->click();
        child<QPushButton>(pll, "Command4")->click();
        Pll2* menu = pll.plotMenu();
        QVERIFY(menu->isVisible());
        QCOMPARE(menu->text(1)->text(), QString("5000"));
        QCOMPARE(menu->text(2)->text(), QString(".002"));
        QCOMPARE(menu->text(3)->text(), QString("10"));
        QCOMPARE(menu->text(4)->text(), QString(".0006 seconds"));
        QCOMPARE(menu->text(5)->text(), QString("20"));
        QCOMPARE(menu->text(6)->text(), QString("0"));
        shot(*menu, "pll_plot_menu.png");

        menu->selectOption(5);
        child<QPushButton>(*menu, "Command1")->click();
        QCOMPARE(plotform.wherefrom(), QString("invlap2"));
        QVERIFY(plotform.isVisible());
        QVERIFY(!plotform.drawing().lines.empty());
        shot(plotform, "pll_step_response.png");

        menu->selectOption(3);
        child<QPushButton>(*menu, "Command1")->click();
        QCOMPARE(plotform.wherefrom(), QString("PLL"));
        shot(plotform, "pll_phase_response.png");

        // With "Show Equations" the time kinds show the closed-form report instead.
        menu->showEquations()->setChecked(true);
        menu->selectOption(9);
        child<QPushButton>(*menu, "Command1")->click();
        QVERIFY(menu->equationWindow()->isVisible());
        QCOMPARE(menu->equationWindow()->windowTitle(), QString("Time Domain Response (impulse)"));
        QVERIFY(menu->equationText().contains(" 1 * Unit Impulse"));
        shot(*menu->equationWindow(), "pll_equation_impulse.png");

        // A window without width is refused with a message, not drawn.
        QString message;
        pll.dialogs.showMessage = [&](const QString& text) { message = text; };
        menu->showEquations()->setChecked(false);
        menu->selectOption(1);
        menu->text(6)->setText("5000");
        child<QPushButton>(*menu, "Command1")->click();
        QCOMPARE(message, QString("High Freq. Must Be Above Low Freq."));

        child<QPushButton>(*menu, "Command2")->click();
        QVERIFY(!menu->isVisible());
        QVERIFY(pll.isVisible());
    }
};

QTEST_MAIN(PllTest)
#include "pll_test.moc"
