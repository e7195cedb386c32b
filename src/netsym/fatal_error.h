// The one way netsym gives up: a fault in the input that leaves no network to analyse.
// The program writes "Fatal error: " and the message to standard output and ends with
// exit status 1; the library only throws.
#pragma once

#include <stdexcept>
#include <string>

namespace quarnel::netsym {

class FatalError : public std::runtime_error {
  public:
    explicit FatalError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace quarnel::netsym
