/*
 * Builds the permutation-synthesis ladder window on top of the shared frame, with an AmstutzWindow
 * model and the permutation window's own control names. It adds two buttons to the frame's button
 * column: "Show Equations" and a hidden green "Continue" that calls run(). It also owns one
 * Synthesis window, which shows the model's equations and hides again when the frame emits
 * continued().
 */
#include "gui/synthesis/passive/amstutz_form.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "gui/synthesis/passive/synthesis_form.h"

namespace quarnel::gui {
namespace {

// The section box is `Text24` here, "&Continue" `Command6`; `Command1` is the green
// "Continue" that runs the synthesis, kept hidden once the window has loaded.
const LadderControlNames amstutzNames{"Label20", "Text24", "Command4",
                                      "Command2", "Command3", "Command6"};

}  // namespace

Amstutz::Amstutz(core::workfiles::WorkFolder folder, core::workfiles::UnitSettings units,
                 core::synthesis::passive::PermutationInput input, QWidget* parent)
    : LadderSynthesisWindow(std::make_unique<core::app::AmstutzWindow>(folder, std::move(units),
                                                                       std::move(input)),
                            folder, "Amstutz", parent, amstutzNames) {
    auto* show = new QPushButton("Show Equations", this);
    show->setObjectName("Command7");
    show->setMinimumWidth(190);
    // The button column holds the section row at index 0 and the frame's buttons after it, so
    // index 1 places this button just under the section row. The hidden button at index 2 follows
    // it.
    buttonColumn()->insertWidget(1, show);
    connect(show, &QPushButton::clicked, this, [this] { showEquations(); });

    auto* rerun = new QPushButton("Continue", this);
    rerun->setObjectName("Command1");
    rerun->setStyleSheet("background-color: #00c000;");
    rerun->setMinimumWidth(190);
    rerun->hide();
    buttonColumn()->insertWidget(2, rerun);
    connect(rerun, &QPushButton::clicked, this, [this] { run(); });

    synthesis_ = new Synthesis(this);
    // Accepting or closing the ladder window also hides the equations window, so it does not
    // outlive the design it describes.
    connect(this, &LadderSynthesisWindow::continued, synthesis_, &QWidget::hide);
}

const core::app::AmstutzWindow& Amstutz::model() const {
    // The cast holds because the constructor always hands the frame an AmstutzWindow.
    return static_cast<const core::app::AmstutzWindow&>(ladderModel());
}

void Amstutz::showEquations() {
    // The equations come from the model's last permutation result, so this shows what the most
    // recent run() produced.
    synthesis_->showEquations(model().permutation().equations);
    synthesis_->show();
    synthesis_->raise();
}

}  // namespace quarnel::gui
