// A transfer function given on the command line: a .TFL file, or --num and --den lists
// (constant term first). Shared by the commands that analyse one.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/workfiles/tfl_file.h"

namespace quarnel::cli {

struct TransferFunctionInput {
    std::optional<std::string> file;
    std::optional<std::vector<double>> numerator;
    std::optional<std::vector<double>> denominator;
};

// Takes "--num LIST" and "--den LIST" at args[i] (advancing i past the value). Returns
// false when args[i] is neither; sets `error` for a malformed list.
bool takeCoefficients(const std::vector<std::string>& args, std::size_t& i,
                      TransferFunctionInput& input, std::string& error);

// The file read, or the typed lists as the coefficient form (kind analog, gain 1). An error
// text when the input is missing, doubled or unreadable.
struct LoadedTransferFunction {
    core::workfiles::TransferFunctionFile file;
    bool typed = false;
    std::string error;
};
LoadedTransferFunction loadTransferFunction(const TransferFunctionInput& input);

}  // namespace quarnel::cli
