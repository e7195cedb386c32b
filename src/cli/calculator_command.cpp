/*
 * Runs one RF calculator form from command-line options. Each input starts with its default text,
 * and "--NAME VALUE" pairs replace it. Required inputs are then checked, the form is evaluated,
 * and its result lines are printed. runFamilyCommand chooses the form by its first argument and
 * passes the remaining arguments to runCalculator, extending the command name used in messages.
 */
#include "cli/calculator_command.h"

namespace quarnel::cli {

using core::tools::rf::CalculatorForm;

namespace {

// Joins the input names as options, e.g. inputs r1 and r2 give "--r1, --r2".
std::string optionList(const CalculatorForm& form) {
    std::string list;
    for (const auto& input : form.inputs)
        list += (list.empty() ? "--" : ", --") + input.name;
    return list;
}

}  // namespace

int runCalculator(const CalculatorForm& form, const std::vector<std::string>& args,
                  const std::string& commandName, std::ostream& out, std::ostream& err) {
    std::vector<std::string> texts;
    std::vector<bool> given(form.inputs.size(), false);
    for (const auto& input : form.inputs)
        texts.push_back(input.defaultText);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // The input count acts as the "no match" value; if two inputs share a name, the later one
        // wins.
        std::size_t field = form.inputs.size();
        for (std::size_t f = 0; f < form.inputs.size(); ++f) {
            if (arg == "--" + form.inputs[f].name) field = f;
        }
        if (field == form.inputs.size()) {
            err << "quarnel-cli " << commandName << ": unknown option " << arg << " (options "
                << optionList(form) << ")\n";
            return 1;
        }
        if (i + 1 >= args.size()) {
            err << "quarnel-cli " << commandName << ": " << arg << " needs a value\n";
            return 1;
        }
        // A repeated option keeps its last value.
        texts[field] = args[++i];
        given[field] = true;
    }
    for (std::size_t f = 0; f < form.inputs.size(); ++f) {
        // An input is required only when its default is empty; one given explicitly with an empty
        // value still counts as given.
        if (!given[f] && form.inputs[f].defaultText.empty()) {
            err << "quarnel-cli " << commandName << ": needs " << optionList(form) << "\n";
            return 1;
        }
    }
    const auto result = core::tools::rf::evaluateForm(form, texts);
    // When the form computes nothing, its messages are printed and the command exits with status
    // 2.
    if (!result.computed()) {
        for (const auto& message : result.messages)
            err << message.text << "\n";
        return 2;
    }
    for (const auto& line : core::tools::rf::resultLines(form, result))
        out << line << "\n";
    return 0;
}

int runFamilyCommand(const std::vector<core::tools::rf::CalculatorForm>& forms,
                     const std::string& command, const std::vector<std::string>& args,
                     std::ostream& out, std::ostream& err) {
    const auto* form = args.empty() ? nullptr : core::tools::rf::findForm(forms, args.front());
    if (!form) {
        std::string kinds;
        for (const auto& f : forms)
            kinds += (kinds.empty() ? "" : "|") + f.command;
        err << "quarnel-cli " << command << ": needs a kind, one of " << kinds << "\n";
        return 1;
    }
    // The message name becomes the command followed by the form's kind, e.g. "line KIND".
    return runCalculator(*form, {args.begin() + 1, args.end()}, command + " " + form->command, out,
                         err);
}

}  // namespace quarnel::cli
