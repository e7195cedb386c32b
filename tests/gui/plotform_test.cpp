// Plot window behaviour that matters: the colours of a first plot, redraws asked of the
// requester when a colour or the size changes, and the files it writes.
#include <QAction>
#include <QDir>
#include <QImage>
#include <QPrinter>
#include <QtTest>
#include <vector>

#include "core/plot/drawing_list.h"
#include "core/workfiles/settings_files.h"
#include "gui/plot/plotform.h"
#include "gui/render/plot_render.h"
#include "support/temp_folder.h"

using quarnel::core::plot::CanvasSize;
using quarnel::core::plot::ColorRole;
using quarnel::core::plot::DrawingList;
using quarnel::core::plot::MarkerKind;
using quarnel::core::plot::titleLabel;
using quarnel::core::workfiles::Palette;
using quarnel::core::workfiles::WorkFolder;
using quarnel::gui::Plotform;

namespace {

// One element of each colour: a grid line across at a quarter of the height, a graph line
// across the middle, a pole and a zero in the lower half, and the title in the top left.
DrawingList sampleDrawing() {
    DrawingList list;
    // Coordinates are fractions of the canvas, so the checks below find each element with the same
    // fractions at any window size.
    list.lines.push_back({{0.05, 0.25}, {0.95, 0.25}, ColorRole::Grid});
    list.lines.push_back({{0.05, 0.5}, {0.95, 0.5}, ColorRole::Graph});
    list.markers.push_back({{0.25, 0.75}, MarkerKind::PoleCross, ColorRole::Poles});
    list.markers.push_back({{0.75, 0.75}, MarkerKind::ZeroCircle, ColorRole::Zeros});
    // "HHHH" is a plain marker text that the SVG test later searches for in the saved file.
    list.labels[titleLabel] = {"HHHH",
                               {0.05, 0.05},
                               quarnel::core::plot::HAlign::Left,
                               quarnel::core::plot::VAlign::Top,
                               true};
    list.fontPixels = 20;
    return list;
}

// A requester that counts its redraws and remembers the size it was asked for.
struct Requester {
    // Number of drawings the window has asked for; setting the requester already asks for one.
    int calls = 0;
    CanvasSize lastSize;
    // The returned callback keeps a pointer to this Requester and updates it on every call, so the
    // Requester must stay alive while the window can still redraw.
    Plotform::Redraw redraw() {
        return [this](CanvasSize size) {
            ++calls;
            lastSize = size;
            return sampleDrawing();
        };
    }
};

// A window with a counting requester named `wherefrom` in a fresh working folder.
struct Setup {
    TempFolder temp;
    Plotform w{WorkFolder(temp.path())};
    Requester requester;
    // setRequester draws at once, so calls is 1 as soon as the Setup exists.
    explicit Setup(const QString& wherefrom) { w.setRequester(wherefrom, requester.redraw()); }
};

// Turns fractional coordinates into pixels. On a 400×300 image, (0.5, 0.25) reads pixel (200, 75).
QColor at(const QImage& image, double x, double y) {
    return image.pixelColor(int(x * image.width()), int(y * image.height()));
}

// Whether some pixel within `radius` of the point is close to the colour (antialiased
// strokes reach the full colour only in part of their pixels).
bool near(const QImage& image, double x, double y, int radius, const QColor& color) {
    // Searches a square of side 2·radius+1 around the point. Each channel must differ by less than
    // 50, so (30, 240, 10) counts as Qt::green (0, 255, 0).
    const int cx = int(x * image.width()), cy = int(y * image.height());
    for (int py = cy - radius; py <= cy + radius; ++py) {
        for (int px = cx - radius; px <= cx + radius; ++px) {
            // Skips pixels outside the image, so points near an edge cannot read out of range.
            if (!image.valid(px, py)) continue;
            const QColor c = image.pixelColor(px, py);
            if (std::abs(c.red() - color.red()) < 50 && std::abs(c.green() - color.green()) < 50 &&
                std::abs(c.blue() - color.blue()) < 50) {
                return true;
            }
        }
    }
    return false;
}

QAction* action(Plotform& w, const char* name) {
    auto* found = w.findChild<QAction*>(name);
    // qFatal stops the run with the missing name instead of failing later on a null pointer.
    if (!found) qFatal("no action %s", name);
    return found;
}

}  // namespace

class PlotformTest : public QObject {
    Q_OBJECT

