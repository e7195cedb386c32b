/*
 * A top-level window that shows the standard-resistor report as selectable plain text in a label,
 * with Print, Save and Return buttons. showReport replaces the text and raises the window. Return
 * hides it and emits returned(), and a close emits returned() as well. Save and Print pass the
 * window and its three buttons to the shared window-picture helpers and return their result;
 * saving also passes the folder given at construction.
 */
#include "gui/synthesis/active/act_res.h"
#include "gui/widgets/button_row.h"
#include "gui/widgets/report_box.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarnel::gui {

Act_res::Act_res(core::workfiles::WorkFolder folder, QWidget* parent)
    : QWidget(parent, Qt::Window), folder_(std::move(folder)) {
    setObjectName("Act_res");
    setWindowTitle("Standard Resistor");
    whiteBackground(this);
    auto* layout = new QVBoxLayout(this);
    report_ = new QLabel(this);
    report_->setObjectName("Report");
    report_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    report_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Plain-text format keeps the report's characters from being interpreted as rich-text markup.
    report_->setTextFormat(Qt::PlainText);
    report_->setFont(boldReportFont(9.75));
    report_->setMinimumSize(560, 220);
    layout->addWidget(report_, 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    print_ = addButton(this, row, "&Print", "Print", [this] { printPicture(); });
    save_ = addButton(this, row, "&Save", "Save", [this] { savePicture(); });
    return_ = addButton(this, row, "&Return", "Return", [this] {
        hide();
        emit returned();
    });
    layout->addLayout(row);
}

void Act_res::closeEvent(QCloseEvent* event) {
    // Closing is "&Return": the synthesis window gets its buttons back.
    event->accept();
    emit returned();
}

void Act_res::showReport(const QString& report) {
    report_->clear();
    report_->setText(report);
    show();
    raise();
}

QString Act_res::text() const {
    return report_->text();
}

// The same three buttons, in row order, go to both picture helpers.
QList<QWidget*> Act_res::buttons() const {
    return {print_, save_, return_};
}

bool Act_res::savePicture() {
    return saveWindowPicture(this, buttons(), folder_, dialogs);
}

bool Act_res::printPicture() {
    return printWindowPicture(this, buttons(), dialogs);
}

}  // namespace quarnel::gui
