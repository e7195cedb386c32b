// The equiripple FIR path through its two windows: the design report, the hand-on to the
// analysis, the word-length box, the menus and the plot window, and the way back to the main
// window after an input error.
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>
#include <cmath>
#include <fstream>
#include <sstream>

#include "core/workfiles/spec_files.h"
#include "gui/analysis/pzvc.h"
#include "gui/fir/firwinvb.h"
#include "gui/fir/windowvb.h"
#include "gui/plot/plotform.h"
#include "gui/render/fir_plot_export.h"
#include "support/temp_folder.h"
#include "support/widget_helpers.h"

using quarnel::core::Band;
using quarnel::core::workfiles::EquirippleSpecFile;
using quarnel::core::workfiles::WorkFolder;
using quarnel::gui::Plotform;
using quarnel::gui::Pzvc;
using quarnel::gui::Windowvb;

namespace {

// 101-tap bandpass at fs = 8 kHz: stop to 1 kHz, pass 1.5..2.5 kHz, stop from 3 kHz.
EquirippleSpecFile bandpass101() {
    // The odd count of 101 taps gives a single centre tap at index (101 - 1) / 2 = 50, which the
    // report's "H( 50)=" line and the centre-tap comparison further down both rely on.
    EquirippleSpecFile spec;
    spec.taps = 101;
    spec.ap = 1;
    spec.as = 60;
    spec.fs = 8000;
    spec.band = Band::Bandpass;
    spec.f1 = 1000;
    spec.f2 = 1500;
    spec.f3 = 2500;
    spec.f4 = 3000;
    return spec;
}

// Stops the whole test program through qFatal when the named button is hidden or disabled, so
// every click in these tests is one the user could also make; a failure here ends the run rather
// than one case.
void click(QWidget& w, const char* name) {
    QPushButton* button = child<QPushButton>(w, name);
    if (!button->isVisible() || !button->isEnabled()) qFatal("%s cannot be clicked", name);
    button->click();
}

// The two windows of the path over one working folder, linked as the main window links them,
// with every dialog answered here and every message recorded.
struct FirPath {
    // Links the two windows as the main window would. windowvb's continued signal starts an
    // analysis of the filter that windowvb.result() holds at that moment. Every message and text
    // prompt of both windows goes into the lists, and each prompt gets the current answer.
    explicit FirPath(const EquirippleSpecFile& spec)
        : folder(temp.path()), plot(folder), pzvc(folder, &plot), windowvb(folder) {
        // The folder must exist before writeSpec puts tfile into it.
        folder.ensureExists();
        writeSpec(spec);
        // The lambda captures this, which is sound only because both windows are members and die
        // with the FirPath.
        QObject::connect(&windowvb, &Windowvb::continued,
                         [this] { pzvc.analyseNewDesign(windowvb.result().filter); });
        // Leaving the analysis for the main window also hides the report window;
        // returnToMainHidesBothWindowsAndQuitEndsTheProgram shows windowvb again just to prove
        // this.
        QObject::connect(&pzvc, &Pzvc::returnToMain, &windowvb, &QWidget::hide);
        // Both windows carry dialogs hooks of the same shape, so one loop installs the recording
        // versions on each.
        for (auto* dialogs : {&windowvb.dialogs, &pzvc.dialogs}) {
            dialogs->showMessage = [this](const QString&, const QString& text) {
                messages << text;
            };
            // An empty answer is how these tests stand for a cancelled box.
            dialogs->askText = [this](const QString& prompt) {
                prompts << prompt;
                return answer;
            };
        }
        // A counter replaces quit, so the analysis's Quit button cannot end the test program.
        pzvc.quit = [this] { ++quits; };
    }

    // What the main window writes before the design; the design replaces it by the hand-off
    // ("tfile" and "TFILE" are one file).
    void writeSpec(const EquirippleSpecFile& spec) {
        // Each later start needs this call, because the design has already overwritten the file
        // with its hand-off.
        folder.writeLines("tfile", quarnel::core::workfiles::formatEquirippleSpec(spec));
    }