  private slots:
    void firstPlotWithoutPaletteUsesTheDefaultColours() {
        Setup setup("Pzvb");
        auto& [temp, w, requester] = setup;
        w.show();
        // Waiting for the window to be exposed makes sure the canvas has painted before it is
        // grabbed.
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        // What the window shows on screen, not only what it would save.
        const QImage shown = w.findChild<QWidget*>("canvas")->grab().toImage();
        QCOMPARE(shown.size(), w.canvasSize());
        // Nothing is drawn at 0.9 of the height, so this pixel shows the background.
        QCOMPARE(at(shown, 0.5, 0.9), QColor(Qt::black));
        QCOMPARE(at(shown, 0.5, 0.25), QColor(Qt::green));
        QCOMPARE(at(shown, 0.5, 0.5), QColor(Qt::red));
        QVERIFY(near(shown, 0.25, 0.75, 3, Qt::red));
        // The zero marker is a ring around its point, so a wider search radius than the cross's is
        // needed. The red check makes sure the marker is not drawn in the pole colour.
        QVERIFY(near(shown, 0.75, 0.75, 6, Qt::white));
        QVERIFY(!near(shown, 0.75, 0.75, 6, Qt::red));
        QVERIFY(near(shown, 0.07, 0.07, 12, Qt::yellow));
        // The saved image must equal what the screen shows, pixel for pixel.
        QCOMPARE(w.image(), shown);
    }

    void colourChangesRedrawTheRequesterAtOnce() {
        Setup setup("Bode");
        auto& [temp, w, requester] = setup;
        QCOMPARE(requester.calls, 1);

        QColor answer(Qt::blue);
        QString askedTitle;
        // This hook stands in for the colour dialog. It records the dialog's title and returns
        // `answer`, so each case sets its reply before it triggers an entry.
        w.askColor = [&](const QColor&, const QString& title) {
            askedTitle = title;
            return answer;
        };
        action(w, "colorBackground")->trigger();
        QCOMPARE(askedTitle, QString("Background"));
        QCOMPARE(requester.calls, 2);
        QCOMPARE(w.colorScheme().background, 0xff0000);  // blue in the high byte
        QCOMPARE(at(w.image(), 0.5, 0.9), QColor(Qt::blue));

        // A cancelled dialog changes nothing and draws nothing.
        answer = QColor();
        action(w, "colorGraph")->trigger();
        QCOMPARE(requester.calls, 2);
        QCOMPARE(w.colorScheme().graph, Palette{}.graph);

        // Each entry sets its own colour.
        answer = QColor(1, 2, 3);
        const char* entries[] = {"colorGrid", "colorGraph", "colorPoles", "colorZeros",
                                 "colorLabels"};
        for (const char* entry : entries)
            action(w, entry)->trigger();
        // One redraw for each of the five entries, added to the two so far.
        QCOMPARE(requester.calls, 2 + 5);
        // QColor(1, 2, 3) is stored with red in the low byte and blue in the high byte, giving
        // 0x030201. The second field keeps the blue background set above.
        const Palette expected{0x030201, 0xff0000, 0x030201, 0x030201, 0x030201, 0x030201};
        QCOMPARE(quarnel::core::workfiles::formatPalette(w.colorScheme()),
                 quarnel::core::workfiles::formatPalette(expected));
    }

    void gridColourOfTheTchebyscheffGeneratorWaitsForItsNextRedraw() {
        Setup setup("tcheby");
        auto& [temp, w, requester] = setup;
        w.askColor = [](const QColor&, const QString&) { return QColor(Qt::magenta); };

        action(w, "colorGrid")->trigger();
        // For the "tcheby" requester a grid change asks for no redraw, so the count stays at the 1
        // from setup.
        QCOMPARE(requester.calls, 1);
        QCOMPARE(at(w.image(), 0.5, 0.25), QColor(Qt::green));  // still the old grid
        w.redraw();
        QCOMPARE(at(w.image(), 0.5, 0.25), QColor(Qt::magenta));

        // Its other colours redraw at once, and other requesters redraw for the grid too.
        action(w, "colorPoles")->trigger();
        // The 3 calls are the first draw, the explicit w.redraw() and the redraw from the poles
        // entry.
        QCOMPARE(requester.calls, 3);
        w.setRequester("Pzvb", requester.redraw());
        action(w, "colorGrid")->trigger();
        // Changing the requester draws once (4), and for "Pzvb" the grid entry redraws at once
        // (5).
        QCOMPARE(requester.calls, 5);
    }

    void resizeAsksForADrawingOfTheNewSize() {
        Setup setup("Pzvb");
        auto& [temp, w, requester] = setup;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const int before = requester.calls;
        w.resize(w.width() + 150, w.height() + 90);
        // A resize can reach the window through later events, so QTRY_VERIFY keeps polling instead
        // of checking only once.
        QTRY_VERIFY(requester.calls > before);
        // The requester is asked for the canvas size, not the window size, given in doubles.
        QCOMPARE(requester.lastSize.width, double(w.canvasSize().width()));
        QCOMPARE(requester.lastSize.height, double(w.canvasSize().height()));
        QCOMPARE(w.image().size(), w.canvasSize());

        action(w, "fileClose")->trigger();
        QVERIFY(!w.isVisible());
    }

