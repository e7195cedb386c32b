/*
 * Builds and drives the image-parameter filter window. It has band and first-branch radio buttons,
 * boxes for section counts, cutoffs, termination resistance and five notch frequencies, and a
 * report view that replaces the inputs after a run. calculate reads the boxes through spec and
 * runs image::runImageFilter with the folder's unit settings. On a failed check it shows each
 * message and focuses the box at fault; on success it stores the design and its spec for Print and
 * Save. bandChanged and applyNotchBoxRule keep the visible boxes matched to the chosen band and
 * the M-section count.
 */
#include "gui/synthesis/image/imagep1.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/common/engineering_number.h"
#include "core/common/text_lines.h"

namespace quarnel::gui {

namespace image = core::synthesis::image;

namespace {

// Row captions for notches_[0] to [4], in order; applyNotchBoxRule reveals them from the first one
// onward.
const char* notchCaptions[] = {"Notch Frequency Of First M-Derived Section",
                               "Notch Frequency Of Second M-Derived Section",
                               "Notch Frequency Of Third M-Derived Section",
                               "Notch Frequency Of Fourth M-Derived Section",
                               "Notch Frequency Of Fifth M-Derived Section"};

// Every box is read through core::engineeringValue, so all of them accept the same number
// notation.
double valueOf(const QLineEdit* box) {
    return core::engineeringValue(box->text().toStdString());
}

}  // namespace

// Qt::Window makes the widget a separate top-level window while it keeps its parent.
Imagep1::Imagep1(core::workfiles::WorkFolder folder, QWidget* parent)
    : QWidget(parent, Qt::Window), dialogs(this), folder_(std::move(folder)) {
    setObjectName("Imagep1");
    setWindowTitle("Image Parameter");
    auto* layout = new QVBoxLayout(this);
    inputs_ = new QWidget(this);
    auto* inputLayout = new QHBoxLayout(inputs_);
    auto* choices = new QVBoxLayout;
    auto* bandBox = new QGroupBox(inputs_);
    bandBox->setObjectName("Picture1");
    auto* bandLayout = new QVBoxLayout(bandBox);
    const char* bandNames[] = {"Lowpass", "Bandpass", "Bandstop", "Highpass"};
    // Buttons are indexed in core::Band order, because spec casts the checked index straight to
    // core::Band.
    for (int i = 0; i < 4; ++i) {
        bands_[i] = new QRadioButton(bandNames[i], bandBox);
        bands_[i]->setObjectName(QString("Option%1").arg(i + 1));
        bandLayout->addWidget(bands_[i]);
        // toggled fires for the button turning off as well as the one turning on, so bandChanged
        // may run twice per click; the last call sees the final state.
        connect(bands_[i], &QRadioButton::toggled, this, &Imagep1::bandChanged);
    }
    // This fires bandChanged before cutoffLabel_ and boxes_[3] are built, which is why bandChanged
    // returns early on them.
    bands_[0]->setChecked(true);
    auto* armBox = new QGroupBox(inputs_);
    armBox->setObjectName("Picture2");
    auto* armLayout = new QVBoxLayout(armBox);
    shunt_ = new QRadioButton("Shunt", armBox);
    shunt_->setObjectName("Option5");
    series_ = new QRadioButton("Series", armBox);
    series_->setObjectName("Option6");
    shunt_->setChecked(true);
    armLayout->addWidget(shunt_);
    armLayout->addWidget(series_);
    choices->addWidget(bandBox);
    choices->addWidget(armBox);
    choices->addStretch();
    inputLayout->addLayout(choices);

    auto* form = new QFormLayout;
    // Stores box i in boxes_ and returns it for addRow; its object name is Text followed by i + 1.
    const auto box = [this](int i) {
        boxes_[i] = new QLineEdit(inputs_);
        boxes_[i]->setObjectName(QString("Text%1").arg(i + 1));
        return boxes_[i];
    };
    form->addRow(new QLabel("Number Of Constant-K T Sections (1-20)", inputs_), box(0));
    form->addRow(new QLabel("Number Of M-Derived T Sections (0-5)", inputs_), box(1));
    cutoffLabel_ = new QLabel("Type Cutoff Frequency In Hz", inputs_);
    lowLabel_ = new QLabel("Type Low Frequency Cutoff In Hz", inputs_);
    // Both captions sit on one row, and bandChanged shows one of them, so boxes_[2] reads as
    // either the cutoff or the low cutoff.
    auto* f1Label = new QWidget(inputs_);
    auto* f1Layout = new QVBoxLayout(f1Label);
    f1Layout->setContentsMargins(0, 0, 0, 0);
    f1Layout->addWidget(cutoffLabel_);
    f1Layout->addWidget(lowLabel_);
    form->addRow(f1Label, box(2));
    highLabel_ = new QLabel("Type High Frequency Cutoff In Hz", inputs_);
    form->addRow(highLabel_, box(3));
    form->addRow(new QLabel("Type Terminating Resistances In Ohms", inputs_), box(4));
    for (int i = 0; i < 5; ++i) {
        notchLabels_[i] = new QLabel(notchCaptions[i], inputs_);
        notches_[i] = new QLineEdit(inputs_);
        notches_[i]->setObjectName(QString("Text%1").arg(i + 6));
        form->addRow(notchLabels_[i], notches_[i]);
    }
    inputLayout->addLayout(form);
    // Editing the M-section count updates the notch rows straight away.
    connect(boxes_[1], &QLineEdit::textChanged, this, &Imagep1::applyNotchBoxRule);
    layout->addWidget(inputs_);

    report_ = makeReportBox(this, "Text11");
    report_->setMinimumHeight(420);
    layout->addWidget(report_);
    status_ = new QLabel(this);
    status_->hide();  // shown only while it has something to say
    layout->addWidget(status_);

    auto* buttons = new QHBoxLayout;
    const auto button = [this, buttons](const char* caption, const char* name) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        buttons->addWidget(b);
        return b;
    };
    auto* calculate = button("&Calculate", "Command1");
    back_ = button("Back", "Command6");
    print_ = button("&Print", "Command2");
    save_ = button("&Save", "Command3");
    auto* clearButton = button("C&lear", "Command4");
    auto* leave = button("&Return To Main Menu", "Command5");
    layout->addLayout(buttons);

