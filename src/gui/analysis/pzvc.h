// The window "Pole-Zero Analysis": the analysis of the FIR filter an FIR design window has
// just handed over in "TFILE" (quantised taps, responses, reports, "dspfilter.asm"), with a
// display menu for the texts and files, a plot menu for six graphs in the plot window, a new
// word length by "Q&uantization", the way back to the main window, and quitting.
//
// One window serves both FIR design windows and lives for the whole run. A word length typed
// for "Q&uantization" applies to the design in the window; a new design from a design window
// starts at the full 32 bits again (analyseNewDesign()). The word length in force is shown
// under the heading.
#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <optional>

#include "core/analysis/fir_analysis.h"
#include "core/fir/fir_handoff.h"
#include "core/workfiles/work_folder.h"
#include "gui/widgets/report_box.h"

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace quarnel::gui {

class Plotform;

class Pzvc : public QWidget {
    Q_OBJECT
  public:
    // `plot` is the shared plot window (not owned).
    Pzvc(core::workfiles::WorkFolder folder, Plotform* plot, QWidget* parent = nullptr);

    // The name this window gives the plot window as its requester.
    static constexpr const char* wherefrom = "Pzvc";

    // The whole analysis of "TFILE" at the word length of the text typed last: shows the
    // window, rebuilds every result and writes "dspfilter.asm". A hand-off that cannot be
    // analysed, or a file that cannot be written, is told in a message box.
    void response();
    // A design window hands over a new filter: the typed word length is forgotten and the
    // filter is analysed at the full 32 bits.
    void analyseNewDesign(const core::fir::FirHandoff& filter);
    // The same for the filter of the folder's hand-off "TFILE" (a filter reopened).
    void analyseNewDesign();
    // Draws the graph chosen in the plot menu into the plot window and shows it.
    void plot1();
    // "Q&uantization": asks for a word length; out of range shows a message, a valid one
    // analyses again, an empty answer does nothing.
    void quantization();

    // The display menu's "&Display": fills `Text1` with the chosen text and shows it.
    void displayText();
    // "&Print" and "&Save" of `Text1`; false when cancelled or not done.
    bool printText();
    bool saveText();

    const core::analysis::FirAnalysis& analysis() const { return analysis_; }
    // The text last typed for "Q&uantization" (decides the word length of later analyses).
    const QString& quantizationText() const { return quantizationText_; }
    core::analysis::FirGraphChoice graphChoice() const;

    ReportDialogs dialogs;
    // "&Quit": ends the program; replaceable for tests.
    std::function<void()> quit;

  signals:
    // "&Return To Main Menu" or the window closed: this window is hidden, the main window
    // comes back.
    void returnToMain();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildUi();
    void setMainButtonsEnabled(bool enabled);
    void showDisplayMenu();
    void showPlotMenu();
    void closeTextDisplay();
    void setTextDisplayVisible(bool visible);

    core::workfiles::WorkFolder folder_;
    Plotform* plot_ = nullptr;
    std::optional<core::fir::FirHandoff> filter_;  // handed on; none: the folder's "TFILE"
    core::analysis::FirAnalysis analysis_;
    QString quantizationText_;
    QLabel* wordLength_ = nullptr;

    // Command1, Command3, Command4, Command5, Command6, Command11.
    std::array<QPushButton*, 6> mainButtons_{};
    QPushButton* saveMenu_ = nullptr;  // Command4: never enabled
    QGroupBox* displayMenu_ = nullptr;
    QGroupBox* plotMenu_ = nullptr;
    std::array<QRadioButton*, 5> displayOptions_{};
    std::array<QRadioButton*, 6> graphOptions_{};
    QPlainTextEdit* text_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* closeText_ = nullptr;
};

}  // namespace quarnel::gui
