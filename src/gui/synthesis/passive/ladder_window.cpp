/*
 * Builds the frame's controls once and passes every user action on to the LadderWindowModel. The
 * section box and scroll bar feed it the section number, and run() asks it for a result, which
 * showResult() displays. "&Continue" hands the Transform Window's state to the model, and it or
 * closing the window emits continued(). The Twindow works on the same model and signals rerunDone,
 * which refreshes the report here without another run().
 */
#include "gui/synthesis/passive/ladder_window.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <stdexcept>

#include "core/synthesis/passive/butterandtcheb.h"
#include "gui/synthesis/passive/twindow.h"
#include "gui/widgets/button_row.h"

namespace quarnel::gui {

// Members initialise in declaration order (folder_, model_, caption_), so model_ already holds the
// model when caption_ reads caption() from it.
LadderSynthesisWindow::LadderSynthesisWindow(std::unique_ptr<core::app::LadderWindowModel> model,
                                             core::workfiles::WorkFolder folder,
                                             const QString& objectName, QWidget* parent,
                                             const LadderControlNames& names)
    : QWidget(parent, Qt::Window),
      folder_(std::move(folder)),
      model_(std::move(model)),
      caption_(QString::fromStdString(model_->caption())) {
    setObjectName(objectName);
    setWindowTitle(caption_);
    // The Transform Window tells its own messages ("Error in K value"), in front of itself.
    twindow_ = new Twindow(*model_, this);
    buildUi(names);
    // A re-run started from the Transform Window only needs the new report and message shown here,
    // not another model_->run().
    connect(twindow_, &Twindow::rerunDone, this, &LadderSynthesisWindow::showResult);
}

LadderSynthesisWindow::~LadderSynthesisWindow() = default;

void LadderSynthesisWindow::buildUi(const LadderControlNames& names) {
    auto* layout = new QHBoxLayout(this);
    report_ = makeReportBox(this, "Text1");
    report_->setMinimumSize(560, 480);
    layout->addWidget(report_, 1);

    // side_ is kept so a derived window can insert its own buttons through buttonColumn().
    auto* side = side_ = new QVBoxLayout;
    auto* sectionRow = new QHBoxLayout;
    auto* sectionLabel = new QLabel("Section =", this);
    sectionLabel->setObjectName(names.sectionLabel);
    section_ = new QLineEdit(this);
    section_->setObjectName(names.sectionBox);
    section_->setMaximumWidth(60);
    // The scroll bar runs from -40 to -1 so that scrolling up raises the section number.
    scroll_ = new QScrollBar(Qt::Vertical, this);
    scroll_->setObjectName("VScroll1");
    // With maxSections at 40 the range is -40..-1. Scroll value -7 stands for section 7, and every
    // crossing between the two negates the value.
    scroll_->setRange(-core::synthesis::passive::maxSections, -1);
    scroll_->setFixedHeight(48);
    sectionRow->addWidget(sectionLabel);
    sectionRow->addWidget(section_);
    sectionRow->addWidget(scroll_);
    sectionRow->addStretch();
    side->addLayout(sectionRow);

    const auto button = [&](const char* text, const char* name, std::function<void()> onClick) {
        addButton(this, side, text, name, std::move(onClick))->setMinimumWidth(190);
    };
    button("Show Transforms for Section", names.showTransforms, [this] { showTransforms(); });
    side->addStretch();
    button("&Print", names.print, [this] { printReport(); });
    button("&Save", names.save, [this] { saveReport(); });
    button("&Continue", names.continueButton, [this] { pressContinue(); });
    layout->addLayout(side);

    // Every keystroke goes to the model. On leaving the box the model settles the number, and the
    // scroll bar follows with its signals blocked, so valueChanged does not call scrollTo() back
    // with the same section.
    connect(section_, &QLineEdit::textChanged, this,
            [this](const QString& text) { model_->typeSection(text.toStdString()); });
    connect(section_, &QLineEdit::editingFinished, this, [this] {
        model_->leaveSectionBox();
        const QSignalBlocker block(scroll_);
        scroll_->setValue(-model_->scrollValue());
    });
    connect(scroll_, &QScrollBar::valueChanged, this, [this](int value) {
        // For example, value -3 selects section 3; showSection() then rewrites the box from the
        // model's own text for that section.
        model_->scrollTo(-value);
        showSection();
    });
    showSection();
    resize(800, 560);
}

void LadderSynthesisWindow::showSection() {
    const QString text = QString::fromStdString(model_->sectionText());
    // The text is only set when it differs, so an unchanged box keeps its cursor and does not send
    // textChanged back into typeSection().
    if (section_->text() != text) section_->setText(text);
    const QSignalBlocker block(scroll_);
    // The scroll bar's signals are blocked so that setting its position does not re-enter
    // scrollTo() and showSection().
    scroll_->setValue(-model_->scrollValue());
}

void LadderSynthesisWindow::run() {
    // This undoes the disabling done by pressContinue() and closeEvent(), so a window run again
    // can be used.
    setEnabled(true);
    try {
        model_->run();
    } catch (const std::exception& e) {
        dialogs.showMessage(caption_, QString::fromStdString(e.what()));
        return;
    }
    const auto& result = model_->result();
    if (result.failure) {
        dialogs.showMessage(caption_, QString::fromStdString(*result.failure));
        return;
    }
    // When showWindow is false the window stays as it is, but the report is still filled in below.
    if (result.showWindow) {
        show();
        raise();
    }
    showResult();
}

void LadderSynthesisWindow::showResult() {
    const auto& result = model_->result();
    report_->setPlainText(reportDisplayText(result.report));
    fitReportWidth(report_);
    if (result.message) dialogs.showMessage(caption_, QString::fromStdString(*result.message));
}

void LadderSynthesisWindow::showTransforms() {
    // A number still being typed counts as typed.
    model_->typeSection(section_->text().toStdString());
    twindow_->openForSection();
}

void LadderSynthesisWindow::pressContinue() {
    // The window is hidden and disabled before the model takes the Transform Window's state. The
    // Transform Window is closed only after that, and continued() is emitted last.
    hide();
    setEnabled(false);
    model_->pressContinue(twindow_->model());
    twindow_->close();
    emit continued();
}

bool LadderSynthesisWindow::printReport() {
    return gui::printReport(report_->toPlainText(), dialogs);
}

bool LadderSynthesisWindow::saveReport() {
    return gui::saveReport(report_->toPlainText(), folder_, dialogs, caption_);
}

QString LadderSynthesisWindow::reportText() const {
    return report_->toPlainText();
}

void LadderSynthesisWindow::closeEvent(QCloseEvent* event) {
    // Closing hands over to the results window like "&Continue", keeping the transforms.
    event->accept();
    setEnabled(false);
    twindow_->close();
    emit continued();
}

}  // namespace quarnel::gui
