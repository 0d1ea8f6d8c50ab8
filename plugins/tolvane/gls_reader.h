#pragma once
// cGiles: reads a GLS scene file (chunks of an id, a size and a payload) into node, light,
// material and lightmap lists, and writes a short progress log, "chunks.log", in the current
// folder. A file whose chunks or values reach past their record or the file, whose counts or sizes
// are negative, or whose records nest deeper than kMaxGlsDepth is refused as a whole.
#include <cstdint>
#include <vector>

#include "plugins/tolvane/gls_records.h"

namespace orv::tolvane {

inline constexpr int kMaxGlsDepth = 64;

class cGiles {
 public:
    cGiles() = default;

    // Reads the file. True when it was read; false (lists empty) when it cannot be opened or is
    // refused.
    bool Load(const char* path);
    // The same over bytes in memory, writing the log to `logPath`.
    bool LoadBytes(std::vector<std::uint8_t> bytes, const char* logPath = "chunks.log");

    // Nodes kept (those with a model in their subtree, or marked), parents before their children.
    std::vector<sLimbID> nodes;
    std::vector<sGLSLight> lights;
    std::vector<sGLSMaterial> materials;
    std::vector<sGLSLightmap> lightmaps;
    // The next node's index; 0 stands for the root, "Root Entity".
    std::int32_t nodeCounter = 1;
};

}  // namespace orv::tolvane
