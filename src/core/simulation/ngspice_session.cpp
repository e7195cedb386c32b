/*
 * Runs the circuit simulator as a separate helper process and talks to it over two pipes with
 * framed requests and replies. NgspiceSession starts a Child on demand through child(), which
 * forks, confines the process (resource limits, a private temporary folder, a minimal environment,
 * no inherited descriptors) and waits for its ready reply. exchange writes one request and reads
 * one reply by a deadline; any failure ends and drops the child, and the next call starts a fresh
 * one that replays the last accepted circuit and its alterations. load, alter and runAc build
 * requests and turn replies into messages or an AC response.
 */
#include "core/simulation/ngspice_session.h"

#include "core/common/number_text.h"
#include "core/simulation/simulation_helpers.h"
#include "core/simulation/simulator_protocol.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace quarnel::core::simulation {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// The separator goes only between lines, so an empty vector gives an empty string and one line
// comes back unchanged.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) {
        if (!text.empty()) text += "\n";
        text += line;
    }
    return text;
}

// Milliseconds shown as seconds for messages: 1500 ms gives 1.5.
std::string seconds(std::chrono::milliseconds limit) {
    return fieldText(limit.count() / 1000.0);
}

std::string noAnswerWithin(std::chrono::milliseconds limit) {
    return "The circuit simulator stopped: it did not answer within " + seconds(limit) + " s.";
}

// The helper program: QUARNEL_SIMULATOR, else the file beside the running executable.
fs::path simulatorProgram() {
    // An empty QUARNEL_SIMULATOR counts as unset.
    if (const char* configured = std::getenv("QUARNEL_SIMULATOR"); configured && *configured)
        return configured;
    std::error_code ec;
    // When /proc/self/exe cannot be read, the bare program name is returned, which access() in
    // startChild then resolves against the working directory.
    const auto self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path(simulatorProgramName) : self.parent_path() / simulatorProgramName;
}

// Element cards of a circuit: every line after the title that starts with a letter.
std::size_t elementCount(const std::vector<std::string>& lines) {
    std::size_t n = 0;
    // Starting at 1 skips the title line; blank lines and lines starting with a non-letter (such
    // as '*', '.' or '+') are not counted.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const auto first = lines[i].find_first_not_of(" \t");
        if (first != std::string::npos && std::isalpha(static_cast<unsigned char>(lines[i][first])))
            ++n;
    }
    return n;
}

// Writes all of `bytes` to a non-blocking pipe by `deadline`. A closed pipe is an error, not
// the SIGPIPE that would end this process: the signal is blocked in this thread for the write
// and a pending one is taken back.
bool writeAll(int fd, const std::string& bytes, Clock::time_point deadline) {
    sigset_t pipeSignal, previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    // The previous mask is kept so it can be restored on every path.
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EAGAIN) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            pollfd p{fd, POLLOUT, 0};
            ok = left.count() > 0 &&
                 (::poll(&p, 1, static_cast<int>(left.count()) + 1) >= 0 || errno == EINTR);
        } else if (!(n < 0 && errno == EINTR)) {
            ok = false;
        }
    }
    // The SIGPIPE raised during the write stays pending while blocked; a zero-timeout sigtimedwait
    // takes it so it is not delivered when the old mask returns.
    if (!ok && errno == EPIPE) {
        const timespec now{0, 0};
        sigtimedwait(&pipeSignal, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return ok;
}

enum class ReadEnd { Done, Closed, TimedOut };

// Reads exactly `size` bytes from a non-blocking pipe by `deadline`.
ReadEnd readAll(int fd, char* into, std::size_t size, Clock::time_point deadline) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, into + done, size - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        // Zero bytes means the writer closed its end; any error other than EINTR or EAGAIN is
        // treated the same way.
        if (n == 0) return ReadEnd::Closed;
        if (errno == EINTR) continue;
        if (errno != EAGAIN) return ReadEnd::Closed;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return ReadEnd::TimedOut;
        pollfd p{fd, POLLIN, 0};
        ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count() + 1, 1 << 30)));
    }
    return ReadEnd::Done;
}

