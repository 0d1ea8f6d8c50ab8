#pragma once
// A file written whole or not at all: the bytes go to a new part file beside the target
// ("<path>.part", or "<path>.part2" and on when an earlier run left one behind), which is synced
// and renamed over the target only once every byte reached it. Until then whatever was at the
// target stays as it was, and a part file that is not placed is removed. The engine's savers and
// the model library's .x writer (which is also a shared library) use it.
#include <cstddef>
#include <string>

namespace orv::platform::files {

class PartFile {
 public:
    // Creates the part file (never over an existing file or link). When none can be made (no such
    // folder, no permission), fd() is -1.
    explicit PartFile(const char* path);
    ~PartFile();
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    int fd() const { return fd_; }
    // Writes every byte (partial and interrupted writes retried); false, for good, once a write
    // fails, so that a failed file is never placed.
    bool Write(const void* bytes, std::size_t size);
    // With `sync`, commits the data to the disk first; then closes the file and renames it over the
    // target. False when any write failed or any step fails (the part file is removed then).
    bool Place(bool sync);

 private:
    std::string path_;
    std::string name_;
    int fd_ = -1;
    bool made_ = false;
    bool failed_ = false;
    bool placed_ = false;
};

}  // namespace orv::platform::files
