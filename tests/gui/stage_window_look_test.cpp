// The active and switched-capacitor windows share one frame and differ only by their look:
// names, the part-value list beside or under the schematic, "&Std-Res", and whether "Show
// Equations" stays available while a gain is typed. Each window must get its own look.
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>
#include <numbers>

#include "core/design/approximation.h"
#include "core/workfiles/spec_files.h"
#include "gui/synthesis/active/stage_synthesis_window.h"
#include "gui/synthesis/switched_capacitor/sw14.h"
#include "support/temp_folder.h"
#include "support/widget_helpers.h"

using quarnel::core::Band;
using quarnel::core::design::Design;
using quarnel::core::workfiles::WorkFolder;
using quarnel::gui::StageSynthesisWindow;

namespace {

// A second-order Butterworth lowpass at 1 kHz: one multiple-feedback stage.
Design activeLowpass() {
    Design d;
    d.band = Band::Lowpass;
    const double a = std::numbers::sqrt2 / 2;
    d.poles = {{-a, a}, {-a, -a}};
    d.denorm = 2 * std::numbers::pi * 1000;
    d.fl = 1000;
    d.gain = 1;
    return d;
}

// A fourth-order Tchebyscheff lowpass at 1 kHz sampled at 8 kHz: two biquad sections.
Design scLowpass() {
    quarnel::core::workfiles::AnalogSpecFile spec;
    spec.kind = quarnel::core::Kind::SwitchedCapacitor;
    spec.band = Band::Lowpass;
    spec.family = quarnel::core::Family::Tchebyscheff;
    spec.order = 4;
    spec.f1 = 1000;
    spec.ap = 1;
    spec.as = 40;
    spec.terminationOrFs = 8000;
    return quarnel::core::design::approximate(spec).design;
}

enum class Window { Act1, Sw14 };

// The window on a fresh folder, showing the first stage of its design.
struct Shown {
    explicit Shown(Window which) : folder(temp.path()) {
        folder.ensureExists();
        if (which == Window::Act1) {
            window.reset(qobject_cast<StageSynthesisWindow*>(quarnel::gui::openActiveSynthesis(
                quarnel::core::Topology::MultipleFeedback, folder, nullptr)));
        } else {
            window = std::make_unique<quarnel::gui::Sw14>(folder);
        }
        window->dialogs.showMessage = [this](const QString& text) { messages << text; };
        window->startDesign(which == Window::Act1 ? activeLowpass() : scLowpass());
        window->layout()->activate();
    }
    template <typename T = QPushButton>
    T* child(const char* name) {
        return ::child<T>(*window, name);
    }

    TempFolder temp;
    WorkFolder folder;
    std::unique_ptr<StageSynthesisWindow> window;
    QStringList messages;
};

void addWindowColumns() {
    QTest::addColumn<Window>("which");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("valuesName");
    QTest::addColumn<bool>("valuesBelow");
    QTest::addColumn<bool>("stdRes");
    QTest::addColumn<bool>("equationsWhileTyping");
    // clang-format off
    QTest::newRow("Act1") << Window::Act1 << "Act1" << "Multiple Feedback" << "Components"
                          << false << true << false;
    QTest::newRow("SW14") << Window::Sw14 << "SW14" << "Switched Capacitor" << "Capacitors"
                          << true << false << true;
    // clang-format on
}

}  // namespace

Q_DECLARE_METATYPE(Window)

class StageWindowLookTest : public QObject {
    Q_OBJECT

  private slots:
    void namesListAndButtonsAreTheWindowsOwn_data() { addWindowColumns(); }
    void namesListAndButtonsAreTheWindowsOwn() {
        QFETCH(Window, which);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, valuesName);
        QFETCH(bool, valuesBelow);
        QFETCH(bool, stdRes);
        Shown s(which);
        QCOMPARE(s.messages, QStringList{});
        QCOMPARE(s.window->objectName(), name);
        QCOMPARE(s.window->windowTitle(), caption);
        auto* values = s.window->findChild<QLabel*>(valuesName);
        QVERIFY(values && !values->text().isEmpty());
        QCOMPARE(
            s.window->findChildren<QLabel*>(QRegularExpression("^(Components|Capacitors)$")).size(),
            1);
        QCOMPARE(s.window->findChild<QPushButton*>("StdRes") != nullptr, stdRes);
        // The list stands under the schematic, or to its right.
        const QRect schematic = s.child<QWidget>("Schematic")->geometry();
        QVERIFY(s.child<QWidget>("Schematic")->isVisible());
        if (valuesBelow)
            QVERIFY(values->geometry().top() >= schematic.bottom());
        else
            QVERIFY(values->geometry().left() >= schematic.right());
    }

    void gainEntryHoldsTheCommandsUntilSubmitted_data() { addWindowColumns(); }
    void gainEntryHoldsTheCommandsUntilSubmitted() {
        QFETCH(Window, which);
        QFETCH(bool, equationsWhileTyping);
        Shown s(which);
        const QString before = s.window->reportText();
        s.child("Gain")->click();
        for (const char* held : {"Save", "PltLog", "PltLin", "Gain", "Table", "Continue"})
            QVERIFY2(!s.child(held)->isEnabled(), held);
        QCOMPARE(s.child("ShowEquations")->isEnabled(), equationsWhileTyping);
        s.child<QLineEdit>("GainText")->setText("2");
        s.child("Submit")->click();
        QCOMPARE(s.messages, QStringList{});
        QVERIFY(s.window->reportText() != before);
        for (const char* back :
             {"Save", "PltLog", "PltLin", "ShowEquations", "Gain", "Table", "Continue"})
            QVERIFY2(s.child(back)->isEnabled(), back);
    }
};

QTEST_MAIN(StageWindowLookTest)
#include "stage_window_look_test.moc"
