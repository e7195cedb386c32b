#include "core/simulation/ngspice_session.h"

#include "core/common/number_text.h"
#include "core/simulation/simulation_helpers.h"

#include <dlfcn.h>
#include <ngspice/sharedspice.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace quarnel::core::simulation {

namespace {

// The library's entry points and what its callbacks report. One instance for the process.
struct Library {
    void* handle = nullptr;
    std::string loadFailure;
    decltype(&ngSpice_Init) init = nullptr;
    decltype(&ngSpice_Circ) circ = nullptr;
    decltype(&ngSpice_Command) command = nullptr;
    decltype(&ngGet_Vec_Info) vectorInfo = nullptr;

    // Written by ngspice's threads, read by the session.
    std::mutex stateMutex;
    std::condition_variable stateChanged;
    std::vector<std::string> errorLines;  // stderr lines since the last clearMessages()
    bool backgroundStopped = true;
    bool ended = false;  // ngspice asked to be unloaded: the library is unusable from now on

    void clearMessages() {
        std::lock_guard lock(stateMutex);
        errorLines.clear();
    }
    std::vector<std::string> takeMessages() {
        std::lock_guard lock(stateMutex);
        return std::exchange(errorLines, {});
    }
    int run(const std::string& text) {
        std::string copy = text;
        return command(copy.data());
    }
};

Library& library() {
    static Library lib;
    return lib;
}

// The session lock: ngspice holds one circuit for the whole process.
std::mutex& sessionMutex() {
    static std::mutex m;
    return m;
}

int onOutput(char* text, int, void*) {
    // Lines come as "stdout ..." or "stderr ..."; only the error stream tells of failures.
    static constexpr std::string_view errPrefix = "stderr ";
    std::string_view line(text ? text : "");
    if (line.substr(0, errPrefix.size()) == errPrefix) {
        auto& lib = library();
        std::lock_guard lock(lib.stateMutex);
        if (lib.errorLines.size() < 50) lib.errorLines.emplace_back(line.substr(errPrefix.size()));
    }
    return 0;
}

int onStatus(char*, int, void*) { return 0; }

int onExit(int, NG_BOOL, NG_BOOL, int, void*) {
    auto& lib = library();
    std::lock_guard lock(lib.stateMutex);
    lib.ended = true;
    lib.backgroundStopped = true;
    lib.stateChanged.notify_all();
    return 0;
}

// ngspice reports `true` when its background thread has stopped, `false` when it starts.
int onBackground(NG_BOOL stopped, int, void*) {
    auto& lib = library();
    std::lock_guard lock(lib.stateMutex);
    lib.backgroundStopped = stopped;
    lib.stateChanged.notify_all();
    return 0;
}

template <typename Fn>
bool symbol(void* handle, const char* name, Fn& fn) {
    fn = reinterpret_cast<Fn>(::dlsym(handle, name));
    return fn != nullptr;
}

// Loads and initialises the library once; the text of why it cannot be used, else empty.
const std::string& loadLibrary() {
    static std::once_flag once;
    std::call_once(once, [] {
        auto& lib = library();
        const char* configured = std::getenv("QUARNEL_NGSPICE_LIBRARY");
        const std::string file = configured && *configured ? configured : ngspiceLibraryName;
        lib.handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!lib.handle) {
            const char* why = ::dlerror();
            lib.loadFailure = "The circuit simulator is not available: cannot load " + file +
                              (why ? std::string(" (") + why + ")" : std::string()) +
                              ". Install the ngspice shared library (libngspice0).";
            return;
        }
        if (!symbol(lib.handle, "ngSpice_Init", lib.init) ||
            !symbol(lib.handle, "ngSpice_Circ", lib.circ) ||
            !symbol(lib.handle, "ngSpice_Command", lib.command) ||
            !symbol(lib.handle, "ngGet_Vec_Info", lib.vectorInfo)) {
            lib.loadFailure = "The circuit simulator is not available: " + file +
                              " is not the ngspice shared library.";
            return;
        }
        lib.init(onOutput, onStatus, onExit, nullptr, nullptr, onBackground, nullptr);
        lib.clearMessages();
    });
    return library().loadFailure;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) {
        if (!text.empty()) text += "\n";
        text += line;
    }
    return text;
}

}  // namespace

std::string acCommand(const AcSweep& sweep) {
    return std::string("ac ") + (sweep.spacing == AcSweep::Spacing::Linear ? "lin " : "dec ") +
           std::to_string(sweep.points) + " " + simulatorNumber(sweep.startHz) + " " + simulatorNumber(sweep.stopHz);
}

