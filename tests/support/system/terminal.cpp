/*
 * Drives console code from a test through file descriptors: bytes go in at one end, and what comes
 * out is gathered for comparison. A terminal's output is read only inside WaitFor, which adds it
 * to one growing text that later searches and Shown() use. TerminalProgram forks a child onto the
 * slave side, and the parent then closes its own copy. Finish must run before the terminal is
 * destroyed, because it keeps reading while it waits for the child.
 */
#include "tests/support/system/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

extern char** environ;

namespace orv::test {

Pipe::Pipe() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) std::abort();
    read = ends[0];
    write = ends[1];
}

Pipe::~Pipe() {
    CloseRead();
    CloseWrite();
}

// The -1 makes a second close do nothing, so the destructor cannot close a descriptor number that
// has since been reused.
void Pipe::CloseRead() {
    if (read >= 0) ::close(read);
    read = -1;
}

void Pipe::CloseWrite() {
    if (write >= 0) ::close(write);
    write = -1;
}

// The write blocks if the pipe is full and nobody reads, so keep the bytes within the pipe's
// capacity.
void Pipe::Put(std::string_view bytes) const {
    if (::write(write, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
}

std::string Pipe::Take() const {
    std::string bytes;
    // Non-blocking mode makes the loop stop at an empty pipe; the old flags go back because copies
    // of the descriptor share them.
    const int flags = ::fcntl(read, F_GETFL);
    ::fcntl(read, F_SETFL, flags | O_NONBLOCK);
    char buffer[256];
    ssize_t got;
    while ((got = ::read(read, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<std::size_t>(got));
    ::fcntl(read, F_SETFL, flags);
    return bytes;
}

PseudoTerminal::PseudoTerminal() {
    // Close-on-exec keeps the master out of the child; a copy there would keep the terminal from
    // hanging up when the test closes its own.
    if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) std::abort();
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
}

PseudoTerminal::~PseudoTerminal() {
    HangUp();
    CloseSlave();
}

void PseudoTerminal::Type(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(master_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// Searches everything read so far, so text split between reads is found and text shown earlier
// matches at once, even after HangUp.
bool PseudoTerminal::WaitFor(std::string_view text, int milliseconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (shown_.find(text) == std::string::npos) {
        // Rounds down to whole milliseconds: with 0.4 ms left the count is 0 and the wait ends.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || master_ < 0) return false;
        pollfd ready{master_, POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[512];
        // With every slave descriptor closed, poll still reports the hang-up and this read fails
        // on Linux, which ends the wait early.
        const ssize_t got = ::read(master_, buffer, sizeof buffer);
        if (got > 0)
            shown_.append(buffer, static_cast<std::size_t>(got));
        else if (got == 0 || errno != EINTR)
            return shown_.find(text) != std::string::npos;  // the other side is gone
    }
    return true;
}

bool PseudoTerminal::InRawMode() const {
    termios settings{};
    // On a master, the terminal's settings are the slave side's.
    return ::tcgetattr(master_, &settings) == 0 && (settings.c_lflag & (ICANON | ECHO)) == 0;
}

void PseudoTerminal::HangUp() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
}

void PseudoTerminal::CloseSlave() {
    if (slave_ >= 0) ::close(slave_);
    slave_ = -1;
}

TerminalProgram::TerminalProgram(const std::string& executable, const std::filesystem::path& folder)
    : errFile_(folder / ".stderr") {
    const char* name = ::ttyname(terminal_.slave());
    const std::string slavePath = name != nullptr ? name : "";
    // The child's environment, made before the fork: the parent may have other threads.
    std::vector<std::string> variables;
    // Inherited values are dropped, since a lookup usually takes the first match and would miss
    // those appended below.
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view variable(*entry);
        if (variable.rfind("TMPDIR=", 0) != 0 && variable.rfind("XDG_RUNTIME_DIR=", 0) != 0 &&
            variable.rfind("ORRIVANE_DESKTOP=", 0) != 0)
            variables.emplace_back(variable);
    }
    variables.push_back("TMPDIR=" + folder.string());
    variables.push_back("XDG_RUNTIME_DIR=" + folder.string());
    variables.push_back("ORRIVANE_DESKTOP=0");  // headless, like every program a test runs
    std::vector<char*> environment;
    // These pointers lead into the strings, so `variables` must not change after this.
    for (std::string& variable : variables) environment.push_back(variable.data());
    environment.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
        // A session of its own whose controlling terminal is the slave side.
        if (::setsid() < 0) ::_exit(127);
        const int tty = ::open(slavePath.c_str(), O_RDWR);
        if (tty < 0 || ::ioctl(tty, TIOCSCTTY, 0) != 0) ::_exit(127);
        if (::dup2(tty, 0) < 0 || ::dup2(tty, 1) < 0) ::_exit(127);
        // Opened before the chdir, so a relative folder still resolves from the parent's working
        // folder.
        const int err = ::open(errFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (err < 0 || ::dup2(err, 2) < 0) ::_exit(127);
        if (::chdir(folder.c_str()) != 0) ::_exit(127);
        char* const argv[] = {const_cast<char*>(executable.c_str()), nullptr};
        ::execve(executable.c_str(), argv, environment.data());
        ::_exit(127);
    }
    // Only the child works on the slave side from here on.
    terminal_.CloseSlave();
}

// Without an earlier Finish, this can wait the full 30 seconds, as the terminal is still open.
TerminalProgram::~TerminalProgram() {
    if (pid_ > 0) Finish();
}

ProgramRun TerminalProgram::Finish() {
    ProgramRun run;
    if (pid_ <= 0) return run;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    pid_t done = 0;
    while ((done = ::waitpid(pid_, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
        // Keep the terminal drained, so that the program never blocks on a full terminal.
        terminal_.WaitFor(std::string_view("\x01 never shown", 14), 10);
    }
    if (done == 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
    } else if (done == pid_ && WIFEXITED(status)) {
        // A program ended by a signal or killed at the deadline leaves exitCode at its initial
        // value.
        run.exitCode = WEXITSTATUS(status);
    }
    // The child is reaped, so its number must not be waited for or killed again.
    pid_ = -1;
    std::ifstream in(errFile_, std::ios::binary);
    std::stringstream err;
    err << in.rdbuf();
    run.err = err.str();
    run.out = terminal_.Shown();
    return run;
}

}  // namespace orv::test
