/*
 * Starts a program or opens a document through the shell, then waits for the resulting process or
 * releases it.
 */
#include "services/system/exec_file.h"

#include "base/path_helpers.h"
#include "platform/system/shell_execute.h"

namespace orv::services {

namespace sys = platform::system;

bool ExecuteFile(std::string file, const std::string& parameters, std::string directory, bool wait) {
    if (file.empty()) return false;
    // Both paths are by-value parameters, so rewriting them leaves the caller's strings alone.
    MakeAbsolutePath(file);
    if (!directory.empty()) MakeAbsolutePath(directory);
    sys::ProcessId process = 0;
    if (!sys::ShellExecuteOpen(file, parameters, directory, &process)) return false;
    if (wait)
        sys::WaitForProcessEnd(process);
    else
        sys::ReleaseProcess(process);
    return true;
}

}  // namespace orv::services
