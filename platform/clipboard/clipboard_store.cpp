/*
 * Keeps each clipboard format in a file of its own in a private per-user folder. Both store calls
 * go through ReplaceFormatFile and both load calls through ReadFormatFile, which check the folder
 * before touching a file. Text is stored as bare bytes, while an image gets a 12-byte header that
 * loading checks against the file's size. No state is held in memory, so each call sees what any
 * process stored last.
 */
#include "platform/clipboard/clipboard_store.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/files/private_folders.h"
#include "platform/files/whole_file.h"

namespace orv::platform::clipboard {
namespace {

// Temporary files start with a dot, as in ".text.XXXXXX", so they cannot collide with these names.
constexpr char kTextName[] = "text";
constexpr char kImageName[] = "image";
// An image file: these 4 bytes, the width and the height (32-bit little-endian), then the pixels.
constexpr char kImageMagic[4] = {'O', 'C', 'I', '1'};
// 4 bytes of magic, 4 of width and 4 of height.
constexpr std::size_t kImageHeaderSize = 12;

// Replaces the format file `name` with the given parts, written to a new file first and renamed
// over the old one.
bool ReplaceFormatFile(const char* name, const void* head, std::size_t headSize, const void* body,
                       std::size_t bodySize) {
    const std::string folder = ClipboardFolder();
    if (!files::EnsurePrivateFolder(folder)) return false;
    // The new file is made in the same folder because rename replaces a file atomically only
    // within one file system.
    std::string temp = folder + "/." + name + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);  // mode 0600, never an existing name
    if (fd < 0) return false;
    bool ok = files::WriteAllToDescriptor(fd, head, headSize) && files::WriteAllToDescriptor(fd, body, bodySize);
    // close stands before ok so that the descriptor is released even after a failed write; a
    // failing close counts as a failed store, since it can report a late write error.
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), (folder + "/" + name).c_str()) == 0;
    // A failed store removes its temporary file and leaves the old content in place.
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

// The whole content of the format file `name`; false when there is none or it cannot be read.
bool ReadFormatFile(const char* name, std::string& bytes) {
    bytes.clear();
    const std::string folder = ClipboardFolder();
    if (!files::EnsurePrivateFolder(folder)) return false;
    // O_NOFOLLOW makes the open fail when the name itself is a symbolic link.
    const int fd = ::open((folder + "/" + name).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    // Anything but a regular file, such as a directory, is refused.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    char buffer[65536];
    // End of file leaves ok true, so an empty file is a successful read of no bytes. An
    // interrupted read is repeated, and any other error ends the loop as a failure.
    while (ok) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) ok = false;
        if (got <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    // Bytes read before an error are dropped, so a caller never gets part of a format.
    if (!ok) bytes.clear();
    return ok;
}

// Lowest byte first whatever the machine's byte order: 640 (0x280) becomes 80 02 00 00 in hex.
void PutU32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t GetU32(const char* at) {
    std::uint32_t value = 0;
    // The cast to an unsigned byte comes first because char may be signed: 0x80 would otherwise
    // widen with its upper bits set and spoil the other bytes.
    for (int i = 0; i < 4; ++i) value |= std::uint32_t{static_cast<std::uint8_t>(at[i])} << (8 * i);
    return value;
}

}  // namespace

std::string ClipboardFolder() { return files::UserTempFolder() + "/Orrivane-clipboard"; }

bool StoreClipboardText(const char* text, std::size_t length) {
    // A null pointer is accepted with length 0 and stores an empty text, which loads back as a
    // success.
    if (text == nullptr && length > 0) return false;
    return ReplaceFormatFile(kTextName, nullptr, 0, text, length);
}

bool LoadClipboardText(std::string& text) { return ReadFormatFile(kTextName, text); }

bool StoreClipboardImage(const ClipboardImage& image) {
    // Widening before multiplying matters: 65536 by 65536 pixels need 2^34 bytes, which 32-bit
    // arithmetic would wrap to 0.
    const std::uint64_t expected = std::uint64_t{image.width} * image.height * 4;
    if (expected == 0 || image.pixels.size() != expected) return false;
    std::uint8_t head[kImageHeaderSize];
    std::memcpy(head, kImageMagic, sizeof kImageMagic);
    PutU32(head + 4, image.width);
    PutU32(head + 8, image.height);
    return ReplaceFormatFile(kImageName, head, sizeof head, image.pixels.data(), image.pixels.size());
}

bool LoadClipboardImage(ClipboardImage& image) {
    image = ClipboardImage{};
    std::string bytes;
    if (!ReadFormatFile(kImageName, bytes) || bytes.size() < kImageHeaderSize ||
        std::memcmp(bytes.data(), kImageMagic, sizeof kImageMagic) != 0)
        return false;
    const std::uint32_t width = GetU32(bytes.data() + 4);
    const std::uint32_t height = GetU32(bytes.data() + 8);
    const std::uint64_t expected = std::uint64_t{width} * height * 4;
    // The size check above guarantees at least 12 bytes, so the subtraction cannot wrap. A 2 by 3
    // image needs 24 pixel bytes, hence a file of exactly 36; one cut short or with extra bytes is
    // refused, and image stays empty.
    if (expected == 0 || bytes.size() - kImageHeaderSize != expected) return false;
    image.width = width;
    image.height = height;
    image.pixels.assign(bytes.begin() + kImageHeaderSize, bytes.end());
    return true;
}

}  // namespace orv::platform::clipboard
