// "Standard Values" (`Stdform1`): rewrites a simulator circuit file with every resistor,
// capacitor or inductor value replaced by its nearest standard value in the chosen series,
// and saves the copy under a new name.
#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <optional>

#include "core/synthesis/standard_values.h"
#include "core/workfiles/work_folder.h"
#include "gui/synthesis/window_picture.h"

class QPlainTextEdit;
class QRadioButton;

namespace quarnel::gui {

class Stdform1 : public QWidget {
    Q_OBJECT
  public:
    explicit Stdform1(core::workfiles::WorkFolder folder, QWidget* parent = nullptr);

    // The series chosen by the option buttons.
    core::synthesis::StdValuesChoice choice() const;

    // "Open File": the open dialog, the rewrite, then the input box offering the new name
    // and the save. A cancelled dialog or input box stops there.
    void openFile();
    // Rewrites the file with the current choice and shows the result. Returns the name
    // proposed for the copy, or nothing when the file could not be read as a circuit file
    // ("Error In Input File" is shown, with the lines rewritten up to the fault).
    std::optional<QString> rewriteFile(const QString& path);
    // Writes the last rewrite, followed by one more line break, to `name` (relative names
    // lie in the working folder). False (with a message) when it cannot be written.
    bool saveAs(const QString& name);

    QString text() const;

    WindowDialogs dialogs{this};

  signals:
    // "Return To &Main Menu" or the window closed: the window has hidden itself.
    void returnToMain();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void showSeries(std::optional<core::synthesis::Series> series);

    core::workfiles::WorkFolder folder_;
    QPlainTextEdit* text_ = nullptr;
    // Resistors: "No Change", "1%", "5%", "10%"; capacitors and inductors: "No Change",
    // "Standard Values".
    std::array<QRadioButton*, 4> resistors_{};
    std::array<QRadioButton*, 2> capacitors_{};
    std::array<QRadioButton*, 2> inductors_{};
    std::optional<std::string> rewritten_;  // the last rewrite read without error
};

}  // namespace quarnel::gui