    // Members are initialised in declaration order. temp must come before folder, which reads
    // temp.path(), and plot before pzvc, which is given &plot.
    TempFolder temp;
    WorkFolder folder;
    Plotform plot;
    Pzvc pzvc;
    Windowvb windowvb;
    QStringList messages;
    QStringList prompts;
    // This value answers every askText prompt. Tests set it before clicking Command11.
    QString answer;
    // Counts the calls of pzvc.quit.
    int quits = 0;
};

// The buttons of Pzvc that the menus and the analysis enable and disable together.
const char* const mainButtons[] = {"Command1", "Command3", "Command5", "Command6", "Command11"};

// Returns true only when all five buttons agree with enabled. One disagreeing button makes it
// false, so callers check the whole group at once.
bool mainButtonsEnabled(Pzvc& w, bool enabled) {
    for (const char* name : mainButtons) {
        if (child<QPushButton>(w, name)->isEnabled() != enabled) return false;
    }
    return true;
}

}  // namespace

// Each slot builds its own windows over its own temporary folder, so no case depends on files
// another case left behind.
class FirWindowsTest : public QObject {
    Q_OBJECT

  private slots:
    // The window method hands its filter to the same analysis; an input error (possible only
    // from a hand-edited "tfile") brings the main window back with the design's message.
    void windowMethodReportThenContinueRunsTheAnalysis() {
        // Set up by hand rather than through FirPath, which wires Windowvb and not Firwinvb.
        TempFolder temp;
        WorkFolder folder(temp.path());
        folder.ensureExists();
        Plotform plot(folder);
        Pzvc pzvc(folder, &plot);
        quarnel::gui::Firwinvb window(folder);
        QStringList messages;
        // Only messages are hooked; nothing on this path asks for text.
        window.dialogs.showMessage = [&](const QString&, const QString& text) { messages << text; };
        QObject::connect(&window, &quarnel::gui::Firwinvb::continued,
                         [&] { pzvc.analyseNewDesign(window.result().filter); });
        // The report is expected to name a bandpass design for bandCode 1.
        quarnel::core::workfiles::WindowSpecFile spec;
        spec.bandCode = 1;
        spec.taps = 64;
        spec.f1 = 1000;
        spec.f2 = 2000;
        spec.fs = 8000;
        spec.window1 = quarnel::core::FirWindow::Kaiser;
        spec.parameter = 60;
        QVERIFY(window.start(spec));
        QVERIFY(window.isVisible());
        QCOMPARE(window.windowTitle(), QString("FIR Window"));
        // findChild returns null when no such button exists, which is what this check needs.
        QVERIFY(!window.findChild<QPushButton*>("Command3"));  // no "&Save" here
        const QString report = child<QPlainTextEdit>(window, "Text1")->toPlainText();
        // The report prints NT padded with leading spaces, so 64 appears as "  64".
        QVERIFY(report.contains("KAISER WINDOW-NT=  64"));
        QVERIFY(report.contains("BANDPASS FILTER DESIGN"));
        click(window, "Command2");
        QVERIFY(!window.isVisible());
        QVERIFY(pzvc.isVisible());
        // A tap count of 64 shows that the analysis received the window design's filter, not an
        // equiripple one.
        QCOMPARE(pzvc.analysis().tapCount(), 64);
        QVERIFY(messages.isEmpty());

        // 2000 taps fails the window design's input check, and the message uses the same padded
        // form, "NT=  2000".
        spec.taps = 2000;
        // The spy exists before start, so the signal emitted during start is counted.
        QSignalSpy back(&window, &quarnel::gui::Firwinvb::returnToMain);
        QVERIFY(!window.start(spec));
        QCOMPARE(back.count(), 1);
        QVERIFY(!window.isVisible());
        // Exactly one message shows the error path reports nothing else.
        QCOMPARE(messages, QStringList{"NT=  2000 IS OUT OF BOUNDS"});
    }

