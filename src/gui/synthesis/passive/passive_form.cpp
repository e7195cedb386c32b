#include "gui/synthesis/passive/passive_form.h"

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

namespace quarnel::gui {

namespace {

const QString caption = QString::fromLatin1(core::synthesis::passive::passiveCaption);

}  // namespace

Passive::Passive(core::workfiles::WorkFolder folder, core::workfiles::UnitSettings units,
                 QWidget* parent)
    : QWidget(parent, Qt::Window), folder_(std::move(folder)), model_(folder_, std::move(units)) {
    setObjectName("Passive");
    setWindowTitle(caption);
    // The Transform Window tells its own messages ("Error in K value"), in front of itself.
    twindow_ = new Twindow(model_, this);
    buildUi();
    connect(twindow_, &Twindow::rerunDone, this, &Passive::showResult);
}

Passive::~Passive() = default;

void Passive::buildUi() {
    auto* layout = new QHBoxLayout(this);
    report_ = makeReportBox(this, "Text1");
    report_->setReadOnly(true);
    report_->setMinimumSize(560, 480);
    layout->addWidget(report_, 1);

    auto* side = new QVBoxLayout;
    auto* sectionRow = new QHBoxLayout;
    auto* sectionLabel = new QLabel("Section =", this);
    sectionLabel->setObjectName("Label1");
    section_ = new QLineEdit(this);
    section_->setObjectName("Text2");
    section_->setMaximumWidth(60);
    // The scroll bar runs from -40 to -1 so that scrolling up raises the section number.
    scroll_ = new QScrollBar(Qt::Vertical, this);
    scroll_->setObjectName("VScroll1");
    scroll_->setRange(-core::synthesis::passive::maxSections, -1);
    scroll_->setFixedHeight(48);
    sectionRow->addWidget(sectionLabel);
    sectionRow->addWidget(section_);
    sectionRow->addWidget(scroll_);
    sectionRow->addStretch();
    side->addLayout(sectionRow);

    const auto button = [&](const char* text, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setMinimumWidth(190);
        side->addWidget(b);
        return b;
    };
    auto* transforms = button("Show Transforms for Section", "Command4");
    side->addStretch();
    auto* print = button("&Print", "Command1");
    auto* save = button("&Save", "Command3");
    auto* cont = button("&Continue", "Command2");
    layout->addLayout(side);

    connect(section_, &QLineEdit::textChanged, this,
            [this](const QString& text) { model_.typeSection(text.toStdString()); });
    connect(section_, &QLineEdit::editingFinished, this, [this] {
        model_.leaveSectionBox();
        const QSignalBlocker block(scroll_);
        scroll_->setValue(-model_.scrollValue());
    });
    connect(scroll_, &QScrollBar::valueChanged, this, [this](int value) {
        model_.scrollTo(-value);
        showSection();
    });
    connect(transforms, &QPushButton::clicked, this, &Passive::showTransforms);
    connect(print, &QPushButton::clicked, this, [this] { printReport(); });
    connect(save, &QPushButton::clicked, this, [this] { saveReport(); });
    connect(cont, &QPushButton::clicked, this, &Passive::pressContinue);
    showSection();
    resize(800, 560);
}

void Passive::showSection() {
    const QString text = QString::fromStdString(model_.sectionText());
    if (section_->text() != text) section_->setText(text);
    const QSignalBlocker block(scroll_);
    scroll_->setValue(-model_.scrollValue());
}

void Passive::run() {
    setEnabled(true);
    try {
        model_.run();
    } catch (const std::exception& e) {
        dialogs.showMessage(caption, QString::fromStdString(e.what()));
        return;
    }
    const auto& result = model_.result();
    if (result.failure) {
        dialogs.showMessage(caption, QString::fromStdString(*result.failure));
        return;
    }
    if (result.showWindow) {
        show();
        raise();
    }
    showResult();
}

void Passive::showResult() {
    const auto& result = model_.result();
    report_->setPlainText(reportDisplayText(result.report));
    fitReportWidth(report_);
    if (result.message) dialogs.showMessage(caption, QString::fromStdString(*result.message));
}

void Passive::showTransforms() {
    // A number still being typed counts as typed.
    model_.typeSection(section_->text().toStdString());
    twindow_->openForSection();
}

void Passive::pressContinue() {
    hide();
    setEnabled(false);
    model_.pressContinue(twindow_->model());
    twindow_->close();
    emit continued();
}

bool Passive::printReport() {
    return gui::printReport(report_->toPlainText(), dialogs);
}

bool Passive::saveReport() {
    return gui::saveReport(report_->toPlainText(), folder_, dialogs, caption);
}

QString Passive::reportText() const {
    return report_->toPlainText();
}

void Passive::closeEvent(QCloseEvent* event) {
    // Closing hands over to the results window like "&Continue", keeping the transforms.
    event->accept();
    setEnabled(false);
    twindow_->close();
    emit continued();
}

}  // namespace quarnel::gui
