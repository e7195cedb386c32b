// The active and switched-capacitor windows share one frame and differ only by their look:
// names, the part-value list beside or under the schematic, "&Std-Res", and whether "Show
// Equations" stays available while a gain is typed. Each window must get its own look.
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "core/synthesis/active/active_test_designs.h"
#include "core/synthesis/switched_capacitor/sc_design_support.h"
#include "gui/synthesis/active/stage_synthesis_window.h"
#include "gui/synthesis/switched_capacitor/sw14.h"
#include "support/temp_folder.h"
#include "support/widget_helpers.h"

using quarnel::gui::StageSynthesisWindow;

namespace {

// A fifth-order Butterworth lowpass at 1 kHz (multiple feedback, three stages) and a
// fourth-order Tchebyscheff lowpass at 1 kHz sampled at 8 kHz (two biquad sections).
quarnel::core::design::Design activeLowpass() {
    return quarnel::test::design(quarnel::core::Band::Lowpass, 0, {},
                                 quarnel::test::butterworth5Poles());
}
quarnel::core::design::Design scLowpass() {
    return quarnel::test::scDesign({.family = quarnel::core::Family::Tchebyscheff, .order = 4});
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
    quarnel::core::workfiles::WorkFolder folder;
    std::unique_ptr<StageSynthesisWindow> window;
    QStringList messages;
};

// What each window must look like.
struct Expected {
    Window which;
    QString name, caption, valuesName;
    bool valuesBelow;           // the part values under the schematic, not beside it
    bool stdRes;                // a "&Std-Res" button
    bool equationsWhileTyping;  // "Show Equations" enabled while a gain is typed
};

void addWindowRows() {
    QTest::addColumn<Expected>("expected");
    // clang-format off
    QTest::newRow("Act1") << Expected{Window::Act1, "Act1", "Multiple Feedback", "Components",
                                      false, true, false};
    QTest::newRow("SW14") << Expected{Window::Sw14, "SW14", "Switched Capacitor", "Capacitors",
                                      true, false, true};
    // clang-format on
}

}  // namespace

Q_DECLARE_METATYPE(Expected)

class StageWindowLookTest : public QObject {
    Q_OBJECT

  private slots:
    void namesListAndButtonsAreTheWindowsOwn_data() { addWindowRows(); }
    void namesListAndButtonsAreTheWindowsOwn() {
        QFETCH(Expected, expected);
        Shown s(expected.which);
        QCOMPARE(s.messages, QStringList{});
        QCOMPARE(s.window->objectName(), expected.name);
        QCOMPARE(s.window->windowTitle(), expected.caption);
        auto* values = s.window->findChild<QLabel*>(expected.valuesName);
        QVERIFY(values && !values->text().isEmpty());
        QCOMPARE(
            s.window->findChildren<QLabel*>(QRegularExpression("^(Components|Capacitors)$")).size(),
            1);
        QCOMPARE(s.window->findChild<QPushButton*>("StdRes") != nullptr, expected.stdRes);
        // The list stands under the schematic, or to its right.
        const QRect schematic = s.child<QWidget>("Schematic")->geometry();
        QVERIFY(s.child<QWidget>("Schematic")->isVisible());
        if (expected.valuesBelow)
            QVERIFY(values->geometry().top() >= schematic.bottom());
        else
            QVERIFY(values->geometry().left() >= schematic.right());
    }

    void gainEntryHoldsTheCommandsUntilSubmitted_data() { addWindowRows(); }
    void gainEntryHoldsTheCommandsUntilSubmitted() {
        QFETCH(Expected, expected);
        Shown s(expected.which);
        const QString before = s.window->reportText();
        s.child("Gain")->click();
        for (const char* held : {"Save", "PltLog", "PltLin", "Gain", "Table", "Continue"})
            QVERIFY2(!s.child(held)->isEnabled(), held);
        QCOMPARE(s.child("ShowEquations")->isEnabled(), expected.equationsWhileTyping);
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
