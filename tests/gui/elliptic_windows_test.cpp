// The elliptic ladder windows as the main window opens them: "&Continue" on a passive
// elliptic design opens `Sellip` or `cellip` by the parity of the prototype order, different
// source and load texts hand the design to `Amstutz` (with its `Synthesis` equations window),
// a bandpass tank is transformed through the Transform Window, and every message of these
// windows reaches the main window's showMessage hook. A watchdog closes any modal box that
// slips through, so a regression fails the test instead of hanging it.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/synthesis/passive/elliptic_ladder.h"
#include "core/workfiles/work_folder.h"
#include "gui/app/reqfil.h"
#include "gui/design/pzvb.h"
#include "gui/synthesis/passive/amstutz_form.h"
#include "gui/synthesis/passive/ladder_window.h"
#include "gui/synthesis/passive/synthesis_form.h"
#include "gui/synthesis/passive/twindow.h"
#include "support/temp_folder.h"
#include "support/widget_helpers.h"

namespace {

namespace fs = std::filesystem;
using quarnel::core::synthesis::passive::EllipticSection;
using quarnel::gui::LadderSynthesisWindow;
using quarnel::gui::Reqfil;

// The recorded order-5 lowpass: 1 kHz, 0.5 dB, 50 dB, 50 ohms both ends, first component
// parallel. Rows change lines of it: the field texts by index, the choices by their line.
const fs::path recordedDesign =
    fs::path(QUARNEL_GOLDEN_DIR) / "cases" / "passive_elliptic_odd_lowpass" / "design.par";
constexpr int orderLine = 0, edge1Line = 1, edge2Line = 2, passbandLine = 3, loadLine = 6;
constexpr int lowpassLine = 15, bandpassLine = 16, parallelLine = 23, seriesLine = 32;
using ParEdits = std::map<int, std::string>;

ParEdits bandpass(const char* order) {
    return {{orderLine, order},   {edge1Line, "1000"},      {edge2Line, "2000"},
            {lowpassLine, "False"}, {bandpassLine, "True"}};
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            out.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line += c;
        }
    }
    if (!line.empty()) out.push_back(line);
    return out;
}

// The values of the element cards of one letter in DEFAULT.NET ("C" then "m,n, value").
std::vector<std::string> netValues(const std::string& net, const std::string& letter) {
    const auto all = lines(net);
    std::vector<std::string> values;
    for (std::size_t i = 0; i + 1 < all.size(); ++i)
        if (all[i] == letter) values.push_back(QString::fromStdString(all[i + 1]).section(',', -1).trimmed().toStdString());
    return values;
}

// The values of the element lines of one letter in a circuit file ("C3  2  0  value").
std::vector<std::string> cirValues(const std::string& cir, char letter) {
    std::vector<std::string> values;
    for (const auto& line : lines(cir)) {
        const auto fields = QString::fromStdString(line).split(' ', Qt::SkipEmptyParts);
        if (fields.size() == 4 && fields[0].size() > 1 && fields[0][0] == QChar(letter) &&
            fields[0][1].isDigit())
            values.push_back(fields[3].toStdString());
    }
    return values;
}

// The main window over a fresh working folder, with every message collected.
struct Workbench {
    TempFolder temp;
    fs::path work = temp.path() / "work";
    Reqfil main{quarnel::core::workfiles::WorkFolder(work)};
    QStringList messages;
    QStringList modalBoxes;  // texts of modal boxes the watchdog had to close
    QTimer watchdog;
    quarnel::gui::Pzvb* results = nullptr;

    Workbench() {
        main.showMessage = [this](const QString&, const QString& text) { messages << text; };
        main.startUp();
        results = main.findChild<quarnel::gui::Pzvb*>("Pzvb");
        results->dialogs.showMessage = [this](const QString&, const QString& text) {
            messages << text;
        };
        QObject::connect(&watchdog, &QTimer::timeout, [this] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                modalBoxes << box->findChild<QLabel*>("qt_msgbox_label")->text();
                box->close();
            }
        });
        watchdog.start(100);
    }

    // "&Continue" on the recorded design with `edits`; false when nothing was dispatched.
    bool design(const ParEdits& edits) {
        std::vector<std::string> par;
        std::ifstream in(recordedDesign);
        for (std::string line; std::getline(in, line);)
            par.push_back(line.substr(0, line.find_last_not_of('\r') + 1));
        for (const auto& [index, text] : edits)
            par[static_cast<std::size_t>(index)] = text;
        const fs::path file = temp.path() / "edited.par";
        std::ofstream out(file);
        for (const auto& line : par)
            out << line << "\r\n";
        out.close();
        return main.openParameters(QString::fromStdString(file.string())) &&
               main.continueDesign();
    }

    template <typename T = QWidget>
    T* window(const char* name) {
        return main.findChild<T*>(name);
    }
    std::string file(const fs::path& relative) const { return readFile(work / relative); }
};

