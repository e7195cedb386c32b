// The "Image Parameter" window: its boxes reach the design, a refused notch is told with the
// focus on its box, a design shows the schematic and saves its circuit file, and the notch
// boxes follow the count of m-derived sections.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <cmath>
#include <filesystem>

#include "gui/synthesis/image/imagep1.h"
#include "support/temp_folder.h"

using quarnel::core::workfiles::WorkFolder;
using quarnel::gui::Imagep1;

namespace {

// Each test gets an Imagep1 over its own temporary folder, with messages recorded instead of
// shown.
struct Session {
    // temp is declared first, so its path exists before folder and the window are built from it.
    Session() : folder(temp.path()), window(folder) {
        folder.ensureExists();
        window.dialogs.showMessage = [this](const QString&, const QString& text) {
            messages << text;
        };
        // The window is shown because a child box reports isVisible as false while its window is
        // hidden.
        window.show();
    }
    // findChild returns null for a name with no matching box.
    QLineEdit* box(const char* name) { return window.findChild<QLineEdit*>(name); }
    // setText replaces the box's whole content at once, unlike typing key by key.
    void type(const char* name, const QString& text) { box(name)->setText(text); }
    TempFolder temp;
    WorkFolder folder;
    Imagep1 window;
    QStringList messages;
};

}  // namespace

class Imagep1Test : public QObject {
    Q_OBJECT
  private slots:
    void notchBoxesFollowTheCount() {
        Session s;
        // A count of 2 shows the notch boxes Text6 and Text7 and hides Text8.
        s.type("Text2", "2");
        QVERIFY(s.box("Text6")->isVisible());
        QVERIFY(s.box("Text7")->isVisible());
        QVERIFY(!s.box("Text8")->isVisible());
        s.type("Text2", "6");  // out of range: the boxes stay as they were
        QVERIFY(s.box("Text7")->isVisible());
    }

    void refusedNotchIsToldWithTheFocusOnItsBox() {
        Session s;
        s.type("Text1", "2");
        s.type("Text2", "2");
        s.type("Text3", "1000");
        s.type("Text5", "50");
        s.type("Text6", "1500");
        // The second notch, 1000, is the entry the design refuses, so the focus is expected to
        // land on its box.
        s.type("Text7", "1000");
        s.window.findChild<QPushButton*>("Command1")->click();
        QCOMPARE(s.messages, QStringList{"Error in data entry"});
        QCOMPARE(s.window.focusWidget(), s.box("Text7"));
        // A refused entry writes no circuit file.
        QVERIFY(!s.folder.exists("DEFAULT.NET"));
    }

    void designShowsTheSchematicAndSaves() {
        Session s;
        // Options 3 and 6 together are expected to give a bandstop spec.
        s.window.findChild<QRadioButton*>("Option3")->click();
        s.window.findChild<QRadioButton*>("Option6")->click();
        s.type("Text1", "1");
        s.type("Text2", "1");
        s.type("Text3", "1k");
        // A k suffix is read as thousands: "2k" becomes f2 = 2000.0.
        s.type("Text4", "2k");
        s.type("Text5", "600");
        s.type("Text6", "1300");
        // spec() reads the boxes without running a design.
        const auto spec = s.window.spec();
        QCOMPARE(spec.band, quarnel::core::Band::Bandstop);
        QCOMPARE(spec.f2, 2000.0);
        s.window.findChild<QPushButton*>("Command1")->click();
        QVERIFY(s.messages.isEmpty());
        auto* report = s.window.findChild<QPlainTextEdit*>("Text11");
        QVERIFY(report->isVisible());
        QVERIFY(report->toPlainText().contains("INPUT"));
        QVERIFY(s.folder.exists("DEFAULT.NET"));
        QVERIFY(s.window.findChild<QPushButton*>("Command3")->isVisible());
        const auto path = QString::fromStdString((s.temp.path() / "files" / "bs").string());
        // saveCircuit adds the extension, so "bs" becomes bs.CIR in the files folder.
        QVERIFY(s.window.saveCircuit(path));
        QVERIFY(std::filesystem::exists(s.temp.path() / "files" / "bs.CIR"));
        // Screenshots are taken only when QUARNEL_SHOTS names a folder; the test result does not
        // depend on them.
        if (qEnvironmentVariableIsSet("QUARNEL_SHOTS")) {
            s.window.resize(760, 700);
            s.window.grab().save(qEnvironmentVariable("QUARNEL_SHOTS") + "/imagep1_report.png");
            s.window.findChild<QPushButton*>("Command6")->click();
            s.window.grab().save(qEnvironmentVariable("QUARNEL_SHOTS") + "/imagep1_inputs.png");
        }
    }

    // A lowpass with one m-derived section: the schematic draws the notch as a shunt L-C
    // branch whose values, written beside it, resonate at the typed notch; the matching half
    // sections at the ends resonate at fc/0.8 (m = 0.6).
    void lowpassNotchIsDrawnAsAShuntResonator() {
        Session s;
        s.type("Text1", "2");
        s.type("Text2", "1");
        s.type("Text3", "1k");
        s.type("Text5", "600");
        s.type("Text6", "1300");
        s.window.findChild<QPushButton*>("Command1")->click();
        QVERIFY(s.messages.isEmpty());
        const QStringList lines =
            s.window.findChild<QPlainTextEdit*>("Text11")->toPlainText().split('\n');
        // Reads the number after a two-character label: indexOf finds the label, +2 skips it, and
        // the first space-separated word is converted. value(0) gives an empty string, and so 0,
        // when nothing follows.
        const auto valueAfter = [](const QString& line, const char* name) {
            return line.mid(line.indexOf(name) + 2).split(' ', Qt::SkipEmptyParts).value(0)
                .toDouble();
        };
        QList<double> resonances;
        // Only lines that draw a shunt branch count. C comes from the line above and L from the
        // line below, and the loop bounds keep i - 1 and i + 1 inside the list.
        for (int i = 1; i + 1 < lines.size(); ++i) {
            if (!lines[i].contains("-L--------C-")) continue;
            const double c = valueAfter(lines[i - 1], "C=");
            const double l = valueAfter(lines[i + 1], "L=");
            // f = 1 / (2π√(LC)); for example, the end sections must give 1000 / 0.8 = 1250 Hz.
            resonances << 1 / (2 * M_PI * std::sqrt(l * c));
        }
        // There are three branches: the two end half sections and the typed notch between them.
        // Only the middle one must match 1300.
        QCOMPARE(resonances.size(), 3);
        QVERIFY(std::abs(resonances[0] - 1250) < 0.5);
        QVERIFY(std::abs(resonances[1] - 1300) < 0.5);
        QVERIFY(std::abs(resonances[2] - 1250) < 0.5);
        if (qEnvironmentVariableIsSet("QUARNEL_SHOTS")) {
            s.window.resize(760, 700);
            s.window.grab().save(qEnvironmentVariable("QUARNEL_SHOTS") + "/imagep1_lowpass_notch.png");
        }
    }
};

QTEST_MAIN(Imagep1Test)
#include "imagep1_test.moc"
