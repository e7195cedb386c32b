#include "core/tools/rf/calculator_form.h"

#include "core/common/engineering_number.h"
#include "core/common/number_text.h"

namespace quarnel::core::tools::rf {

FormResult readInputs(const CalculatorForm& form, const std::vector<std::string>& texts) {
    FormResult read;
    for (std::size_t i = 0; i < form.inputs.size(); ++i) {
        const std::string text = i < texts.size() ? texts[i] : std::string();
        const auto number = parseEngineeringNumber(text);
        if (number.refused()) {
            read.messages.push_back(
                {refusedNumberMessage(form.inputs[i].label, text), static_cast<int>(i)});
        }
        read.values.push_back(number.value);
    }
    if (!read.computed()) read.values.clear();
    return read;
}

FormResult evaluateForm(const CalculatorForm& form, const std::vector<std::string>& texts) {
    const auto read = readInputs(form, texts);
    if (!read.computed()) return read;
    return form.compute(read.values);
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
