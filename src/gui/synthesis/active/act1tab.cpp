#include "gui/synthesis/active/act1tab.h"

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
    text_ = new QPlainTextEdit(this);
    text_->setObjectName("Text1");
    text_->setReadOnly(true);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text_->setFont(fixedPitchFont(8.25));
    layout->addWidget(text_);
    auto* buttons = new QHBoxLayout;
    auto* print = new QPushButton("&Print", this);
    print->setObjectName("Print");
    auto* back = new QPushButton("&Return", this);
    back->setObjectName("Return");
    buttons->addStretch();
    buttons->addWidget(print);
    buttons->addWidget(back);
    layout->addLayout(buttons);
    connect(print, &QPushButton::clicked, this, [this] { this->print(); });
    connect(back, &QPushButton::clicked, this, [this] {
        leave();
        hide();
    });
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
    QTextDocument document(text_->toPlainText());
    QFont font = fixedPitchFont(10);
    font.setBold(false);
    document.setDefaultFont(font);
    document.print(&printer);
    return true;
}

}  // namespace quarnel::gui
