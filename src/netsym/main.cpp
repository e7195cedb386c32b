// netsym: symbolic transfer function of a linear circuit. Reads cards on standard input and
// writes the terms, coefficients and frequency response on standard output; a report that
// cannot be written in full ends with a message on standard error and a non-zero status.
#include <iostream>

#include "netsym/analysis_driver.h"

int main() {
    std::ios::sync_with_stdio(false);
    std::cin.tie(&std::cout);
    return quarnel::netsym::runNetsym(std::cin, std::cout, std::cerr);
}
