// "Frequency Response": the table that the synthesis windows' "&Table" fills, with printing.
#pragma once

#include <QWidget>

#include "gui/synthesis/window_picture.h"

class QPlainTextEdit;

namespace quarnel::gui {

class Act1tab : public QWidget {
    Q_OBJECT
  public:
    explicit Act1tab(QWidget* parent = nullptr);

    // Shows the window with the table.
    void showTable(const QString& table);
    QString text() const;

    // "&Print": the printer dialog, then the whole table in "Courier New". False when
    // cancelled.
    bool print();

    WindowDialogs dialogs{this};

  signals:
    // "&Return" or the window closed: the text is cleared and the window hidden.
    void returned();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void leave();  // "&Return" without the hiding

    QPlainTextEdit* text_ = nullptr;
};

}  // namespace quarnel::gui
