// The unit configuration window: how the passive synthesis prints inductances and
// capacitances.
#pragma once

#include <QWidget>
#include <array>

#include "core/workfiles/settings_files.h"
#include "core/workfiles/work_folder.h"

class QRadioButton;

namespace quarnel::gui {

class Configuration : public QWidget {
    Q_OBJECT
  public:
    Configuration(core::workfiles::WorkFolder folder, QWidget* parent = nullptr);

    void load();  // reads "config" into the choices; a missing file leaves them
    core::workfiles::UnitSettings units() const;
    core::workfiles::UnitConfig choices() const;

  signals:
    void returned();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void onReturn();
    void storeChoices();  // writes "config"; a failure is told in a message box

    core::workfiles::WorkFolder folder_;
    std::array<QRadioButton*, 7> buttons_{};
};

}  // namespace quarnel::gui