    void designReportThenContinueRunsTheAnalysis() {
        FirPath path(bandpass101());
        // start() with no argument designs from the tfile that FirPath wrote.
        QVERIFY(path.windowvb.start());
        QVERIFY(path.windowvb.isVisible());
        const QString report = child<QPlainTextEdit>(path.windowvb, "Text1")->toPlainText();
        QVERIFY(report.contains("DEVIATION = "));
        QVERIFY(report.contains("FILTER LENGTH =  101"));
        // H( 50) is the centre coefficient of the 101-tap design.
        QVERIFY(report.contains("H( 50)="));
        QVERIFY(path.messages.isEmpty());
        // The check uses the upper-case name to find the hand-off that replaced tfile.
        QVERIFY(path.folder.exists("TFILE"));

        click(path.windowvb, "Command2");
        QVERIFY(!path.windowvb.isVisible());
        QVERIFY(path.pzvc.isVisible());
        QCOMPARE(path.pzvc.analysis().tapCount(), 101);
        // A new design is analysed at the full 32-bit word length.
        QCOMPARE(path.pzvc.analysis().wordLength, 32);
        // The assembly file appears only once an analysis has run;
        // inputErrorBringsTheMainWindowBack relies on its absence.
        QVERIFY(path.folder.exists("dspfilter.asm"));
        QVERIFY(mainButtonsEnabled(path.pzvc, true));
        // Command4 and the text display stay hidden until a menu asks for them.
        QVERIFY(!child<QPushButton>(path.pzvc, "Command4")->isVisible());
        QVERIFY(!child<QPlainTextEdit>(path.pzvc, "Text1")->isVisible());
        QVERIFY(path.messages.isEmpty());

        // The analysis sees the taps of the report: the centre tap of the design.
        const double centre = path.windowvb.result().taps[50];
        // The 1e-9 tolerance treats the two as the same tap at a 32-bit word length.
        QVERIFY(std::fabs(path.pzvc.analysis().quantized[50] - centre) < 1e-9);
    }

    void closingTheReportAlsoGoesOnToTheAnalysis() {
        FirPath path(bandpass101());
        QVERIFY(path.windowvb.start());
        // close() goes through the window's own close handling, which is expected to act like
        // Command2.
        path.windowvb.close();
        QVERIFY(!path.windowvb.isVisible());
        QVERIFY(path.pzvc.isVisible());
        QCOMPARE(path.pzvc.analysis().tapCount(), 101);
    }

    void inputErrorBringsTheMainWindowBack() {
        EquirippleSpecFile spec = bandpass101();
        // 600 taps makes the equiripple design's input check fail. The spec is still written to
        // tfile as usual, so only start can refuse it.
        spec.taps = 600;
        FirPath path(spec);
        QSignalSpy back(&path.windowvb, &Windowvb::returnToMain);
        QVERIFY(!path.windowvb.start());
        QCOMPARE(back.count(), 1);
        QVERIFY(!path.windowvb.isVisible());
        // No analysis ran, so no window is left showing and no dspfilter.asm is written.
        QVERIFY(!path.pzvc.isVisible());
        QCOMPARE(path.messages, QStringList{"*********** ERROR IN INPUT DATA ************"});
        QVERIFY(!path.folder.exists("dspfilter.asm"));
    }

    void quantizationAnswers() {
        FirPath path(bandpass101());
        QVERIFY(path.windowvb.start());
        click(path.windowvb, "Command2");
        const auto asmFile = path.folder.resolve("dspfilter.asm");
        // The 32-bit assembly text is kept so the 8-bit analysis can be shown to rewrite it.
        const std::string fullWords = readFile(asmFile);

        // Out of range: the message, nothing analysed again.
        path.answer = "40";
        click(path.pzvc, "Command11");
        QCOMPARE(path.prompts, QStringList{"Type Quantization in bits (4-32) "});
        QCOMPARE(path.messages, QStringList{"Quantization Bits Must Be In The Range Of 4-32 Bits"});
        QCOMPARE(path.pzvc.analysis().wordLength, 32);
        // The refused text stays in the quantization box, although the word length stays 32.
        QCOMPARE(path.pzvc.quantizationText(), QString("40"));

        // 8 bits: a new analysis of the design's own taps, every tap a multiple of 1/128.
        path.messages.clear();
        path.answer = "8";
        click(path.pzvc, "Command11");
        QVERIFY(path.messages.isEmpty());
        QCOMPARE(path.pzvc.analysis().wordLength, 8);
        QCOMPARE(path.pzvc.analysis().tapCount(), 101);
        // At 8 bits every quantized tap times 128 must be a whole number; for example, a tap near
        // 0.3 would become 38/128 = 0.296875.
        for (double tap : path.pzvc.analysis().quantized)
            QCOMPARE(tap * 128, std::round(tap * 128));
        // The assembly file now differs from the 32-bit one, so the new analysis rewrote it.
        QVERIFY(readFile(asmFile) != fullWords);
        QVERIFY(mainButtonsEnabled(path.pzvc, true));

        // A cancelled box changes no result.
        path.answer = "";
        // An empty answer counts as a cancel: no message appears and the 8-bit result stays.
        click(path.pzvc, "Command11");
        QVERIFY(path.messages.isEmpty());
        QCOMPARE(path.pzvc.analysis().wordLength, 8);
    }

