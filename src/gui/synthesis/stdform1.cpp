/*
 * Builds the "Standard Values" window: three groups of option buttons pick a series for resistors,
 * capacitors and inductors, and a report box shows either the chosen series or a rewritten file.
 * Picking an option only refreshes the box through showSeries. choice() reads the buttons afresh
 * each time a file is rewritten. openFile runs the open dialog, rewriteFile, the name prompt and
 * saveAs in that order. rewriteFile keeps its text in rewritten_ only when core reports no
 * message, and saveAs writes nothing until such a rewrite exists.
 */
#include "gui/synthesis/stdform1.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <filesystem>
#include <stdexcept>

#include "gui/widgets/report_box.h"

namespace quarnel::gui {

using core::synthesis::ResistorChoice;
using core::synthesis::Series;

namespace {

// Limits only what the box shows of a rewrite; the full text still goes to rewritten_ and is what
// gets saved.
constexpr int maximumTextLength = 10000;
const char* const circuitFilter = "Parameter Files (*.cir)";
const char* const newNamePrompt = "Enter New File Name To Save Data";

// A group of option buttons, the first one checked.
template <std::size_t N>
QGroupBox* optionGroup(QWidget* owner, const QString& title, const QString& name,
                       const std::array<const char*, N>& captions,
                       std::array<QRadioButton*, N>& buttons) {
    auto* box = new QGroupBox(title, owner);
    box->setObjectName(name);
    auto* layout = new QVBoxLayout(box);
    // The button group is parented to the box and makes its buttons exclusive, so exactly one per
    // group is checked.
    auto* group = new QButtonGroup(box);
    for (std::size_t i = 0; i < N; ++i) {
        buttons[i] = new QRadioButton(captions[i], box);
        // Names are the group name plus the index, e.g. "Resistors0" to "Resistors3".
        buttons[i]->setObjectName(name + QString::number(i));
        group->addButton(buttons[i]);
        layout->addWidget(buttons[i]);
    }
    // This runs before the constructor connects any toggled handler, so the starting "No Change"
    // leaves the box empty.
    buttons[0]->setChecked(true);
    layout->addStretch();
    return box;
}

}  // namespace

Stdform1::Stdform1(core::workfiles::WorkFolder folder, QWidget* parent)
    : QWidget(parent, Qt::Window), folder_(std::move(folder)) {
    setObjectName("Stdform1");
    setWindowTitle("Standard Values");
    resize(640, 480);
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel("Substitute Standard Component Values", this);
    heading->setObjectName("Heading");
    QFont headingFont = heading->font();
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.3);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);

    auto* groups = new QHBoxLayout;
    groups->addWidget(optionGroup<4>(this, "Resistors", "Resistors",
                                     {"No Change", "1%", "5%", "10%"}, resistors_));
    groups->addWidget(optionGroup<2>(this, "Capacitors", "Capacitors",
                                     {"No Change", "Standard Values"}, capacitors_));
    groups->addWidget(optionGroup<2>(this, "Inductors", "Inductors",
                                     {"No Change", "Standard Values"}, inductors_));
    layout->addLayout(groups);

    text_ = makeReportBox(this, "Text1", {.font = reportFont(0), .scrollBarAlwaysOn = false});
    // Stretch 1 gives the report box all height left over by the heading, groups and buttons.
    layout->addWidget(text_, 1);

    auto* buttons = new QHBoxLayout;
    auto* open = new QPushButton("Open File", this);
    open->setObjectName("OpenFile");
    auto* back = new QPushButton("Return To &Main Menu", this);
    back->setObjectName("ReturnToMain");
    buttons->addWidget(open);
    buttons->addStretch();
    buttons->addWidget(back);
    layout->addLayout(buttons);

    // Choosing an option shows its series (or clears the text for "No Change").
    const auto shows = [this](QRadioButton* button, std::optional<Series> series) {
        // toggled fires for the button being unchecked as well as the one being checked; only the
        // checked one updates the box, so one click shows one series.
        connect(button, &QRadioButton::toggled, this, [this, series](bool checked) {
            if (checked) showSeries(series);
        });
    };
    shows(resistors_[0], std::nullopt);
    // "1%" shows E96, "5%" E24 and "10%" E12; capacitors and inductors offer only E24.
    shows(resistors_[1], Series::E96);
    shows(resistors_[2], Series::E24);
    shows(resistors_[3], Series::E12);
    shows(capacitors_[0], std::nullopt);
    shows(capacitors_[1], Series::E24);
    shows(inductors_[0], std::nullopt);
    shows(inductors_[1], Series::E24);

    connect(open, &QPushButton::clicked, this, &Stdform1::openFile);
    connect(back, &QPushButton::clicked, this, [this] {
        hide();
        emit returnToMain();
    });
}

