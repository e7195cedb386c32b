/*
 * Keeps the typed coefficient texts of one list and a scroll window over them. The order bounds
 * both the rows shown and the scroll range, the offset maps visible rows onto stored indices, and
 * values() parses texts 0..order.
 */
#include "core/analysis/coefficient_rows.h"

#include <algorithm>

#include "core/common/engineering_number.h"
#include "core/common/number_text.h"

namespace quarnel::core::analysis {

void CoefficientRows::setOrder(int order) {
    order_ = order;
    // A lower order can shrink the scroll range, so the offset is clamped back into it.
    offset_ = std::min(offset_, scrollMaximum());
}

int CoefficientRows::visibleRows() const {
    // Order 3 shows 4 rows, order 15 shows all 10, and a negative order shows none.
    return order_ < 0 ? 0 : std::min(order_, visibleCoefficientRows - 1) + 1;
}

int CoefficientRows::scrollMaximum() const {
    const int last = storedCoefficientTexts - visibleCoefficientRows;
    // Order 15 allows offsets 0..6; any order above 105 stops at 96, so offset + 9 stays within
    // the 106 texts.
    return std::clamp(order_ - (visibleCoefficientRows - 1), 0, last);
}

void CoefficientRows::scrollTo(int offset) {
    offset_ = std::clamp(offset, 0, scrollMaximum());
}

const std::string& CoefficientRows::rowText(int row) const {
    return texts_.at(offset_ + row);
}

void CoefficientRows::setRowText(int row, std::string text) {
    texts_.at(offset_ + row) = std::move(text);
}

std::vector<double> CoefficientRows::values() const {
    std::vector<double> v;
    const int last = std::min(order_, storedCoefficientTexts - 1);
    for (int k = 0; k <= last; ++k)
        v.push_back(engineeringValue(texts_[k]));
    return v;
}

void CoefficientRows::load(const std::vector<double>& values) {
    std::fill(texts_.begin(), texts_.end(), std::string());
    const int count = std::min<int>(static_cast<int>(values.size()), storedCoefficientTexts);
    for (int k = 0; k < count; ++k)
        texts_[k] = fieldText(values[k]);
    // An empty list gives order −1, so values() then returns nothing.
    order_ = static_cast<int>(values.size()) - 1;
    offset_ = 0;
}

void CoefficientRows::clear() {
    std::fill(texts_.begin(), texts_.end(), std::string());
    order_ = 0;
    offset_ = 0;
}

std::string coefficientRowLabel(int k, bool digital) {
    return digital ? "Z^(" + numberText(-k) + ")" : "S^" + numberText(k);
}

}  // namespace quarnel::core::analysis