// The first section of an elliptic ladder with the given kind; 0 when there is none.
int firstSection(const LadderSynthesisWindow& window, EllipticSection kind) {
    const auto& result = window.ladderModel().result();
    for (int s = 1; s <= result.sections; ++s)
        if (static_cast<int>(result.sectioncode[static_cast<std::size_t>(s)]) ==
            static_cast<int>(kind))
            return s;
    return 0;
}

// Types `k` into the Transform Window's K box as the user does (replacing what it holds).
void typeK(QWidget* twindow, const char* k) {
    auto* box = child<QLineEdit>(*twindow, "Text1");
    box->selectAll();
    QTest::keyClicks(box, k);
}

QString report(LadderSynthesisWindow& window) {
    return child<QPlainTextEdit>(window, "Text1")->toPlainText();
}

}  // namespace

class EllipticWindowsTest : public QObject {
    Q_OBJECT

  private slots:
    void continueOpensTheLadderWindowAndHandsOver_data();
    void continueOpensTheLadderWindowAndHandsOver();
    void showEquationsFillsTheLabelledBoxes();
    void transformRewritesAndReverses_data();
    void transformRewritesAndReverses();
    void negativeValuesAndBadKAreToldThroughTheMainWindow();
    void permutationWarnsOfNegativeElementsOnItsFirstRun();
};

void EllipticWindowsTest::continueOpensTheLadderWindowAndHandsOver_data() {
    QTest::addColumn<ParEdits>("edits");
    QTest::addColumn<QString>("windowName");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("continueButton");

    // clang-format off
    QTest::newRow("odd lowpass") << ParEdits{} << "Sellip" << "Elliptical - Odd Order" << "Command2";
    QTest::newRow("odd lowpass series first") << ParEdits{{parallelLine, "False"}, {seriesLine, "True"}}
                                              << "Sellip" << "Elliptical - Odd Order" << "Command2";
    QTest::newRow("even bandpass") << bandpass("4") << "cellip" << "Elliptical - Even Order" << "Command2";
    // Texts compared as typed: "50" and "50.0" are different terminations.
    QTest::newRow("odd 50 and 50.0") << ParEdits{{loadLine, "50.0"}}
                                     << "Amstutz" << "Permutation Synthesis" << "Command6";
    QTest::newRow("even 50 and 100") << ParEdits{{orderLine, "4"}, {loadLine, "100"}}
                                     << "Amstutz" << "Permutation Synthesis" << "Command6";
    QTest::newRow("even bandpass 50 and 75") << [] { auto e = bandpass("4"); e[loadLine] = "75"; return e; }()
                                             << "Amstutz" << "Permutation Synthesis" << "Command6";
    // clang-format on
}

