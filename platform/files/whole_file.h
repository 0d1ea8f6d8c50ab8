#pragma once
// Writing a whole file, or a whole block to a descriptor, with interrupted and partial writes
// retried.
#include <cstddef>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>

namespace orv::platform::files {

// Replaces the contents of the file at `path` with `size` bytes from `bytes`, creating the file
// (mode 0600) when it does not exist. A link at `path` is not followed. False when the file cannot
// be opened or not every byte reaches it.
bool WriteWholeFile(const std::string& path, const void* bytes, std::size_t size);

// Writes all `size` bytes to the open descriptor `fd`, retrying interrupted and partial writes;
// false when the system takes no more.
bool WriteAllToDescriptor(int fd, const void* bytes, std::size_t size);

// How a whole-file read ended.
enum class WholeFileRead {
    kRead,        // every byte of the file is in `bytes`
    kCannotOpen,  // nothing at the path, or no permission to open it (errno tells)
    kNotAFile,    // a folder, a device, a pipe or a socket: nothing was read
    kTooLarge,    // more bytes than the reader takes
    kUnreadable,  // a read error, or no memory for the bytes
};

// The most bytes a whole-file read takes unless told fewer: no file of the engine reaches 2 GB.
inline constexpr std::size_t kMaxWholeFileBytes = 0x7FFFFFFF;

// Reads the regular file at `path` whole. Anything else is refused before a byte is read, so a
// folder, a device that never ends (/dev/zero) or a pipe without a writer (opening does not wait
// for one) neither throws, hangs nor fills memory. `grow` is asked for room for the file's size and
// gives where the bytes go, or null when there is no room. No exception leaves it.
WholeFileRead ReadWholeFileInto(const std::string& path, std::size_t maxBytes, void* (*grow)(void*, std::size_t),
                                void* context);

// The same into a container of bytes (std::string, std::vector<std::uint8_t>), which holds the
// file's bytes after kRead and nothing after any other result.
template <class Bytes>
WholeFileRead ReadWholeFile(const std::string& path, Bytes& bytes, std::size_t maxBytes = kMaxWholeFileBytes) {
    bytes.clear();
    const auto grow = [](void* context, std::size_t size) -> void* {
        auto& into = *static_cast<Bytes*>(context);
        try {
            into.resize(size);
        } catch (const std::bad_alloc&) {
            return nullptr;
        } catch (const std::length_error&) {
            return nullptr;
        }
        return into.data();
    };
    const WholeFileRead result = ReadWholeFileInto(path, maxBytes, grow, &bytes);
    if (result != WholeFileRead::kRead) bytes.clear();
    return result;
}

}  // namespace orv::platform::files
