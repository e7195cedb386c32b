// "Table Of Values" (`Phaseval`): the phase splitter's pole frequencies and resistors.
#pragma once

#include <QWidget>

#include "gui/widgets/report_box.h"

class QPlainTextEdit;

namespace quarnel::gui {

class Phaseval : public QWidget {
    Q_OBJECT
  public:
    explicit Phaseval(QWidget* parent = nullptr);
    void setTable(const QString& text);
    QString table() const;
    ReportDialogs dialogs;

  signals:
    void closed();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QPlainTextEdit* text_ = nullptr;
};

}  // namespace quarnel::gui
