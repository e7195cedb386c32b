// Command-line options of quarnel-cli.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cli/verify_command.h"

namespace quarnel::cli {

struct DesignOptions {
    std::string parFile;
    std::string workdir;                                     // empty: the default working folder
    std::optional<std::string> saveName;                     // --save NAME
    std::map<int, double> gains;                             // --gain STAGE=G
    std::optional<int> quantBits;                            // --quant BITS
    std::vector<std::pair<std::string, std::string>> plots;  // --plot KIND=FILE
    std::vector<std::pair<int, double>> transforms;          // --transform SECTION=K
    std::string topology;                                    // --topology NAME (synthesize)
    std::optional<int> equalize;                             // --equalize M
    bool realised = false;  // --realised: magnitude plots overlay the simulated circuit
    bool verify = false;                                     // --verify
    VerifyArguments verifyArguments;                         // --opamp, --std, --montecarlo ...
};

// Parses the arguments after "design" (and after "synthesize", which takes no parameter
// file). Returns an error text on failure.
std::optional<std::string> parseDesignOptions(const std::vector<std::string>& args,
                                              DesignOptions& options, bool needsParFile = true);

}  // namespace quarnel::cli
