#include "platform/signals/fault_signals.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <initializer_list>

namespace orv::platform::signals {
namespace {

FaultHandler g_handler = nullptr;

void OnFaultSignal(int, siginfo_t*, void*) {
    if (g_handler) g_handler();
    ::_exit(0);
}

// The alternate stack made for a thread. An alternate stack a thread already has is kept when it
// holds at least kSufficientStackBytes; the handler's own frames need far less.
constexpr std::size_t kAlternateStackBytes = 64 * 1024;
constexpr std::size_t kSufficientStackBytes = 32 * 1024;

// One thread's alternate stack, with an inaccessible page below it, so that a handler that runs
// out of it faults rather than writing over whatever lies below. At the end of the thread it is
// disabled before it is freed: a signal that still arrived while the thread finishes must not be
// delivered onto freed memory.
class ThreadAlternateStack {
 public:
    ThreadAlternateStack() = default;
    ThreadAlternateStack(const ThreadAlternateStack&) = delete;
    ThreadAlternateStack& operator=(const ThreadAlternateStack&) = delete;
    ~ThreadAlternateStack() { Release(); }

    bool Install() {
        if (mapping_) return true;
        stack_t current{};
        if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0 &&
            current.ss_size >= kSufficientStackBytes)
            return true;
        const std::size_t guard = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        const std::size_t bytes = guard + kAlternateStackBytes;
        void* mapping = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
        if (mapping == MAP_FAILED) return false;
        stack_t stack{};
        stack.ss_sp = static_cast<char*>(mapping) + guard;
        stack.ss_size = kAlternateStackBytes;
        if (::mprotect(mapping, guard, PROT_NONE) != 0 || ::sigaltstack(&stack, nullptr) != 0) {
            ::munmap(mapping, bytes);
            return false;
        }
        mapping_ = mapping;
        bytes_ = bytes;
        stack_ = stack.ss_sp;
        return true;
    }

 private:
    void Release() {
        if (!mapping_) return;
        stack_t current{};
        if (::sigaltstack(nullptr, &current) != 0) return;  // unknown: better kept than freed in use
        if ((current.ss_flags & SS_DISABLE) == 0 && current.ss_sp == stack_) {
            stack_t off{};
            off.ss_flags = SS_DISABLE;
            if (::sigaltstack(&off, nullptr) != 0) return;
        }
        ::munmap(mapping_, bytes_);
        mapping_ = nullptr;
    }

    void* mapping_ = nullptr;
    std::size_t bytes_ = 0;
    void* stack_ = nullptr;
};

thread_local ThreadAlternateStack t_alternateStack;

}  // namespace

bool InstallThreadAlternateStack() { return t_alternateStack.Install(); }

void InstallFaultHandler(FaultHandler handler) {
    g_handler = handler;
    struct sigaction action {};
    action.sa_sigaction = &OnFaultSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) ::sigaction(signal, &action, nullptr);
}

void ExitProcessNow(int code) { ::_exit(code); }

void WriteUnbuffered(std::FILE* stream, const char* bytes, std::size_t count) {
    const int fd = ::fileno(stream);
    for (std::size_t done = 0; done < count;) {
        const ssize_t n = ::write(fd, bytes + done, count - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace orv::platform::signals
