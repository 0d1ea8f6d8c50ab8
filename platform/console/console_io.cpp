/*
 * Reads and writes the console through two replaceable descriptors, standard input and output at
 * the start. Writing blocks until all bytes are out or the other end fails, while reading takes
 * what is there and does not wait. Failures are sorted into statuses that tell a hang-up or end of
 * input from an unusable descriptor. RawKeyInput changes the terminal's mode for as long as the
 * object lives.
 */
#include "platform/console/console_io.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace orv::platform::console {
namespace {

int g_input = STDIN_FILENO;
int g_output = STDOUT_FILENO;

bool IsOpen(int descriptor) { return ::fcntl(descriptor, F_GETFD) != -1; }

// A write to a pipe whose reader is gone raises SIGPIPE, which would end the process. The signal is
// held back while writing and, when the write raised it, taken off again; a SIGPIPE that was
// already pending before is left alone.
class HeldBrokenPipeSignal {
 public:
    HeldBrokenPipeSignal() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigemptyset(&pending);
        // Pending signals are looked at before anything is written, so the destructor can tell an
        // older SIGPIPE from one raised here.
        wasPending_ = ::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
        blocked_ = ::pthread_sigmask(SIG_BLOCK, &pipe_, &previous_) == 0;
    }
    ~HeldBrokenPipeSignal() {
        if (!blocked_) return;
        // The signal must be taken off before the mask is restored, or unblocking would deliver
        // it. The zero timeout makes sigtimedwait return at once when nothing is pending, as when
        // SIGPIPE is ignored; only an interruption repeats it.
        if (raised_ && !wasPending_) {
            const timespec now{0, 0};
            while (::sigtimedwait(&pipe_, nullptr, &now) == -1 && errno == EINTR) {
            }
        }
        ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    void Raised() { raised_ = true; }

 private:
    sigset_t pipe_;
    sigset_t previous_;
    bool wasPending_ = false;
    bool blocked_ = false;
    bool raised_ = false;
};

}  // namespace

// The descriptors are borrowed: nothing here closes them, and the caller keeps them open while
// they are in use.
void UseConsoleDescriptors(int input, int output) {
    g_input = input;
    g_output = output;
}

void UseStandardDescriptors() { UseConsoleDescriptors(STDIN_FILENO, STDOUT_FILENO); }

bool ConsoleOutputIsOpen() { return IsOpen(g_output); }

bool ConsoleInputIsTerminal() { return ::isatty(g_input) == 1; }

WriteStatus WriteConsoleBytes(std::string_view bytes) {
    HeldBrokenPipeSignal held;
    while (!bytes.empty()) {
        const ssize_t written = ::write(g_output, bytes.data(), bytes.size());
        if (written > 0) {
            // A write may take only part: 3 of 10 bytes written leaves 7 for the next round. An
            // empty view skips the loop and counts as written.
            bytes.remove_prefix(static_cast<std::size_t>(written));
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && errno == EAGAIN) {
            // A non-blocking descriptor that is full is waited for without a timeout instead of
            // being retried in a busy loop.
            pollfd ready{g_output, POLLOUT, 0};
            ::poll(&ready, 1, -1);
            continue;
        }
        if (written < 0 && errno == EPIPE) {
            held.Raised();
            return WriteStatus::kHungUp;
        }
        // EIO is what a terminal that has gone away reports. A write of 0 bytes also ends here as
        // a failure, so the loop cannot spin without progress.
        return written < 0 && errno == EIO ? WriteStatus::kHungUp : WriteStatus::kFailed;
    }
    return WriteStatus::kWritten;
}

// The size must be above 0, since a read of 0 bytes is taken as the end of input.
ReadResult ReadConsoleBytes(char* buffer, std::size_t size) {
    pollfd ready{g_input, POLLIN, 0};
    int found;
    do {
        found = ::poll(&ready, 1, 0);
    } while (found < 0 && errno == EINTR);
    // poll reports a closed descriptor through POLLNVAL with a successful return, so checking its
    // result alone would miss it.
    if (found < 0 || (ready.revents & POLLNVAL) != 0) return {ReadStatus::kUnavailable, 0};
    if (found == 0) return {ReadStatus::kNothing, 0};
    // Readable, or hung up with perhaps some bytes left to read first: the read tells which.
    for (;;) {
        const ssize_t got = ::read(g_input, buffer, size);
        if (got > 0) return {ReadStatus::kBytes, static_cast<std::size_t>(got)};
        if (got == 0) return {ReadStatus::kEnded, 0};
        if (errno == EINTR) continue;
        if (errno == EAGAIN) return {ReadStatus::kNothing, 0};
        if (errno == EBADF) return {ReadStatus::kUnavailable, 0};
        return {ReadStatus::kEnded, 0};  // EIO after a hang-up, and every other failure
    }
}

void DiscardTypedAhead() {
    // Only a terminal is flushed; input from a pipe or file is kept for later reads.
    if (ConsoleInputIsTerminal()) ::tcflush(g_input, TCIFLUSH);
}

RawKeyInput::RawKeyInput() {
    if (!ConsoleInputIsTerminal() || ::tcgetattr(g_input, &saved_) != 0) return;
    termios raw = saved_;
    // Without ICANON keys arrive without waiting for Enter, and without ECHO they are not shown.
    // ISIG is untouched, so Ctrl-C keeps its usual effect.
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
    // A blocking read returns as soon as one byte is there, with no timer.
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    // The descriptor is remembered because g_input may be replaced before the destructor restores
    // the mode.
    descriptor_ = g_input;
    changed_ = ::tcsetattr(descriptor_, TCSANOW, &raw) == 0;
}

RawKeyInput::~RawKeyInput() {
    if (changed_) ::tcsetattr(descriptor_, TCSANOW, &saved_);
}

}  // namespace orv::platform::console
