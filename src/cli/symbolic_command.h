#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace quarnel::cli {

// "quarnel-cli symbolic FILE.cir [--workdir DIR] [--timeout SECONDS]": converts the circuit
// file to netsym cards ("symin"), runs netsym into "symout" and prints what the Symbolic
// Analysis window shows. Returns the exit status.
int runSymbolicCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace quarnel::cli
