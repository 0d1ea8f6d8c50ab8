#pragma once
// `#include "name"` lines of an effect file: each is replaced by the named file's text, read from
// the folder of the effect file (the folder the engine makes current while an effect loads; every
// name, even one starting with "/", is taken below it), and so on inside the included text, up to
// 16 levels deep.
#include <string>

namespace orv::platform::effects {

// Expands the include lines of `text` in place. False, with "file(line): error X1507: cannot open
// include file 'name'" (or the nesting error) in *message, when a file cannot be read.
bool ExpandEffectIncludes(std::string& text, const std::string& folder, const std::string& fileName,
                          std::string* message);

// The whole text of the effect or include file at `path`; false when it is not a regular file (a
// folder, a device) or cannot be read.
bool ReadEffectText(const std::string& path, std::string& text);

// The folder part of a path ("." for a bare file name).
std::string EffectFolderOf(const std::string& path);

}  // namespace orv::platform::effects
