#pragma once

// Copying and moving whole files.
namespace orv::platform::files {

// Copies a regular file's bytes to `destination`, created with the source's permissions;
// `exclusive` refuses an existing destination, otherwise it is truncated and replaced. Copying a
// file onto itself changes nothing (and fails when exclusive). An exclusive copy that fails half
// way removes what it wrote.
bool CopyFileBytes(const char* source, const char* destination, bool exclusive);

// Moves a file or folder to `destination`, never replacing anything there; across file systems a
// file is copied and its source removed.
bool MoveFileNoReplace(const char* source, const char* destination);

}  // namespace orv::platform::files
