// quarnel-simulator: runs the circuit simulator ngspice (its shared library, loaded at run time)
// for one NgspiceSession of the program that started it. Requests come on standard input,
// replies go to standard output (core/simulation/simulator_protocol.h); the helper ends at the
// end of its input or on a quit request. The parent process sets its limits and its folder: a
// crash of the simulator ends this process only.
#include <dlfcn.h>
#include <fcntl.h>
#include <ngspice/sharedspice.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "core/simulation/simulation_helpers.h"
#include "core/simulation/simulator_protocol.h"

namespace {

namespace protocol = quarnel::core::simulation::protocol;

// The library file opened when QUARNEL_NGSPICE_LIBRARY does not name another.
constexpr const char* ngspiceLibraryName = "libngspice.so.0";

// The protocol's descriptors. Descriptors 0 and 1 are turned to /dev/null, so that nothing
// ngspice reads or prints by itself can mix with the replies.
int requests = -1;
int replies = -1;

struct Library {
    decltype(&ngSpice_Init) init = nullptr;
    decltype(&ngSpice_Circ) circ = nullptr;
    decltype(&ngSpice_Command) command = nullptr;
    decltype(&ngGet_Vec_Info) vectorInfo = nullptr;
    std::vector<std::string> errorLines;  // error-stream lines since the last request

