// The order, Bode and inverse Laplace windows: what they take from the main window and the
// fields, what they show, and the messages of refused input and files.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QtTest>
#include <fstream>

#include "core/common/number_text.h"
#include "core/design/approximation.h"
#include "core/results/analogpz.h"
#include "gui/analysis/bode.h"
#include "gui/analysis/levyvb1.h"
#include "gui/app/reqfil.h"
#include "gui/design/reqfilvb.h"
#include "gui/plot/plotform.h"
#include "support/temp_folder.h"

using quarnel::core::workfiles::WorkFolder;
using namespace quarnel::gui;

namespace {

// Aborts the whole run with qFatal when no child has that object name, so a renamed widget fails
// loudly instead of handing null to the caller.
template <typename T>
T* child(QWidget& w, const QString& name) {
    auto* found = w.findChild<T*>(name);
    if (!found) qFatal("no child %s", qPrintable(name));
    return found;
}

// Selects the old text and types the new text as key events, so the field changes as a user's edit
// would. The check that editing a field clears the order results depends on this.
void type(QWidget& w, const QString& name, const QString& text) {
    auto* edit = child<QLineEdit>(w, name);
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// Writes each line followed by a newline, replacing any earlier file at that path.
void writeLines(const std::filesystem::path& path, const std::vector<std::string>& lines) {
    std::ofstream out(path);
    for (const auto& line : lines)
        out << line << "\n";
}

// A window of type W on a fresh working folder with its plot window, messages collected.
template <typename W>
struct ToolSession {
    // Members are built in declaration order. The comma expression creates the folder before the
    // plot window is constructed, and the window then gets both the folder and the plot.
    TempFolder temp;
    WorkFolder folder{temp.path()};
    Plotform plot{(folder.ensureExists(), folder)};
    W window{folder, &plot};
    QStringList messages;

    // The message hook is set before show, so a message raised while showing is recorded too.
    ToolSession() {
        window.dialogs.showMessage = [this](const QString& text) { messages << text; };
        window.show();
    }
};

}  // namespace

class AnalysisWindowsTest : public QObject {
    Q_OBJECT

  private slots:
    // The main window's choices become the order window's spec: Text4, Text5 and Text6 give amax
    // 1, amin 40 and fs 8000, and kind3 makes the domain Digital with Text7 shown. The main window
    // stays hidden until Return.
    void recommendOpensTheOrderWindowWithTheMainWindowsValues() {
        TempFolder temp;
        Reqfil main{WorkFolder(temp.path())};
        main.startUp();
        main.show();
        child<QRadioButton>(main, "kind3")->click();
        child<QRadioButton>(main, "family3")->click();
        type(main, "Text4", "1");
        type(main, "Text5", "40");
        type(main, "Text6", "8000");
        child<QPushButton>(main, "Recommend")->click();
        auto* order = main.findChild<Reqfilvb*>();
        QVERIFY(order && order->isVisible());
        QVERIFY(!main.isVisible());
        const auto spec = order->spec();
        QCOMPARE(spec.amax, 1.0);
        QCOMPARE(spec.amin, 40.0);
        QCOMPARE(spec.fs, 8000.0);
        QVERIFY(spec.domain == quarnel::core::design::OrderDomain::Digital);
        QVERIFY(child<QLineEdit>(*order, "Text7")->isVisible());

        QStringList messages;
        order->dialogs.showMessage = [&](const QString& text) { messages << text; };
        type(*order, "Text3", "1000");
        type(*order, "Text4", "900");
        // An F2 of 900 below an F1 of 1000 is refused with a message and calculate returns false;
        // changing F2 to 1500 then lets it succeed.
        QVERIFY(!order->calculate());
        QCOMPARE(messages, QStringList{"F2 Must Be Greater Than F1"});
        type(*order, "Text4", "1500");
        QVERIFY(order->calculate());
        QVERIFY(order->resultText().contains("REQUIRED IIR ELLIPTIC FILTER ORDER    ="));
        QVERIFY(order->resultText().contains("EQUIRIPPLE FIR FILTER LENGTH =  24"));
        // Editing a field clears the results.
        type(*order, "Text2", "50");
        QVERIFY(order->resultText().isEmpty());
        child<QPushButton>(*order, "Return")->click();
        QVERIFY(main.isVisible());
    }

