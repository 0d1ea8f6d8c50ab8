/*
 * Forks a child that becomes the program to run, while the parent polls for its end against a
 * deadline. The two share no pipe: output goes to two files in the working folder, which the
 * parent reads after the wait and then deletes, so long output cannot block the program.
 */
#include "tests/support/programs/run_program.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace orv::test {
namespace {

// A file that cannot be opened reads as an empty string.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

ProgramRun RunProgram(const std::string& executable, const std::filesystem::path& folder,
                      const std::vector<std::string>& arguments, const std::vector<std::string>& environment) {
    const auto outFile = folder / ".stdout", errFile = folder / ".stderr";
    std::vector<char*> argv{const_cast<char*>(executable.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        // The child leaves by _exit, which skips the exit handlers copied from the test process;
        // the caller sees 127.
        if (::chdir(folder.c_str()) != 0) ::_exit(127);
        ::setenv("TMPDIR", folder.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        ::setenv("ORRIVANE_DESKTOP", "0", 1);
        // Applied after the defaults, so an entry can replace them. The first '=' splits: "A=b=c"
        // gives A the value "b=c".
        for (const std::string& entry : environment) {
            const std::size_t equals = entry.find('=');
            if (equals == std::string::npos)
                ::unsetenv(entry.c_str());
            else
                ::setenv(entry.substr(0, equals).c_str(), entry.c_str() + equals + 1, 1);
        }
        if (!std::freopen(outFile.c_str(), "w", stdout) || !std::freopen(errFile.c_str(), "w", stderr)) ::_exit(127);
        ::execv(executable.c_str(), argv.data());
        ::_exit(127);
    }
    ProgramRun run;
    int status = 0;
    bool ended = false;
    if (pid > 0) {
        // A program that hangs is killed after the limit, so its test fails instead of stalling.
        const auto deadline = std::chrono::steady_clock::now() + kProgramTimeLimit;
        pid_t done = 0;
        // With WNOHANG, 0 means still running, so `done` is 0 after the loop only when the
        // deadline has passed.
        while ((done = ::waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (done == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        } else {
            ended = done == pid;
        }
    }
    // A program ended by a signal keeps -1.
    if (ended && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    run.out = ReadAll(outFile);
    run.err = ReadAll(errFile);
    if (pid > 0 && !ended)
        run.err +=
            "\n[the program did not end within " + std::to_string(kProgramTimeLimit.count()) + " s and was killed]";
    std::filesystem::remove(outFile);
    std::filesystem::remove(errFile);
    return run;
}

}  // namespace orv::test
