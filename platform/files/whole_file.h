#pragma once
// Writing a whole file, or a whole block to a descriptor, with interrupted and partial writes
// retried.
#include <cstddef>
#include <string>

namespace orv::platform::files {

// Replaces the contents of the file at `path` with `size` bytes from `bytes`, creating the file
// (mode 0600) when it does not exist. A link at `path` is not followed. False when the file cannot
// be opened or not every byte reaches it.
bool WriteWholeFile(const std::string& path, const void* bytes, std::size_t size);

// Writes all `size` bytes to the open descriptor `fd`, retrying interrupted and partial writes;
// false when the system takes no more.
bool WriteAllToDescriptor(int fd, const void* bytes, std::size_t size);

}  // namespace orv::platform::files
