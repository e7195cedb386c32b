// The "Passive" window and its Transform Window drive core's ladder synthesis: the report of a
// passive bandpass design appears on run(), a bandpass series section offers the factor K, a
// bad K is refused with a message, implementing K = 0.5 changes the ladder and reversing it
// restores the report and DEFAULT.NET exactly, and "&Continue" hands over.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <fstream>
#include <sstream>

#include "core/design/approximation.h"
#include "core/workfiles/spec_files.h"
#include "gui/synthesis/passive/passive_form.h"
#include "gui/synthesis/passive/twindow.h"
#include "support/temp_folder.h"
#include "support/widget_helpers.h"

using quarnel::core::Band;
using quarnel::core::Family;
using quarnel::core::Kind;
using quarnel::core::synthesis::passive::SectionCode;
using quarnel::core::workfiles::AnalogSpecFile;
using quarnel::core::workfiles::WorkFolder;
using quarnel::gui::Passive;

namespace {

// A passive Butterworth bandpass of order 3 from 1 to 2 kHz between 50 ohms, with the
// approximation already run: TFILE, tfile1 and DEFAULT.NET are in the folder.
struct BandpassDesign {
    TempFolder temp;
    WorkFolder folder{temp.path()};

    BandpassDesign() {
        folder.ensureExists();
        AnalogSpecFile spec;
        spec.kind = Kind::Passive;
        spec.band = Band::Bandpass;
        spec.family = Family::Butterworth;
        spec.order = 3;
        spec.f1 = 1000;
        spec.f2 = 2000;
        spec.ap = 3;
        spec.as = 20;
        spec.terminationOrFs = 50;
        spec.load = 50;
        folder.writeLines("TFILE", quarnel::core::workfiles::formatAnalogSpec(spec));
        const auto outcome = quarnel::core::design::runApproximation(folder);
        if (outcome.failure) qFatal("approximation failed: %s", outcome.failure->c_str());
    }

    std::string defaultNet() const {
        std::ifstream in(folder.resolve("DEFAULT.NET"));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

// The first section of the given kind in the window's ladder (0 when there is none).
int firstSection(const Passive& window, SectionCode code) {
    const auto& result = window.model().result();
    for (int s = 1; s <= result.sections; ++s)
        if (result.sectioncode[s] == code) return s;
    return 0;
}

template <typename T>
T* child(QWidget* parent, const char* name) {
    auto* found = parent->findChild<T*>(name);
    if (!found) qFatal("no child %s", name);
    return found;
}

}  // namespace

class PassiveTest : public QObject {
    Q_OBJECT
  private slots:
    void runShowsTheReport();
    void sectionBoxAndScrollBarFollowEachOther();
    void transformWindowOffersKOnBandpassSeriesSectionsOnly();
    void badKIsRefusedAndChangesNothing_data();
    void badKIsRefusedAndChangesNothing();
    void reversingATransformRestoresReportAndNetlist();
    void continueHandsOverAndResetsTheTransforms();
    void reportShowsWholeLinesAndNothingSelected();
    void kErrorBoxBelongsToTheTransformWindow();
};

namespace {

struct Window {
    BandpassDesign design;
    Passive passive{design.folder, {}};
    QStringList messages;

