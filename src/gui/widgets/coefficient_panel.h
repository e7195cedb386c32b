// The coefficient entry the Bode and inverse Laplace windows share: an order field and ten
// coefficient rows labelled by power, scrolled when the order exceeds 9. The texts live in a
// core::analysis::CoefficientRows model; the panel only mirrors it.
#pragma once

#include <QWidget>
#include <array>

#include "core/analysis/coefficient_rows.h"

class QLabel;
class QLineEdit;
class QScrollBar;

namespace quarnel::gui {

class CoefficientPanel : public QWidget {
    Q_OBJECT
  public:
    // `orderName` and `rowPrefix` name the order field ("Text1") and the rows ("numr0" ..
    // "numr9"); `scrollName` the scroll bar ("VScroll1").
    CoefficientPanel(const QString& orderCaption, const QString& rowsCaption,
                     const QString& orderName, const QString& rowPrefix,
                     const QString& scrollName, QWidget* parent = nullptr);

    const core::analysis::CoefficientRows& rows() const { return rows_; }
    // The numeric order of the order field (the number at its start, truncated).
    int typedOrder() const;
    void setDigital(bool digital);
    // Shows values (and their order) as a file loaded them.
    void load(const std::vector<double>& values);
    // Shows the order text as given (e.g. after trimming) without touching the rows.
    void setOrderText(int order);
    void clear();

  signals:
    // The user typed into the order field or a row.
    void edited();

  private:
    void showRows();

    core::analysis::CoefficientRows rows_;
    bool digital_ = false;
    bool updating_ = false;
    QLineEdit* order_ = nullptr;
    std::array<QLabel*, core::analysis::visibleCoefficientRows> labels_{};
    std::array<QLineEdit*, core::analysis::visibleCoefficientRows> texts_{};
    QScrollBar* scroll_ = nullptr;
};

}  // namespace quarnel::gui
