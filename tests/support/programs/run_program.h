#pragma once
// Running a built program in a folder of its own (headless unless asked otherwise) with a time
// limit, and collecting its exit code and output.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/system/scratch_folder.h"

namespace orv::test {

struct ProgramRun {
    int exitCode = -1;  // -1 when the process did not exit normally
    std::string out;
    std::string err;
};

// How long a program may run before RunProgram kills it.
inline constexpr std::chrono::seconds kProgramTimeLimit{120};

// Runs an executable with the arguments in `folder` (its working folder, TMPDIR and
// XDG_RUNTIME_DIR) and collects its exit code, standard output and standard error. The program
// runs headless (ORRIVANE_DESKTOP=0) unless `environment` says otherwise: each entry "NAME=value"
// sets a variable, a bare "NAME" removes it. A program still running after kProgramTimeLimit is
// killed: exit code -1 and a line saying so in `err`.
ProgramRun RunProgram(const std::string& executable, const std::filesystem::path& folder,
                      const std::vector<std::string>& arguments = {}, const std::vector<std::string>& environment = {});

}  // namespace orv::test
