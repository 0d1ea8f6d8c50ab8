#include "platform/system/heap_options.h"

#include <malloc.h>

namespace orv::platform::system {

bool KeepLargeBlocksInHeap() {
    // Setting either threshold stops the library from moving them itself.
    const bool mapping = mallopt(M_MMAP_THRESHOLD, static_cast<int>(kHeapMappingThreshold)) != 0;
    const bool trim = mallopt(M_TRIM_THRESHOLD, static_cast<int>(kHeapTrimThreshold)) != 0;
    return mapping && trim;
}

}  // namespace orv::platform::system
