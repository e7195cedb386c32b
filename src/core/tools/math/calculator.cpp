/*
 * Maps keyboard characters to keys and keys to captions, and drives the Calculator state machine.
 * press dispatches each key: operators go through startOperation, which may first complete the
 * pending operation through equals, and every computed value goes through showResult, which
 * formats it or sets the error state. Four flags track whether the next digit starts a new entry,
 * whether a result is shown, whether B is still to be read from the entry, and whether the entry
 * changed since the operator. Digit and point keys clear the entry when either of the first two is
 * set.
 */
#include "core/tools/math/calculator.h"

#include <cmath>

#include "core/common/number_text.h"

namespace quarnel::core::tools::math {

std::optional<CalculatorKey> calculatorKeyFor(char character) {
    // Relies on Digit0..Digit9 being consecutive: '7' gives Digit0 + 7.
    if (character >= '0' && character <= '9')
        return static_cast<CalculatorKey>(static_cast<int>(CalculatorKey::Digit0) +
                                          (character - '0'));
    switch (character) {
        case '.': return CalculatorKey::Point;
        case '+': return CalculatorKey::Plus;
        case '-': return CalculatorKey::Minus;
        case '*':
        case 'X':
        case 'x': return CalculatorKey::Times;
        case '/': return CalculatorKey::Divide;
        case '=': return CalculatorKey::Equals;
        case 'S':
        case 's': return CalculatorKey::Sqrt;
        case 'P':
        case 'p': return CalculatorKey::Pi;
        case 'R':
        case 'r': return CalculatorKey::Reciprocal;
        default: return std::nullopt;
    }
}

std::string calculatorCaption(CalculatorKey key) {
    const int k = static_cast<int>(key);
    // Relies on the digits being the enum's first ten values.
    if (k <= static_cast<int>(CalculatorKey::Digit9)) return std::string(1, static_cast<char>('0' + k));
    switch (key) {
        case CalculatorKey::Point: return ".";
        case CalculatorKey::Plus: return "+";
        case CalculatorKey::Minus: return "-";
        case CalculatorKey::Times: return "X";
        case CalculatorKey::Divide: return "/";
        case CalculatorKey::Equals: return "=";
        case CalculatorKey::Sqrt: return "sqrt";
        case CalculatorKey::Pi: return "pi";
        case CalculatorKey::Reciprocal: return "1/x";
        case CalculatorKey::Negate: return "+/-";
        case CalculatorKey::Backspace: return "Backspace";
        case CalculatorKey::ClearEntry: return "CE";
        case CalculatorKey::Clear: return "C";
        default: return {};
    }
}

bool Calculator::press(CalculatorKey key) {
    // An error on display is cleared first, so the key acts on an empty entry.
    if (entry_ == calculatorError) entry_.clear();
    // Read before the switch; only sqrt, reciprocal and negate use it.
    const double value = numericValue(entry_);
    switch (key) {
        case CalculatorKey::Point:
            if (newEntry_ || resultShown_) {
                entry_.clear();
                newEntry_ = resultShown_ = false;
            }
            if (entry_.find('.') != std::string::npos) return false;
            entry_ += '.';
            operandTyped_ = true;
            return true;
        case CalculatorKey::Plus: startOperation(Operator::Plus); return true;
        case CalculatorKey::Minus: startOperation(Operator::Minus); return true;
        case CalculatorKey::Times: startOperation(Operator::Times); return true;
        case CalculatorKey::Divide: startOperation(Operator::Divide); return true;
        case CalculatorKey::Equals: equals(); return true;
        case CalculatorKey::Sqrt:
            if (value < 0) {
                showResult(NAN);
            } else {
                showResult(std::sqrt(value));
            }
            return true;
        case CalculatorKey::Reciprocal:
            showResult(value != 0 ? 1.0 / value : NAN);
            return true;
        case CalculatorKey::Pi:
            // Marked as a result, so the next digit replaces it rather than appending.
            entry_ = "3.141592654";
            newEntry_ = false;
            resultShown_ = true;
            operandTyped_ = true;
            return true;
        case CalculatorKey::Negate:
            // An empty or zero entry is left untouched.
            if (!entry_.empty() && value != 0) entry_ = fieldText(-value);
            operandTyped_ = true;
            return true;
        case CalculatorKey::Backspace:
            if (!entry_.empty()) entry_.pop_back();
            operandTyped_ = true;
            return true;
        case CalculatorKey::ClearEntry: entry_.clear(); return true;
        // Every field returns to its default.
        case CalculatorKey::Clear: *this = Calculator{}; return true;
        default:  // a digit
            if (newEntry_ || resultShown_) {
                entry_.clear();
                newEntry_ = resultShown_ = false;
            }
            // Typing "0" then "5" gives "5".
            if (entry_ == "0") entry_.clear();  // no leading zeros
            entry_ += static_cast<char>('0' + static_cast<int>(key));
            operandTyped_ = true;
            return true;
    }
}

void Calculator::startOperation(Operator op) {
    // A second operand already typed: the pending operation completes first.
    if (operandPending_ && operandTyped_) {
        equals();
        // showResult has already dropped the pending operator, so the new one is not recorded.
        if (entry_ == calculatorError) return;
    }
    accumulator_ = numericValue(entry_);
    pending_ = op;
    newEntry_ = true;
    operandPending_ = true;
    operandTyped_ = false;
}

void Calculator::equals() {
    // Only the first "=" after an operator reads B from the entry; later presses reuse it, so 2 +
    // 3 = = shows 5 and then 8.
    if (operandPending_) {
        operand_ = numericValue(entry_);
        operandPending_ = false;
    }
    double result = accumulator_;
    switch (pending_) {
        case Operator::Plus: result = accumulator_ + operand_; break;
        case Operator::Minus: result = accumulator_ - operand_; break;
        case Operator::Times: result = accumulator_ * operand_; break;
        case Operator::Divide: result = operand_ != 0 ? accumulator_ / operand_ : NAN; break;
        // With no operator the entry is simply shown again as a result.
        case Operator::None: result = numericValue(entry_); break;
    }
    // A non-finite result leaves A as it was.
    if (std::isfinite(result)) accumulator_ = result;
    showResult(result);
}

// A result on display; a value that is not finite (division by zero, the root of a negative
// number, overflow) shows "ERROR" and drops the pending operation.
void Calculator::showResult(double value) {
    resultShown_ = true;
    newEntry_ = false;
    operandTyped_ = true;
    if (!std::isfinite(value)) {
        entry_ = calculatorError;
        pending_ = Operator::None;
        operandPending_ = false;
        return;
    }
    entry_ = fieldText(value);
}

void Calculator::setTypedEntry(std::string_view text) {
    // Clearing the flags lets a following digit append to the typed text.
    entry_ = std::string(text.substr(0, maximumTypedEntry));
    newEntry_ = resultShown_ = false;
    operandTyped_ = true;
}

// Examples: "0.5" shows ".5" and "12" shows "12.". "0" becomes "0.", then ".", then "0.". "1E5" is
// unchanged because an exponent counts like a point.
std::string Calculator::display() const {
    if (entry_.empty()) return "0.";
    if (entry_ == calculatorError) return entry_;
    std::string shown = entry_;
    if (shown.find_first_of(".Ee") == std::string::npos) shown += '.';
    if (shown.front() == '0') shown.erase(0, 1);
    if (shown == ".") shown = "0.";
    return shown;
}

}  // namespace quarnel::core::tools::math
