/*
 * Decides from the file itself whether to start it or hand it to the desktop's opener, then starts
 * one child process either way through posix_spawn. A started child has to be waited for once, or
 * it stays behind as a zombie when it ends: a caller that passes a place for the process id takes
 * on that duty, and otherwise a background thread does the waiting.
 */
#include "platform/system/shell_execute.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <vector>

#include "platform/system/command_line.h"

extern char** environ;

namespace orv::platform::system {
namespace {

constexpr char kDocumentOpener[] = "xdg-open";

// Folders often carry the execute bit too, so the regular-file test is what sends them to the
// opener.
bool IsExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

bool Exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// Starts `program` with `arguments` (the first being the program's name as it sees it), searching
// the PATH when asked. The child keeps only descriptors 0 to 2 and starts with no signal blocked.
bool Spawn(const std::string& program, const std::vector<std::string>& arguments, const std::string& directory,
           bool searchPath, ProcessId* process) {
    // The pointers borrow the strings of `arguments`, which outlive the spawn call; the null ends
    // the list.
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (::posix_spawn_file_actions_init(&actions) != 0) return false;
    if (::posix_spawnattr_init(&attributes) != 0) {
        ::posix_spawn_file_actions_destroy(&actions);
        return false;
    }
    sigset_t none;
    sigemptyset(&none);
    bool ready = ::posix_spawnattr_setsigmask(&attributes, &none) == 0 &&
                 ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK) == 0 &&
                 ::posix_spawn_file_actions_addclosefrom_np(&actions, 3) == 0;
    // The change of directory happens in the child only; this process keeps its own.
    if (ready && !directory.empty()) ready = ::posix_spawn_file_actions_addchdir_np(&actions, directory.c_str()) == 0;
    pid_t pid = 0;
    // Stands as the failure when the preparation did not succeed and no spawn was tried.
    int failure = ENOMEM;
    if (ready) {
        failure = searchPath ? ::posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environ)
                             : ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    }
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    if (failure != 0) return false;
    if (process != nullptr)
        *process = pid;
    else
        ReleaseProcess(pid);
    return true;
}

}  // namespace

bool ShellExecuteOpen(const std::string& file, std::string_view parameters, const std::string& directory,
                      ProcessId* process) {
    if (IsExecutableFile(file)) {
        std::vector<std::string> arguments = CommandLineToArgv(parameters);
        arguments.insert(arguments.begin(), file);
        return Spawn(file, arguments, directory, false, process);
    }
    if (!Exists(file)) return false;
    return Spawn(kDocumentOpener, {kDocumentOpener, file}, directory, true, process);
}

void WaitForProcessEnd(ProcessId process) {
    // waitpid takes 0 and negative numbers as process groups or any child, so they must not reach
    // it.
    if (process <= 0) return;
    int status = 0;
    // A signal can cut the wait short with EINTR; any other error, such as a process already
    // collected, ends it.
    while (::waitpid(process, &status, 0) == -1 && errno == EINTR) {
    }
}

void ReleaseProcess(ProcessId process) {
    if (process <= 0) return;
    std::thread([process] { WaitForProcessEnd(process); }).detach();
}

}  // namespace orv::platform::system
