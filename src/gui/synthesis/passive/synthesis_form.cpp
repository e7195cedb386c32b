#include "gui/synthesis/passive/synthesis_form.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "gui/widgets/button_row.h"
#include "gui/widgets/report_box.h"

namespace quarnel::gui {
namespace {

// Box heights in text lines: a polynomial wraps over a few lines, the lists show a pole or a
// zero per line.
constexpr int polynomialLines = 2;
constexpr int listLines = 6;
constexpr int zinLines = 3;

// A label whose buddy is `box`, so that the caption belongs to the box it names.
void addRow(QGridLayout* grid, int row, int column, const QString& caption, QWidget* box) {
    auto* label = new QLabel(caption, box->parentWidget());
    label->setBuddy(box);
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(label, row, column);
    grid->addWidget(box, row, column + 1);
}

void setBox(QLineEdit* box, const std::string& text) {
    box->setText(reportDisplayText(text).trimmed());
    box->setCursorPosition(0);
}

void setBox(QPlainTextEdit* box, const std::string& text) {
    box->setPlainText(reportDisplayText(text));
}

}  // namespace

Synthesis::Synthesis(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("Synthesis");
    setWindowTitle("Synthesis");

    auto* column = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 3);
    column->addLayout(grid);

    // Left: the data of the function and the results of the factorisation.
    r1_ = lineBox("Text16");
    r1_->setText(".5");
    r2_ = lineBox("Text22");
    zeroCount_ = lineBox("Text2");
    zeros_ = textBox("Text4", listLines, false);
    poleCount_ = lineBox("Text3");
    poles_ = textBox("Text5", listLines, false);
    wx_ = lineBox("Text9");
    b_ = lineBox("Text17");
    roots_ = textBox("Text19", listLines, false);
    int row = 0;
    addRow(grid, row++, 0, "R1 =", r1_);
    addRow(grid, row++, 0, "R2 =", r2_);
    addRow(grid, row++, 0, "Zeroes", zeroCount_);
    grid->addWidget(zeros_, row++, 1);
    addRow(grid, row++, 0, "Poles", poleCount_);
    grid->addWidget(poles_, row++, 1);
    addRow(grid, row++, 0, "wx =", wx_);
    addRow(grid, row++, 0, "B =", b_);
    addRow(grid, row++, 0, "Roots of M(s)", roots_);
    auto* trapGrid = new QGridLayout;
    for (int i = 0; i < trapBoxCount; ++i) {
        traps_[static_cast<std::size_t>(i)] =
            lineBox(QString("Text1_%1").arg(i + 1).toLatin1().constData());
        trapGrid->addWidget(traps_[static_cast<std::size_t>(i)], i % 5, i / 5);
    }
    auto* trapLabel = new QLabel("Order of Extraction", this);
    trapLabel->setBuddy(traps_[0]);
    trapLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(trapLabel, row, 0);
    grid->addLayout(trapGrid, row++, 1);
    const int leftRows = row;

    // Right: the polynomials, each factored above and expanded below.
    const auto polynomial = [this](const char* box) {
        return textBox(box, polynomialLines, true);
    };
    fFactored_ = polynomial("Text8");
    fExpanded_ = polynomial("Text23");
    ffFactored_ = polynomial("Text10");
    ffExpanded_ = polynomial("Text21");
    pFactored_ = polynomial("Text7");
    ppFactored_ = polynomial("Text12");
    ppExpanded_ = polynomial("Text13");
    eFactored_ = polynomial("Text6");
    eExpanded_ = polynomial("Text18");
    eeFactored_ = polynomial("Text11");
    eeExpanded_ = polynomial("Text14");
    mm_ = polynomial("Text15");
    m_ = polynomial("Text20");
    zin_ = textBox("Text24", zinLines, false);
    row = 0;
    for (const auto& [caption, box] :
         {std::pair{"F(s) =", fFactored_}, {"F(s) =", fExpanded_}, {"F(s)F(-s) =", ffFactored_},
          {"F(s)F(-s) =", ffExpanded_}, {"P(s) =", pFactored_}, {"P(s)P(-s) =", ppFactored_},
          {"P(s)P(-s) =", ppExpanded_}, {"E(s) =", eFactored_}, {"E(s) =", eExpanded_},
          {"E(s)E(-s) =", eeFactored_}, {"E(s)E(-s) =", eeExpanded_}, {"M(s)M(-s) =", mm_},
          {"M(s) =", m_}, {"Zin =", zin_}})
        addRow(grid, row++, 2, caption, box);
    grid->setRowStretch(std::max(leftRows, row), 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    addButton(this, buttons, "Close", "Command1", [this] { hide(); });
    column->addLayout(buttons);
    resize(1180, 860);
}

QLineEdit* Synthesis::lineBox(const char* box) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(box);
    edit->setReadOnly(true);
    edit->setFont(reportFont());
    edit->setMinimumWidth(150);
    return edit;
}

QPlainTextEdit* Synthesis::textBox(const char* box, int lines, bool wrap) {
    auto* edit = makeReportBox(this, box, {reportFont(), false, false});
    edit->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    if (wrap) edit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const QFontMetrics metrics(edit->font());
    edit->setFixedHeight(metrics.lineSpacing() * lines + 2 * edit->frameWidth() + 8);
    return edit;
}

void Synthesis::showEquations(const core::synthesis::passive::SynthesisEquations& e) {
    setBox(r1_, e.r1);
    setBox(r2_, e.r2);
    setBox(zeroCount_, e.zeroCount);
    setBox(zeros_, e.zeros);
    setBox(poleCount_, e.poleCount);
    setBox(poles_, e.poles);
    setBox(wx_, e.wx);
    setBox(b_, e.b);
    setBox(fFactored_, e.fFactored);
    setBox(fExpanded_, e.fExpanded);
    setBox(ffFactored_, e.ffFactored);
    setBox(ffExpanded_, e.ffExpanded);
    setBox(pFactored_, e.pFactored);
    setBox(ppFactored_, e.ppFactored);
    setBox(ppExpanded_, e.ppExpanded);
    setBox(eFactored_, e.eFactored);
    setBox(eExpanded_, e.eExpanded);
    setBox(eeFactored_, e.eeFactored);
    setBox(eeExpanded_, e.eeExpanded);
    setBox(mm_, e.mm);
    setBox(roots_, e.roots);
    setBox(m_, e.m);
    setBox(zin_, e.zin);
    for (std::size_t i = 0; i < traps_.size(); ++i) {
        const bool used = i < e.extractionOrder.size();
        setBox(traps_[i], used ? e.extractionOrder[i] : std::string());
        traps_[i]->setVisible(used);
    }
}

}  // namespace quarnel::gui
