// "Bode" (`Bode`) with its output options (`Boderesu`), table (`Bodetabl`) and cascade note
// (`Bodecas`): the fields are read into a core::analysis request, evaluated by the core and
// shown as the table or one of four graphs in the plot window.
#pragma once

#include <QWidget>
#include <array>
#include <optional>

#include "core/analysis/bode.h"
#include "core/analysis/bode_plots.h"
#include "core/workfiles/work_folder.h"
#include "gui/synthesis/window_picture.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace quarnel::gui {

class CoefficientPanel;
class Plotform;

class Bode : public QWidget {
    Q_OBJECT
  public:
    Bode(core::workfiles::WorkFolder folder, Plotform* plotform, QWidget* parent = nullptr);

    // "&Calculate": true when the analysis ran (the output options are then shown).
    bool calculate();
    // "&Open" of a chosen file; false (with a message) when refused or unreadable.
    bool openFile(const QString& path);
    // "&Save" under a name (without "/": in "files"); false when nothing was written.
    bool saveAs(const QString& name);
    // "C&ascade": arms the cascade with the current analysis.
    void armCascade();
    // "C&lear".
    void clearAll();
    // Draws graph `cho` of the last analysis in the plot window and shows it.
    void plot(core::analysis::BodeGraph cho);

    const core::analysis::BodeResponse& response() const { return response_; }
    QString tableText() const;  // `p`
    bool cascadeArmed() const { return cascadeArmed_; }

    WindowDialogs dialogs{this};

  signals:
    void returnToMain();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void typed();  // an order or coefficient was typed: the file's data no longer apply
    void showKind();
    void disarmCascade();
    core::analysis::BodeFunction currentFunction() const;

    core::workfiles::WorkFolder folder_;
    Plotform* plotform_ = nullptr;
    CoefficientPanel* numerator_ = nullptr;
    CoefficientPanel* denominator_ = nullptr;
    std::array<QRadioButton*, 4> options_{};  // Analog, Digital, Hertz, Radians
    QLineEdit* low_ = nullptr;
    QLineEdit* high_ = nullptr;
    QLineEdit* step_ = nullptr;
    QLineEdit* fs_ = nullptr;
    QLabel* fsLabel_ = nullptr;
    QLabel* cascadeLabel_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* results_ = nullptr;
    QPushButton* cascade_ = nullptr;
    QWidget* boderesu_ = nullptr;
    QWidget* bodetabl_ = nullptr;
    QPlainTextEdit* table_ = nullptr;
    QWidget* bodecas_ = nullptr;
    std::array<QRadioButton*, 5> outputChoices_{};

    // What a file supplied beyond the typed coefficients (gain, correction, poles and zeros).
    std::optional<core::analysis::BodeFunction> fileFunction_;
    core::analysis::BodeResponse response_;
    core::analysis::BodeResponse previous_;
    bool cascadeArmed_ = false;
    core::analysis::TransferKind lastKind_ = core::analysis::TransferKind::Analog;
    core::analysis::BodeGraph cho_ = core::analysis::BodeGraph::LogMagnitude;
};

}  // namespace quarnel::gui
