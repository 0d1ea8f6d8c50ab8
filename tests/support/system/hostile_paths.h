#pragma once
// Paths that a reader must not take for files (a folder, a device, a pipe, a file it may not
// read), and a way to call a reader on them in a child process that cannot hang the test, fill
// the machine's memory or end the test program: a thrown exception, a hang or a read without end
// shows as how the child ended.

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define ORV_TEST_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORV_TEST_ADDRESS_SANITIZER 1
#endif
#endif

namespace orv::test {

struct HostilePath {
    std::string what;
    std::string path;
    bool unprivileged = false;  // read by a user without special rights (see HostileReadPaths)
};

// Made in `folder`, each named with `extension` (".wav", say) so that readers that go by the
// extension take them up: a folder, links to /dev/null (empty) and /dev/zero (without end), a pipe
// that no one writes, and a file without read permission (root reads any file all the same, so a
// test that runs as root reads that one as the user "nobody"); and the folder above, "..".
inline std::vector<HostilePath> HostileReadPaths(const std::filesystem::path& folder, const std::string& extension) {
    namespace fs = std::filesystem;
    const auto at = [&](const std::string& name) { return (folder / (name + extension)).string(); };
    std::vector<HostilePath> paths;
    fs::create_directories(at("folder"));
    paths.push_back({"a folder", at("folder")});
    paths.push_back({"the folder above", (folder / "..").string()});
    fs::create_symlink("/dev/null", at("null"));
    paths.push_back({"an empty device", at("null")});
    fs::create_symlink("/dev/zero", at("zero"));
    paths.push_back({"a device without end", at("zero")});
    if (::mkfifo(at("pipe").c_str(), 0600) == 0) paths.push_back({"a pipe no one writes", at("pipe")});
    const std::string locked = at("locked");
    std::ofstream(locked) << "x";  // its mode is what counts
    ::chmod(locked.c_str(), 0);
    paths.push_back({"a file without read permission", locked, ::geteuid() == 0});
    return paths;
}

// Runs `call` in a child process (as the user "nobody" when `unprivileged`), with at most
// `seconds` of time and, outside sanitizer builds
// (whose shadow memory needs the address space), 2 GB of address space. "exit N" with what the
// call returned (0..255); "signal N" when the child was ended by a signal (an escaped exception
// aborts, the time limit alarms); "no child" when none could be started.
inline std::string RunBounded(const std::function<int()>& call, bool unprivileged = false, unsigned seconds = 20) {
    const pid_t child = ::fork();
    if (child < 0) return "no child";
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        if (unprivileged && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(125);
#ifndef ORV_TEST_ADDRESS_SANITIZER
        const rlimit memory{rlim_t{2} << 30, rlim_t{2} << 30};
        ::setrlimit(RLIMIT_AS, &memory);
#endif
        ::alarm(seconds);
        ::_exit(call() & 0xFF);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return "lost the child";
    if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
    return "ended oddly";
}

// RunBounded on one of HostileReadPaths, as the user it is read by.
inline std::string RunBounded(const HostilePath& on, const std::function<int()>& call) {
    return RunBounded(call, on.unprivileged);
}

}  // namespace orv::test
