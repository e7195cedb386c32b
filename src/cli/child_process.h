// Runs a program as a child process with its standard input and output redirected to files,
// in a given working folder, and ends it by its process id when it overruns a time limit.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

namespace quarnel::cli {

struct ChildRun {
    bool started = false;
    bool timedOut = false;  // ended by us after the time limit
    int exitStatus = -1;    // the program's exit status when it ended by itself
    std::string error;      // why it could not be started
};

ChildRun runRedirected(const std::filesystem::path& program, const std::filesystem::path& folder,
                       const std::filesystem::path& input, const std::filesystem::path& output,
                       std::chrono::milliseconds limit);

// A program that lives beside the running executable (e.g. netsym beside quarnel-cli).
std::filesystem::path siblingProgram(const std::string& name);

}  // namespace quarnel::cli