    connect(calculate, &QPushButton::clicked, this, &Imagep1::calculate);
    // Back only swaps the report for the inputs; Print and Save keep their visibility, and
    // bandChanged is not rerun.
    connect(back_, &QPushButton::clicked, this, [this] {
        report_->hide();
        back_->hide();
        inputs_->show();
    });
    connect(print_, &QPushButton::clicked, this,
            [this] { printReport(report_->toPlainText(), dialogs); });
    // A cancelled dialog returns an empty path, and nothing is written.
    connect(save_, &QPushButton::clicked, this, [this] {
        const QString path = dialogs.askSavePath(
            QString::fromStdString(folder_.filesDir().string()), "Pspice Files (*.CIR)");
        if (!path.isEmpty()) saveCircuit(path);
    });
    connect(clearButton, &QPushButton::clicked, this, &Imagep1::clear);
    // Resets to the input view before hiding, so the window reopens on its inputs; the typed
    // values are kept, unlike on close.
    connect(leave, &QPushButton::clicked, this, [this] {
        showInputs();
        hide();
        emit returnToMain();
    });
    showInputs();
    bandChanged();
    applyNotchBoxRule();
}

// Reads every box whether or not it is shown, so hidden second-frequency and notch boxes still
// feed the spec.
image::ImageSpec Imagep1::spec() const {
    image::ImageSpec s;
    for (int i = 0; i < 4; ++i)
        if (bands_[i]->isChecked()) s.band = static_cast<core::Band>(i);
    s.firstBranch = series_->isChecked() ? image::FirstBranch::Series : image::FirstBranch::Shunt;
    s.kt = valueOf(boxes_[0]);
    s.mt = valueOf(boxes_[1]);
    s.f1 = valueOf(boxes_[2]);
    s.f2 = valueOf(boxes_[3]);
    s.ro = valueOf(boxes_[4]);
    for (int i = 0; i < 5; ++i) s.notches[i] = valueOf(notches_[i]);
    return s;
}

