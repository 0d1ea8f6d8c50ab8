/*
 * Checks that the tool can be executed and starts it directly with an argument list, with no shell
 * between, so spaces and quotes in an argument need no escaping.
 */
#include "tests/support/screen/real_input.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace orv::test {
namespace {

constexpr const char* kXdotool = "/usr/bin/xdotool";

}  // namespace

bool RealInputAvailable(std::string* problem) {
    if (::access(kXdotool, X_OK) == 0) return true;
    *problem = std::string(kXdotool) + " is missing (scripts/setup installs it)";
    return false;
}

bool Xdotool(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(kXdotool));
    // These pointers borrow the strings in arguments, which outlive the spawn; nothing is copied
    // here.
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, kXdotool, nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return false;
    // A child ended by a signal counts as failure too.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace orv::test