// Why a child process ended, from its wait status.
std::string endingText(int status, const SimulatorLimits& limits) {
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        // sigabbrev_np gives the name without its prefix, e.g. "KILL" for SIGKILL, so "SIG" is
        // added; an unknown number falls back to the plain number.
        const char* abbrev = sigabbrev_np(sig);
        const std::string name =
            abbrev ? std::string("SIG") + abbrev : "signal " + std::to_string(sig);
        // SIGXCPU is the soft processor-time limit set in startChild.
        if (sig == SIGXCPU)
            return "it used up its limit of " +
                   fieldText(static_cast<double>(limits.processorTime.count())) +
                   " s of processor time (" + name + ")";
        return "it was ended by " + name + " (" + strsignal(sig) + ")";
    }
    // Status 127 is what becomeSimulator exits with when its setup or execve fails.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) return "it could not be started";
    return "it ended with status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
}

const std::string unreadableAnswer = "The circuit simulator stopped: its answer could not be read.";

// 268435456 bytes gives 256 MiB.
std::string memoryText(std::size_t bytes) {
    return fieldText(static_cast<double>(bytes) / (1 << 20)) + " MiB";
}

}  // namespace

// A running helper process, its pipes and its private folder.
struct NgspiceSession::Child {
    // 0 means no live process: never started, or already killed and reaped by end().
    pid_t pid = 0;
    int requests = -1;  // our end of its standard input
    int replies = -1;   // our end of its standard output
    fs::path folder;

    // The quit request and the one-byte read only give the helper a second to exit by itself;
    // end() then kills and reaps it either way.
    ~Child() {
        if (pid > 0) {
            // Asked to quit, the helper ends at once; one that does not is ended.
            const auto deadline = Clock::now() + std::chrono::seconds(1);
            char byte;
            if (writeAll(requests, protocol::Writer(protocol::quitRequest).frame(), deadline))
                readAll(replies, &byte, 1, deadline);
            end();
        }
        if (requests >= 0) ::close(requests);
        if (replies >= 0) ::close(replies);
        std::error_code ec;
        if (!folder.empty()) fs::remove_all(folder, ec);
    }

    // Reads one reply of kind `expected` by `deadline`: its payload, or nullopt with `failure`
    // set (to `overtime` when the deadline passed) and the process ended.
    std::optional<std::string> receive(char expected, Clock::time_point deadline,
                                       const std::string& overtime, const SimulatorLimits& limits,
                                       std::string& failure) {
        // The header is read first; its payload length is checked against largestPayload before
        // resizing, so a corrupt header cannot cause a huge allocation.
        char header[protocol::headerSize];
        std::string payload;
        ReadEnd read = readAll(replies, header, sizeof header, deadline);
        if (read == ReadEnd::Done) {
            if (protocol::payloadLength(header) > protocol::largestPayload) {
                failure = unreadableAnswer;
                end();
                return std::nullopt;
            }
            payload.resize(protocol::payloadLength(header));
            read = readAll(replies, payload.data(), payload.size(), deadline);
        }
        // Only a complete reply of the expected kind leaves the process running.
        if (read == ReadEnd::Done && header[0] == expected) return payload;
        // The payload is empty when the header could not be read, so the reader only matters on
        // the branches that check Done.
        protocol::Reader reader(payload);
        if (read == ReadEnd::Done && header[0] == protocol::unavailableReply) {
            failure = reader.text();
        } else if (read == ReadEnd::Done && header[0] == protocol::endedReply) {
            const auto messages = reader.texts();
            failure = "The circuit simulator stopped: " +
                      (messages.empty() ? std::string("it gave up") : joined(messages)) +
                      " (it may use " + memoryText(limits.memoryBytes) + " of memory).";
        } else if (read == ReadEnd::Done) {
            failure = unreadableAnswer;
        } else if (read == ReadEnd::TimedOut) {
            failure = overtime;
        } else {
            // The pipe closed, so the process has ended or is about to: end() kills and reaps it
            // and gives the status that endingText explains. The end() call that follows then does
            // nothing.
            failure = "The circuit simulator stopped: " + endingText(end(), limits) + ".";
        }
        end();
        return std::nullopt;
    }

    // Ends the process now and gives its wait status.
    int end() {
        // Calling it again is harmless: after the first call pid is 0 and the status returned is
        // 0.
        if (pid <= 0) return 0;
        int status = 0;
        ::kill(pid, SIGKILL);
        // waitpid is retried on EINTR so the killed process is always reaped.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        pid = 0;
        return status;
    }
};

// A linear sweep of 200 points gives "ac lin 200 <start> <stop>"; logarithmic sweeps use "dec",
// where points count per decade.
std::string acCommand(const AcSweep& sweep) {
    return std::string("ac ") + (sweep.spacing == AcSweep::Spacing::Linear ? "lin " : "dec ") +
           std::to_string(sweep.points) + " " + simulatorNumber(sweep.startHz) + " " +
           simulatorNumber(sweep.stopHz);
}

