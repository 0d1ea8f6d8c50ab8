#pragma once
// The file reader of a B3D load: two buffers of 51,200 bytes that take turns. A buffer is filled
// with the smaller of its size and what is left of the file; a read that runs out of the current
// buffer goes on in the other one (refilled unless a string scan filled it ahead). Every read and
// skip fails when the file holds fewer bytes than wanted, and nothing else ever holds more of the
// file than the two buffers.
#include <cstdint>
#include <memory>
#include <string>

namespace orv::services {
struct FileObject;
}

namespace orv::models::b3d {

inline constexpr std::uint32_t kB3dBufferBytes = 51200;
inline constexpr std::uint32_t kB3dMaxString = 50000;

class B3dStream {
 public:
    // Takes the open file of `size` bytes, read from its start; closes it when deleted.
    B3dStream(services::FileObject* file, std::uint64_t size);
    ~B3dStream();
    B3dStream(const B3dStream&) = delete;
    B3dStream& operator=(const B3dStream&) = delete;

    // Bytes of the file not yet read or skipped.
    std::uint64_t Left() const;
    bool Read(void* out, std::uint64_t n);
    bool Skip(std::uint64_t n);
    // A string up to its zero byte, which is consumed too; at most `limit` bytes in all (zero byte
    // included) and never more than kB3dMaxString. `used` gets the bytes consumed.
    bool ReadString(std::string& out, std::uint64_t limit, std::uint64_t& used);

 private:
    bool Fill(int which);
    bool NextBuffer();

    services::FileObject* file_;
    std::uint64_t size_;
    std::uint64_t filePos_ = 0;  // the next byte a fill takes
    std::unique_ptr<std::uint8_t[]> buffers_[2];
    std::uint32_t lengths_[2] = {0, 0};
    int current_ = 0;
    std::uint32_t at_ = 0;
    bool aheadFilled_ = false;
};

}  // namespace orv::models::b3d
