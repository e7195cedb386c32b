// " Network Transfer Function" (`Phasea`): one network's transfer-function text.
#pragma once

#include <QWidget>

#include "gui/widgets/report_box.h"

class QPlainTextEdit;

namespace quarnel::gui {

// A separate window, created with Qt::Window, holding the text given to setText.
class Phasea : public QWidget {
    Q_OBJECT
  public:
    explicit Phasea(QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const;
    // Used to print and to show messages.
    ReportDialogs dialogs;

  signals:
    // Emitted by Return and by closing.
    void returned();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QPlainTextEdit* text_ = nullptr;
};

}  // namespace quarnel::gui