// The helper is started at once, so an unavailable simulator is reported here and not at the first
// request.
std::unique_ptr<NgspiceSession> NgspiceSession::open(std::string& failure,
                                                     const SimulatorLimits& limits) {
    std::unique_ptr<NgspiceSession> session(new NgspiceSession(limits));
    if (!session->child(failure)) return nullptr;
    return session;
}

NgspiceSession::NgspiceSession(const SimulatorLimits& limits) : limits_(limits) {}

NgspiceSession::~NgspiceSession() = default;

// Used when a reply of the right kind has a payload that does not parse: the child is killed and
// dropped so the next request starts a fresh one.
std::string NgspiceSession::dropChild() {
    if (child_) child_->end();
    child_.reset();
    return unreadableAnswer;
}

int NgspiceSession::childProcessId() const {
    return child_ ? child_->pid : 0;
}

std::optional<std::string> NgspiceSession::exchange(const std::string& request, char replyKind,
                                                    std::chrono::milliseconds limit,
                                                    const std::string& overtime,
                                                    std::string& failure) {
    Child* c = child(failure);
    if (!c) return std::nullopt;
    const auto deadline = Clock::now() + limit;
    // A child that cannot take the request has ended or hangs: reading its reply says which.
    writeAll(c->requests, request, deadline);
    auto reply = c->receive(replyKind, deadline, overtime, limits_, failure);
    // receive has already ended the process on failure; dropping the Child closes the pipes and
    // removes the folder.
    if (!reply) child_.reset();
    return reply;
}

NgspiceSession::Child* NgspiceSession::child(std::string& failure) {
    if (child_) return child_.get();
    child_ = startChild(limits_, failure);
    if (!child_) return nullptr;
    // A fresh child after a crash takes up where the last one was.
    const auto circuit = std::move(circuit_);
    const auto altered = std::move(altered_);
    circuit_.reset();
    altered_.clear();
    if (circuit) {
        if (auto problem = load(*circuit)) {
            failure = *problem;
            child_.reset();
            return nullptr;
        }
        for (const auto& [device, value] : altered)
            if (auto problem = alter(device, value)) {
                failure = *problem;
                child_.reset();
                return nullptr;
            }
    }
    return child_.get();
}

std::optional<std::string> NgspiceSession::load(const std::vector<std::string>& lines) {
    circuit_.reset();
    altered_.clear();
    // circuit_ is already cleared, so a refused circuit leaves nothing to replay after a restart.
    if (const auto n = elementCount(lines); n > simulatorElementLimit)
        return "The circuit has " + fieldText(static_cast<double>(n)) +
               " elements; the simulator takes at most " +
               fieldText(static_cast<double>(simulatorElementLimit)) + ".";
    std::string failure;
    const auto reply =
        exchange(protocol::Writer(protocol::loadRequest).texts(lines).frame(), protocol::doneReply,
                 limits_.answerLimit, noAnswerWithin(limits_.answerLimit), failure);
    if (!reply) return failure;
    protocol::Reader reader(*reply);
    // The done payload is a failure byte followed by the simulator's messages.
    const bool failed = reader.byte() != 0;
    const auto messages = reader.texts();
    // A payload that does not match that shape means the protocol is broken: the child is dropped.
    if (reader.failed) return dropChild();
    if (failed)
        return "The simulator cannot read the circuit:\n" +
               (messages.empty() ? std::string("(no message)") : joined(messages));
    // Only a circuit the simulator accepted is remembered for replay.
    circuit_ = lines;
    return std::nullopt;
}

std::optional<std::string> NgspiceSession::alter(const std::string& device, double value) {
    std::string failure;
    const auto reply = exchange(
        protocol::Writer(protocol::alterRequest).text(device).number(value).frame(),
        protocol::doneReply, limits_.answerLimit, noAnswerWithin(limits_.answerLimit), failure);
    if (!reply) return failure;
    protocol::Reader reader(*reply);
    const bool failed = reader.byte() != 0;
    const auto messages = reader.texts();
    if (reader.failed) return dropChild();
    if (failed) return "The simulator cannot change " + device + ":\n" + joined(messages);
    // One entry per device: altering it again replaces the value, so a replay applies only the
    // latest.
    for (auto& [name, v] : altered_)
        if (name == device) {
            v = value;
            return std::nullopt;
        }
    altered_.emplace_back(device, value);
    return std::nullopt;
}

