// A plain text editor over one large field, for the program's ASCII files.
#pragma once

#include <QWidget>
#include <functional>

#include "core/workfiles/work_folder.h"

class QPlainTextEdit;

namespace quarnel::gui {

class Editwin : public QWidget {
    Q_OBJECT
  public:
    Editwin(core::workfiles::WorkFolder folder, QWidget* parent = nullptr);

    bool openFile(const QString& path);  // each line preceded by a line break
    bool saveFile(const QString& path);  // the text followed by one line break; names the file
    QString text() const;

    // A single-button message box; replaceable for tests.
    std::function<void(const QString& text)> showMessage;

  private:
    core::workfiles::WorkFolder folder_;
    QPlainTextEdit* edit_ = nullptr;
};

}  // namespace quarnel::gui
