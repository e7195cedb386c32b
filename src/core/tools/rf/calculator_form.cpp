#include "core/tools/rf/calculator_form.h"

#include <cmath>

#include "core/common/engineering_number.h"
#include "core/common/number_text.h"

namespace quarnel::core::tools::rf {

namespace {

// The sizes an input may have: beyond them the closed forms leave double (and the fields'
// single) precision, and no line, coil, pad or match is built that small or that large.
constexpr double smallestInput = 1E-12;
constexpr double largestInput = 1E+12;

bool outsideInputRange(double value) {
    const double size = std::fabs(value);
    return value != 0 && (size < smallestInput || size > largestInput);
}

// True when the field shows the value as a finite number (single precision included).
bool showsFinite(double value) {
    return std::isfinite(value) && std::isfinite(static_cast<float>(value));
}

}  // namespace

FormResult readInputs(const CalculatorForm& form, const std::vector<std::string>& texts) {
    FormResult read;
    for (std::size_t i = 0; i < form.inputs.size(); ++i) {
        const std::string text = i < texts.size() ? texts[i] : std::string();
        const auto number = parseEngineeringNumber(text);
        if (number.refused()) {
            read.messages.push_back(
                {refusedNumberMessage(form.inputs[i].label, text), static_cast<int>(i)});
        } else if (outsideInputRange(number.value)) {
            read.messages.push_back({form.inputs[i].label + ": \"" + text +
                                         "\" is out of range. Type 0 or a value between "
                                         "1E-12 and 1E+12 in size.",
                                     static_cast<int>(i)});
        }
        read.values.push_back(number.value);
    }
    if (!read.computed()) read.values.clear();
    return read;
}

FormResult evaluateForm(const CalculatorForm& form, const std::vector<std::string>& texts) {
    const auto read = readInputs(form, texts);
    if (!read.computed()) return read;
    auto result = form.compute(read.values);
    if (!result.computed()) return result;
    // The net under each form's own checks: a result the field cannot show as a number is a
    // message, never "Inf" or "NaN" in a result field.
    for (std::size_t i = 0; i < form.outputs.size() && i < result.values.size(); ++i) {
        if (!showsFinite(result.values[i])) {
            result.messages.push_back(
                {form.outputs[i].name + " (" + form.outputs[i].caption +
                     ") is out of range for these inputs: check the input values.",
                 -1});
        }
    }
    if (!result.computed()) result.values.clear();
    return result;
}

std::string valueText(const FormOutput& output, double value) {
    switch (output.form) {
        case ValueForm::TwoDecimals:
            return decimalText(static_cast<double>(static_cast<float>(value)), 2);
        case ValueForm::Single:
            break;
    }
    return fieldSingle(value);
}

std::vector<std::string> resultLines(const CalculatorForm& form, const FormResult& result) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < form.outputs.size() && i < result.values.size(); ++i) {
        const auto& output = form.outputs[i];
        std::string line = output.name + " = " + valueText(output, result.values[i]);
        if (!output.unit.empty()) line += " " + output.unit;
        lines.push_back(std::move(line));
    }
    return lines;
}

const CalculatorForm* findForm(const std::vector<CalculatorForm>& forms, std::string_view command) {
    for (const auto& form : forms) {
        if (form.command == command) return &form;
    }
    return nullptr;
}

}  // namespace quarnel::core::tools::rf