    void saveWritesTheChosenFormat() {
        Setup setup("Pzvb");
        auto& [temp, w, requester] = setup;
        const WorkFolder folder(temp.path());
        QVERIFY(folder.ensureExists());

        const QString files = QString::fromStdString(folder.filesDir().string());
        QString answer, askedFolder, askedFilters;
        // The hook writes this filter into *selected, playing the filter the user chose in the
        // dialog.
        QString chosenFilter = "Bitmap Files (*.bmp)";
        QString message;
        w.showMessage = [&](const QString&, const QString& text) { message = text; };
        w.askSavePath = [&](const QString& start, const QString& filters, QString* selected) {
            askedFolder = start;
            askedFilters = filters;
            *selected = chosenFilter;
            return answer;
        };

        answer = files + "/plot.png";
        action(w, "fileSave")->trigger();
        QCOMPARE(askedFolder, files);
        QVERIFY(askedFilters.startsWith("Bitmap Files (*.bmp)"));
        QImage png(answer);
        QCOMPARE(png.size(), w.canvasSize());
        QCOMPARE(png.pixelColor(int(0.5 * png.width()), int(0.25 * png.height())),
                 QColor(Qt::green));

        answer = files + "/plot.svg";
        // saveImage asks for a path through the same hook, so changing `answer` picks the next
        // file.
        QVERIFY(w.saveImage());
        QVERIFY(QFileInfo(answer).size() > 0);
        QFile svg(answer);
        QVERIFY(svg.open(QIODevice::ReadOnly));
        QVERIFY(svg.readAll().contains("HHHH"));

        // A name without a known extension gets the chosen filter's.
        answer = files + "/noext";
        // A name without an extension takes the extension of the chosen filter: .bmp here, then
        // .svg after the filter changes.
        QVERIFY(w.saveImage());
        QVERIFY(!QImage(files + "/noext.bmp").isNull());
        chosenFilter = "SVG Files (*.svg)";
        QVERIFY(w.saveImage());
        QVERIFY(QFileInfo(files + "/noext.svg").size() > 0);

        // Cancelled: nothing written; an unwritable path: a message.
        QCOMPARE(message, "Saved " + QDir::toNativeSeparators(files + "/noext.svg"));
        // An empty answer from the dialog means cancelled: saveImage returns false and writes
        // nothing.
        answer.clear();
        QVERIFY(!w.saveImage());
        // The directory does not exist, so the write fails and the message names the file.
        QVERIFY(!w.saveImageAs(temp.path().string().c_str() + QString("/missing/dir/x.png")));
        QVERIFY(message.contains("x.png"));
    }

    void printSendsTheImageToThePrinter() {
        Setup setup("Pzvb");
        auto& [temp, w, requester] = setup;
        const QString pdf = QString::fromStdString((temp.path() / "plot.pdf").string());
        // Sending the output to a PDF file lets printing run without a real printer. The file's
        // size then shows that a page was written.
        w.askPrinter = [&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        };
        action(w, "filePrint")->trigger();
        QVERIFY(QFileInfo(pdf).size() > 0);

        w.askPrinter = [](QPrinter&) { return false; };  // cancelled
        QVERIFY(!w.printImage());
    }

    void colourSchemeIsSavedAndLoadedByTheNextWindow() {
        TempFolder temp;
        const WorkFolder folder(temp.path());
        {
            Plotform w{folder};
            w.setColor(ColorRole::Zeros, 0x00ff00);
            w.setColor(ColorRole::Background, 0x404040);
            // setColor changes only the window's scheme. The palette file is written only by the
            // save-scheme entry.
            QVERIFY(!folder.exists("palette"));
            action(w, "colorSaveScheme")->trigger();
            QVERIFY(folder.exists("palette"));
        }
        Plotform next{folder};
        QCOMPARE(next.colorScheme().zeros, 0x00ff00);
        QCOMPARE(next.colorScheme().background, 0x404040);
        QCOMPARE(next.colorScheme().grid, Palette{}.grid);
        next.setRequester("Pzvb", [](CanvasSize) { return sampleDrawing(); });
        // All three bytes of 0x404040 are equal, so byte order does not matter, and the redraw
        // from setRequester paints the loaded background.
        QCOMPARE(at(next.image(), 0.5, 0.9), QColor(0x40, 0x40, 0x40));
    }
};

QTEST_MAIN(PlotformTest)
#include "plotform_test.moc"