    void displayMenuShowsTheTextsAndFiles() {
        FirPath path(bandpass101());
        QVERIFY(path.windowvb.start());
        click(path.windowvb, "Command2");
        auto* text = child<QPlainTextEdit>(path.pzvc, "Text1");

        // Each case pairs a display-menu radio button with a line its text must contain. Option1's
        // " Z^(- 100)" is the last power of the 101-tap transfer function, whose powers run from 0
        // to -100.
        struct Case {
            const char* option;
            const char* expected;
        };
        // clang-format off
        const Case cases[] = {
            {"Option1",  "   Z^(- 100)"},
            {"Option2",  "TIME (SEC)               STEP RESPONSE (VOLTS)    IMPULSE RESPONSE"},
            {"Option3",  "FREQUENCY       MAG            MAG(DB)         PHASE      GROUP DELAY (uS)"},
            {"Option10", "ntaps   equ      101"},
        };
        // clang-format on
        for (const auto& c : cases) {
            // Command1 opens the display menu (Picture1) and disables the main buttons while it is
            // open.
            click(path.pzvc, "Command1");
            QVERIFY(child<QGroupBox>(path.pzvc, "Picture1")->isVisible());
            QVERIFY(mainButtonsEnabled(path.pzvc, false));
            // The radio button only selects a text; Command7 shows it.
            child<QRadioButton>(path.pzvc, c.option)->click();
            click(path.pzvc, "Command7");
            QVERIFY(!child<QGroupBox>(path.pzvc, "Picture1")->isVisible());
            QVERIFY(text->isVisible());
            // QVERIFY2 names the option when the expected line is missing.
            QVERIFY2(text->toPlainText().contains(c.expected), c.option);
            // The main buttons stay disabled while the text display covers the menu.
            QVERIFY(mainButtonsEnabled(path.pzvc, false));
            // The text display's "&Close" goes back to the menu, the menu's to the window.
            click(path.pzvc, "Command12");
            QVERIFY(!text->isVisible());
            QVERIFY(child<QGroupBox>(path.pzvc, "Picture1")->isVisible());
            // Command8 closes the menu and enables the main buttons again, ready for the next
            // case.
            click(path.pzvc, "Command8");
            QVERIFY(mainButtonsEnabled(path.pzvc, true));
        }

        // "&Save" of the shown text: a text-file dialog in "files"; the text and a line break.
        click(path.pzvc, "Command1");
        // Option1 is shown again so there is a known text to save.
        child<QRadioButton>(path.pzvc, "Option1")->click();
        click(path.pzvc, "Command7");
        QString askedFolder, askedFilter;
        const QString target = QString::fromStdString((path.temp.path() / "taps.txt").string());
        // The hook records what the save dialog was asked with and returns the temporary path, so
        // no real dialog opens.
        path.pzvc.dialogs.askSavePath = [&](const QString& folder, const QString& filter) {
            askedFolder = folder;
            askedFilter = filter;
            return target;
        };
        click(path.pzvc, "Command13");
        // The dialog starts in the work folder's files directory.
        QCOMPARE(askedFolder, QString::fromStdString(path.folder.filesDir().string()));
        QCOMPARE(askedFilter, QString("Text Files (*.txt)"));
        // The saved file holds the displayed text with one trailing newline.
        QCOMPARE(QString::fromStdString(readFile(target.toStdString())),
                 text->toPlainText() + "\n");
    }

