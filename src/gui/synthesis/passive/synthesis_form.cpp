#include "gui/synthesis/passive/synthesis_form.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/widgets/button_row.h"
#include "gui/widgets/report_box.h"

namespace quarnel::gui {
namespace {

// Box heights in text lines: a polynomial wraps over a few lines, the lists show a pole or a
// zero per line.
constexpr int polynomialLines = 3;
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

// `text` broken into lines of at most `columns` characters at its blanks only (a word longer
// than a line keeps a line of its own).
QString breakAtBlanks(const QString& text, int columns) {
    QStringList lines;
    for (const QString& paragraph : text.split('\n')) {
        QString line;
        bool first = true;
        for (const QString& word : paragraph.split(' ')) {
            if (!first && line.size() + 1 + word.size() > columns && !line.trimmed().isEmpty()) {
                lines << line;
                line = word;
            } else {
                line += first ? word : ' ' + word;
            }
            first = false;
        }
        lines << line;
    }
    return lines.join('\n');
}

// A polynomial shown over as many lines as it needs, broken between its terms. The text
// layout's own line breaking also breaks between a leading decimal point and its digits
// (".2758903"), which misreads as two numbers.
class PolynomialBox : public QPlainTextEdit {
  public:
    using QPlainTextEdit::QPlainTextEdit;

    void setPolynomial(const QString& text) {
        text_ = text;
        relayout();
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QPlainTextEdit::resizeEvent(event);
        relayout();
    }

  private:
    void relayout() {
        const double width = viewport()->width() - 2 * document()->documentMargin();
        const int columns = std::max(
            20, static_cast<int>(width / QFontMetricsF(font()).horizontalAdvance('0')));
        const QString broken = breakAtBlanks(text_, columns);
        if (broken != toPlainText()) setPlainText(broken);
    }

    QString text_;
};

void setBox(QLineEdit* box, const std::string& text) {
    box->setText(reportDisplayText(text).trimmed());
    box->setCursorPosition(0);
}

void setBox(QPlainTextEdit* box, const std::string& text) {
    if (auto* polynomial = dynamic_cast<PolynomialBox*>(box)) {
        polynomial->setPolynomial(reportDisplayText(text));
    } else {
        box->setPlainText(reportDisplayText(text));
    }
}

}  // namespace

Synthesis::Synthesis(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("Synthesis");
    setWindowTitle("Synthesis");

    auto* column = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    column->addLayout(columns);
    // Two grids side by side, so that each label stays level with its own box.
    auto* left = new QGridLayout;
    auto* right = new QGridLayout;
    right->setColumnStretch(1, 1);
    columns->addLayout(left);
    columns->addLayout(right, 1);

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
    addRow(left, row++, 0, "R1 =", r1_);
    addRow(left, row++, 0, "R2 =", r2_);
    addRow(left, row++, 0, "Zeroes", zeroCount_);
    left->addWidget(zeros_, row++, 1);
    addRow(left, row++, 0, "Poles", poleCount_);
    left->addWidget(poles_, row++, 1);
    addRow(left, row++, 0, "wx =", wx_);
    addRow(left, row++, 0, "B =", b_);
    addRow(left, row++, 0, "Roots of M(s)", roots_);
    auto* trapGrid = new QGridLayout;
    for (int i = 0; i < trapBoxCount; ++i) {
        auto* box = lineBox(QString("Text1_%1").arg(i + 1).toLatin1().constData());
        box->setMinimumWidth(0);
        trapGrid->addWidget(box, i % 5, i / 5);
        traps_[static_cast<std::size_t>(i)] = box;
    }
    auto* trapLabel = new QLabel("Order of Extraction", this);
    trapLabel->setBuddy(traps_[0]);
    trapLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    left->addWidget(trapLabel, row, 0);
    left->addLayout(trapGrid, row++, 1);
    left->setRowStretch(row, 1);

    // Right: the polynomials, each factored above and expanded below.
    struct PolynomialRow {
        const char* caption;
        QPlainTextEdit** box;
        const char* name;
    };
    const PolynomialRow rows[] = {
        {"F(s) =", &fFactored_, "Text8"},         {"F(s) =", &fExpanded_, "Text23"},
        {"F(s)F(-s) =", &ffFactored_, "Text10"},  {"F(s)F(-s) =", &ffExpanded_, "Text21"},
        {"P(s) =", &pFactored_, "Text7"},         {"P(s)P(-s) =", &ppFactored_, "Text12"},
        {"P(s)P(-s) =", &ppExpanded_, "Text13"},  {"E(s) =", &eFactored_, "Text6"},
        {"E(s) =", &eExpanded_, "Text18"},        {"E(s)E(-s) =", &eeFactored_, "Text11"},
        {"E(s)E(-s) =", &eeExpanded_, "Text14"},  {"M(s)M(-s) =", &mm_, "Text15"},
        {"M(s) =", &m_, "Text20"},
    };
    row = 0;
    for (const PolynomialRow& r : rows) {
        *r.box = textBox(r.name, polynomialLines, true);
        addRow(right, row++, 0, r.caption, *r.box);
    }
    right->setRowStretch(row, 1);

    // Bottom, across the window: Zin as a fraction, numerator over denominator, which must
    // not wrap; a long one scrolls sideways.
    zin_ = textBox("Text24", zinLines, false);
    zin_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    zin_->setFixedHeight(zin_->minimumHeight() + zin_->horizontalScrollBar()->sizeHint().height());
    auto* bottom = new QGridLayout;
    bottom->setColumnStretch(1, 1);
    addRow(bottom, 0, 0, "Zin =", zin_);
    column->addLayout(bottom);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    close_ = addButton(this, buttons, "Close", "Command1", [this] { hide(); });
    close_->setDefault(true);
    column->addLayout(buttons);
    resize(1240, 960);
}

QLineEdit* Synthesis::lineBox(const char* box) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(box);
    edit->setReadOnly(true);
    edit->setFont(reportFont());
    edit->setMinimumWidth(290);
    return edit;
}

QPlainTextEdit* Synthesis::textBox(const char* box, int lines, bool polynomial) {
    QPlainTextEdit* edit = nullptr;
    if (polynomial) {
        edit = new PolynomialBox(this);
        edit->setObjectName(box);
        edit->setReadOnly(true);
        edit->setFont(reportFont());
        edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    } else {
        edit = makeReportBox(this, box, {reportFont(), false, false});
    }
    const QFontMetrics metrics(edit->font());
    const double margin = edit->document()->documentMargin();
    edit->setFixedHeight(metrics.lineSpacing() * lines + 2 * edit->frameWidth() +
                         static_cast<int>(2 * margin) + 4);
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
    // The boxes are for reading; the keyboard starts on "Close".
    close_->setFocus();
}

}  // namespace quarnel::gui
