// "Standard Resistor": the report that the synthesis windows' "&Std-Res" fills (each resistor
// of the stage with its nearest 10 %, 5 % and 1 % values), with saving and printing of its
// picture.
#pragma once

#include <QWidget>

#include "core/workfiles/work_folder.h"
#include "gui/synthesis/window_picture.h"

class QLabel;
class QPushButton;

namespace quarnel::gui {

class Act_res : public QWidget {
    Q_OBJECT
  public:
    explicit Act_res(core::workfiles::WorkFolder folder, QWidget* parent = nullptr);

    // Shows the window with the report.
    void showReport(const QString& report);
    QString text() const;

    // "&Save" and "&Print" of the window picture (buttons hidden); false when cancelled.
    bool savePicture();
    bool printPicture();

    WindowDialogs dialogs{this};

  signals:
    // "&Return" or the window closed: the window was hidden.
    void returned();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QList<QWidget*> buttons() const;

    core::workfiles::WorkFolder folder_;
    QLabel* report_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* return_ = nullptr;
};

}  // namespace quarnel::gui
