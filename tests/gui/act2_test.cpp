// The state-variable window on an approximation design (band 4) started from the design file:
// the first stage is the two-amplifier section with a real zero, drawn with its own schematic,
// its polynomial showing the magnitude factor; a window that cannot sum its numerator refuses
// the design with a message and writes nothing.
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "core/app/active_synthesis.h"
#include "core/synthesis/active/mfb_stages.h"
#include "core/synthesis/active/state_variable_stages.h"
#include "core/synthesis/netlist.h"
#include "core/workfiles/design_file.h"
#include "gui/active_window_session.h"
#include "gui/synthesis/active/active_synthesis_window.h"
#include "gui/synthesis/active/mfb_pictures.h"
#include "gui/synthesis/active/state_variable_pictures.h"

using quarnel::core::Band;
using quarnel::core::design::Design;
using quarnel::gui::ActiveSynthesisWindow;

namespace {

Design approximationDesign() {
    Design d;
    d.band = Band::Approximation;
    d.zeros = {{-2.0, 0}, {-0.4, 1.6}, {-0.4, -1.6}};
    d.poles = {{-0.8, 0}, {-0.3, 1.1}, {-0.3, -1.1}};
    d.denorm = 6283.185308;
    d.fl = 1000;
    d.gain = 1;
    d.bigmag = 2.5;
    return d;
}

using StateVariableSession =
    quarnel::test::ActiveWindowSession<quarnel::core::synthesis::active::StateVariableStages,
                                       quarnel::gui::StateVariablePictures>;
using MfbSession =
    quarnel::test::ActiveWindowSession<quarnel::core::synthesis::active::MultipleFeedbackStages,
                                       quarnel::gui::MfbPictures>;

}  // namespace

class Act2Test : public QObject {
    Q_OBJECT

  private slots:
    void realZeroSectionThenBiquad() {
        const Design design = approximationDesign();
        StateVariableSession s(&design);
        QSignalSpy finished(&s.window, &ActiveSynthesisWindow::finished);
        s.window.resize(1000, 760);
        s.window.show();
        QVERIFY(s.messages.isEmpty());
        // (s + 2)/(s + 0.8) at 1 kHz with the factor 2.5 and a stage gain of 0.4: 1·S + 12566.
        QVERIFY(s.child<QLabel>("Heading")->text().contains("( 1 S+ 12566.37 )"));
        const QString components = s.child<QLabel>("Components")->text();
        QVERIFY(components.contains(" R5= "));
        QVERIFY(components.contains(" C2= "));
        auto* schematic = s.child<QWidget>("Schematic");
        QVERIFY(schematic->isVisible());
        const QImage picture = schematic->grab().toImage();
        QVERIFY(!picture.isNull());
        if (const QByteArray dir = qgetenv("QUARNEL_SHOT_DIR"); !dir.isEmpty())
            s.window.grab().save(QString::fromUtf8(dir) + "/act2_real_zero.png");

        s.child("Continue")->click();
        QVERIFY(s.child<QLabel>("Components")->text().contains("R8= "));
        s.child("Continue")->click();
        QCOMPARE(finished.count(), 1);
        const auto finalDesign = quarnel::core::workfiles::readDesignFile(s.folder).value();
        QCOMPARE(finalDesign.band, Band::Approximation);
        QCOMPARE(finalDesign.bigmag, 2.5);
        const auto netlist = s.folder.readLines("DEFAULT.NET").value();
        QVERIFY(netlist.front().starts_with(";ACTIVE STATE-VARIABLE  APPROXIMATION "));
    }

    void windowThatCannotSumRefuses() {
        const Design design = approximationDesign();
        MfbSession s(&design);
        s.window.show();
        QCOMPARE(s.messages.size(), 1);
        QCOMPARE(s.messages[0],
                 QString(quarnel::core::app::approximationNeedsSummingWindow));
        QVERIFY(!s.folder.readLines("DEFAULT.NET"));
    }
};

QTEST_MAIN(Act2Test)
#include "act2_test.moc"
