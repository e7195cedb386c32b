// The wall around the circuit simulator: its child process sees nothing of ours but its pipes,
// reads no start-up file of the user's, and every fault of it is a message to the caller, after
// which the session simulates again.
#include "core/simulation/ngspice_session.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "support/temp_folder.h"

namespace quarnel::core::simulation {
namespace {

namespace fs = std::filesystem;

// core_tests lives in build/tests, the simulator helper beside quarnel-cli in build/. Set
// before main, for every simulating test of this program; an outside setting wins.
const bool simulatorLocated = [] {
    return ::setenv("QUARNEL_SIMULATOR", QUARNEL_SIMULATOR_EXE, 0) == 0;
}();

class ScopedVariable {
  public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedVariable() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

class ScopedFolder {
  public:
    explicit ScopedFolder(const fs::path& folder) : old_(fs::current_path()) {
        fs::current_path(folder);
    }
    ~ScopedFolder() { fs::current_path(old_); }

  private:
    fs::path old_;
};

void writeFile(const fs::path& file, const std::string& text) {
    std::ofstream(file) << text;
}

const std::vector<std::string> rc = {"* rc", "V1 1 0 AC 1", "R1 1 2 1k", "C1 2 0 100n", ".end"};
const AcSweep threePoints{AcSweep::Spacing::Linear, 3, 10, 100};

// A long analysis: twenty million points, minutes of work.
const AcSweep endless{AcSweep::Spacing::Linear, 20000000, 1, 1e6};

struct Analysis {
    AcSweep sweep;
    std::chrono::milliseconds limit;
};

struct FaultCase {
    const char* name;
    SimulatorLimits limits;
    std::vector<std::string> lines;
    std::optional<Analysis> analysis;   // run after loading
    std::vector<std::string> mentions;  // in the failure
};

SimulatorLimits limited(std::size_t memoryBytes, std::chrono::seconds processor,
                        std::chrono::milliseconds answer) {
    return {memoryBytes, processor, answer};
}

// Each fault ends the child (its process is gone), is reported, and the same session loads and
// simulates again in a fresh child.
TEST(NgspiceChild, SimulatorFaultsAreMessagesAndTheSessionGoesOn) {
    TempFolder temp;
    const auto fifo = temp.path() / "never-written";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const SimulatorLimits standard;
    // clang-format off
    const std::vector<FaultCase> cases = {
        // A coupling of two resistors makes ngspice's analysis read a null inductor.
        {"crash", standard,
         {"* k", "V1 1 0 AC 1", "R1 1 2 1k", "R2 2 0 1k", "K1 R1 R2 0.5", ".end"},
         Analysis{threePoints, std::chrono::milliseconds(20000)},
         {"The circuit simulator stopped: it was ended by SIGSEGV"}},
        {"hang_reading_a_fifo", limited(standard.memoryBytes, standard.processorTime, std::chrono::milliseconds(300)),
         {"* fifo", ".include " + fifo.string(), "V1 1 0 AC 1", ".end"}, {},
         {"The circuit simulator stopped: it did not answer within .3 s."}},
        // ngspice reads the endless line into an ever larger buffer.
        {"memory_blowup", limited(std::size_t{40} << 20, standard.processorTime, standard.answerLimit),
         {"* zero", ".include /dev/zero", "V1 1 0 AC 1", ".end"}, {},
         {"The circuit simulator stopped: ", "can't allocate", "(it may use 40 MiB of memory)."}},
        {"processor_time", limited(std::size_t{8} << 30, std::chrono::seconds(1), standard.answerLimit),
         rc, Analysis{endless, std::chrono::milliseconds(60000)},
         {"The circuit simulator stopped: it used up its limit of 1 s of processor time (SIGXCPU)."}},
        {"analysis_time", standard, rc, Analysis{endless, std::chrono::milliseconds(200)},
         {"The AC analysis did not finish within .2 s and was stopped."}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string failure;
        const auto session = NgspiceSession::open(failure, c.limits);
        ASSERT_TRUE(session) << failure;
        const int pid = session->childProcessId();
        ASSERT_GT(pid, 0);
        auto problem = session->load(c.lines);
        if (!problem && c.analysis)
            problem = session->runAc(c.analysis->sweep, "2", c.analysis->limit).failure;
        ASSERT_TRUE(problem);
        for (const auto& m : c.mentions)
            EXPECT_NE(problem->find(m), std::string::npos) << *problem;
        EXPECT_EQ(session->childProcessId(), 0);
        EXPECT_NE(::kill(pid, 0), 0) << "the stopped child still runs";

        ASSERT_FALSE(session->load(rc));
        const auto again = session->runAc(threePoints, "2");
        ASSERT_FALSE(again.failure) << *again.failure;
        EXPECT_EQ(again.response.values.size(), 3u);
    }
}

// A .spiceinit in the current folder or in HOME holds commands ngspice would run at start;
// the child has its own folder and HOME, so neither is read.
TEST(NgspiceChild, ReadsNoStartupFileOfTheUser) {
    TempFolder temp;
    std::vector<fs::path> markers;
    for (const char* place : {"current", "home"}) {
        const auto folder = temp.path() / place;
        fs::create_directories(folder);
        markers.push_back(folder / "ran-a-command");
        markers.push_back(folder / "ran-a-control-block");
        writeFile(folder / ".spiceinit",
                  "* start-up\nshell touch " + markers[markers.size() - 2].string() +
                      "\n.control\nshell touch " + markers.back().string() + "\n.endc\n");
    }
    const ScopedFolder current(temp.path() / "current");
    const ScopedVariable home("HOME", (temp.path() / "home").c_str());
    std::string failure;
    const auto session = NgspiceSession::open(failure);
    ASSERT_TRUE(session) << failure;
    ASSERT_FALSE(session->load(rc));
    ASSERT_FALSE(session->runAc(threePoints, "2").failure);
    for (const auto& marker : markers)
        EXPECT_FALSE(fs::exists(marker)) << marker;
}

std::vector<std::string> fieldsOf(const fs::path& file, char separator) {
    std::ifstream in(file);
    std::vector<std::string> fields;
    for (std::string field; std::getline(in, field, separator);)
        fields.push_back(field);
    return fields;
}

// The child gets none of our descriptors (here one opened without close-on-exec), none of our
// variables, its own folder (removed with the session) and its memory limit.
TEST(NgspiceChild, SeesOnlyItsPipesItsFolderAndItsLimits) {
    TempFolder temp;
    const int inherited = ::open((temp.path() / "parent-only").c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(inherited, 0);
    const ScopedVariable secret("QUARNEL_TEST_PARENT_ONLY", "1");
    std::string failure;
    auto session = NgspiceSession::open(failure);
    ASSERT_TRUE(session) << failure;
    const fs::path proc = "/proc/" + std::to_string(session->childProcessId());

    std::size_t descriptors = 0;
    for (const auto& entry : fs::directory_iterator(proc / "fd")) {
        const std::string target = fs::read_symlink(entry.path()).string();
        EXPECT_TRUE(target.rfind("pipe:", 0) == 0 || target == "/dev/null") << target;
        ++descriptors;
    }
    EXPECT_LE(descriptors, 5u);  // 0, 1, 2 and the helper's copies of its two pipes

    const fs::path folder = fs::read_symlink(proc / "cwd");
    std::set<std::string> names;
    for (const auto& variable : fieldsOf(proc / "environ", '\0')) {
        names.insert(variable.substr(0, variable.find('=')));
        for (const char* name : {"HOME=", "PATH="})
            if (variable.rfind(name, 0) == 0) {
                EXPECT_EQ(variable, name + folder.string());
            }
    }
    EXPECT_EQ(names, (std::set<std::string>{"HOME", "TMPDIR", "PATH", "LANG", "LC_ALL"}));
    EXPECT_NE(folder, fs::current_path());

    bool memoryLimited = false;
    for (const auto& line : fieldsOf(proc / "limits", '\n'))
        if (line.rfind("Max address space", 0) == 0)
            memoryLimited =
                line.find(std::to_string(SimulatorLimits{}.memoryBytes)) != std::string::npos;
    EXPECT_TRUE(memoryLimited);

    session.reset();
    EXPECT_FALSE(fs::exists(folder));
    ::close(inherited);
}

// A helper program that is missing, ends at once or answers nonsense is a message.
TEST(NgspiceChild, HelperThatCannotServeIsAMessage) {
    TempFolder temp;
    const auto script = [&](const char* name, const std::string& text) {
        const auto file = temp.path() / name;
        writeFile(file, "#!/bin/sh\n" + text);
        fs::permissions(file, fs::perms::owner_all);
        return file.string();
    };
    struct Case {
        std::string helper;
        const char* library;
        std::string failure;  // the whole message, or its start for the library's
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"/nonexistent/quarnel-simulator", nullptr,
         "The circuit simulator is not available: cannot start /nonexistent/quarnel-simulator "
         "(No such file or directory)."},
        {script("ends", "exit 5\n"), nullptr,
         "The circuit simulator stopped: it ended with status 5."},
        {script("talks", "echo not a reply\nread line\n"), nullptr,
         "The circuit simulator stopped: its answer could not be read."},
        {QUARNEL_SIMULATOR_EXE, "/nonexistent/libngspice.so",
         "The circuit simulator is not available: cannot load /nonexistent/libngspice.so ("},
    };
    // clang-format on
    for (const auto& c : cases) {
        const ScopedVariable helper("QUARNEL_SIMULATOR", c.helper.c_str());
        const ScopedVariable library("QUARNEL_NGSPICE_LIBRARY", c.library);
        std::string failure;
        EXPECT_FALSE(NgspiceSession::open(failure));
        EXPECT_EQ(failure.substr(0, c.failure.size()), c.failure) << failure;
    }
}

// A circuit over the element limit is refused before the simulator sees it; one at the limit
// is simulated.
TEST(NgspiceChild, ElementLimitIsStatedAndHeld) {
    const auto ladder = [](std::size_t elements) {
        // The source and elements - 1 resistors of 1 ohm in a chain from node 1 to ground.
        std::vector<std::string> lines = {"* ladder", "V1 1 0 AC 1"};
        for (std::size_t k = 1; k + 1 < elements; ++k)
            lines.push_back("R" + std::to_string(k) + " " + std::to_string(k) + " " +
                            std::to_string(k + 1) + " 1");
        lines.push_back("R0 " + std::to_string(elements - 1) + " 0 1");
        lines.push_back(".end");
        return lines;
    };
    std::string failure;
    const auto session = NgspiceSession::open(failure);
    ASSERT_TRUE(session) << failure;
    EXPECT_EQ(session->load(ladder(simulatorElementLimit + 1)),
              "The circuit has 20001 elements; the simulator takes at most 20000.");
    ASSERT_FALSE(session->load(ladder(simulatorElementLimit)));
    const auto outcome = session->runAc({AcSweep::Spacing::Linear, 1, 1000, 1000}, "2");
    ASSERT_FALSE(outcome.failure) << *outcome.failure;
    // 19999 ohms in series, 19998 of them below node 2.
    EXPECT_NEAR(outcome.response.values.at(0).real(), 19998.0 / 19999, 1e-9);
}

}  // namespace
}  // namespace quarnel::core::simulation