    void plotMenuFillsThePlotWindow() {
        FirPath path(bandpass101());
        QVERIFY(path.windowvb.start());
        click(path.windowvb, "Command2");

        // Command3 opens the plot menu with Option5 already chosen and the main buttons disabled.
        click(path.pzvc, "Command3");
        QVERIFY(child<QGroupBox>(path.pzvc, "Picture2")->isVisible());
        QVERIFY(child<QRadioButton>(path.pzvc, "Option5")->isChecked());
        QVERIFY(mainButtonsEnabled(path.pzvc, false));

        // Each case pairs a plot-menu radio button with the title caption its drawing must carry.
        struct Case {
            const char* option;
            const char* title;
        };
        // clang-format off
        const Case cases[] = {
            {"Option4", "Magnitude plot in volts"},
            {"Option5", "Magnitude plot in dB"},
            {"Option6", "Phase plot in degrees"},
            {"Option7", "Group delay in microseconds"},
            {"Option8", "Impulse response in volts"},
            {"Option9", "Step response in volts"},
        };
        // clang-format on
        for (const auto& c : cases) {
            child<QRadioButton>(path.pzvc, c.option)->click();
            // Command2 here is the plot menu's draw button, not one of the main buttons.
            click(path.pzvc, "Command2");
            QVERIFY(path.plot.isVisible());
            // wherefrom records which window filled the plot.
            QCOMPARE(path.plot.wherefrom(), QString("Pzvc"));
            const auto& drawing = path.plot.drawing();
            QCOMPARE(drawing.labels[quarnel::core::plot::titleLabel].caption, std::string(c.title));
            QVERIFY2(drawing.lines.size() > 11, c.option);  // the grid and a curve
        }

        // The impulse response of 101 taps runs over 160 samples: 0 to 20 ms at 8 kHz.
        child<QRadioButton>(path.pzvc, "Option8")->click();
        click(path.pzvc, "Command2");
        // The sixth horizontal label reads the time at 160 samples, 160 / 8000 Hz = 0.02 s,
        // printed as " .02 Sec".
        QCOMPARE(path.plot.drawing().labels[quarnel::core::plot::firstHorizontalLabel + 5].caption,
                 std::string(" .02 Sec"));

        // Command9 closes the plot menu and the plot window together and enables the main buttons
        // again.
        click(path.pzvc, "Command9");
        QVERIFY(!path.plot.isVisible());
        QVERIFY(!child<QGroupBox>(path.pzvc, "Picture2")->isVisible());
        QVERIFY(mainButtonsEnabled(path.pzvc, true));
    }

    void returnToMainHidesBothWindowsAndQuitEndsTheProgram() {
        FirPath path(bandpass101());
        QVERIFY(path.windowvb.start());
        click(path.windowvb, "Command2");
        path.windowvb.show();  // as if still open beside the analysis
        QSignalSpy back(&path.pzvc, &Pzvc::returnToMain);
        // Command5 emits returnToMain, and the FirPath connection also hides windowvb.
        click(path.pzvc, "Command5");
        QCOMPARE(back.count(), 1);
        QVERIFY(!path.pzvc.isVisible());
        QVERIFY(!path.windowvb.isVisible());

        // The first design overwrote tfile, so the spec is written again before the second start.
        path.writeSpec(bandpass101());
        QVERIFY(path.windowvb.start());
        click(path.windowvb, "Command2");
        // Command6 calls the quit hook, which only counts.
        click(path.pzvc, "Command6");
        QCOMPARE(path.quits, 1);
    }

    void reportSaveWritesTheReportAndCancelWritesNothing() {
        FirPath path(bandpass101());
        QVERIFY(path.windowvb.start());
        const auto target = path.temp.path() / "report.txt";
        QString answer;
        // The hook returns answer's current value, empty at first, which stands for a cancelled
        // dialog.
        path.windowvb.dialogs.askSavePath = [&](const QString&, const QString&) { return answer; };
        click(path.windowvb, "Command3");
        // A cancelled dialog writes no file.
        QVERIFY(!std::filesystem::exists(target));

        // A name without an extension is saved as a text file, and the user is told where.
        answer = QString::fromStdString((path.temp.path() / "report").string());
        click(path.windowvb, "Command3");
        const QString shown = child<QPlainTextEdit>(path.windowvb, "Text1")->toPlainText();
        QCOMPARE(QString::fromStdString(readFile(target)), shown + "\n");
        QVERIFY(shown.contains("DEVIATION IN DB"));
        // The message shows the path with the platform's native separators.
        QCOMPARE(path.messages,
                 QStringList{"Saved " +
                             QDir::toNativeSeparators(QString::fromStdString(target.string()))});
    }

