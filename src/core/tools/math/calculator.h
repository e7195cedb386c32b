// The desk calculator's state machine (`frmCalculator`), driven by key presses so that it
// runs and is tested without any window.
//
// It keeps an entry text E (what the display shows), an accumulator A, an operand B and one
// pending operator. "=" applies the pending operator to A and B; a second "=" applies it
// again with the same B. An operator pressed after a second operand was typed first
// completes the pending operation, so 2 + 3 + 4 = gives 9. Division by zero, the square
// root of a negative number and 1/0 show "ERROR"; the next key starts afresh.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quarnel::core::tools::math {

enum class CalculatorKey {
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Point, Plus, Minus, Times, Divide, Equals,
    Sqrt, Pi, Reciprocal, Negate, Backspace, ClearEntry, Clear,
};

inline constexpr const char* calculatorError = "ERROR";
// The longest entry accepted when typed straight into the display.
inline constexpr std::size_t maximumTypedEntry = 100;

// The key a character typed on the keyboard presses: digits, ".", "+", "-", "*" and "X"/"x"
// (times), "/", "=", "S"/"s" (sqrt), "P"/"p" (pi), "R"/"r" (1/x). Nothing for other
// characters. Backspace, Escape and Delete are mapped by the window (Backspace, C, CE).
std::optional<CalculatorKey> calculatorKeyFor(char character);

// The button caption of a key ("7", "X", "sqrt", "1/x", "+/-", "CE", ...).
std::string calculatorCaption(CalculatorKey key);

class Calculator {
  public:
    // Applies one key. Returns false when the key was refused (a second decimal point): the
    // window sounds a beep.
    bool press(CalculatorKey key);

    // Text typed straight into the display (up to maximumTypedEntry characters are kept)
    // becomes the entry when the display loses focus.
    void setTypedEntry(std::string_view text);

    // The display: "0." for an empty entry; otherwise the entry with a decimal point added
    // when it has none, and a leading "0" dropped (0.5 shows as ".5"). "ERROR" as it is.
    std::string display() const;

    const std::string& entry() const { return entry_; }
    double accumulator() const { return accumulator_; }

  private:
    enum class Operator { None, Plus, Minus, Times, Divide };

    void startOperation(Operator op);
    void equals();
    void showResult(double value);

    std::string entry_;
    double accumulator_ = 0;
    double operand_ = 0;
    Operator pending_ = Operator::None;
    bool newEntry_ = false;        // the next digit starts a new entry
    bool resultShown_ = false;     // a result is on display
    bool operandPending_ = false;  // B is taken from the entry at the next "="
    bool operandTyped_ = false;    // the entry changed since the operator was pressed
};

}  // namespace quarnel::core::tools::math
