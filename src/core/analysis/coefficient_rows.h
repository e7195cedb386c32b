// The coefficient entry of the Bode and inverse Laplace windows: an order and the texts of its
// coefficients, of which ten consecutive rows are shown at a time and scrolled.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace quarnel::core::analysis {

inline constexpr int visibleCoefficientRows = 10;
// Texts kept per list: indices 0..105 (an order up to 99 plus room for the rows on screen).
inline constexpr int storedCoefficientTexts = 106;

class CoefficientRows {
  public:
    CoefficientRows() : texts_(storedCoefficientTexts) {}

    // The order as typed; the rows shown are 0..min(order, 9) and the scroll range is
    // 0..max(order − 9, 0) (clamped to what the stored texts hold).
    void setOrder(int order);
    int order() const { return order_; }
    int visibleRows() const;
    int scrollMaximum() const;

    // Scrolling to a new offset (clamped into the range).
    void scrollTo(int offset);
    int offset() const { return offset_; }

    // The text of visible row `row` (index offset + row), and typing into it.
    const std::string& rowText(int row) const;
    void setRowText(int row, std::string text);
    // The text of coefficient index k.
    const std::string& text(int k) const { return texts_.at(k); }
    void setText(int k, std::string text) { texts_.at(k) = std::move(text); }

    // Numeric values of indices 0..order (a text without a leading number is 0); empty for a
    // negative order.
    std::vector<double> values() const;
    // Fills the texts from numbers (fieldText form) and sets the order; the view goes to the
    // top.
    void load(const std::vector<double>& values);

    void clear();

  private:
    std::vector<std::string> texts_;
    int order_ = 0;
    int offset_ = 0;
};

// Row labels: "S^" + text(k) for analog functions, "Z^(" + text(−k) + ")" for digital ones.
std::string coefficientRowLabel(int k, bool digital);

}  // namespace quarnel::core::analysis
