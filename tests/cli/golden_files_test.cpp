// Whole design runs against recorded outcomes: for every case folder under golden/cases the
// commands in "commands" run one after another in a fresh working folder, and every file the
// runs leave there, and what each printed, must match the recording byte for byte.
//
// A case folder holds "design.par" (or any input its commands name as {case}/...), the
// command lines ({work} is the working folder, {case} the case folder) and "expected/": the
// working folder's files as recorded plus "transcript.txt" (each command's status, standard
// output and standard error, with the two folders written as {work} and {case}).
//
// After a deliberate change of output, record again with QUARNEL_GOLDEN_RECORD=1 set while
// running this test, and review the difference in version control.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

const fs::path casesRoot = fs::path(QUARNEL_GOLDEN_DIR) / "cases";

std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    if (from.empty()) return text;
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Every regular file below `root` by its relative path (the folder lock is not an output).
std::map<std::string, std::string> folderFiles(const fs::path& root) {
    std::map<std::string, std::string> files;
    if (!fs::exists(root)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        const auto relative = fs::relative(entry.path(), root).generic_string();
        if (relative == ".quarnel.lock") continue;
        files[relative] = fileBytes(entry.path());
    }
    return files;
}

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

std::vector<std::string> caseNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(casesRoot))
        if (entry.is_directory()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class GoldenRun : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenRun, WritesAndPrintsWhatWasRecorded) {
    const fs::path caseDir = casesRoot / GetParam();
    TempFolder temp;
    const fs::path work = temp.path() / "work";
    const fs::path scratch = temp.path() / "scratch";
    fs::create_directories(scratch);

    std::string transcript;
    std::istringstream commands(fileBytes(caseDir / "commands"));
    for (std::string line; std::getline(commands, line);) {
        if (line.empty()) continue;
        std::vector<std::string> args;
        for (const auto& word : words(line))
            args.push_back(replaced(replaced(word, "{work}", work.string()), "{case}",
                                    caseDir.string()));
        const auto run = runProgram(QUARNEL_CLI_EXE, args, scratch);
        const auto masked = [&](const std::string& text) {
            return replaced(replaced(text, work.string(), "{work}"), caseDir.string(), "{case}");
        };
        transcript += "$ quarnel-cli " + line + "\nstatus " + std::to_string(run.status) +
                      "\n-- stdout\n" + masked(run.out) + "-- stderr\n" + masked(run.err);
    }

    auto actual = folderFiles(work);
    actual["transcript.txt"] = transcript;
    const fs::path expectedDir = caseDir / "expected";
    if (std::getenv("QUARNEL_GOLDEN_RECORD")) {
        fs::remove_all(expectedDir);
        for (const auto& [name, bytes] : actual)
            writeBytes(expectedDir / name, bytes);
        GTEST_SKIP() << "recorded " << actual.size() << " files";
    }

    const auto expected = folderFiles(expectedDir);
    for (const auto& [name, bytes] : expected) {
        const auto found = actual.find(name);
        if (found == actual.end()) {
            ADD_FAILURE() << name << " was not written";
            continue;
        }
        EXPECT_TRUE(found->second == bytes)
            << name << " differs from the recording\n--- recorded\n"
            << bytes.substr(0, 4000) << "\n--- written\n"
            << found->second.substr(0, 4000);
    }
    for (const auto& [name, bytes] : actual)
        EXPECT_TRUE(expected.count(name)) << name << " was written but is not in the recording";
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenRun, ::testing::ValuesIn(caseNames()),
                         [](const auto& info) { return info.param; });

}  // namespace
