/*
 * A window with one fixed-pitch text field and Open, Save and Return buttons, for editing text
 * files. Both file dialogs start in the work folder's files directory. openFile() replaces the
 * field with the file's lines, and saveFile() writes the field back out. Both report problems
 * through showMessage, which tests can replace. Return only hides the window.
 */
#include "gui/app/editwin.h"

#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/widgets/report_box.h"

namespace quarnel::gui {

Editwin::Editwin(core::workfiles::WorkFolder folder, QWidget* parent)
    : QWidget(parent, Qt::Window), folder_(std::move(folder)) {
    setObjectName("Editwin");
    setWindowTitle("Edit Window");
    resize(640, 480);
    // The default message box takes this window's title as its caption.
    showMessage = [this](const QString& text) {
        QMessageBox::information(this, windowTitle(), text);
    };
    auto* layout = new QVBoxLayout(this);
    // A hint shown until a file is opened.
    edit_ = new QPlainTextEdit("Edit selected file in this window.", this);
    edit_->setObjectName("editText");
    edit_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(edit_);
    auto* buttons = new QHBoxLayout;
    auto* open = new QPushButton("Open File to Edit", this);
    auto* save = new QPushButton("Save File", this);
    auto* back = new QPushButton("Return", this);
    open->setObjectName("OpenFile");
    save->setObjectName("SaveFile");
    back->setObjectName("Return");
    buttons->addWidget(open);
    buttons->addWidget(save);
    buttons->addWidget(back);
    layout->addLayout(buttons);
    // Computed once at construction and captured by value, so both dialogs always start in the
    // same directory.
    const auto start = QString::fromStdString(folder_.filesDir().string());
    connect(open, &QPushButton::clicked, this, [this, start] {
        const auto path =
            QFileDialog::getOpenFileName(this, "Open File to Edit", start, "ASCII Files (*.*)");
        // An empty path means the dialog was cancelled; nothing is opened.
        if (!path.isEmpty()) openFile(path);
    });
    connect(save, &QPushButton::clicked, this, [this, start] {
        const auto path =
            QFileDialog::getSaveFileName(this, "Save File", start, "ASCII files (*.*)");
        if (!path.isEmpty()) saveFile(path);
    });
    // Hides without asking about unsaved edits; the text stays in the field for the next showing.
    connect(back, &QPushButton::clicked, this, &QWidget::hide);
}

bool Editwin::openFile(const QString& path) {
    const auto lines = core::workfiles::readLinesAt(path.toStdString());
    if (!lines) {
        showMessage("Cannot read " + path);
        return false;
    }
    QString text;
    // Lines "a" and "b" give "\na\nb", so the field starts with an empty line.
    for (const auto& line : *lines)
        text += "\n" + QString::fromStdString(line);
    edit_->setPlainText(text);
    return true;
}

bool Editwin::saveFile(const QString& path) {
    try {
        // Writes the field's text plus one newline; a failed write throws and is caught below.
        core::workfiles::writeTextAt(path.toStdString(), edit_->toPlainText().toStdString() + "\n");
    } catch (const std::exception& e) {
        showMessage(QString::fromStdString(e.what()));
        return false;
    }
    // A successful save is confirmed with the message savedMessage() builds for this single path.
    showMessage(savedMessage({path}));
    return true;
}

QString Editwin::text() const {
    return edit_->toPlainText();
}

}  // namespace quarnel::gui
