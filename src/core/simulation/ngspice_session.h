// The circuit simulator ngspice, run in a child process: our helper program quarnel-simulator
// (beside the running executable, or the file QUARNEL_SIMULATOR names) loads ngspice's shared
// library and answers over pipes. The library is optional: when it cannot be loaded, opening a
// session says so and everything else works.
//
// Each session has its own child, started in a fresh private folder (its working folder and
// HOME, so no start-up file of the user's is read), with a clean environment, no descriptor of
// ours but its two pipes, and limits on its memory and processor time. A crash, a hang or an
// exhausted limit of the simulator ends the child, never this process: the call in progress
// returns "The circuit simulator stopped: ..." and the next call starts a fresh child with the
// circuit and values the session had. The child also ends with the thread that opened the
// session: open it in the thread that uses it. Everything ngspice prints is captured; none of
// it reaches the terminal.
#pragma once

#include <chrono>
#include <complex>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/simulation/spice_deck.h"

namespace quarnel::core::simulation {

// The helper program's file name.
inline constexpr const char* simulatorProgramName = "quarnel-simulator";

// The time an AC analysis may take before it is halted.
inline constexpr std::chrono::milliseconds defaultAnalysisLimit{20000};

// The most element cards a circuit given to the simulator may have.
inline constexpr std::size_t simulatorElementLimit = 20000;

// What the simulator's child process may use.
struct SimulatorLimits {
    std::size_t memoryBytes = std::size_t{1} << 30;  // its address space
    std::chrono::seconds processorTime{3600};        // over the whole session
    std::chrono::milliseconds answerLimit{20000};    // to start, load or alter
};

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
    // Starts the simulator's child process. nullptr with `failure` set when the helper
    // program cannot be started or the library cannot be loaded.
    static std::unique_ptr<NgspiceSession> open(std::string& failure,
                                                const SimulatorLimits& limits = {});

    NgspiceSession(const NgspiceSession&) = delete;
    NgspiceSession& operator=(const NgspiceSession&) = delete;
    ~NgspiceSession();  // ends the child and removes its folder

    // Replaces the circuit. The failure names the messages ngspice gave for the cards it
    // could not read, or the element limit when the circuit has more elements.
    std::optional<std::string> load(const std::vector<std::string>& lines);

    // Sets the value of a two-terminal element (R, C, L) or of an "@device[param]" of the
    // loaded circuit, as ngspice's "alter" does. `device` goes into the simulator's command
    // as given: callers pass names they have validated.
    std::optional<std::string> alter(const std::string& device, double value);

    // Runs an AC analysis of the loaded circuit and reads the voltage of `node` back. Results
    // of earlier analyses are freed first.
    AcOutcome runAc(const AcSweep& sweep, const std::string& node,
                    std::chrono::milliseconds limit = defaultAnalysisLimit);

    // The process id of the current child, 0 when none runs (for diagnosis and tests).
    int childProcessId() const;

  private:
    struct Child;
    explicit NgspiceSession(const SimulatorLimits& limits);
    // The child, started (and given the session's circuit and values) when none runs; nullptr
    // with `failure` set when it cannot be.
    Child* child(std::string& failure);
    static std::unique_ptr<Child> startChild(const SimulatorLimits& limits, std::string& failure);
    // Sends one request and reads its reply within `limit`. On any fault the child is ended
    // and `failure` says why (`overtime` when the limit passed).
    std::optional<std::string> exchange(const std::string& request, char replyKind,
                                        std::chrono::milliseconds limit,
                                        const std::string& overtime, std::string& failure);

    // Ends the child after an answer that could not be read; the message saying so.
    std::string dropChild();

    SimulatorLimits limits_;
    std::unique_ptr<Child> child_;
    std::optional<std::vector<std::string>> circuit_;      // the lines loaded last
    std::vector<std::pair<std::string, double>> altered_;  // values set since
};

// The sweep command ngspice is given ("ac lin 1000 20 2000").
std::string acCommand(const AcSweep& sweep);

}  // namespace quarnel::core::simulation
