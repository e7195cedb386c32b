/*
 * Shows one network's transfer-function text with Print and Return buttons; Phasevb fills it
 * through setText and waits for returned to enable itself again.
 */
#include "gui/tools/phase/phasea.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarnel::gui {

Phasea::Phasea(QWidget* parent) : QWidget(parent, Qt::Window), dialogs(this) {
    setObjectName("Phasea");
    setWindowTitle(" Network Transfer Function");
    auto* layout = new QVBoxLayout(this);
    text_ = makeReportBox(this, "Text1");
    layout->addWidget(text_);
    auto* buttons = new QHBoxLayout;
    auto* print = new QPushButton("&Print", this);
    print->setObjectName("Command1");
    auto* back = new QPushButton("&Return", this);
    back->setObjectName("Command2");
    buttons->addWidget(print);
    buttons->addWidget(back);
    layout->addLayout(buttons);
    connect(print, &QPushButton::clicked, this, [this] {
        // A false result from printReport is reported as the printer being off.
        if (!printReport(text_->toPlainText(), dialogs))
            dialogs.showMessage(windowTitle(), "Printer Is Off");
    });
    connect(back, &QPushButton::clicked, this, [this] {
        hide();
        // Phasevb re-enables itself on this signal, so every way out of the window must emit it.
        emit returned();
    });
    resize(520, 480);
}

void Phasea::setText(const QString& text) {
    text_->setPlainText(text);
}

QString Phasea::text() const {
    return text_->toPlainText();
}

void Phasea::closeEvent(QCloseEvent* event) {
    // Closing by the title bar emits returned just as Return does.
    event->accept();
    emit returned();
}

}  // namespace quarnel::gui
