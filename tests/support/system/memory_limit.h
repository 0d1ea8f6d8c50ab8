#pragma once
// Runs a piece of a test in a child process whose address space is limited, so that a command asked
// for more memory than there is meets a real allocation failure while the rest of the test program
// never feels the limit.
#include <malloc.h>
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

// The pages the process maps now.
inline long MappedPages() {
    long pages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
        std::fclose(statm);
    }
    return pages;
}

// Takes (and never gives back) the free blocks of 128 KiB and more that the heap kept from earlier
// work and gives its unused top back; from then on blocks of more than 128 KiB are mapped each time
// they are asked for. So what a body allocates comes from new mappings, which the limit counts.
// That holds for the process's first heap only: a heap made for another thread reserves 64 MiB of
// address space at once and hands it out unseen, so a program whose tests run on a thread of their
// own keeps to one heap (OneHeapForAllThreads, before that thread starts).
inline void TakeFreeHeapBlocks() {
    mallopt(M_MMAP_MAX, 0);  // while taking, blocks come from the heaps alone
    for (std::size_t size = std::size_t{1} << 30; size >= (std::size_t{128} << 10); size /= 2) {
        for (;;) {
            const long before = MappedPages();
            void* block = std::malloc(size);
            if (block == nullptr) break;
            if (MappedPages() != before) {
                std::free(block);
                break;
            }
        }
    }
    malloc_trim(0);
    mallopt(M_MMAP_MAX, 65536);
    mallopt(M_MMAP_THRESHOLD, 128 << 10);
}

// Every thread allocates from the process's first heap; true when the heap took the setting.
inline bool OneHeapForAllThreads() { return mallopt(M_ARENA_MAX, 1) != 0; }

// Runs `body` (returning an int) in a forked child whose address space may grow by `headroom`
// bytes past what the process maps now (no limit where kAddressSpaceLimitWorks is false). Answers
// the child's exit code, which is body's answer, or 128 plus the signal that ended the child.
template <typename Body>
int ExitCodeUnderMemoryLimit(std::uint64_t headroom, Body&& body) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (kAddressSpaceLimitWorks) {
            TakeFreeHeapBlocks();
            const long pages = MappedPages();
            const std::uint64_t limit =
                static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE)) + headroom;
            const rlimit both{limit, limit};
            if (pages == 0 || setrlimit(RLIMIT_AS, &both) != 0) _exit(125);
        }
        // An exception that leaves the body ends the child as it would end a program, instead of
        // reaching GoogleTest, which would go on running tests in the child.
        const auto run = [&]() noexcept { return body(); };
        const int answer = run();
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
