// The calculator commands of quarnel-cli: "line", "coil", "pad" and "lcmatch". Each reads
// "--NAME VALUE" options named after the window's fields and prints the window's results as
// "NAME = VALUE UNIT" lines.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "core/tools/rf/calculator_form.h"

namespace quarnel::cli {

// Runs one calculator. Inputs not given keep the window's default text; inputs without a
// default must be given. Messages about the inputs go to `err` with exit status 2; a wrong
// option, with exit status 1.
int runCalculator(const core::tools::rf::CalculatorForm& form, const std::vector<std::string>& args,
                  const std::string& commandName, std::ostream& out, std::ostream& err);

// Runs the calculator of `forms` named by the first argument (its command kind) on the
// remaining arguments; a missing or unknown kind lists the kinds (exit status 1).
int runFamilyCommand(const std::vector<core::tools::rf::CalculatorForm>& forms,
                     const std::string& command, const std::vector<std::string>& args,
                     std::ostream& out, std::ostream& err);

// "quarnel-cli line KIND --FIELD VALUE...": the transmission-line calculators.
int runLineCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// "quarnel-cli coil KIND --FIELD VALUE...": the coil calculators.
int runCoilCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// "quarnel-cli pad --rin R --rout R --loss DB": the resistor pad.
int runPadCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// "quarnel-cli lcmatch --r1 R --r2 R --f HZ": the LC match.
int runLcMatchCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace quarnel::cli
