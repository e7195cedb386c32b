// "Inverse Laplace Transform" (`Levyvb1`) with its output window (`INVLRESU`): the typed or
// loaded function is handed to core::analysis::inverseLaplace and the report shown; the time
// response goes to the plot window.
#pragma once

#include <QWidget>
#include <array>
#include <optional>

#include "core/analysis/inverse_laplace.h"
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

class Levyvb1 : public QWidget {
    Q_OBJECT
  public:
    Levyvb1(core::workfiles::WorkFolder folder, Plotform* plotform, QWidget* parent = nullptr);

    // "&Calculate": true when the report is shown.
    bool calculate();
    // "Open" of a chosen file; false (with a message) when refused.
    bool openFile(const QString& path);
    // "Save" to a chosen path (coefficient form).
    bool saveTo(const QString& path);
    // "Plot Time Domain Function".
    void plot1();

    const core::analysis::InverseLaplaceResult& result() const { return result_; }
    QString reportText() const;

    WindowDialogs dialogs{this};

  signals:
    void returnToMain();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void typed();
    void showMode();
    core::analysis::LaplaceMode mode() const;

    core::workfiles::WorkFolder folder_;
    Plotform* plotform_ = nullptr;
    CoefficientPanel* numerator_ = nullptr;
    CoefficientPanel* denominator_ = nullptr;
    std::array<QRadioButton*, 4> options_{};  // expansion, transform, impulse, step
    QWidget* responseOptions_ = nullptr;
    QLineEdit* time_ = nullptr;
    QLabel* timeLabel_ = nullptr;
    QPushButton* resultMenu_ = nullptr;
    QWidget* invlresu_ = nullptr;
    QPlainTextEdit* report_ = nullptr;
    QPushButton* plotButton_ = nullptr;
    // What a pole-zero file supplied: Ωn and the poles.
    std::optional<core::analysis::LaplaceInput> fileData_;
    core::analysis::InverseLaplaceResult result_;
};

}  // namespace quarnel::gui
