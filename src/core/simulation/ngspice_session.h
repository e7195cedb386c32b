// The circuit simulator ngspice, used as a shared library loaded at run time. The library is
// optional: when it cannot be loaded, opening a session says so and everything else works.
//
// ngspice keeps one circuit and one set of results for the whole process, so sessions are
// serialised: a session holds the library from open() until it is destroyed, and a second
// open() waits for it. Every analysis runs on ngspice's background thread and is halted when
// it outlasts its time limit, so a circuit that does not converge costs that limit, never a
// hang. Everything ngspice prints is captured; none of it reaches the terminal.
#pragma once

#include <chrono>
#include <complex>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/simulation/spice_deck.h"

namespace quarnel::core::simulation {

// The library file opened when QUARNEL_NGSPICE_LIBRARY does not name another.
inline constexpr const char* ngspiceLibraryName = "libngspice.so.0";

// The time an AC analysis may take before it is halted.
inline constexpr std::chrono::milliseconds defaultAnalysisLimit{20000};

// The complex voltage of one node at the frequencies of a sweep (Hz, ascending).
struct AcResponse {
    std::vector<double> frequencies;
    std::vector<std::complex<double>> values;
};

struct AcOutcome {
    std::optional<std::string> failure;  // what went wrong, with ngspice's own messages
    AcResponse response;
};

class NgspiceSession {
  public:
    // Loads the library on first use and takes it for this session (waiting for another
    // session to end). nullptr with `failure` set when the library cannot be loaded or has
    // ended itself after an earlier fatal error.
    static std::unique_ptr<NgspiceSession> open(std::string& failure);

    NgspiceSession(const NgspiceSession&) = delete;
    NgspiceSession& operator=(const NgspiceSession&) = delete;
    ~NgspiceSession();  // removes the circuit and the results, releases the library

    // Replaces the circuit. The failure names the messages ngspice gave for the cards it
    // could not read.
    std::optional<std::string> load(const std::vector<std::string>& lines);

    // Sets the value of a two-terminal element (R, C, L) or of an "@device[param]" of the
    // loaded circuit, as ngspice's "alter" does.
    std::optional<std::string> alter(const std::string& device, double value);

    // Runs an AC analysis of the loaded circuit and reads the voltage of `node` back. Results
    // of earlier analyses are freed first.
    AcOutcome runAc(const AcSweep& sweep, const std::string& node,
                    std::chrono::milliseconds limit = defaultAnalysisLimit);

  private:
    explicit NgspiceSession(std::unique_lock<std::mutex> lock);
    std::unique_lock<std::mutex> lock_;
};

// The sweep command ngspice is given ("ac lin 1000 20 2000").
std::string acCommand(const AcSweep& sweep);

}  // namespace quarnel::core::simulation