    Window() {
        passive.dialogs.showMessage = [this](const QString&, const QString& text) {
            messages << text;
        };
        passive.transformWindow()->showMessage = [this](const QString& text) { messages << text; };
        passive.run();
    }
    QWidget* twindow() { return child<QWidget>(&passive, "twindow"); }
    void openSection(int section) {
        auto* box = child<QLineEdit>(&passive, "Text2");
        box->setText(QString::number(section));
        child<QPushButton>(&passive, "Command4")->click();
    }
    void implement(const QString& k) {
        child<QLineEdit>(twindow(), "Text1")->setText(k);
        child<QPushButton>(twindow(), "Command6")->click();
    }
    QString report() { return child<QPlainTextEdit>(&passive, "Text1")->toPlainText(); }
};

}  // namespace

void PassiveTest::runShowsTheReport() {
    Window w;
    QVERIFY(w.messages.isEmpty());
    QVERIFY(w.passive.isVisible());
    QCOMPARE(w.passive.windowTitle(), QString("Passive"));
    const QString report = w.report();
    QVERIFY(report.contains("INPUT           SOURCE RESISTANCE =  50 OHMS"));
    QVERIFY(report.contains("OUTPUT         LOAD RESISTANCE =  50 OHMS"));
    // Three prototype elements, each a bandpass resonator.
    QVERIFY(report.contains("Section = 3"));
    QCOMPARE(w.passive.model().result().sections, 3);
    QVERIFY(firstSection(w.passive, SectionCode::BandpassSeries) > 0);
    QVERIFY(firstSection(w.passive, SectionCode::Shunt) > 0);
}

void PassiveTest::sectionBoxAndScrollBarFollowEachOther() {
    Window w;
    auto* box = child<QLineEdit>(&w.passive, "Text2");
    auto* scroll = child<QScrollBar>(&w.passive, "VScroll1");
    QCOMPARE(box->text(), QString("1"));
    // Scrolling up raises the section number.
    scroll->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QCOMPARE(box->text(), QString("2"));
    box->setText("7");
    emit box->editingFinished();
    scroll->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(box->text(), QString("6"));
}

void PassiveTest::transformWindowOffersKOnBandpassSeriesSectionsOnly() {
    Window w;
    const int series = firstSection(w.passive, SectionCode::BandpassSeries);
    const int shunt = firstSection(w.passive, SectionCode::Shunt);

    w.openSection(series);
    QWidget* t = w.twindow();
    QVERIFY(t->isVisible());
    QCOMPARE(t->windowTitle(), QString("Transform Window"));
    QCOMPARE(child<QLabel>(t, "Label1")->text(), QString("Section %1").arg(series));
    QVERIFY(child<QLineEdit>(t, "Text1")->isVisible());
    QVERIFY(child<QPushButton>(t, "Command6")->isVisible());
    QCOMPARE(child<QPushButton>(t, "Command6")->text(), QString("Implement Transform"));
    QVERIFY(child<QWidget>(t, "Image1")->isVisible());

    w.openSection(shunt);
    QCOMPARE(child<QLabel>(t, "Label1")->text(),
             QString("Section %1. No transforms are available for this section.").arg(shunt));
    QVERIFY(!child<QLineEdit>(t, "Text1")->isVisible());
    QVERIFY(!child<QPushButton>(t, "Command6")->isVisible());
    QVERIFY(child<QWidget>(t, "Image6")->isVisible());
    QVERIFY(!child<QWidget>(t, "Image1")->isVisible());

    // A worked example appears beside the transform and goes again.
    child<QPushButton>(t, "Command2")->click();
    QVERIFY(child<QWidget>(t, "Image7")->isVisible());
    QVERIFY(child<QPushButton>(t, "Command4")->isVisible());
    child<QPushButton>(t, "Command4")->click();
    QVERIFY(!child<QWidget>(t, "Image7")->isVisible());

    // No section 41: nothing opens.
    t->close();
    w.openSection(41);
    QVERIFY(!t->isVisible());
}

void PassiveTest::badKIsRefusedAndChangesNothing_data() {
    QTest::addColumn<QString>("k");
    QTest::newRow("zero") << "0";
    QTest::newRow("negative") << "-0.5";
    QTest::newRow("not a number") << "abc";
    QTest::newRow("trailing text") << "0.5x";
}

void PassiveTest::badKIsRefusedAndChangesNothing() {
    QFETCH(QString, k);
    Window w;
    const QString report = w.report();
    const std::string net = w.design.defaultNet();
    w.openSection(firstSection(w.passive, SectionCode::BandpassSeries));
    w.implement(k);
    // A number out of range is "Error in K value"; text that is no number is refused by name.
    QCOMPARE(w.messages.size(), 1);
    const bool number = k == "0" || k == "-0.5";
    QCOMPARE(w.messages.front(),
             number ? QString("Error in K value")
                    : "K: \"" + k +
                          "\" is not a number. Type a number with an optional "
                          "multiplier p, n, u, m, k, M (or Meg) or G, such as 4.7k or 2.2Meg.");
    QVERIFY(w.twindow()->isVisible());
    QCOMPARE(w.report(), report);
    QCOMPARE(w.design.defaultNet(), net);
}

void PassiveTest::reversingATransformRestoresReportAndNetlist() {
    Window w;
    const QString report = w.report();
    const std::string net = w.design.defaultNet();
    const int series = firstSection(w.passive, SectionCode::BandpassSeries);

    w.openSection(series);
    w.implement("0.5");
    QVERIFY(!w.twindow()->isVisible());
    QVERIFY(w.report() != report);
    QVERIFY(w.design.defaultNet() != net);
    // Behind K = 0.5 the load sits at four times its resistance.
    QVERIFY(w.report().contains("LOAD RESISTANCE =  200 OHMS"));
    QVERIFY(w.design.defaultNet().find(", 200\n") != std::string::npos);
    // K = 0.5 followed by a shunt resonator leaves no negative value behind.
    QVERIFY(w.messages.isEmpty());

    w.openSection(series);
    auto* implement = child<QPushButton>(w.twindow(), "Command6");
    QCOMPARE(implement->text(), QString("Reverse Transform"));
    implement->click();
    QCOMPARE(w.report(), report);
    QCOMPARE(w.design.defaultNet(), net);
}

void PassiveTest::continueHandsOverAndResetsTheTransforms() {
    Window w;
    const int series = firstSection(w.passive, SectionCode::BandpassSeries);
    w.openSection(series);
    w.implement("0.5");
    QSignalSpy continued(&w.passive, &Passive::continued);
    child<QPushButton>(&w.passive, "Command2")->click();
    QCOMPARE(continued.count(), 1);
    QVERIFY(!w.passive.isVisible());
    QCOMPARE(w.passive.model().transformState().transformed[series], 0);
    // The next design starts with K = 1 and a fresh flag list.
    w.passive.run();
    w.openSection(series);
    QCOMPARE(child<QLineEdit>(w.twindow(), "Text1")->text(), QString("1"));
    QCOMPARE(child<QPushButton>(w.twindow(), "Command6")->text(), QString("Implement Transform"));
}

// At its first size the window once cut the report's lines on the right.
void PassiveTest::reportShowsWholeLinesAndNothingSelected() {
    Window w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.passive));
    auto* report = child<QPlainTextEdit>(&w.passive, "Text1");
    const int longest = longestLineWidth(*report);
    QVERIFY2(
        report->viewport()->width() >= longest,
        qPrintable(QString("viewport %1 < line %2").arg(report->viewport()->width()).arg(longest)));
    QVERIFY(!report->textCursor().hasSelection());
}

// The box was once the Passive window's, so it could open behind the Transform Window.
void PassiveTest::kErrorBoxBelongsToTheTransformWindow() {
    BandpassDesign design;
    Passive passive{design.folder, {}};
    passive.dialogs.showMessage = [](const QString&, const QString&) {};
    passive.run();
    auto* box = child<QLineEdit>(&passive, "Text2");
    box->setText(QString::number(firstSection(passive, SectionCode::BandpassSeries)));
    child<QPushButton>(&passive, "Command4")->click();
    QWidget* t = child<QWidget>(&passive, "twindow");
    QWidget* owner = nullptr;
    QString shown;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* modal = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            owner = modal->parentWidget();
            shown = modal->text();
            modal->accept();
            poll.stop();
        }
    });
    poll.start();
    child<QLineEdit>(t, "Text1")->setText("0");
    child<QPushButton>(t, "Command6")->click();
    QCOMPARE(shown, QString("Error in K value"));
    QCOMPARE(owner, t);
}

QTEST_MAIN(PassiveTest)
#include "passive_test.moc"
