#pragma once
// Font files on disk: saving (replacing the target only once the new file is complete) and loading
// (the file read and checked, its glyph image copied into a new temp file of the run's temp folder).
#include <string>

#include "geometry/fonts3d/font_file.h"

namespace orv::geometry {

// Writes a font file for `fields` with the image file at `imageSource` (with `imageOnly`, just the
// image file's bytes) to `target`. The bytes go to a new file beside the target, which is renamed
// over the target when complete. False, and the target left as it was, when the image source
// cannot be read or is empty (such a file could not be loaded) or the new file cannot be written.
bool SaveFont3DFile(const Font3DFileFields& fields, const std::string& imageSource, const std::string& target,
                    bool imageOnly);

// Reads and checks the font file `file` (see ParseFont3DFile) and copies its glyph image into a new
// temp file of the image type's kind on the runtime's side of the run's temp folder, whose path
// goes to `tempImagePath`. On failure `error` says why, nothing is left in the temp folder and
// `fields` and `tempImagePath` are unchanged.
bool LoadFont3DFileImage(const std::string& file, Font3DFileFields& fields, std::string& tempImagePath,
                         std::string& error);

}  // namespace orv::geometry