AcOutcome NgspiceSession::runAc(const AcSweep& sweep, const std::string& node,
                                std::chrono::milliseconds limit) {
    AcOutcome outcome;
    std::string failure;
    const auto reply = exchange(
        protocol::Writer(protocol::acRequest).text(acCommand(sweep)).text(node).frame(),
        protocol::resultsReply, limit,
        "The AC analysis did not finish within " + seconds(limit) + " s and was stopped.", failure);
    if (!reply) {
        outcome.failure = failure;
        return outcome;
    }
    protocol::Reader reader(*reply);
    // The results payload holds messages, frequencies, a flag for whether the node had a voltage,
    // then real and imaginary parts interleaved.
    const auto messages = reader.texts();
    const auto frequencies = reader.numbers();
    const bool hasVoltage = reader.byte() != 0;
    const auto parts = reader.numbers();
    const auto fail = [&](const std::string& what) {
        outcome.failure = what;
        if (!messages.empty()) *outcome.failure += "\n" + joined(messages);
        return outcome;
    };
    // Anything left over, or not exactly two parts per frequency, means a broken answer, and the
    // child is dropped.
    if (reader.failed || !reader.atEnd() ||
        (hasVoltage && parts.size() != 2 * frequencies.size())) {
        return fail(dropChild());
    }
    if (frequencies.empty()) return fail("The AC analysis gave no results.");
    if (!hasVoltage) return fail("The AC analysis has no voltage at node " + node + ".");
    outcome.response.frequencies = frequencies;
    outcome.response.values.resize(frequencies.size());
    for (std::size_t i = 0; i < frequencies.size(); ++i)
        outcome.response.values[i] = {parts[2 * i], parts[2 * i + 1]};
    // An analysis that stopped on an error may still leave vectors from its operating point.
    for (const auto& line : messages)
        if (line.find("rror") != std::string::npos || line.find("singular") != std::string::npos)
            return fail("The AC analysis failed.");
    // "rror" matches both "Error" and "error" in the messages checked above.
    return outcome;
}

namespace {

// Everything the child does between fork and exec is a plain system call: the parent may have
// other threads, whose locks the child's copy of memory holds for ever.
struct ChildSetup {
    // Everything is prepared in the parent before fork, so the child only reads these fields and
    // makes system calls.
    const char* program;
    const char* folder;
    char* const* argv;
    char* const* envp;
    int requestRead, replyWrite;
    rlimit memory, processor, core;
    long openMax;
    pid_t parent;
};

[[noreturn]] void becomeSimulator(const ChildSetup& s) {
    // End with the parent, however it ends.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // PR_SET_PDEATHSIG does nothing if the parent already ended before the call; a changed parent
    // id shows that, so the child exits.
    if (::getppid() != s.parent) ::_exit(127);
    // The signal mask and ignored dispositions survive execve, so both are reset to defaults for
    // the simulator.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig)
        ::sigaction(sig, &standard, nullptr);
    // Requests become standard input and replies standard output; standard error goes to /dev/null
    // so output there cannot mix into the reply stream. dup2 clears O_CLOEXEC on descriptors 0 and
    // 1, so they survive execve while the originals are closed.
    const int null = ::open("/dev/null", O_RDWR);
    if (::dup2(s.requestRead, 0) < 0 || ::dup2(s.replyWrite, 1) < 0 || null < 0 ||
        ::dup2(null, 2) < 0)
        ::_exit(127);
    // No descriptor of ours but the two pipes reaches the simulator.
    if (::syscall(SYS_close_range, 3u, ~0u, 0u) != 0)
        for (long fd = 3; fd < s.openMax; ++fd)
            ::close(static_cast<int>(fd));
    // When close_range is unavailable, descriptors are closed one by one up to the open-file
    // limit. Then: the private folder as working directory, the address-space and processor-time
    // limits, and a zero core size so no core file is written. Any failure exits with 127.
    if (::chdir(s.folder) != 0 || ::setrlimit(RLIMIT_AS, &s.memory) != 0 ||
        ::setrlimit(RLIMIT_CPU, &s.processor) != 0 || ::setrlimit(RLIMIT_CORE, &s.core) != 0)
        ::_exit(127);
    ::execve(s.program, s.argv, s.envp);
    ::_exit(127);
}

}  // namespace