void EllipticWindowsTest::continueOpensTheLadderWindowAndHandsOver() {
    QFETCH(ParEdits, edits);
    QFETCH(QString, windowName);
    QFETCH(QString, caption);
    QFETCH(QString, continueButton);
    Workbench w;
    QVERIFY(w.design(edits));

    auto* window = w.window<LadderSynthesisWindow>(windowName.toLatin1().constData());
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), caption);
    QVERIFY(!w.main.isVisible());
    const bool permutation = windowName == "Amstutz";
    for (const char* ladder : {"Sellip", "cellip"})
        if (auto* other = w.window(ladder); other && other != window) QVERIFY(!other->isVisible());

    // The report is the one of the run, and DEFAULT.NET holds its ladder.
    const QString text = report(*window);
    QCOMPARE(text.count("Section ="), window->ladderModel().result().sections);
    QVERIFY(window->ladderModel().result().sections >= 3);
    const std::string net = w.file("DEFAULT.NET");
    QVERIFY(!netValues(net, "C").empty());
    // Between the terminations as typed, whichever component comes first.
    const double typedLoad = edits.count(loadLine) ? std::stod(edits.at(loadLine)) : 50;
    QCOMPARE(netValues(net, "R").front(), std::string("50"));
    QCOMPARE(std::stod(netValues(net, "R").back()), typedLoad);
    const QStringList ohms = text.split('\n').filter(" ohms");
    QVERIFY(ohms.size() >= 2);
    QCOMPARE(ohms.front().simplified(), QString("50 ohms"));
    QCOMPARE(ohms.back().simplified().section(' ', 0, 0).toDouble(), typedLoad);
    if (permutation) {
        // The lowpass deck between the two terminations as typed, and the deck of the band.
        const std::string unevenText = w.file("uneven.cir");
        const auto uneven = lines(unevenText);
        const auto band = lines(w.file(fs::path("files") / "synthesis.cir"));
        QVERIFY(uneven.size() > 6 && band.size() > 6);
        QCOMPARE(uneven.front(), std::string(".Width OUT = 80"));
        QCOMPARE(uneven[2], std::string("VIN 1 0 AC 1"));
        QCOMPARE(QString::fromStdString(uneven[3]).simplified(), QString("R1 1 2 50"));
        const QString load = QString::fromStdString(uneven[uneven.size() - 4]).simplified();
        QVERIFY2(load.startsWith("R2 ") && load.section(' ', -1).toDouble() ==
                                               std::stod(edits.at(loadLine)),
                 qPrintable(load));
        QCOMPARE(uneven.back(), std::string(".END"));
        QCOMPARE(QString::fromStdString(band[3]).simplified(), QString("R1 1 2 50"));
        QCOMPARE(band.back(), std::string(".END"));
        const auto& lowpass = static_cast<quarnel::gui::Amstutz*>(window)->model().permutation().lowpass;
        QCOMPARE(cirValues(unevenText, 'L').size(), lowpass.seriesL.size() + lowpass.trapL.size());
    }

    // "&Continue" hands the circuit to the results window, whose save writes it as NAME.CIR.
    child<QPushButton>(*window, continueButton.toLatin1().constData())->click();
    QVERIFY(!window->isVisible());
    QVERIFY(w.results->isVisible());
    QVERIFY(w.results->saveDesign("ell"));
    const std::string cir = w.file(fs::path("files") / "ell.CIR");
    QCOMPARE(cirValues(cir, 'C'), netValues(w.file("DEFAULT.NET"), "C"));
    QCOMPARE(cirValues(cir, 'L'), netValues(w.file("DEFAULT.NET"), "L"));

    QVERIFY2(w.modalBoxes.isEmpty(), qPrintable(w.modalBoxes.join(" | ")));
    QCOMPARE(w.messages.size(), 1);
    QVERIFY(w.messages.front().startsWith("Saved"));
}

