/*
 * A top-level window that shows a text table handed to showTable and can print it. The Return
 * button and closing the window both go through leave(), which clears the text and emits
 * returned() so the owner can restore its own controls. Return then hides the window itself, while
 * a close hides it through the accepted event.
 */
#include "gui/synthesis/active/act1tab.h"
#include "gui/widgets/button_row.h"
#include "gui/widgets/report_box.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

namespace quarnel::gui {

Act1tab::Act1tab(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("Act1tab");
    setWindowTitle("Frequency Response");
    resize(460, 520);
    auto* layout = new QVBoxLayout(this);
    text_ = makeReportBox(this, "Text1", {.font = boldReportFont(8.25)});
    layout->addWidget(text_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    addButton(this, buttons, "&Print", "Print", [this] { print(); });
    addButton(this, buttons, "&Return", "Return", [this] {
        leave();
        hide();
    });
    layout->addLayout(buttons);
}

void Act1tab::leave() {
    text_->clear();
    emit returned();
}

void Act1tab::closeEvent(QCloseEvent* event) {
    // Closing is "&Return": the synthesis window gets its buttons back.
    event->accept();
    leave();
}

void Act1tab::showTable(const QString& table) {
    text_->setPlainText(table);
    show();
    raise();
}

QString Act1tab::text() const {
    return text_->toPlainText();
}

bool Act1tab::print() {
    QPrinter printer;
    if (!dialogs.askPrinter(printer)) return false;
    // Only the plain text is printed. It uses the report font at 10 points with bold cleared, not
    // the 8.25-point bold font of the on-screen box.
    QTextDocument document(text_->toPlainText());
    QFont font = boldReportFont(10);
    font.setBold(false);
    document.setDefaultFont(font);
    document.print(&printer);
    return true;
}

}  // namespace quarnel::gui
