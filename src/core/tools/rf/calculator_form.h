// A closed-form calculator as its window and the command line present it: named inputs with
// the texts they start with, named results, and one evaluation from the input texts to the
// result texts. The line, coil, pad and match calculators each describe themselves this way,
// so that one window frame and one command runner serve them all.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarnel::core::tools::rf {

// One input field.
struct FormInput {
    std::string code;         // the window's field name ("Text1")
    std::string name;         // the command-line option without "--" ("w")
    std::string label;        // the label beside the field ("w (trace width)")
    std::string defaultText;  // the text the field starts with (empty: none)
};

// How a result value is written.
enum class ValueForm {
    Single,       // single precision, up to 7 significant digits (".3333333", "60.59245")
    TwoDecimals,  // single precision, at most two decimals ("76.16")
};

// One result field.
struct FormOutput {
    std::string code;     // the window's field name ("Text5")
    std::string name;     // the name printed before " = " on the command line ("Zo")
    std::string caption;  // the caption beside the field in the window
    std::string unit;     // printed after the value on the command line ("ohms")
    ValueForm form = ValueForm::Single;
};

// A message about the inputs, naming the input (index into `inputs`) that receives the focus;
// -1 when no single input is at fault.
struct FormMessage {
    std::string text;
    int field = -1;

    bool operator==(const FormMessage&) const = default;
};

// Appends the message for `field` unless the condition holds.
inline void require(std::vector<FormMessage>& messages, bool holds, int field, std::string text) {
    if (!holds) messages.push_back({std::move(text), field});
}

// The outcome of one evaluation: either every result value (in the order of `outputs`) or the
// messages that explain why there is none.
struct FormResult {
    std::vector<double> values;
    std::vector<FormMessage> messages;

    bool computed() const { return messages.empty(); }
};

struct CalculatorForm {
    std::string code;     // the window's code name ("Micro1")
    std::string command;  // the command-line kind ("microstrip")
    std::string caption;  // the window caption
    std::vector<FormInput> inputs;
    std::vector<FormOutput> outputs;
    std::vector<std::string> notes;  // formula, units and range lines shown in the window
    // The computation on the input values, in the order of `inputs`.
    FormResult (*compute)(const std::vector<double>& values) = nullptr;
};

// The input values read from their texts, or the messages for the texts that are not numbers
// or whose size is outside 1E-12 to 1E+12 (0 is taken), each naming its input
// (FormResult::values holds the inputs here, in the order of `inputs`).
FormResult readInputs(const CalculatorForm& form, const std::vector<std::string>& texts);

// Reads every input text as a numeric field does (a number with an optional multiplier,
// engineering_number.h; an empty text is 0) and computes. A text that is not a number gives
// one message per such field, naming it, and nothing is computed. A result that is not a
// finite number (in single precision too) gives a message naming that result instead of
// the values.
FormResult evaluateForm(const CalculatorForm& form, const std::vector<std::string>& texts);

// A result value as its field shows it.
std::string valueText(const FormOutput& output, double value);

// The result lines "NAME = VALUE UNIT", one per output.
std::vector<std::string> resultLines(const CalculatorForm& form, const FormResult& result);

// The form among `forms` whose command is `command`; nothing when there is none.
const CalculatorForm* findForm(const std::vector<CalculatorForm>& forms, std::string_view command);

}  // namespace quarnel::core::tools::rf
