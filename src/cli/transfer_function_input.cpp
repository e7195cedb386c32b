/*
 * Fills a TransferFunctionInput from --num and --den arguments, then turns it into one loaded
 * transfer function: either the .TFL file read from disk, or the typed coefficient lists, which
 * need both lists and no file.
 */
#include "cli/transfer_function_input.h"

#include "cli/number_list.h"

namespace quarnel::cli {

bool takeCoefficients(const std::vector<std::string>& args, std::size_t& i,
                      TransferFunctionInput& input, std::string& error) {
    const std::string& a = args[i];
    // Returning true with error set still means the option was consumed, so the caller reports it;
    // false lets the caller try its other options.
    if (a != "--num" && a != "--den") return false;
    if (i + 1 >= args.size()) {
        error = a + " needs a comma-separated list of coefficients";
        return true;
    }
    const auto list = parseNumberList(args[++i]);
    if (!list) {
        error = a + " takes numbers separated by commas, constant term first, not \"" + args[i] +
                "\"";
        return true;
    }
    (a == "--num" ? input.numerator : input.denominator) = *list;
    return true;
}

LoadedTransferFunction loadTransferFunction(const TransferFunctionInput& input) {
    LoadedTransferFunction loaded;
    const bool typed = input.numerator || input.denominator;
    if (input.file && typed) {
        loaded.error = "give a .TFL file or --num and --den, not both";
        return loaded;
    }
    if (input.file) {
        const auto read = core::workfiles::readTransferFunctionFile(*input.file);
        if (!read) {
            loaded.error = "cannot read " + *input.file;
            return loaded;
        }
        loaded.file = read->file;
        return loaded;
    }
    // Typed input needs both lists; one alone is an error.
    if (!input.numerator || !input.denominator) {
        loaded.error = "needs a .TFL file or both --num and --den";
        return loaded;
    }
    loaded.typed = true;
    loaded.file.numerator = *input.numerator;
    loaded.file.denominator = *input.denominator;
    return loaded;
}

}  // namespace quarnel::cli
