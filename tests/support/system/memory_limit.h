#pragma once
// Runs a piece of a test in a child process whose address space is limited, so that a command asked
// for more memory than there is meets a real allocation failure while the rest of the test program
// never feels the limit.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace orv::test {

// AddressSanitizer and ThreadSanitizer reserve terabytes of shadow memory up front, so a limit on
// the address space stops them from starting anything; those builds skip these tests.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kAddressSpaceLimitWorks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kAddressSpaceLimitWorks = false;
#else
constexpr bool kAddressSpaceLimitWorks = true;
#endif
#else
constexpr bool kAddressSpaceLimitWorks = true;
#endif

// The exit code of a child ended by an uncaught exception (std::terminate aborts).
constexpr int kAbortedExitCode = 128 + 6;

// Runs `body` (returning an int) in a forked child whose address space may grow by `headroom`
// bytes past what the process maps now (no limit where kAddressSpaceLimitWorks is false). Answers the child's exit code, which is body's answer, or
// 128 plus the signal that ended the child.
template <typename Body>
int ExitCodeUnderMemoryLimit(std::uint64_t headroom, Body&& body) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        long pages = 0;
        if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
            std::fclose(statm);
        }
        const auto mapped = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
        const rlimit limit{mapped + headroom, mapped + headroom};
        if (kAddressSpaceLimitWorks && (pages == 0 || setrlimit(RLIMIT_AS, &limit) != 0)) _exit(125);
        const int answer = body();
        std::fflush(nullptr);
        _exit(answer);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

}  // namespace orv::test
