// The passive ladder window frame ("Passive" and the elliptic ladder windows): a doubly
// terminated LC ladder as a text schematic with its element values. The section box and its
// scroll bar choose the section that "Show Transforms for Section" opens in the Transform
// Window; "&Continue" accepts the design for the results window. The ladder, DEFAULT.NET and
// the transform state are the core LadderWindowModel's; this window only shows what it returns.
#pragma once

#include <QWidget>

#include <memory>

#include "core/app/ladder_window_model.h"
#include "core/workfiles/work_folder.h"
#include "gui/widgets/report_box.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QVBoxLayout;

namespace quarnel::gui {

class Twindow;

// The objectNames of the frame's controls; the permutation window numbers its own.
struct LadderControlNames {
    const char* sectionLabel = "Label1";
    const char* sectionBox = "Text2";
    const char* showTransforms = "Command4";
    const char* print = "Command1";
    const char* save = "Command3";
    const char* continueButton = "Command2";
};

class LadderSynthesisWindow : public QWidget {
    Q_OBJECT
  public:
    // The window over `model`, named `objectName`, captioned with the model's caption().
    LadderSynthesisWindow(std::unique_ptr<core::app::LadderWindowModel> model,
                          core::workfiles::WorkFolder folder, const QString& objectName,
                          QWidget* parent = nullptr, const LadderControlNames& names = {});
    ~LadderSynthesisWindow() override;

    // The ladder computed again from the model's design (DEFAULT.NET rewritten) and shown; the
    // window itself is shown for a passive design. A file that cannot be used is told in a
    // message.
    void run();

    // "Show Transforms for Section": the Transform Window for the section in the section box
    // (nothing opens for a number outside 1..40).
    void showTransforms();
    // "&Continue": the design is accepted (transform state cleared, the Transform Window
    // reset), the window hides and continued() follows.
    void pressContinue();
    // "&Print" and "&Save" of the report. False when cancelled.
    bool printReport();
    bool saveReport();

    QString reportText() const;
    const core::app::LadderWindowModel& ladderModel() const { return *model_; }
    Twindow* transformWindow() const { return twindow_; }

    ReportDialogs dialogs{this};

  signals:
    // "&Continue" or closing the window: the results window takes over.
    void continued();

  protected:
    // The column of buttons beside the report, for a window that adds its own.
    QVBoxLayout* buttonColumn() const { return side_; }
    // Shows the result of the last run: the report and its message.
    void showResult();

    void closeEvent(QCloseEvent* event) override;

  private:
    void buildUi(const LadderControlNames& names);
    void showSection();

    core::workfiles::WorkFolder folder_;
    std::unique_ptr<core::app::LadderWindowModel> model_;
    QString caption_;
    Twindow* twindow_ = nullptr;

    QPlainTextEdit* report_ = nullptr;
    QLineEdit* section_ = nullptr;
    QScrollBar* scroll_ = nullptr;
    QVBoxLayout* side_ = nullptr;
};

}  // namespace quarnel::gui