    void bodeTypedCoefficientsScrollAndTabulate() {
        ToolSession<Bode> session;
        auto& bode = session.window;
        const auto& messages = session.messages;
        type(bode, "Text2", "12");
        // Twelve rows: ten shown, scrolled by the bar.
        auto* bar = child<QScrollBar>(bode, "VScroll2");
        QCOMPARE(bar->maximum(), 3);
        // At offset 3 the field denr9 edits index 9 + 3 = 12. Back at offset 0, denr0 and numr0
        // set the constant terms, so the function is H = 1/(1 + 2s^12).
        bar->setValue(3);
        type(bode, "denr9", "2");  // the coefficient of s^12
        bar->setValue(0);
        type(bode, "denr0", "1");
        type(bode, "numr0", "1");
        type(bode, "Text4", "1000");
        QVERIFY(bode.calculate());
        const QStringList lines = bode.tableText().split('\n', Qt::SkipEmptyParts);
        // lines[0] is the heading and lines[1] the 0 Hz point, so lines[2] is the 10 Hz point.
        // Going from 0 to 1000 Hz in 10 Hz steps gives 101 points.
        QCOMPARE(lines.size(), 102);  // heading and 101 points, 10 Hz apart
        QVERIFY(lines[2].startsWith(" 10 "));
        // |H| = 1/|1 + 2(jω)^12| at 10 Hz.
        const double w = 10 * 6.283185;
        QVERIFY(lines[2].contains(QString::fromStdString(
            quarnel::core::singleText(1 / std::abs(1.0 + 2.0 * std::pow(std::complex<double>(0, w), 12))))));

        // A Text5 of 2 makes calculate fail with Too Many Increments.
        type(bode, "Text5", "2");
        QVERIFY(!bode.calculate());
        QCOMPARE(messages.last(), QString("Too Many Increments"));
    }

    // A sixth-order elliptic bandpass from 1 to 2 kHz is approximated by core and saved as a TFL.
    // Opening it selects Option1, calculate then hides Command1, and the log plot goes to the
    // shared plot window tagged Bode.
    void bodeOpensASavedDesignAndRefusesAMixedCascade() {
        ToolSession<Bode> session;
        auto& bode = session.window;
        auto& plot = session.plot;
        const auto& messages = session.messages;
        const auto& folder = session.folder;
        quarnel::core::workfiles::AnalogSpecFile spec;
        spec.band = quarnel::core::Band::Bandpass;
        spec.family = quarnel::core::Family::Elliptic;
        spec.order = 6;
        spec.f1 = 1000;
        spec.f2 = 2000;
        spec.ap = 0.5;
        spec.as = 50;
        const auto design = quarnel::core::design::approximate(spec).design;
        const auto tfl = quarnel::core::results::saveTransferFunctionFile(
            folder.filesDir() / "bp", design);
        QVERIFY(bode.openFile(QString::fromStdString(tfl.string())));
        QVERIFY(child<QRadioButton>(bode, "Option1")->isChecked());
        QCOMPARE(child<QLineEdit>(bode, "Text4")->text(), QString("2000"));  // 2·fl
        QVERIFY(bode.calculate());
        QVERIFY(!child<QPushButton>(bode, "Command1")->isVisible());  // no save of pole-zero data
        bode.plot(quarnel::core::analysis::BodeGraph::LogMagnitude);
        QCOMPARE(plot.wherefrom(), QString("Bode"));
        QCOMPARE(QString::fromStdString(plot.drawing().labels[11].caption),
                 QString("Magnitude plot in dB"));

        // A digital file after an analog analysis, with the cascade armed.
        const auto digital = folder.filesDir() / "d.TFL";
        writeLines(digital, {" 1", " 1", " 0", " 1", " 1", " 1", "-.5", "ENDOFFILE"});
        // With the cascade armed after an analog file, this digital file is refused. The message
        // names the mix, and the cascade is disarmed again.
        bode.armCascade();
        QVERIFY(bode.cascadeArmed());
        QVERIFY(!bode.openFile(QString::fromStdString(digital.string())));
        QCOMPARE(messages.last(), QString("Cannot Mix Analog and Digital Filters in a Cascade"));
        QVERIFY(!bode.cascadeArmed());
    }

    void laplaceReportsAndRefusesDigitalFiles() {
        ToolSession<Levyvb1> session;
        auto& window = session.window;
        const auto& messages = session.messages;
        const auto& folder = session.folder;
        auto& plot = session.plot;
        // H = 1/(s + 1) has the impulse response e^(−t), which the report shows as 1*e^(-1*t).
        // plot1 draws it as an impulse response in volts.
        type(window, "Text1", "2");  // the s^2 coefficient stays blank: trimmed to order 0
        type(window, "numr0", "1");
        type(window, "Text2", "1");
        type(window, "denr0", "1");
        type(window, "denr1", "1");
        QVERIFY(window.calculate());
        QCOMPARE(child<QLineEdit>(window, "Text1")->text(), QString("0"));
        QCOMPARE(child<QLineEdit>(window, "Text3")->text(), QString("100"));
        QVERIFY(window.reportText().contains(" 1*e^(-1*t)"));
        window.plot1();
        QCOMPARE(QString::fromStdString(plot.drawing().labels[11].caption),
                 QString("Impulse response in volts"));

        const auto digital = folder.filesDir() / "d.TFL";
        writeLines(digital, {" 1", " 1", " 0", " 1", " 1", " 1", "-.5", "ENDOFFILE"});
        // A digital TFL and a file not in TFL form are each refused with their own message, and
        // openFile returns false.
        QVERIFY(!window.openFile(QString::fromStdString(digital.string())));
        QCOMPARE(messages.last(), QString("Cannot Operate On Digital Files"));
        const auto junk = folder.filesDir() / "junk.TFL";
        writeLines(junk, {"hello"});
        QVERIFY(!window.openFile(QString::fromStdString(junk.string())));
        QCOMPARE(messages.last(), QString("Not Proper File Type"));
    }
};

QTEST_MAIN(AnalysisWindowsTest)
#include "analysis_windows_test.moc"