std::unique_ptr<NgspiceSession> NgspiceSession::open(std::string& failure) {
    std::unique_lock lock(sessionMutex());
    if (const auto& why = loadLibrary(); !why.empty()) {
        failure = why;
        return nullptr;
    }
    {
        std::lock_guard state(library().stateMutex);
        if (library().ended) {
            failure = "The circuit simulator stopped after an earlier error; restart the program "
                      "to simulate again.";
            return nullptr;
        }
    }
    return std::unique_ptr<NgspiceSession>(new NgspiceSession(std::move(lock)));
}

NgspiceSession::NgspiceSession(std::unique_lock<std::mutex> lock) : lock_(std::move(lock)) {}

NgspiceSession::~NgspiceSession() {
    auto& lib = library();
    lib.run("destroy all");
    lib.run("remcirc");
    lib.clearMessages();
}

std::optional<std::string> NgspiceSession::load(const std::vector<std::string>& lines) {
    auto& lib = library();
    lib.run("destroy all");
    lib.run("remcirc");
    lib.clearMessages();
    std::vector<std::string> copy = lines;
    std::vector<char*> pointers;
    pointers.reserve(copy.size() + 1);
    for (auto& line : copy)
        pointers.push_back(line.data());
    pointers.push_back(nullptr);
    const int status = lib.circ(pointers.data());
    auto messages = lib.takeMessages();
    // ngspice reports unreadable cards on its error stream ("Error on line ...") and keeps no
    // circuit; warnings alone leave a usable one.
    bool failed = status != 0;
    for (const auto& line : messages)
        if (line.find("rror") != std::string::npos) failed = true;
    if (failed) {
        lib.run("remcirc");
        return "The simulator cannot read the circuit:\n" +
               (messages.empty() ? std::string("(no message)") : joined(messages));
    }
    return std::nullopt;
}

std::optional<std::string> NgspiceSession::alter(const std::string& device, double value) {
    auto& lib = library();
    lib.clearMessages();
    lib.run("alter " + device + " = " + simulatorNumber(value));
    if (auto messages = lib.takeMessages(); !messages.empty())
        return "The simulator cannot change " + device + ":\n" + joined(messages);
    return std::nullopt;
}

AcOutcome NgspiceSession::runAc(const AcSweep& sweep, const std::string& node,
                                std::chrono::milliseconds limit) {
    auto& lib = library();
    AcOutcome outcome;
    lib.run("destroy all");
    lib.clearMessages();
    {
        std::lock_guard state(lib.stateMutex);
        lib.backgroundStopped = false;
    }
    lib.run("bg_" + acCommand(sweep));
    bool halted = false;
    {
        std::unique_lock state(lib.stateMutex);
        if (!lib.stateChanged.wait_for(state, limit, [&] { return lib.backgroundStopped; })) {
            state.unlock();
            lib.run("bg_halt");
            halted = true;
            state.lock();
            // bg_halt waits for the thread; this guards against a thread that ignores it.
            lib.stateChanged.wait_for(state, std::chrono::seconds(5),
                                      [&] { return lib.backgroundStopped; });
        }
    }
    auto messages = lib.takeMessages();
    if (halted) {
        outcome.failure = "The AC analysis did not finish within " +
                          fieldText(limit.count() / 1000.0) +
                          " s and was stopped.";
        if (!messages.empty()) *outcome.failure += "\n" + joined(messages);
        return outcome;
    }
    const auto fail = [&](const std::string& what) {
        outcome.failure = what;
        if (!messages.empty()) *outcome.failure += "\n" + joined(messages);
        return outcome;
    };
    pvector_info frequency = lib.vectorInfo(const_cast<char*>("frequency"));
    if (!frequency || frequency->v_length <= 0) return fail("The AC analysis gave no results.");
    const int length = frequency->v_length;
    outcome.response.frequencies.resize(length);
    for (int i = 0; i < length; ++i)
        outcome.response.frequencies[i] = frequency->v_compdata ? frequency->v_compdata[i].cx_real
                                                                : frequency->v_realdata[i];
    std::string vectorName = "v(" + node + ")";
    pvector_info voltage = lib.vectorInfo(vectorName.data());
    if (!voltage || voltage->v_length != length)
        return fail("The AC analysis has no voltage at node " + node + ".");
    outcome.response.values.resize(length);
    for (int i = 0; i < length; ++i)
        outcome.response.values[i] =
            voltage->v_compdata
                ? std::complex<double>(voltage->v_compdata[i].cx_real,
                                       voltage->v_compdata[i].cx_imag)
                : std::complex<double>(voltage->v_realdata[i], 0);
    // An analysis that stopped on an error may still leave vectors from its operating point.
    for (const auto& line : messages)
        if (line.find("rror") != std::string::npos || line.find("singular") != std::string::npos)
            return fail("The AC analysis failed.");
    return outcome;
}

}  // namespace quarnel::core::simulation
