/*
 * Bytes go into a newly created sibling file, which a rename then moves onto the target. The
 * constructor opens it, Write appends and Place finishes; once fd_ is -1 or failed_ is set, both
 * refuse further work.
 */
#include "platform/files/part_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/files/whole_file.h"

namespace orv::platform::files {
namespace {

// Part files tried before giving up (each an earlier run may have left behind).
constexpr int kPartFileTries = 100;

}  // namespace

PartFile::PartFile(const char* path) : path_(path != nullptr ? path : "") {
    if (path_.empty()) return;
    for (int n = 1; n <= kPartFileTries; ++n) {
        name_ = path_ + ".part" + (n > 1 ? std::to_string(n) : "");
        // O_EXCL reports a taken name as EEXIST, the one error that moves on to the next number:
        // "a.x.part", "a.x.part2", up to "a.x.part100".
        fd_ = ::open(name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0 || errno != EEXIST) break;
    }
    made_ = fd_ >= 0;
}

PartFile::~PartFile() {
    if (fd_ >= 0) ::close(fd_);
    // name_ keeps the last name tried even when its open failed, so made_ stops this from deleting
    // a file that another run owns.
    if (made_ && !placed_) ::unlink(name_.c_str());
}

bool PartFile::Write(const void* bytes, std::size_t size) {
    if (fd_ < 0 || failed_) return false;
    if (size != 0 && !WriteAllToDescriptor(fd_, bytes, size)) failed_ = true;
    return !failed_;
}

bool PartFile::Place(bool sync) {
    if (fd_ < 0 || failed_) return false;
    const bool synced = !sync || ::fsync(fd_) == 0;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    placed_ = synced && closed && std::rename(name_.c_str(), path_.c_str()) == 0;
    return placed_;
}

}  // namespace orv::platform::files
