// The "Image Parameter" window `Imagep1`: constant-k and m-derived LC filters. It reads its
// boxes into an ImageSpec, makes one core call (runImageFilter) and shows the schematic or the
// messages that come back; "&Save" writes the circuit file of the design in hand.
#pragma once

#include <QWidget>
#include <array>

#include "core/synthesis/image/image_parameter.h"
#include "core/workfiles/settings_files.h"
#include "core/workfiles/work_folder.h"
#include "gui/widgets/report_box.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace quarnel::gui {

class Imagep1 : public QWidget {
    Q_OBJECT
  public:
    Imagep1(core::workfiles::WorkFolder folder, QWidget* parent = nullptr);

    // The boxes as the design reads them.
    core::synthesis::image::ImageSpec spec() const;
    // "&Calculate": messages in boxes (focus on the field the last names), else the schematic.
    void calculate();
    // "&Save" after its dialog: the circuit file at `path`; false when nothing was written.
    bool saveCircuit(const QString& path);
    void clear();  // "C&lear"

    const core::synthesis::image::ImageDesign& design() const { return design_; }
    ReportDialogs dialogs;

  signals:
    void returnToMain();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void showInputs();
    void applyNotchBoxRule();
    void bandChanged();
    QLineEdit* field(const core::synthesis::image::ImageMessage& message) const;

    core::workfiles::WorkFolder folder_;
    core::synthesis::image::ImageDesign design_;
    core::synthesis::image::ImageSpec designedSpec_;
    std::array<QRadioButton*, 4> bands_{};
    QRadioButton* shunt_ = nullptr;
    QRadioButton* series_ = nullptr;
    std::array<QLineEdit*, 5> boxes_{};  // Text1..Text5
    std::array<QLineEdit*, 5> notches_{};
    std::array<QLabel*, 5> notchLabels_{};
    QLabel* cutoffLabel_ = nullptr;
    QLabel* lowLabel_ = nullptr;
    QLabel* highLabel_ = nullptr;
    QLabel* status_ = nullptr;
    QPlainTextEdit* report_ = nullptr;
    QWidget* inputs_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* save_ = nullptr;
};

}  // namespace quarnel::gui
