// Runs a program with arguments and captures its standard output, standard error and exit
// status (the arguments are quoted for the shell). With `cwd` the program runs in that
// folder, so that relative paths in its arguments are taken from there.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string shellQuoted(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args,
                             const std::filesystem::path& scratch,
                             const std::filesystem::path& cwd = {}) {
    const auto outPath = scratch / "run.stdout";
    const auto errPath = scratch / "run.stderr";
    std::string command = cwd.empty() ? std::string() : "cd " + shellQuoted(cwd.string()) + " && ";
    command += shellQuoted(program);
    for (const auto& a : args)
        command += " " + shellQuoted(a);
    command += " >" + shellQuoted(outPath.string()) + " 2>" + shellQuoted(errPath.string()) +
               " </dev/null";
    const int raw = std::system(command.c_str());
    ProgramRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    const auto slurp = [](const std::filesystem::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    run.out = slurp(outPath);
    run.err = slurp(errPath);
    return run;
}

