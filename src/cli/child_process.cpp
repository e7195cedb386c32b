/*
 * Starts a program as a child process in a given folder, with its standard input read from one
 * file and its output written to another, and polls it until it exits or overruns a time limit. On
 * overrun the child is killed. Also locates a program beside the running executable.
 */
#include "cli/child_process.h"

#include <cerrno>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quarnel::cli {

ChildRun runRedirected(const std::filesystem::path& program, const std::filesystem::path& folder,
                       const std::filesystem::path& input, const std::filesystem::path& output,
                       std::chrono::milliseconds limit) {
    ChildRun run;
    const int in = ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        run.error = "cannot read " + input.string() + ": " + std::strerror(errno);
        return run;
    }
    // The output file is truncated, or created with mode 0644 less the umask; the input file is
    // closed if this fails.
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        run.error = "cannot write " + output.string() + ": " + std::strerror(errno);
        ::close(in);
        return run;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Any failure in the child, whether chdir, dup2 or exec, exits with 127, which the parent
        // then reports as "cannot start".
        if (::chdir(folder.c_str()) != 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0) _exit(127);
        ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    ::close(in);
    ::close(out);
    if (pid < 0) {
        run.error = std::string("cannot start ") + program.string() + ": " + std::strerror(errno);
        return run;
    }
    run.started = true;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    // Polls every 5 ms, so a 2000 ms limit means about 400 checks at most.
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            run.timedOut = true;
            return run;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A child ended by a signal leaves exitStatus at -1.
    if (WIFEXITED(status)) run.exitStatus = WEXITSTATUS(status);
    if (run.exitStatus == 127) run.error = "cannot start " + program.string();
    return run;
}

std::filesystem::path siblingProgram(const std::string& name) {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    // On failure, returns the bare name. execl does not search PATH, so that name resolves against
    // the child's working folder.
    if (ec) return name;
    return self.parent_path() / name;
}

}  // namespace quarnel::cli
