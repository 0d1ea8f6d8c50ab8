/*
 * Reads a file front to back through two alternating buffers, so values and strings may straddle a
 * buffer's end. Read and Skip check the request against Left first, then use up the current buffer
 * and flip to the other through NextBuffer. ReadString may fill the other buffer early, and
 * aheadFilled_ records that so the next flip does not fill it again. The file's own position stays
 * at filePos_, the end of everything buffered.
 */
#include "models/b3d/b3d_stream.h"

#include <algorithm>
#include <cstring>

#include "services/files/file_object.h"

namespace orv::models::b3d {

B3dStream::B3dStream(services::FileObject* file, std::uint64_t size) : file_(file), size_(size) {
    try {
        buffers_[0] = std::make_unique<std::uint8_t[]>(kB3dBufferBytes);
        buffers_[1] = std::make_unique<std::uint8_t[]>(kB3dBufferBytes);
    } catch (...) {
        services::CloseFileObject(file_);  // the destructor does not run for a stream never made
        throw;
    }
}

B3dStream::~B3dStream() {
    if (file_ != nullptr) services::CloseFileObject(file_);
}

std::uint64_t B3dStream::Left() const {
    // Unread bytes are those not yet fetched plus those waiting in memory. In a file of 60,000
    // bytes with the first buffer full and at_ at 1,000, that is 8,800 + 50,200 = 59,000.
    std::uint64_t buffered = lengths_[current_] - at_;
    if (aheadFilled_) buffered += lengths_[current_ ^ 1];
    return size_ - filePos_ + buffered;
}

bool B3dStream::Fill(int which) {
    const auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(kB3dBufferBytes, size_ - filePos_));
    if (n == 0) return false;
    // A short read counts as failure, and the length and position then keep their old values.
    if (services::ReadFileBytes(file_, buffers_[which].get(), n) != n) return false;
    lengths_[which] = n;
    filePos_ += n;
    return true;
}

bool B3dStream::NextBuffer() {
    current_ ^= 1;
    at_ = 0;
    if (aheadFilled_) {
        aheadFilled_ = false;
        return true;
    }
    // The length is zeroed before the fill so that a failed one leaves an empty buffer, not stale
    // bytes that look unread.
    lengths_[current_] = 0;
    return Fill(current_);
}

bool B3dStream::Read(void* out, std::uint64_t n) {
    if (n > Left()) return false;
    auto* to = static_cast<std::uint8_t*>(out);
    while (n > 0) {
        if (at_ == lengths_[current_] && !NextBuffer()) return false;
        const std::uint64_t take = std::min<std::uint64_t>(n, lengths_[current_] - at_);
        std::memcpy(to, buffers_[current_].get() + at_, take);
        to += take;
        at_ += static_cast<std::uint32_t>(take);
        n -= take;
    }
    return true;
}

bool B3dStream::Skip(std::uint64_t n) {
    if (n > Left()) return false;
    while (n > 0) {
        const std::uint64_t here = lengths_[current_] - at_;
        if (n <= here) {
            at_ += static_cast<std::uint32_t>(n);
            return true;
        }
        n -= here;
        at_ = lengths_[current_];
        if (aheadFilled_) {
            NextBuffer();
            continue;
        }
        // Past what the buffers hold: the file position moves on and the next read refills.
        filePos_ += n;
        return services::SeekFileObject(file_, static_cast<std::int64_t>(filePos_)) == 0;
    }
    return true;
}

bool B3dStream::ReadString(std::string& out, std::uint64_t limit, std::uint64_t& used) {
    // The cap is below one buffer's size, so the rest of the current buffer and the next one
    // always cover the scan.
    limit = std::min<std::uint64_t>({limit, kB3dMaxString, Left()});
    // Scan the current buffer, then the other one (filled ahead), for the zero byte.
    std::uint64_t length = 0;
    bool found = false;
    int which = current_;
    std::uint32_t from = at_;
    for (int pass = 0; pass < 2 && !found && length < limit; ++pass) {
        if (pass == 1) {
            which ^= 1;
            from = 0;
            if (!aheadFilled_) {
                lengths_[which] = 0;
                if (!Fill(which)) return false;
                aheadFilled_ = true;
            }
        }
        const std::uint8_t* base = buffers_[which].get() + from;
        const std::uint64_t span = std::min<std::uint64_t>(lengths_[which] - from, limit - length);
        const void* zero = std::memchr(base, 0, span);
        if (zero != nullptr) {
            length += static_cast<const std::uint8_t*>(zero) - base;
            found = true;
        } else {
            length += span;
        }
    }
    if (!found) return false;
    // Room for the zero byte too, since Read consumes it; the second resize drops it again.
    out.resize(length + 1);
    if (!Read(out.data(), length + 1)) return false;
    out.resize(length);
    used = length + 1;
    return true;
}

}  // namespace orv::models::b3d
