#pragma once
// A fresh, empty folder for the files a test or a benchmark makes for itself, under the temp folder
// ($TMPDIR, else /tmp) with a name that holds the process's, removed with everything in it when the
// object goes: a fixture member or a local when its test or benchmark ends, passed, failed or
// skipped; a static one when the program ends.

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>

namespace orv::test {

class ScratchFolder {
 public:
    ScratchFolder() {
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("orv_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The path of the file `name` in the folder.
    std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
    std::filesystem::path path_;
};

// One folder for the whole program, made at its first use and removed when the program ends.
inline const ScratchFolder& ProgramScratchFolder() {
    static const ScratchFolder folder;
    return folder;
}

}  // namespace orv::test
