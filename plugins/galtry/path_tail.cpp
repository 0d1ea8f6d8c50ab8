/*
 * Cuts a path after its last separator: "a/b\c.png" gives "c.png", "a/" the empty text.
 */
#include "plugins/galtry/path_tail.h"

namespace orv::galtry {

std::string GetPathTail(const std::string& path) {
    const std::string::size_type slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace orv::galtry