// Starts and confines the helper, then waits for its ready reply; nullptr with `failure` set when
// any step fails.
std::unique_ptr<NgspiceSession::Child> NgspiceSession::startChild(const SimulatorLimits& limits,
                                                                  std::string& failure) {
    const fs::path program = simulatorProgram();
    // Checking first gives a clear message for a missing or non-executable helper instead of an
    // exit status of 127.
    if (::access(program.c_str(), X_OK) != 0) {
        failure = "The circuit simulator is not available: cannot start " + program.string() +
                  " (" + std::strerror(errno) + ").";
        return nullptr;
    }
    auto child = std::make_unique<NgspiceSession::Child>();
    std::error_code ec;
    // mkdtemp replaces XXXXXX in place, so the string then holds the folder actually made.
    std::string folderTemplate =
        (fs::temp_directory_path(ec) / "quarnel-simulator-XXXXXX").string();
    if (ec || !::mkdtemp(folderTemplate.data())) {
        failure = "The circuit simulator is not available: cannot make its folder " +
                  folderTemplate + " (" + std::strerror(ec ? ec.value() : errno) + ").";
        return nullptr;
    }
    // Set before any later failure return, so the Child's destructor removes the folder on those
    // paths too.
    child->folder = folderTemplate;

    // The environment: the folder as HOME, the C locale, and the library's location if set.
    // PATH names the empty folder too, so a shell command that reached ngspice would find no
    // program by name.
    std::vector<std::string> environment = {"HOME=" + folderTemplate, "TMPDIR=" + folderTemplate,
                                            "PATH=" + folderTemplate, "LANG=C", "LC_ALL=C"};
    if (const char* library = std::getenv("QUARNEL_NGSPICE_LIBRARY"); library && *library)
        environment.push_back(std::string("QUARNEL_NGSPICE_LIBRARY=") + library);
    // envp and argv point into strings that stay alive in this frame until after fork.
    std::vector<char*> envp;
    for (auto& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string programText = program.string();
    char* argv[] = {programText.data(), nullptr};

    // O_CLOEXEC keeps the parent's pipe ends out of any other program this process starts.
    int requestPipe[2], replyPipe[2];
    if (::pipe2(requestPipe, O_CLOEXEC) != 0) {
        failure =
            std::string("The circuit simulator is not available: ") + std::strerror(errno) + ".";
        return nullptr;
    }
    if (::pipe2(replyPipe, O_CLOEXEC) != 0) {
        failure =
            std::string("The circuit simulator is not available: ") + std::strerror(errno) + ".";
        ::close(requestPipe[0]);
        ::close(requestPipe[1]);
        return nullptr;
    }
    // processorTime is a count of seconds, the unit RLIMIT_CPU takes.
    const rlim_t cpu = static_cast<rlim_t>(limits.processorTime.count());
    // Each limit is a soft and hard pair; memory uses the same value for both.
    const ChildSetup setup{programText.c_str(),
                           child->folder.c_str(),
                           argv,
                           envp.data(),
                           requestPipe[0],
                           replyPipe[1],
                           {limits.memoryBytes, limits.memoryBytes},
                           // SIGXCPU at the limit, SIGKILL a second later if it is caught.
                           {cpu, cpu + 1},
                           {0, 0},
                           ::sysconf(_SC_OPEN_MAX),
                           ::getpid()};
    const pid_t pid = ::fork();
    if (pid == 0) becomeSimulator(setup);
    // errno is saved before the close calls can change it.
    const int forkError = errno;
    ::close(requestPipe[0]);
    ::close(replyPipe[1]);
    // The parent's ends are kept before pid is checked, so on a fork failure the destructor closes
    // them.
    child->requests = requestPipe[1];
    child->replies = replyPipe[0];
    if (pid < 0) {
        failure = "The circuit simulator is not available: cannot start " + programText + " (" +
                  std::strerror(forkError) + ").";
        return nullptr;
    }
    // Non-blocking pipes let writeAll and readAll bound every transfer by a deadline through poll.
    child->pid = pid;
    ::fcntl(child->requests, F_SETFL, O_NONBLOCK);
    ::fcntl(child->replies, F_SETFL, O_NONBLOCK);

    // The helper says first whether it could load the library.
    if (child->receive(protocol::readyReply, Clock::now() + limits.answerLimit,
                       noAnswerWithin(limits.answerLimit), limits, failure))
        return child;
    // receive has ended the process; returning nullptr destroys the Child, which closes the pipes
    // and removes the folder.
    return nullptr;
}

}  // namespace quarnel::core::simulation