// Captions and the boxes they belong to (a label's buddy is its box).
void EllipticWindowsTest::showEquationsFillsTheLabelledBoxes() {
    Workbench w;
    QVERIFY(w.design({{orderLine, "9"}, {loadLine, "75"}}));
    auto* amstutz = w.window<quarnel::gui::Amstutz>("Amstutz");
    QVERIFY(amstutz && amstutz->isVisible());
    QWidget* synthesis = amstutz->equationsWindow();
    QVERIFY(!synthesis->isVisible());

    child<QPushButton>(*amstutz, "Command7")->click();
    QVERIFY(synthesis->isVisible());
    QCOMPARE(synthesis->windowTitle(), QString("Synthesis"));

    // clang-format off
    const std::vector<std::pair<const char*, std::vector<const char*>>> captions = {
        {"R1 =", {"Text16"}}, {"R2 =", {"Text22"}}, {"Zeroes", {"Text2"}}, {"Poles", {"Text3"}},
        {"wx =", {"Text9"}}, {"B =", {"Text17"}},
        {"F(s) =", {"Text8", "Text23"}}, {"F(s)F(-s) =", {"Text10", "Text21"}},
        {"P(s) =", {"Text7"}}, {"P(s)P(-s) =", {"Text12", "Text13"}},
        {"E(s) =", {"Text6", "Text18"}}, {"E(s)E(-s) =", {"Text11", "Text14"}},
        {"M(s)M(-s) =", {"Text15"}}, {"Roots of M(s)", {"Text19"}}, {"M(s) =", {"Text20"}},
        {"Zin =", {"Text24"}}, {"Order of Extraction", {"Text1_1"}},
    };
    // clang-format on
    const auto labels = synthesis->findChildren<QLabel*>();
    const auto boxText = [&](const char* name) {
        QWidget* box = synthesis->findChild<QWidget*>(name);
        if (auto* line = qobject_cast<QLineEdit*>(box)) return line->text();
        if (auto* text = qobject_cast<QPlainTextEdit*>(box)) return text->toPlainText();
        return QString();
    };
    for (const auto& [caption, boxes] : captions) {
        for (const char* name : boxes) {
            QWidget* box = synthesis->findChild<QWidget*>(name);
            QVERIFY2(box, name);
            const bool labelled = std::any_of(labels.begin(), labels.end(), [&](QLabel* l) {
                return l->text() == caption && l->buddy() == box;
            });
            QVERIFY2(labelled, (std::string(name) + " is not labelled " + caption).c_str());
            QVERIFY2(!boxText(name).trimmed().isEmpty(), name);
        }
    }
    QCOMPARE(boxText("Text16"), QString("50"));
    QCOMPARE(boxText("Text22"), QString("75"));
    QCOMPARE(boxText("Text2"), QString("8"));  // four zero pairs of order 9
    QCOMPARE(boxText("Text3"), QString("9"));
    QCOMPARE(boxText("Text24").split('\n').size(), 3);  // numerator, dashes, denominator

    // A long polynomial runs over several lines, broken at blanks only: a break between a
    // leading decimal point and its digits (".2758903") would read as two numbers.
    const auto& equations = amstutz->model().permutation().equations;
    for (const auto& [name, text] : {std::pair{"Text14", equations.eeExpanded},
                                     {"Text15", equations.mm}, {"Text11", equations.eeFactored}}) {
        const QString shown = boxText(name);
        QVERIFY2(shown.count('\n') >= 1, name);
        QCOMPARE(QString(shown).replace('\n', ' '), QString::fromStdString(text));
    }

    // Four finite traps and the pseudo-infinite one at 20; the empty trap boxes are hidden.
    const auto& order = amstutz->model().permutation().trapOrder;
    QCOMPARE(order.size(), std::size_t{5});
    for (int i = 1; i <= quarnel::gui::Synthesis::trapBoxCount; ++i) {
        auto* box = child<QLineEdit>(*synthesis, QString("Text1_%1").arg(i).toLatin1().constData());
        QCOMPARE(box->isVisible(), i <= 5);
        QCOMPARE(box->text().isEmpty(), i > 5);
    }
    QCOMPARE(boxText("Text1_5"), QString("20"));

    child<QPushButton>(*synthesis, "Command1")->click();
    QVERIFY(!synthesis->isVisible());
    child<QPushButton>(*amstutz, "Command7")->click();
    child<QPushButton>(*amstutz, "Command6")->click();
    QVERIFY(!synthesis->isVisible());
    QVERIFY(!amstutz->isVisible());
    QVERIFY(w.modalBoxes.isEmpty());
}

void EllipticWindowsTest::transformRewritesAndReverses_data() {
    QTest::addColumn<ParEdits>("edits");
    QTest::addColumn<QString>("windowName");
    QTest::addColumn<QString>("sectionBox");
    QTest::addColumn<QString>("loadAfter");  // the load card's value after K = 2
    ParEdits uneven = bandpass("4");
    uneven[loadLine] = "100";
    QTest::newRow("odd bandpass") << bandpass("3") << "Sellip" << "Text2" << "12.5";
    QTest::newRow("even bandpass") << bandpass("4") << "cellip" << "Text2" << "12.5";
    QTest::newRow("permutation bandpass") << uneven << "Amstutz" << "Text24" << "25";
}

