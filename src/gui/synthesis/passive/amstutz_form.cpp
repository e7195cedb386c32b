#include "gui/synthesis/passive/amstutz_form.h"

#include <QBoxLayout>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>

namespace quarnel::gui {

Amstutz::Amstutz(core::workfiles::WorkFolder folder, core::workfiles::UnitSettings units,
                 core::synthesis::passive::PermutationInput input, QWidget* parent)
    : LadderSynthesisWindow(std::make_unique<core::app::AmstutzWindow>(folder, std::move(units),
                                                                       std::move(input)),
                            folder, "Amstutz", parent) {
    auto* show = new QPushButton("Show Equations", this);
    show->setObjectName("Command7");
    if (auto* box = qobject_cast<QBoxLayout*>(layout())) {
        if (auto* side = qobject_cast<QBoxLayout*>(box->itemAt(box->count() - 1)->layout()))
            side->insertWidget(1, show);
    }
    connect(show, &QPushButton::clicked, this, [this] { showEquations(); });

    synthesis_ = new QWidget(this, Qt::Window);
    synthesis_->setObjectName("Synthesis");
    synthesis_->setWindowTitle("Synthesis");
    auto* column = new QVBoxLayout(synthesis_);
    equations_ = new QPlainTextEdit(synthesis_);
    equations_->setReadOnly(true);
    equations_->setLineWrapMode(QPlainTextEdit::NoWrap);
    equations_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    column->addWidget(equations_);
    auto* close = new QPushButton("Close", synthesis_);
    connect(close, &QPushButton::clicked, synthesis_, &QWidget::hide);
    column->addWidget(close);
    synthesis_->resize(900, 640);
    connect(this, &LadderSynthesisWindow::continued, synthesis_, &QWidget::hide);
}

const core::app::AmstutzWindow& Amstutz::model() const {
    return static_cast<const core::app::AmstutzWindow&>(ladderModel());
}

void Amstutz::showEquations() {
    const auto& e = model().permutation().equations;
    QString text;
    const auto row = [&](const char* label, const std::string& value) {
        text += QString::fromLatin1(label) + "\n" + QString::fromStdString(value).trimmed() +
                "\n\n";
    };
    row("R1 =", e.r1);
    row("R2 =", e.r2);
    row("Zeroes", e.zeroCount + "\n" + e.zeros);
    row("Poles", e.poleCount + "\n" + e.poles);
    row("wx =", e.wx);
    row("B =", e.b);
    row("F(s) =", e.fFactored);
    row("F(s) =", e.fExpanded);
    row("F(s)F(-s) =", e.ffFactored);
    row("F(s)F(-s) =", e.ffExpanded);
    row("P(s) =", e.pFactored);
    row("P(s)P(-s) =", e.ppFactored);
    row("P(s)P(-s) =", e.ppExpanded);
    row("E(s) =", e.eFactored);
    row("E(s) =", e.eExpanded);
    row("E(s)E(-s) =", e.eeFactored);
    row("E(s)E(-s) =", e.eeExpanded);
    row("M(s)M(-s) =", e.mm);
    row("Roots of M(s)", e.roots);
    row("M(s) =", e.m);
    row("Zin =", e.zin);
    std::string order;
    for (const auto& w : e.extractionOrder)
        order += (order.empty() ? "" : "\n") + w;
    row("Order of Extraction", order);
    equations_->setPlainText(text.replace("\r\n", "\n"));
    synthesis_->show();
    synthesis_->raise();
}

}  // namespace quarnel::gui
