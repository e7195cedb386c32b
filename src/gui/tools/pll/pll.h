// "Simple PLL" (`PLL`) and its plot menu (`Pll2`, "Plot Menu") with the equation window (`eq`):
// the fields are read into core::tools::pll::PllFields, one core call decides every text shown,
// and the responses are drawn through the shared plot window.
#pragma once

#include <QWidget>
#include <array>
#include <map>

#include "core/tools/pll/pll_window.h"
#include "core/workfiles/work_folder.h"
#include "gui/synthesis/window_picture.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace quarnel::gui {

class Plotform;
class Pll2;

class Pll : public QWidget {
    Q_OBJECT
  public:
    Pll(core::workfiles::WorkFolder folder, Plotform* plotform, QWidget* parent = nullptr);

    // Reads "pll.par" (a missing file keeps the fields as they are) and applies the filter.
    void load();
    // The fields as typed.
    core::tools::pll::PllFields fields() const;
    void setFields(const core::tools::pll::PllFields& fields);
    // The loop-parameter computation and the analysis (the boxes they fill).
    void computeLoopParameters();
    void analyze();
    // Leaving the natural-frequency, damping or bandwidth field.
    void synthesize(core::tools::pll::SynthesisField field);
    // "&Save"/"&Open" of a *.pll file at a chosen path.
    bool saveTo(const QString& path);
    bool openFile(const QString& path);
    // "&Return": writes "pll.par", hides this window and asks for the main window.
    void returnToMainWindow();
    // "&Plot".
    void openPlotMenu();

    QLineEdit* field(const QString& objectName) const;
    Pll2* plotMenu() const { return pll2_; }

    WindowDialogs dialogs{this};

  signals:
    void returnToMain();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void selectFilter(core::tools::pll::LoopFilter filter);

    core::workfiles::WorkFolder folder_;
    std::map<QString, QLineEdit*> fields_;
    std::map<QString, QLabel*> labels_;
    std::array<QRadioButton*, core::tools::pll::loopFilterCount> filters_{};
    QPlainTextEdit* schematic_ = nullptr;
    QPushButton* plotButton_ = nullptr;
    QPushButton* printButton_ = nullptr;
    Pll2* pll2_ = nullptr;
    bool filling_ = false;
};

class Pll2 : public QWidget {
    Q_OBJECT
  public:
    Pll2(Pll* pll, Plotform* plotform);

    // The first load's settings, then the settling estimate.
    void firstLoad();
    // The settling estimate: the time window, settling time and overshoot boxes.
    void settlingEstimate();
    // "&Continue".
    void continueClicked();
    void selectOption(int code);

    QLineEdit* text(int n) const { return texts_.at(n); }
    QCheckBox* showEquations() const { return showEquations_; }
    QWidget* equationWindow() const { return eq_; }
    QString equationText() const;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    int selectedOption() const;

    Pll* pll_ = nullptr;
    Plotform* plotform_ = nullptr;
    std::map<int, QLineEdit*> texts_;  // Text1..Text6
    std::map<int, QRadioButton*> options_;
    QCheckBox* showEquations_ = nullptr;
    QWidget* eq_ = nullptr;
    QPlainTextEdit* eqText_ = nullptr;
    bool loaded_ = false;
};

}  // namespace quarnel::gui