void Stdform1::closeEvent(QCloseEvent* event) {
    // The close is always accepted and the window hides itself, so only the signal is needed here.
    event->accept();
    emit returnToMain();
}

void Stdform1::showSeries(std::optional<Series> series) {
    // An empty choice ("No Change") clears the box; a series replaces whatever was shown,
    // including an earlier rewrite.
    text_->setPlainText(series ? QString::fromStdString(core::synthesis::seriesDisplayText(*series))
                               : QString());
}

core::synthesis::StdValuesChoice Stdform1::choice() const {
    // With "No Change" checked, resistors keep whatever StdValuesChoice starts with; the exclusive
    // group lets at most one of the checks below apply, e.g. "5%" gives FivePercent.
    core::synthesis::StdValuesChoice c;
    if (resistors_[1]->isChecked()) c.resistors = ResistorChoice::OnePercent;
    if (resistors_[2]->isChecked()) c.resistors = ResistorChoice::FivePercent;
    if (resistors_[3]->isChecked()) c.resistors = ResistorChoice::TenPercent;
    c.capacitors = capacitors_[1]->isChecked();
    c.inductors = inductors_[1]->isChecked();
    return c;
}

QString Stdform1::text() const {
    return text_->toPlainText();
}

void Stdform1::openFile() {
    const QString path =
        dialogs.askOpenPath(QString::fromStdString(folder_.filesDir().string()), circuitFilter);
    // An empty path means the dialog was cancelled; a failed rewrite below stops the same way, as
    // does an empty name from the input box.
    if (path.isEmpty()) return;
    const auto proposed = rewriteFile(path);
    if (!proposed) return;
    const QString name = dialogs.askText(newNamePrompt, *proposed);
    if (!name.isEmpty()) saveAs(name);
}

std::optional<QString> Stdform1::rewriteFile(const QString& path) {
    // Cleared first so that a failed read or a rewrite with a message leaves nothing for saveAs,
    // and an earlier file's rewrite cannot be saved under the new name.
    rewritten_.reset();
    const auto lines = core::workfiles::readLinesAt(path.toStdString());
    if (!lines) {
        text_->clear();
        dialogs.showMessage(core::synthesis::errorInInputFile);
        return std::nullopt;
    }
    // Read once so the rewrite and the proposed name use the same choice.
    const auto c = choice();
    auto outcome = core::synthesis::rewriteWithStandardValues(*lines, c);
    // Shown even when a message follows, so the lines rewritten before the fault stay visible.
    text_->setPlainText(QString::fromStdString(outcome.text).left(maximumTextLength));
    if (outcome.message) {
        dialogs.showMessage(QString::fromStdString(*outcome.message));
        return std::nullopt;
    }
    rewritten_ = std::move(outcome.text);
    return QString::fromStdString(
        core::synthesis::proposedStandardValuesName(path.toStdString(), c));
}

bool Stdform1::saveAs(const QString& name) {
    // Without a stored rewrite, none yet or the last one failed, nothing is written and no message
    // is shown.
    if (!rewritten_) return false;
    std::filesystem::path path = name.toStdString();
    // Relative names join the folder's root, not its files directory; e.g. "OUT.cir" becomes
    // root/OUT.cir.
    if (path.is_relative()) path = folder_.root() / path;
    try {
        core::workfiles::writeTextAt(path, *rewritten_ + "\n");
    } catch (const std::exception& e) {
        dialogs.showMessage(QString::fromStdString(e.what()));
        return false;
    }
    dialogs.showMessage(savedMessage({QString::fromStdString(path.string())}));
    return true;
}

}  // namespace quarnel::gui
