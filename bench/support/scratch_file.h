#pragma once
// A file a benchmark program makes for itself (a model to load, an effect to compile), in the temp
// folder ($TMPDIR, else /tmp) under a name that holds the program's and its process's, so that
// programs run side by side do not meet. The guard removes the file when it goes, whether the
// benchmark ran, failed half-way through writing it or skipped: a static guard when the program
// ends, a local one when its benchmark returns.

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace orv::bench {

// <temp folder>/orv_<program>_<process id>_<name>.
inline std::string ScratchPath(std::string_view program, std::string_view name) {
    const char* dir = std::getenv("TMPDIR");
    std::string path = dir != nullptr && *dir != '\0' ? dir : "/tmp";
    path += "/orv_";
    path += program;
    path += '_';
    path += std::to_string(::getpid());
    path += '_';
    path += name;
    return path;
}

class ScratchFile {
 public:
    ScratchFile(std::string_view program, std::string_view name) : path_(ScratchPath(program, name)) {}
    ~ScratchFile() { ::unlink(path_.c_str()); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const std::string& path() const { return path_; }

 private:
    std::string path_;
};

}  // namespace orv::bench