    // After "Quantization 8" a new design was analysed at 8 bits with nothing showing it.
    void wordLengthIsShownAndANewDesignStartsAtFullLength() {
        FirPath path(bandpass101());
        QVERIFY(path.windowvb.start());
        click(path.windowvb, "Command2");
        auto* shown = child<QLabel>(path.pzvc, "WordLength");
        // The label states the word length of the current analysis.
        QCOMPARE(shown->text(), QString("Taps quantized to 32 bits"));
        path.answer = "8";
        click(path.pzvc, "Command11");
        QCOMPARE(path.pzvc.analysis().wordLength, 8);
        QCOMPARE(shown->text(), QString("Taps quantized to 8 bits"));
        QVERIFY(shown->isVisible());

        // Back to the main window and a new design: full length again, and shown so.
        click(path.pzvc, "Command5");
        // The analysis overwrote tfile, so the spec is written again for a new design.
        path.writeSpec(bandpass101());
        QVERIFY(path.windowvb.start());
        click(path.windowvb, "Command2");
        // A fresh design goes back to 32 bits and empties the quantization box, even though 8 was
        // typed for the previous design.
        QCOMPARE(path.pzvc.analysis().wordLength, 32);
        QCOMPARE(shown->text(), QString("Taps quantized to 32 bits"));
        QVERIFY(path.pzvc.quantizationText().isEmpty());
    }

    // The frequency table's last heading, "GROUP DELAY (uS)", was cut at the first size.
    void textsShowWholeLines() {
        FirPath path(bandpass101());
        QVERIFY(path.windowvb.start());
        click(path.windowvb, "Command2");
        // Widget widths mean something only once the window is exposed, so the test waits for that
        // first.
        QVERIFY(QTest::qWaitForWindowExposed(&path.pzvc));
        auto* text = child<QPlainTextEdit>(path.pzvc, "Text1");
        for (const char* option : {"Option1", "Option2", "Option3", "Option11"}) {
            click(path.pzvc, "Command1");
            // setChecked selects the option just as a click does.
            child<QRadioButton>(path.pzvc, option)->setChecked(true);
            click(path.pzvc, "Command7");
            const int longest = longestLineWidth(*text);
            // A viewport at least as wide as the widest line means no line is cut off.
            QVERIFY2(text->viewport()->width() >= longest,
                     qPrintable(QString("%1: viewport %2 < line %3")
                                    .arg(option)
                                    .arg(text->viewport()->width())
                                    .arg(longest)));
            click(path.pzvc, "Command12");
            click(path.pzvc, "Command8");
        }
        // Option11 was the last text shown, and its text refers to the assembly file.
        QVERIFY(text->toPlainText().contains("include 'dspfilter.asm'"));
    }

    void plotFilesForTheCommandLine() {
        FirPath path(bandpass101());
        QVERIFY(path.windowvb.start());
        click(path.windowvb, "Command2");
        const auto& analysis = path.pzvc.analysis();
        std::string error;
        for (const char* kind : {"linmag", "logmag", "phase", "delay", "impulse", "step"}) {
            for (const char* extension : {".png", ".svg"}) {
                const auto file = path.temp.path() / (std::string(kind) + extension);
                // saveFirPlot returns false and fills error on failure; QVERIFY2 names the kind
                // that failed.
                QVERIFY2(quarnel::gui::saveFirPlot(analysis, kind, file.string(), &error), kind);
                // More than 1000 bytes shows that something was drawn, not just an empty file.
                QVERIFY(std::filesystem::file_size(file) > 1000);
            }
        }
        const QImage image(QString::fromStdString((path.temp.path() / "logmag.png").string()));
        // The PNG is written at firPlotWidth by firPlotHeight.
        QCOMPARE(image.size(), QSize(quarnel::gui::firPlotWidth, quarnel::gui::firPlotHeight));

        // clang-format off
        const struct { const char* kind; const char* file; const char* error; } failures[] = {
            {"bode",   "x.png", "unknown plot \"bode\" (one of linmag, logmag, phase, delay, impulse, step)"},
            {"logmag", "x.jpg", "use a .png, .svg or .bmp file name"},
            {"logmag", "no-such-folder/x.png", "no-such-folder/x.png: No such file or directory"},
        };
        // clang-format on
        for (const auto& f : failures) {
            const auto file = (path.temp.path() / f.file).string();
            // error is cleared first, so a message left from an earlier case cannot satisfy the
            // find below.
            error.clear();
            // Every failure case must return false and put the expected text somewhere in error.
            QVERIFY(!quarnel::gui::saveFirPlot(analysis, f.kind, file, &error));
            QVERIFY2(error.find(f.error) != std::string::npos, error.c_str());
        }
    }
};

// QTEST_MAIN supplies main with the application object the widgets need, and runs each private
// slot as a test.
QTEST_MAIN(FirWindowsTest)
#include "fir_windows_test.moc"