    int run(const std::string& text) {
        std::string copy = text;
        return command(copy.data());
    }
    std::vector<std::string> takeMessages() { return std::exchange(errorLines, {}); }
} lib;

bool writeAll(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(replies, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool readAll(char* into, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(requests, into + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

int onOutput(char* text, int, void*) {
    // Lines come as "stdout ..." or "stderr ..."; only the error stream tells of failures.
    static constexpr std::string_view errPrefix = "stderr ";
    std::string_view line(text ? text : "");
    if (line.substr(0, errPrefix.size()) == errPrefix && lib.errorLines.size() < 50)
        lib.errorLines.emplace_back(line.substr(errPrefix.size()));
    return 0;
}

int onStatus(char*, int, void*) {
    return 0;
}

// ngspice gives up (an allocation failed, an internal error): its messages are the reply to
// the request in progress, and the helper ends.
int onExit(int status, NG_BOOL, NG_BOOL, int, void*) {
    writeAll(protocol::Writer(protocol::endedReply).texts(lib.takeMessages()).frame());
    ::_exit(status == 0 ? 3 : status);
}

int onBackground(NG_BOOL, int, void*) {
    return 0;
}

template <typename Fn>
bool symbol(void* handle, const char* name, Fn& fn) {
    fn = reinterpret_cast<Fn>(::dlsym(handle, name));
    return fn != nullptr;
}

// Loads the library; the text of why it cannot be used, else empty.
std::string loadLibrary() {
    const char* configured = std::getenv("QUARNEL_NGSPICE_LIBRARY");
    const std::string file = configured && *configured ? configured : ngspiceLibraryName;
    void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        return "The circuit simulator is not available: cannot load " + file +
               (why ? std::string(" (") + why + ")" : std::string()) +
               ". Install the ngspice shared library (libngspice0).";
    }
    if (!symbol(handle, "ngSpice_Init", lib.init) || !symbol(handle, "ngSpice_Circ", lib.circ) ||
        !symbol(handle, "ngSpice_Command", lib.command) ||
        !symbol(handle, "ngGet_Vec_Info", lib.vectorInfo))
        return "The circuit simulator is not available: " + file +
               " is not the ngspice shared library.";
    return {};
}

// Replaces the circuit. ngspice reports unreadable cards on its error stream ("Error on line
// ...") and keeps no circuit; warnings alone leave a usable one.
std::string load(protocol::Reader& request) {
    std::vector<std::string> lines = request.texts();
    lib.run("destroy all");
    lib.run("remcirc");
    lib.takeMessages();
    std::vector<char*> pointers;
    pointers.reserve(lines.size() + 1);
    for (auto& line : lines)
        pointers.push_back(line.data());
    pointers.push_back(nullptr);
    const int status = lib.circ(pointers.data());
    auto messages = lib.takeMessages();
    bool failed = status != 0;
    for (const auto& line : messages)
        if (line.find("rror") != std::string::npos) failed = true;
    if (failed) lib.run("remcirc");
    return protocol::Writer(protocol::doneReply).byte(failed).texts(messages).frame();
}

std::string alter(protocol::Reader& request) {
    const std::string device = request.text();
    const double value = request.number();
    lib.takeMessages();
    lib.run("alter " + device + " = " + quarnel::core::simulation::simulatorNumber(value));
    auto messages = lib.takeMessages();
    return protocol::Writer(protocol::doneReply).byte(!messages.empty()).texts(messages).frame();
}

// Runs the analysis in this thread (the parent enforces its time limit) and returns the
// frequencies and the complex voltage of the node. Results of earlier analyses are freed first.
std::string runAc(protocol::Reader& request) {
    const std::string command = request.text();
    std::string vectorName = "v(" + request.text() + ")";
    lib.run("destroy all");
    lib.takeMessages();
    // Only an AC analysis is run here, whatever the request says.
    if (command.rfind("ac lin ", 0) == 0 || command.rfind("ac dec ", 0) == 0) lib.run(command);
    protocol::Writer reply(protocol::resultsReply);
    reply.texts(lib.takeMessages());
    std::vector<double> frequencies;
    pvector_info frequency = lib.vectorInfo(const_cast<char*>("frequency"));
    if (frequency && frequency->v_length > 0) {
        frequencies.resize(static_cast<std::size_t>(frequency->v_length));
        for (std::size_t i = 0; i < frequencies.size(); ++i)
            frequencies[i] =
                frequency->v_compdata ? frequency->v_compdata[i].cx_real : frequency->v_realdata[i];
    }
    reply.numbers(frequencies);
    pvector_info voltage = frequencies.empty() ? nullptr : lib.vectorInfo(vectorName.data());
    const bool hasVoltage = voltage && voltage->v_length == static_cast<int>(frequencies.size());
    std::vector<double> parts;
    if (hasVoltage) {
        parts.resize(2 * frequencies.size());
        for (std::size_t i = 0; i < frequencies.size(); ++i) {
            parts[2 * i] =
                voltage->v_compdata ? voltage->v_compdata[i].cx_real : voltage->v_realdata[i];
            parts[2 * i + 1] = voltage->v_compdata ? voltage->v_compdata[i].cx_imag : 0;
        }
    }
    reply.byte(hasVoltage).numbers(parts);
    return reply.frame();
}

// Serves requests until the input ends; false when the input is not a request.
bool serve() {
    for (;;) {
        char header[protocol::headerSize];
        if (!readAll(header, sizeof header)) return true;
        const std::uint32_t length = protocol::payloadLength(header);
        if (length > protocol::largestPayload) return false;
        std::string payload(length, '\0');
        if (!readAll(payload.data(), length)) return false;
        protocol::Reader request(payload);
        std::string reply;
        switch (header[0]) {
            case protocol::loadRequest:
                reply = load(request);
                break;
            case protocol::alterRequest:
                reply = alter(request);
                break;
            case protocol::acRequest:
                reply = runAc(request);
                break;
            case protocol::quitRequest:
                return true;
            default:
                return false;
        }
        if (request.failed || !writeAll(reply)) return false;
    }
}

}  // namespace

int main() {
    requests = ::fcntl(0, F_DUPFD_CLOEXEC, 3);
    replies = ::fcntl(1, F_DUPFD_CLOEXEC, 3);
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (requests < 0 || replies < 0 || null < 0 || ::dup2(null, 0) < 0 || ::dup2(null, 1) < 0)
        return 2;
    ::close(null);
    if (const auto why = loadLibrary(); !why.empty()) {
        writeAll(protocol::Writer(protocol::unavailableReply).text(why).frame());
        return 0;
    }
    try {
        lib.init(onOutput, onStatus, onExit, nullptr, nullptr, onBackground, nullptr);
        lib.takeMessages();
        if (!writeAll(protocol::Writer(protocol::readyReply).frame())) return 2;
        return serve() ? 0 : 2;
    } catch (const std::bad_alloc&) {
        writeAll(protocol::Writer(protocol::endedReply).texts({"it ran out of memory"}).frame());
        return 3;
    }
}
