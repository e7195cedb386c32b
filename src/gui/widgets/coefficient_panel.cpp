/*
 * Provides the coefficient entry for transfer functions: an order field over a fixed grid of label
 * and text rows with a vertical scroll bar, backed by a CoefficientRows model. User edits go into
 * the model first. showRows then rewrites every row, label and the scroll bar from the model, so
 * the widgets mirror it. edited is emitted for typed changes only. addOptionPair and
 * addCoefficientPanels are free layout helpers.
 */
#include "gui/widgets/coefficient_panel.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>

#include "core/common/number_text.h"

namespace quarnel::gui {

using core::analysis::visibleCoefficientRows;

// The QButtonGroup makes the two buttons exclusive, and the frame's box layout runs left to right
// or top to bottom according to the orientation.
std::array<QRadioButton*, 2> addOptionPair(QWidget* parent, QBoxLayout* row, const char* first,
                                           const char* firstName, const char* second,
                                           const char* secondName, Qt::Orientation orientation) {
    auto* box = new QGroupBox(parent);
    auto* layout = new QBoxLayout(
        orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, box);
    auto* group = new QButtonGroup(box);
    std::array<QRadioButton*, 2> buttons{new QRadioButton(first, box),
                                         new QRadioButton(second, box)};
    buttons[0]->setObjectName(firstName);
    buttons[1]->setObjectName(secondName);
    for (auto* b : buttons) {
        group->addButton(b);
        layout->addWidget(b);
    }
    buttons[0]->setChecked(true);
    row->addWidget(box);
    return buttons;
}

CoefficientPanel::CoefficientPanel(const QString& orderCaption, const QString& rowsCaption,
                                   const QString& orderName, const QString& rowPrefix,
                                   const QString& scrollName, const QString& normalizedName,
                                   QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    normalized_ = new QLabel("Normalized", this);
    normalized_->setObjectName(normalizedName);
    normalized_->hide();
    layout->addWidget(normalized_);
    auto* orderRow = new QHBoxLayout;
    orderRow->addWidget(new QLabel(orderCaption, this));
    order_ = new QLineEdit(this);
    order_->setObjectName(orderName);
    order_->setMaximumWidth(60);
    orderRow->addWidget(order_);
    orderRow->addStretch(1);
    layout->addLayout(orderRow);
    layout->addWidget(new QLabel(rowsCaption, this));
    auto* rowsLayout = new QHBoxLayout;
    auto* grid = new QGridLayout;
    for (int r = 0; r < visibleCoefficientRows; ++r) {
        labels_[r] = new QLabel(this);
        texts_[r] = new QLineEdit(this);
        texts_[r]->setObjectName(rowPrefix + QString::number(r));
        grid->addWidget(labels_[r], r, 0);
        grid->addWidget(texts_[r], r, 1);
        // Each typed row text is stored in the model under visible row r before the owner is
        // signalled.
        connect(texts_[r], &QLineEdit::textEdited, this, [this, r](const QString& text) {
            rows_.setRowText(r, text.toStdString());
            emit edited();
        });
    }
    rowsLayout->addLayout(grid);
    scroll_ = new QScrollBar(Qt::Vertical, this);
    scroll_->setObjectName(scrollName);
    rowsLayout->addWidget(scroll_);
    layout->addLayout(rowsLayout);
    layout->addStretch(1);
    // A typed order goes through typedOrder into the model, and the rows are redrawn for the new
    // size.
    connect(order_, &QLineEdit::textEdited, this, [this] {
        rows_.setOrder(typedOrder());
        showRows();
        emit edited();
    });
    // showRows sets the bar's range and value, which can emit valueChanged. The updating_ flag
    // drops those signals, so only the user's scrolling moves the model's offset.
    connect(scroll_, &QScrollBar::valueChanged, this, [this](int value) {
        if (updating_) return;
        rows_.scrollTo(value);
        showRows();
    });
    // setText does not emit textEdited, so this starting 0 leaves the model as it is. showRows
    // then lays out the rows for the model's initial state.
    order_->setText("0");
    showRows();
}

int CoefficientPanel::typedOrder() const {
    const double v = core::numericValue(order_->text().toStdString());
    // Non-finite values map to ±1000000, and NaN maps to −1000000 because it is not > 0. Finite
    // values are truncated towards zero and clamped to ±1e6, so 3.7 gives 3 and −2.5 gives −2.
    if (!std::isfinite(v)) return v > 0 ? 1000000 : -1000000;
    return static_cast<int>(std::clamp(std::trunc(v), -1e6, 1e6));
}

void CoefficientPanel::setDigital(bool digital) {
    digital_ = digital;
    showRows();
}

void CoefficientPanel::setNormalized(bool normalized) {
    normalized_->setVisible(normalized);
}

void CoefficientPanel::load(const std::vector<double>& values) {
    rows_.load(values);
    // The order field shows the order the model derived from the loaded values.
    order_->setText(QString::number(rows_.order()));
    showRows();
}

// Sets the field text and the model's order together, without emitting edited.
void CoefficientPanel::setOrderText(int order) {
    order_->setText(QString::number(order));
    rows_.setOrder(order);
    showRows();
}

void CoefficientPanel::clear() {
    rows_.clear();
    order_->setText("0");
    showRows();
}

// Grid row r shows model row offset + r. Rows at or past visibleRows are hidden but still receive
// their text. The bar is shown only when the model can scroll, and updating_ guards its range and
// value changes.
void CoefficientPanel::showRows() {
    updating_ = true;
    const int shown = rows_.visibleRows();
    for (int r = 0; r < visibleCoefficientRows; ++r) {
        const bool visible = r < shown;
        labels_[r]->setVisible(visible);
        texts_[r]->setVisible(visible);
        const int k = rows_.offset() + r;
        labels_[r]->setText(QString::fromStdString(core::analysis::coefficientRowLabel(k, digital_)));
        texts_[r]->setText(QString::fromStdString(rows_.rowText(r)));
    }
    scroll_->setRange(0, rows_.scrollMaximum());
    scroll_->setValue(rows_.offset());
    scroll_->setVisible(rows_.scrollMaximum() > 0);
    updating_ = false;
}

CoefficientPanels addCoefficientPanels(QWidget* parent, QBoxLayout* layout) {
    auto* row = new QHBoxLayout;
    CoefficientPanels panels;
    // Both panels get parent as their owner and go side by side in one new row.
    panels.numerator = new CoefficientPanel("Numerator Order ", "Numerator Coefficients", "Text1",
                                            "numr", "VScroll1", "Label10", parent);
    panels.denominator = new CoefficientPanel("Denominator Order ", "Denominator Coefficients",
                                              "Text2", "denr", "VScroll2", "Label11", parent);
    row->addWidget(panels.numerator);
    row->addWidget(panels.denominator);
    layout->addLayout(row);
    return panels;
}

}  // namespace quarnel::gui