// K = 2 on the first bandpass tank: a Norton transform of its first resonator, merged into the
// shunt resonator before it; the ladder and the load scale by K² from there on. Reversing it
// gives back the report and the netlist of the plain ladder.
void EllipticWindowsTest::transformRewritesAndReverses() {
    QFETCH(ParEdits, edits);
    QFETCH(QString, windowName);
    QFETCH(QString, sectionBox);
    QFETCH(QString, loadAfter);
    Workbench w;
    QVERIFY(w.design(edits));
    auto* window = w.window<LadderSynthesisWindow>(windowName.toLatin1().constData());
    QVERIFY(window && window->isVisible());
    const QString plainReport = report(*window);
    const std::string plainNet = w.file("DEFAULT.NET");
    const int tank = firstSection(*window, EllipticSection::SeriesPair);
    QVERIFY(tank > 0);

    const auto open = [&](int section) {
        auto* box = child<QLineEdit>(*window, sectionBox.toLatin1().constData());
        box->setText(QString::number(section));
        child<QPushButton>(*window, "Command4")->click();
        return window->transformWindow();
    };
    QWidget* t = open(tank);
    QVERIFY(t->isVisible());
    QCOMPARE(t->windowTitle(), QString("Transform Window"));
    QCOMPARE(child<QLabel>(*t, "Label1")->text(), QString("Section %1").arg(tank));
    QVERIFY(child<QWidget>(*t, "Image3")->isVisible());
    QVERIFY(child<QLineEdit>(*t, "Text1")->isVisible());
    auto* implement = child<QPushButton>(*t, "Command6");
    QCOMPARE(implement->text(), QString("Implement Transform"));

    typeK(t, "2");
    implement->click();
    QVERIFY(!t->isVisible());
    const std::string transformedNet = w.file("DEFAULT.NET");
    QVERIFY(report(*window) != plainReport);
    QVERIFY(transformedNet != plainNet);
    QCOMPARE(window->ladderModel().result().kforward, 2.0);
    // Behind the transform impedances are divided by K²: the load too.
    QCOMPARE(netValues(transformedNet, "R").back(), loadAfter.toStdString());

    open(tank);
    QCOMPARE(implement->text(), QString("Reverse Transform"));
    implement->click();
    QCOMPARE(report(*window), plainReport);
    QCOMPARE(w.file("DEFAULT.NET"), plainNet);
    QVERIFY2(w.modalBoxes.isEmpty(), qPrintable(w.modalBoxes.join(" | ")));
}

// The messages of the ladder windows and of their Transform Window reach the main window's
// hook: a bad K is refused, a K that drives elements negative is warned about.
void EllipticWindowsTest::negativeValuesAndBadKAreToldThroughTheMainWindow() {
    Workbench w;
    QVERIFY(w.design(bandpass("4")));
    auto* window = w.window<LadderSynthesisWindow>("cellip");
    const int tank = firstSection(*window, EllipticSection::SeriesPair);
    child<QLineEdit>(*window, "Text2")->setText(QString::number(tank));
    const std::string plainNet = w.file("DEFAULT.NET");
    auto* twindow = window->transformWindow();

    for (const auto& [k, message] : {std::pair{"0", "Error in K value"}, {"-1", "Error in K value"},
                                     {"x", "K: \"x\" is not a number."}}) {
        child<QPushButton>(*window, "Command4")->click();
        typeK(twindow, k);
        child<QPushButton>(*twindow, "Command6")->click();
        QCOMPARE(w.messages.size(), 1);
        QVERIFY2(w.messages.takeLast().startsWith(message), k);
        QVERIFY(twindow->isVisible());
        QCOMPARE(w.file("DEFAULT.NET"), plainNet);
    }

    typeK(twindow, "50");
    child<QPushButton>(*twindow, "Command6")->click();
    QVERIFY(report(*window).contains(" -"));
    QCOMPARE(w.messages, QStringList{quarnel::core::synthesis::passive::negativeNumbersMessage});
    QVERIFY2(w.modalBoxes.isEmpty(), qPrintable(w.modalBoxes.join(" | ")));
}

// The permutation window is made and run in one step by the main window: a warning of its
// first run once blocked in a modal box no test could answer.
void EllipticWindowsTest::permutationWarnsOfNegativeElementsOnItsFirstRun() {
    Workbench w;
    QVERIFY(w.design({{orderLine, "9"}, {passbandLine, "0.1"}, {loadLine, "1000"}}));
    auto* amstutz = w.window<quarnel::gui::Amstutz>("Amstutz");
    QVERIFY(amstutz && amstutz->isVisible());
    QVERIFY(report(*amstutz).contains(" -"));
    QCOMPARE(w.messages,
             QStringList{quarnel::core::synthesis::passive::permutationNegativeMessage});
    QVERIFY2(w.modalBoxes.isEmpty(), qPrintable(w.modalBoxes.join(" | ")));
}

QTEST_MAIN(EllipticWindowsTest)
#include "elliptic_windows_test.moc"
