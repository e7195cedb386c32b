// The switched-capacitor window: a biquad stage with its schematic and capacitor values, the
// gain entry refusing 0, the table, and "&Continue" through the stages handing the finished
// design back with DEFAULT.SW written.
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "core/design/approximation.h"
#include "core/workfiles/spec_files.h"
#include "gui/synthesis/active/act1tab.h"
#include "gui/synthesis/switched_capacitor/sw14.h"
#include "gui/widgets/picture_area.h"
#include "support/temp_folder.h"
#include "support/widget_helpers.h"

using quarnel::core::Band;
using quarnel::core::Family;
using quarnel::core::Kind;
using quarnel::gui::Sw14;

namespace {

// Builds a switched-capacitor Tchebyscheff spec with 1 dB passband ripple, 40 dB stopband and
// terminationOrFs set to 8000. f2 is 1250 only for bandpass and 0 otherwise. The design comes from
// approximate().
quarnel::core::design::Design scDesign(Band band, int order) {
    quarnel::core::workfiles::AnalogSpecFile spec;
    spec.kind = Kind::SwitchedCapacitor;
    spec.band = band;
    spec.family = Family::Tchebyscheff;
    spec.order = order;
    spec.f1 = 1000;
    spec.f2 = band == Band::Bandpass ? 1250 : 0;
    spec.ap = 1;
    spec.as = 40;
    spec.terminationOrFs = 8000;
    return quarnel::core::design::approximate(spec).design;
}

// temp is declared before folder and window, so the folder path exists before both are built.
// Every showMessage text is collected so tests can assert there were none.
struct Session {
    Session() : folder(temp.path()), window(folder) {
        folder.ensureExists();
        window.dialogs.showMessage = [this](const QString& text) { messages << text; };
    }
    template <typename T = QPushButton>
    T* child(const char* name) {
        return ::child<T>(window, name);
    }
    TempFolder temp;
    quarnel::core::workfiles::WorkFolder folder;
    Sw14 window;
    QStringList messages;
};

}  // namespace

class Sw14Test : public QObject {
    Q_OBJECT

  private slots:
    // A fourth-order lowpass gives two biquad stages, hence "STAGE  1 OF 2" in the heading.
    // startDesign alone must leave DEFAULT.SW in the folder.
    void biquadStageShowsItsSchematicAndCapacitors() {
        Session s;
        s.window.startDesign(scDesign(Band::Lowpass, 4));
        QVERIFY(s.messages.isEmpty());
        QCOMPARE(s.window.windowTitle(), QString("Switched Capacitor"));
        QVERIFY(s.child<QLabel>("Heading")->text().startsWith(
            " THE QUADRATIC FUNCTION FOR STAGE  1 OF 2 IS \n ( "));
        QVERIFY(s.child<QLabel>("Capacitors")->text().contains("C7= "));
        QVERIFY(s.child<quarnel::gui::PictureArea>("Schematic")->isVisible());
        // If QUARNEL_SW14_SCREENSHOT names a file, the test waits 50 ms and saves a grab of the
        // window there. Otherwise this step is skipped.
        const QString picture = qEnvironmentVariable("QUARNEL_SW14_SCREENSHOT");
        if (!picture.isEmpty()) {
            QTest::qWait(50);
            s.window.grab().save(picture);
        }
        QVERIFY(s.folder.exists("DEFAULT.SW"));
    }

    // Submitting 0 shows "Gain Cannot Be Zero" and leaves the report text unchanged. It also
    // re-enables Continue, so the stage leaves gain entry even on refusal. A second entry of 2 is
    // then accepted into view().u.
    void gainOfZeroIsRefusedAndTheStageStays() {
        Session s;
        s.window.startDesign(scDesign(Band::Highpass, 3));
        const QString before = s.window.reportText();
        s.child("Gain")->click();
        QVERIFY(!s.child("Continue")->isEnabled());
        QVERIFY(s.child("ShowEquations")->isEnabled());
        s.child<QLineEdit>("GainText")->setText("0");
        s.child("Submit")->click();
        QCOMPARE(s.messages, QStringList{"Gain Cannot Be Zero"});
        QCOMPARE(s.window.reportText(), before);
        QVERIFY(s.child("Continue")->isEnabled());
        s.child("Gain")->click();
        s.child<QLineEdit>("GainText")->setText("2");
        s.child("Submit")->click();
        QCOMPARE(s.window.synthesis().view().u, 2.0);
    }

    // A third-order bandpass runs through three stages and hands back a design of order 6. The
    // loop stops after 10 rounds, so a window that never emits finished fails the test instead of
    // hanging it.
    void continueThroughTheStagesHandsTheDesignBack() {
        Session s;
        QSignalSpy finished(&s.window, &Sw14::finished);
        s.window.startDesign(scDesign(Band::Bandpass, 3));
        int stages = 0;
        while (finished.isEmpty() && stages < 10) {
            s.child("ShowEquations")->click();
            QVERIFY(s.window.equationWindow()->isVisible());
            s.child("Continue")->click();
            ++stages;
        }
        // Joining with "/" puts every unexpected message into the failure output, not just a
        // count.
        QCOMPARE(s.messages.join("/"), QString());
        QCOMPARE(finished.count(), 1);
        QCOMPARE(stages, 3);
        QVERIFY(!s.window.isVisible());
        QCOMPARE(s.window.finishedDesign().order(), 6);
        QVERIFY(!s.window.finishedCircuit().elements.empty());
        const auto lines = s.folder.readLines("DEFAULT.SW");
        // readLines returns an optional; the && guards against dereferencing when the file cannot
        // be read.
        QVERIFY(lines && lines->back() == "END;");
    }

    void tableShowsTheCascade() {
        Session s;
        s.window.startDesign(scDesign(Band::Lowpass, 2));
        s.child("Table")->click();
        QVERIFY(!s.child("Continue")->isEnabled());
        QVERIFY(s.window.tableWindow()->isVisible());
    }
};

QTEST_MAIN(Sw14Test)
#include "sw14_test.moc"
