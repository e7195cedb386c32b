// CPU cost of quarnel-cli runs that draw nothing: the help text and a whole active design
// (approximation, multiple-feedback synthesis, results, working files). Each iteration
// starts the program and reads the CPU time the child used (user + system) from wait4, so
// what is measured is the run itself, not this process. Goal: under 10 ms per run.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// CPU seconds of one run of quarnel-cli with `args`, output discarded; negative on failure.
double childCpuSeconds(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::string exe = QUARNEL_CLI_EXE;
    argv.push_back(exe.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void runChild(benchmark::State& state, const std::vector<std::string>& args) {
    double total = 0;
    for (auto _ : state) {
        const double cpu = childCpuSeconds(args);
        if (cpu < 0) {
            state.SkipWithError("quarnel-cli failed");
            return;
        }
        state.SetIterationTime(cpu);
        total += cpu;
    }
    state.counters["cpu_ms_per_run"] = 1e3 * total / double(state.iterations());
}

void BM_CliHelp(benchmark::State& state) { runChild(state, {"--help"}); }

// An order-8 Butterworth lowpass at 1 kHz, active multiple-feedback synthesis: the 42 lines
// of the parameter file as the main window writes them.
void BM_CliActiveDesign(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("quarnel-cli-bench-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path par = folder / "lp8.par";
    {
        std::ofstream out(par, std::ios::binary);
        const char* lines[] = {"8", "1000", "", "", "", "", "", "", "", "", "",
                               "True", "False", "False", "False",          // active
                               "True", "False", "False", "False",          // lowpass
                               "True", "False", "False", "False",          // Butterworth
                               "True", "True", "False", "False", "False",  // multiple feedback
                               "True", "False", "False", "False", "False",
                               "True", "False", "False", "False", "False", "False",
                               "0", "0", "1"};
        for (const char* line : lines) out << line << "\r\n";
    }
    runChild(state, {"design", par.string(), "--workdir", (folder / "work").string()});
    fs::remove_all(folder);
}

}  // namespace

BENCHMARK(BM_CliHelp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_CliActiveDesign)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
