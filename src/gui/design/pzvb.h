// The results window `Pzvb` ("Results"): a finished design's transfer function, pole-zero
// table, frequency-response table, approximation reports and DSP files in a text box, its
// five graphs in the shared plot window, and the save menu that keeps the design as a
// transfer-function file (".TFL") with its circuit (".CIR") or switched-capacitor netlist
// (".SW"). Everything shown is computed by core's runResults; the window only shows it.
//
// The main window calls analogpz() with what the design run hands on: after the approximation
// of a Digital or Skip Synthesis design, or when a synthesis window has finished the design.
#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "core/results/analogpz.h"
#include "core/plot/results_plots.h"
#include "core/workfiles/work_folder.h"
#include "gui/widgets/report_box.h"

class QCheckBox;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace quarnel::gui {

class Gdeq;
class Plotform;
class AsBuilt;

class Pzvb : public QWidget {
    Q_OBJECT
  public:
    // `plot` is the shared plot window (not owned; may be null in tests without plots).
    Pzvb(core::workfiles::WorkFolder folder, Plotform* plot, QWidget* parent = nullptr);
    ~Pzvb() override;

    // The name this window gives the plot window as its requester.
    static constexpr const char* wherefrom = "Pzvb";

    // The display choices `opt` of the display menu.
    enum Display {
        TransferFunction = 1,
        PolesAndZeros = 2,
        FrequencyResponse = 3,
        Quadratics = 4,  // "Show Quadratics" or "Mag Squared Equation"
        DspCoefficients = 5,
        AssemblyLanguage = 6,
    };

    // Computes every result of the design handed on (and, for a Digital design, writes
    // "dspfilter.asm"), sets the menus up for the design's kind and band, and shows the
    // window. The save menu writes a circuit file from the input's circuit, none without one.
    // A DSP file that cannot be written is told in a message box.
    void analogpz(const core::results::ResultsInput& input);
    // The same for the design in "TFILE" (a design reopened from its files); `synthesised`
    // tells whether the folder's DEFAULT.NET is this design's circuit. A design that cannot be
    // read is told in a message box.
    void analogpz(bool synthesised);

    // The display menu's "&Display" for choice `opt`: fills the text box and shows it.
    void display(int opt);
    // The plot menu's "&Display" for one graph: draws it in the plot window and shows that.
    void plot(core::plot::ResultsPlot choice);
    // The save menu after its dialog: `name` is the design name, a path without extension
    // (relative names are taken in the "files" folder). Writes NAME.TFL, NAME.CIR for a
    // synthesised Active or Passive design, and moves DEFAULT.SW to NAME.SW for a Switched
    // Capacitor design. A message names the files written; false when a file could not be
    // written (the message tells why).
    bool saveDesign(const QString& name);
    // "As &Built" (synthesised Active and Passive designs): opens the as-built window on the
    // design's circuit file; null (and a message) when there is no circuit to simulate.
    AsBuilt* openAsBuilt();

    // "Equalize Group Delay": opens the equalizer window (disabling this one).
    void openEqualizer();
    Gdeq* equalizerWindow() const { return gdeq_.get(); }

    // The dialog-driven slots behind the buttons.
    void showDisplayMenu();
    void showPlotMenu();
    void displaySelected();  // display menu "&Display"
    void plotSelected();     // plot menu "&Display"
    bool saveMenu();         // "&Save Menu": false when cancelled or not saved
    bool printText();        // text box "&Print"
    bool saveText();         // text box "&Save"

    const core::results::ResultsRun& run() const { return run_; }
    bool synthesised() const { return synthesised_; }
    // The display and plot choices currently selected in the menus.
    int displayChoice() const;
    core::plot::ResultsPlot plotChoice() const;

    ReportDialogs dialogs;
    // "&Quit": ends the program (the main window asks first when the design is unsaved).
    std::function<void()> quit;

  signals:
    // "&Return To Main Menu" or the window closed: this window and the plot window are hidden.
    void returnToMain();
    // The save menu wrote the design.
    void designSaved();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void returnToMainMenu();
    void buildUi();
    void buildDisplayMenu(QWidget* parent);
    void buildPlotMenu(QWidget* parent);
    void setMainButtonsEnabled(bool enabled);
    void setTextDisplayVisible(bool visible);
    void closePanels();
    void setUpForDesign();
    QString displayText(int opt) const;

    core::workfiles::WorkFolder folder_;
    Plotform* plot_ = nullptr;
    void showResults(const std::function<core::results::ResultsRun()>& compute);
    // The group delay equalizer: the design handed in (before any equalizer) and how it came.
    void equalize(int order);
    void removeEqualizer();
    core::results::ResultsInput unequalized_;
    // A window of its own, not a child: its buttons share the results window's names.
    std::unique_ptr<Gdeq> gdeq_;

    core::results::ResultsRun run_;
    bool synthesised_ = false;
    bool fromFiles_ = false;

    QPushButton* displayMenuButton_ = nullptr;
    QPushButton* plotMenuButton_ = nullptr;
    QPushButton* saveMenuButton_ = nullptr;
    QPushButton* equalize_ = nullptr;
    QPushButton* asBuiltButton_ = nullptr;
    AsBuilt* asBuilt_ = nullptr;
    QPushButton* returnButton_ = nullptr;
    QPushButton* quitButton_ = nullptr;

    QGroupBox* displayMenu_ = nullptr;
    QGroupBox* plotMenu_ = nullptr;
    // In the order of the display choice 1..6.
    std::array<QRadioButton*, 6> displayOptions_{};
    // In the order of the plot choice `opt1` 1..5.
    std::array<QRadioButton*, 5> plotOptions_{};
    // Switched-capacitor designs: the magnitude plots overlay the simulated circuit.
    QCheckBox* realised_ = nullptr;

    QPlainTextEdit* text_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* saveTextButton_ = nullptr;
    QPushButton* closeText_ = nullptr;
};

}  // namespace quarnel::gui
