#pragma once
// The file-name part of a path, by which a material names its texture.
#include <string>

namespace orv::galtry {

// The file-name part of a path: the text after its last "\" or "/", the whole path when it has
// none. A material names its texture this way, so a file never carries the exporting machine's
// folders.
std::string GetPathTail(const std::string& path);

}  // namespace orv::galtry
