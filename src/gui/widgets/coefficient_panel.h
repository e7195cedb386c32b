// The coefficient entry the Bode and inverse Laplace windows share: an order field and ten
// coefficient rows labelled by power, scrolled when the order exceeds 9. The texts live in a
// core::analysis::CoefficientRows model; the panel only mirrors it.
#pragma once

#include <QWidget>
#include <array>

#include "core/analysis/coefficient_rows.h"

class QBoxLayout;
class QLabel;
class QLineEdit;
class QRadioButton;
class QScrollBar;

namespace quarnel::gui {

// The open and save dialogs' filter of transfer-function files.
inline constexpr const char* transferFunctionFilter = "Transfer Function Files (*.tfl)";

// Two option buttons in a frame of their own (one exclusive choice), appended to `row`; the
// first is checked. Captions and object names in order.
std::array<QRadioButton*, 2> addOptionPair(QWidget* parent, QBoxLayout* row,
                                           const char* first, const char* firstName,
                                           const char* second, const char* secondName,
                                           Qt::Orientation orientation = Qt::Horizontal);

class CoefficientPanel : public QWidget {
    Q_OBJECT
  public:
    // `orderName` and `rowPrefix` name the order field ("Text1") and the rows ("numr0" ..
    // "numr9"), `scrollName` the scroll bar ("VScroll1") and `normalizedName` the
    // "Normalized" label above the panel (shown for the normalised data of a designed filter).
    CoefficientPanel(const QString& orderCaption, const QString& rowsCaption,
                     const QString& orderName, const QString& rowPrefix,
                     const QString& scrollName, const QString& normalizedName,
                     QWidget* parent = nullptr);

    const core::analysis::CoefficientRows& rows() const { return rows_; }
    // The numeric order of the order field (the number at its start, truncated).
    int typedOrder() const;
    void setDigital(bool digital);
    void setNormalized(bool normalized);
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
    QLabel* normalized_ = nullptr;
    QLineEdit* order_ = nullptr;
    std::array<QLabel*, core::analysis::visibleCoefficientRows> labels_{};
    std::array<QLineEdit*, core::analysis::visibleCoefficientRows> texts_{};
    QScrollBar* scroll_ = nullptr;
};

// The numerator and denominator panels side by side ("Text1", "numr", "VScroll1", "Label10"
// and "Text2", "denr", "VScroll2", "Label11"), appended to `layout`.
struct CoefficientPanels {
    CoefficientPanel* numerator = nullptr;
    CoefficientPanel* denominator = nullptr;
};
CoefficientPanels addCoefficientPanels(QWidget* parent, QBoxLayout* layout);

}  // namespace quarnel::gui
