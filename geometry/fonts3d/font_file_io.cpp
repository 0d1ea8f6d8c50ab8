/*
 * Moves font files between disk and memory, leaving the byte format to the parser and writer.
 * Saving reads the glyph image, builds the complete contents and swaps them in through a sibling
 * temp file. Loading parses the whole file, then writes the image part to a temp file of its own,
 * and sets the caller's outputs only when both have worked.
 */
#include "geometry/fonts3d/font_file_io.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>

#include "host/app/state/instance_folder.h"
#include "platform/files/whole_file.h"

namespace orv::geometry {
namespace {

bool ReadFileBytes(const std::string& path, std::string& out) {
    return platform::files::ReadWholeFile(path, out) == platform::files::WholeFileRead::kRead;
}

// Writes `bytes` to a new file beside `target` and renames it over the target.
bool ReplaceFileWith(const std::string& target, const std::string& bytes) {
    // Being in the same directory keeps the rename within one file system, where it replaces the
    // target in a single step. mkstemp overwrites the X's in place, so `temp` then holds the real
    // name.
    std::string temp = target + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    // The data is synced before the rename, so the target's name is not moved to contents still
    // waiting to be written. The close is a separate statement so that it also runs after a failed
    // write.
    const bool written = platform::files::WriteAllToDescriptor(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || std::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool SaveFont3DFile(const Font3DFileFields& fields, const std::string& imageSource, const std::string& target,
                    bool imageOnly) {
    std::string image;
    if (imageSource.empty() || !ReadFileBytes(imageSource, image) || image.empty()) return false;
    return ReplaceFileWith(target, imageOnly ? image : WriteFont3DFileBytes(fields, image));
}

bool LoadFont3DFileImage(const std::string& file, Font3DFileFields& fields, std::string& tempImagePath,
                         std::string& error) {
    std::string bytes;
    if (!ReadFileBytes(file, bytes)) {
        error = "the font file cannot be read";
        return false;
    }
    Font3DFileFields read;
    std::size_t imageAt = 0;
    if (!ParseFont3DFile(bytes, read, imageAt, error)) return false;
    std::string temp;
    // The parser has already limited the type to 1 to 8 lower-case letters and digits, so it
    // brings no path separator into the file name.
    if (!host::MakeInstanceTempFile(temp, read.imageType, false)) {
        error = "no temp file for the font's glyph image";
        return false;
    }
    if (!platform::files::WriteWholeFile(temp, bytes.data() + imageAt, bytes.size() - imageAt)) {
        ::unlink(temp.c_str());
        error = "the font's glyph image cannot be written to its temp file";
        return false;
    }
    fields = std::move(read);
    tempImagePath = std::move(temp);
    return true;
}

}  // namespace orv::geometry
