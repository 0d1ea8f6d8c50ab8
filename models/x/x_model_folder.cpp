/*
 * Makes a path absolute first, then makes its directory the current one; a null path is handled as
 * empty text.
 */
#include "models/x/x_model_folder.h"

#include <string>

#include "base/path_helpers.h"
#include "services/files/directory.h"

namespace orv::models::x {

void EnterModelFolder(const char* path) {
    std::string absolute = path != nullptr ? path : "";
    MakeAbsolutePath(absolute);
    const std::string folder = MakePathDirectory(absolute);
    if (!folder.empty()) services::ChangeCurrentDirectory(folder.c_str());
}

}  // namespace orv::models::x
