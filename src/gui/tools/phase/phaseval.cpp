/*
 * Shows the phase splitter's table of values with Print and Close buttons; setTable also fits the
 * report's width to the new text. Close and the title bar both emit closed, on which Phasevb
 * enables and shows itself again.
 */
#include "gui/tools/phase/phaseval.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarnel::gui {

Phaseval::Phaseval(QWidget* parent) : QWidget(parent, Qt::Window), dialogs(this) {
    setObjectName("Phaseval");
    setWindowTitle("Table Of Values");
    auto* layout = new QVBoxLayout(this);
    text_ = makeReportBox(this, "Text1");
    layout->addWidget(text_);
    auto* buttons = new QHBoxLayout;
    auto* print = new QPushButton("Print", this);
    print->setObjectName("Command1");
    auto* close = new QPushButton("&Close", this);
    close->setObjectName("Command2");
    buttons->addWidget(print);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // Unlike Phasea's Print, a failed print shows no message here.
    connect(print, &QPushButton::clicked, this, [this] { printReport(text_->toPlainText(), dialogs); });
    connect(close, &QPushButton::clicked, this, [this] {
        hide();
        emit closed();
    });
    resize(720, 360);
}

void Phaseval::setTable(const QString& text) {
    text_->setPlainText(text);
    // Fitted after the text is set, since the width depends on it.
    fitReportWidth(text_);
}

QString Phaseval::table() const {
    return text_->toPlainText();
}

void Phaseval::closeEvent(QCloseEvent* event) {
    event->accept();
    // Closing by the title bar emits closed just as Close does.
    emit closed();
}

}  // namespace quarnel::gui
