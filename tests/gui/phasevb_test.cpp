// The "90 Degree Phase Splitter" window: the chosen quantity reaches the design, the result
// buttons follow the calculation and the boxes that invalidate it, the table and network texts
// are shown, and a network file is moved to the name given once.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <algorithm>
#include <filesystem>

#include "core/plot/drawing_list.h"
#include "gui/plot/plotform.h"
#include "gui/tools/phase/phasea.h"
#include "gui/tools/phase/phaseval.h"
#include "gui/tools/phase/phasevb.h"
#include "support/temp_folder.h"

using quarnel::core::workfiles::WorkFolder;
using quarnel::gui::Phasevb;

class PhasevbTest : public QObject {
    Q_OBJECT
  private slots:
    // Recorded messages let the test check that a valid design reports nothing and a refused count
    // reports exactly once, since no dialog box can be answered during a test.
    void designsShowsAndSaves() {
        TempFolder temp;
        WorkFolder folder(temp.path());
        folder.ensureExists();
        Phasevb window(folder);
        QStringList messages;
        // Replacing the message hook with a recorder keeps the test from blocking on a dialog box
        // and collects every text the window reports.
        window.dialogs.showMessage = [&messages](const QString&, const QString& text) {
            messages << text;
        };
        window.show();
        // setText emits textChanged but not editingFinished, so any reaction this test sees
        // follows the text change alone, without the box losing focus.
        const auto type = [&window](const char* name, const QString& text) {
            window.findChild<QLineEdit*>(name)->setText(text);
        };
        type("Text1", "6");
        type("Text4", "300");
        type("Text5", "3000");
        auto* values = window.findChild<QPushButton*>("Command4");
        // The result buttons stay hidden until a calculation has succeeded.
        QVERIFY(!values->isVisible());
        window.findChild<QPushButton*>("Command3")->click();
        QVERIFY(messages.isEmpty());
        QVERIFY(values->isVisible());
        // The design takes its count from Text1, so it is 6 here.
        QCOMPARE(window.design().n, 6);
        QVERIFY(window.table()->table().startsWith("TOL="));
        // While the network window is open the main window is disabled; its Command2 gives control
        // back.
        window.findChild<QPushButton*>("Command7")->click();
        QVERIFY(window.network()->text().startsWith("TRANSFER FUNCTION FOR B-NETWORK"));
        QVERIFY(!window.isEnabled());
        window.network()->findChild<QPushButton*>("Command2")->click();
        QVERIFY(window.isEnabled());
        // Screenshots are taken only when QUARNEL_SHOTS names a folder. Command6 reopens the
        // network window for its picture, and Command2 closes it again so the main window ends up
        // enabled as before.
        if (qEnvironmentVariableIsSet("QUARNEL_SHOTS")) {
            const QString dir = qEnvironmentVariable("QUARNEL_SHOTS");
            window.grab().save(dir + "/phasevb.png");
            window.table()->grab().save(dir + "/phaseval.png");
            window.findChild<QPushButton*>("Command6")->click();
            window.network()->grab().save(dir + "/phasea.png");
            window.network()->findChild<QPushButton*>("Command2")->click();
        }
        // The target lies in the folder's "files" directory, the same place the existence check
        // below looks.
        const auto target = QString::fromStdString((temp.path() / "files" / "a.tfl").string());
        // The first call moves the network file to the target and returns true.
        QVERIFY(window.saveNetwork(true, target));
        QVERIFY(!window.saveNetwork(true, target));  // moved already
        QVERIFY(std::filesystem::exists(temp.path() / "files" / "a.tfl"));

        // Changing F1 invalidates the design's buttons; a refused count is told.
        type("Text4", "200");
        // Setting Text4 is enough to hide the result buttons, even though no focus change or
        // editingFinished happens.
        QVERIFY(!values->isVisible());
        type("Text1", "31");
        window.findChild<QPushButton*>("Command3")->click();
        // Comparing the whole list also proves that nothing was reported before the count of 31.
        QCOMPARE(messages, QStringList{"Too Many Poles"});
        // The tolerance option reads its own box.
        window.findChild<QRadioButton*>("Option2")->click();
        type("Text2", "0.5");
        QCOMPARE(window.spec().value, 0.5);
    }

    // "&Plot Phases" appears with the other results and opens both graphs of the design; the
    // open graphs follow the next calculation (an odd count turns the deviation's sign).
    void plotPhasesOpensBothGraphsAndFollowsANewDesign() {
        TempFolder temp;
        WorkFolder folder(temp.path());
        folder.ensureExists();
        Phasevb window(folder);
        window.show();
        const auto type = [&window](const char* name, const QString& text) {
            window.findChild<QLineEdit*>(name)->setText(text);
        };
        // Counts the drawing's line segments of one colour role. A curve is drawn as many short
        // segments, so a count above 100 means a whole curve was drawn, while exactly 2 means only
        // the two band lines.
        const auto curveSegments = [](const quarnel::core::plot::DrawingList& list,
                                      quarnel::core::plot::ColorRole role) {
            return std::count_if(list.lines.begin(), list.lines.end(),
                                 [role](const auto& line) { return line.role == role; });
        };
        using quarnel::core::plot::ColorRole;
        using quarnel::core::plot::titleLabel;
        type("Text1", "6");
        type("Text4", "300");
        type("Text5", "3000");
        auto* plot = window.findChild<QPushButton*>("Command12");
        QCOMPARE(plot->text(), QString("&Plot Phases"));
        // The plot button is hidden until a calculation has succeeded, like the other result
        // buttons.
        QVERIFY(!plot->isVisible());
        window.findChild<QPushButton*>("Command3")->click();
        QVERIFY(plot->isVisible());
        plot->click();
        auto* phases = window.phasesPlot();
        auto* difference = window.differencePlot();
        // Clicking the plot button creates both plot windows and shows them.
        QVERIFY(phases && difference);
        QVERIFY(phases->isVisible() && difference->isVisible());
        QCOMPARE(phases->wherefrom(), QString("Phasevb"));
        QCOMPARE(phases->drawing().labels[titleLabel].caption,
                 std::string("Phase of A- and B-networks in degrees"));
        // Both networks' phases are drawn, and the deviation with its two band lines.
        QVERIFY(curveSegments(phases->drawing(), ColorRole::Graph) > 100);
        QVERIFY(curveSegments(phases->drawing(), ColorRole::Zeros) > 100);
        QVERIFY(curveSegments(difference->drawing(), ColorRole::Graph) > 100);
        QCOMPARE(curveSegments(difference->drawing(), ColorRole::Zeros), 2);
        QCOMPARE(difference->drawing().labels[titleLabel].caption,
                 std::string("Phase difference A-B minus 90 degrees"));
        if (qEnvironmentVariableIsSet("QUARNEL_SHOTS")) {
            const QString dir = qEnvironmentVariable("QUARNEL_SHOTS");
            phases->grab().save(dir + "/phase_plot_phases.png");
            difference->grab().save(dir + "/phase_plot_difference.png");
        }

        // No second click on the plot button follows, so the new caption proves that the already
        // open difference window redraws on its own.
        type("Text1", "5");
        window.findChild<QPushButton*>("Command3")->click();
        QCOMPARE(difference->drawing().labels[titleLabel].caption,
                 std::string("Phase difference A-B plus 90 degrees"));
    }
};

QTEST_MAIN(PhasevbTest)
#include "phasevb_test.moc"