// Maps a check message to the box to focus. Notch numbers are 1-based and clamped to 1..5, so
// notch 7 focuses notches_[4]. An unlisted field falls back to the first box.
QLineEdit* Imagep1::field(const image::ImageMessage& m) const {
    switch (m.field) {
        case image::ImageField::KSections:
            return boxes_[0];
        case image::ImageField::MSections:
            return boxes_[1];
        case image::ImageField::Frequency1:
            return boxes_[2];
        case image::ImageField::Frequency2:
            return boxes_[3];
        case image::ImageField::Resistance:
            return boxes_[4];
        case image::ImageField::Notch:
            return notches_[std::clamp(m.notch, 1, 5) - 1];
    }
    return boxes_[0];
}

void Imagep1::calculate() {
    const auto s = spec();
    // The notch prompt shows while the M count is nonzero; a successful run hides it, but a failed
    // check or an exception leaves it up.
    status_->setText(s.mt != 0 ? "TYPE NOTCH FREQUENCIES AS CALLED FOR" : "");
    status_->setVisible(s.mt != 0);
    try {
        // The folder's unit configuration is read again on every calculation.
        const auto units = core::workfiles::unitSettings(core::workfiles::loadOrCreateUnitConfig(folder_));
        auto d = image::runImageFilter(folder_, s, units);
        // Every message is shown in turn before focus moves. design_ and designedSpec_ still hold
        // the last good result.
        if (!d.check.ok()) {
            for (const auto& m : d.check.messages)
                dialogs.showMessage(windowTitle(), QString::fromStdString(m.text));
            back_->hide();
            field(*d.check.focus())->setFocus();
            return;
        }
        // Both are replaced together, so saveCircuit always writes a circuit with the spec that
        // produced it.
        design_ = std::move(d);
        designedSpec_ = s;
    } catch (const std::exception& e) {
        dialogs.showMessage(windowTitle(), QString::fromStdString(e.what()));
        return;
    }
    status_->clear();
    status_->hide();
    for (const auto& note : design_.notes)
        dialogs.showMessage(windowTitle(), QString::fromStdString(note));
    report_->setPlainText(QString::fromStdString(core::joinLines(design_.report)));
    inputs_->hide();
    report_->show();
    back_->show();
    print_->show();
    save_->show();
}

bool Imagep1::saveCircuit(const QString& path) {
    // Writes nothing and returns false unless the stored design passed its check and has circuit
    // elements.
    if (!design_.check.ok() || design_.circuit.elements.empty()) return false;
    try {
        const auto written =
            image::saveImageCircuitFile(path.toStdString(), designedSpec_, design_);
        dialogs.showMessage(windowTitle(), savedMessage({QString::fromStdString(written.string())}));
        return true;
    } catch (const std::exception& e) {
        dialogs.showMessage(windowTitle(), QString::fromStdString(e.what()));
        return false;
    }
}

void Imagep1::showInputs() {
    report_->hide();
    back_->hide();
    print_->hide();
    save_->hide();
    inputs_->show();
    bandChanged();
}

// Clears the boxes, then reapplies the notch rule to the emptied M box. Of the two setFocus calls,
// the later one leaves focus on shunt_.
void Imagep1::clear() {
    showInputs();
    for (auto* b : boxes_) b->clear();
    for (auto* b : notches_) b->clear();
    applyNotchBoxRule();
    bands_[0]->setFocus();
    shunt_->setFocus();
}

void Imagep1::bandChanged() {
    if (!cutoffLabel_ || !boxes_[3]) return;  // the band buttons are made first
    // Bandpass (index 1) and bandstop (index 2) take a low and a high cutoff; the other bands use
    // only boxes_[2].
    const bool two = bands_[1]->isChecked() || bands_[2]->isChecked();
    cutoffLabel_->setVisible(!two);
    lowLabel_->setVisible(two);
    highLabel_->setVisible(two);
    boxes_[3]->setVisible(two);
}

void Imagep1::applyNotchBoxRule() {
    const double n = valueOf(boxes_[1]);
    // A count outside 0..5, or NaN, leaves the rows unchanged. Since i is compared with n
    // directly, n = 2 shows two rows and n = 2.5 shows three.
    if (!(n >= 0 && n <= 5)) return;
    for (int i = 0; i < 5; ++i) {
        notches_[i]->setVisible(i < n);
        notchLabels_[i]->setVisible(i < n);
    }
}

// Clears every input and returns to the input view, then accepts the close and tells the main
// window, so a reopened window starts empty.
void Imagep1::closeEvent(QCloseEvent* event) {
    clear();
    event->accept();
    emit returnToMain();
}

}  // namespace quarnel::gui
