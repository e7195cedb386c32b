// The third-order single op-amp window on the shared active frame: one section with its
// schematic, no gain entry, table or plots, "&Std-Res" only for the highpass, "&Continue"
// finishing the design at once, and an unrealisable design refused with core's message.
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <cmath>
#include <numbers>

#include "core/synthesis/active/single_opamp_stages.h"
#include "core/synthesis/netlist.h"
#include "core/workfiles/design_file.h"
#include "gui/active_window_session.h"
#include "gui/synthesis/active/active_synthesis_window.h"
#include "gui/synthesis/active/single_opamp_pictures.h"

using quarnel::core::Band;
using quarnel::core::design::Design;
using quarnel::gui::ActiveSynthesisWindow;

namespace {

// The third-order designs share everything except the band and the three poles: 1 kHz with denorm
// 2π·1000, unit gain and family code 0.
Design thirdOrder(Band band, std::vector<std::complex<double>> poles) {
    Design d;
    d.band = band;
    d.familyCode = 0;
    d.poles = std::move(poles);
    d.denorm = 6283.185308;
    d.fl = 1000;
    d.gain = 1;
    return d;
}

// Poles −1 and −0.5 ± 0.866j lie on the unit circle, a Butterworth of order 3 whose pair has Q =
// 1/(2·0.5) = 1.
Design butterworth3(Band band) {
    const double s = std::sin(std::numbers::pi / 3);
    return thirdOrder(band, {{-1, 0}, {-0.5, s}, {-0.5, -s}});
}

using Session =
    quarnel::test::ActiveWindowSession<quarnel::core::synthesis::active::SingleOpAmpStages,
                                       quarnel::gui::SingleOpAmpPictures>;

}  // namespace

class Act5Test : public QObject {
    Q_OBJECT

  private slots:
    // The band travels through an int column and is cast back in the test. The StdRes button is
    // expected to be visible only in the highpass row.
    void oneSectionWithoutGainTableOrPlots_data() {
        QTest::addColumn<int>("band");
        QTest::addColumn<bool>("stdRes");
        QTest::newRow("lowpass") << static_cast<int>(Band::Lowpass) << false;
        QTest::newRow("highpass") << static_cast<int>(Band::Highpass) << true;
    }
    void oneSectionWithoutGainTableOrPlots() {
        QFETCH(int, band);
        QFETCH(bool, stdRes);
        const Design design = butterworth3(static_cast<Band>(band));
        Session s(&design);
        QSignalSpy finished(&s.window, &ActiveSynthesisWindow::finished);
        s.window.show();
        QVERIFY(s.messages.isEmpty());
        QCOMPARE(s.window.objectName(), QString("Act5"));
        QVERIFY(s.child<QLabel>("Heading")->text().startsWith(" THE TRANSFER FUNCTION IS\n"));
        QVERIFY(s.child<QWidget>("Schematic")->isVisible());
        QVERIFY(s.child<QLabel>("Components")->text().contains(" C3= "));
        // The single section has no gain entry, table or plots, so these buttons stay hidden while
        // Save, ShowEquations and Continue are shown.
        for (const char* hidden : {"Gain", "Table", "PltLog", "PltLin"})
            QVERIFY2(!s.child(hidden)->isVisible(), hidden);
        QCOMPARE(s.child("StdRes")->isVisible(), stdRes);
        for (const char* shown : {"Save", "ShowEquations", "Continue"})
            QVERIFY2(s.child(shown)->isVisible(), shown);

        // With only one section, the first Continue already finishes the design and writes a
        // netlist, here of seven elements.
        s.child("Continue")->click();
        QCOMPARE(finished.count(), 1);
        const auto parsed =
            quarnel::core::synthesis::parseDefaultNet(s.folder.readLines("DEFAULT.NET").value());
        QVERIFY(!parsed.error);
        QCOMPARE(parsed.circuit.elements.size(), std::size_t{7});
    }

    void unrealisableDesignIsRefused() {
        // The pair −0.01 ± j has Q = 1/(2·0.01) = 50, and this window refuses it. The schematic is
        // hidden and the component text reports a negative component.
        const Design design = thirdOrder(Band::Lowpass, {{-1, 0}, {-0.01, 1}, {-0.01, -1}});
        Session s(&design);
        QSignalSpy finished(&s.window, &ActiveSynthesisWindow::finished);
        s.window.show();
        QVERIFY(!s.child<QWidget>("Schematic")->isVisible());
        QVERIFY(s.child<QLabel>("Components")->text().contains("NEGATIVE COMPONENT"));
        // Continue then only repeats the refusal as a message. finished is not emitted, and
        // DEFAULT.NET keeps just its one line.
        s.child("Continue")->click();
        QCOMPARE(finished.count(), 0);
        QCOMPARE(s.messages.size(), 1);
        QVERIFY(s.messages[0].contains("NEGATIVE COMPONENT"));
        QCOMPARE(s.folder.readLines("DEFAULT.NET").value().size(), std::size_t{1});
    }
};

QTEST_MAIN(Act5Test)
#include "act5_test.moc"
