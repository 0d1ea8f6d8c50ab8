#pragma once
// Opening a file the way a desktop's shell does: a program runs, and a document opens in the
// program the desktop chose for it (through xdg-open). No command shell ever reads the names or
// arguments: the program is started directly with an argument list.
#include <string>
#include <string_view>

namespace orv::platform::system {

// A started process; 0 for none.
using ProcessId = int;

// Carries out "open" on `file` (an absolute path):
// - an executable regular file is started with the arguments that CommandLineToArgv finds in
//   `parameters`;
// - anything else that exists (a document, a folder) is handed to "xdg-open", found on the PATH;
//   the parameters do not apply to it;
// - a file that does not exist, or a document when there is no xdg-open, starts nothing.
// The new process works in `directory` when it is not empty, and inherits standard input, output
// and error but no other open file. True when a process was started; `process` (when given) then
// receives it, and the caller must either wait for it or release it.
bool ShellExecuteOpen(const std::string& file, std::string_view parameters, const std::string& directory,
                      ProcessId* process);

// Waits, without a time limit, until the process has ended.
void WaitForProcessEnd(ProcessId process);

// Lets the process run on by itself; its end is collected in the background.
void ReleaseProcess(ProcessId process);

}  // namespace orv::platform::system
