// Runs the built netsym program on a card text and captures what it writes.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace quarnel::netsym::testing {

struct ProgramRun {
    std::string out;
    int status = -1;
};

// Feeds `input` to netsym's standard input. A run that does not end within 60 s is killed,
// so a program that loops forever fails the test instead of hanging it.
inline ProgramRun runProgram(const std::string& input) {
    char path[] = "/tmp/netsym_input_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) throw std::runtime_error("cannot create a temporary input file");
    if (write(fd, input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
        close(fd);
        throw std::runtime_error("cannot write the temporary input file");
    }
    close(fd);
    const std::string command = std::string("timeout 60 '") + NETSYM_EXE + "' < " + path;
    FILE* pipe = popen(command.c_str(), "r");
    ProgramRun run;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.out.append(buffer, n);
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::remove(path);
    return run;
}

}  // namespace quarnel::netsym::testing
