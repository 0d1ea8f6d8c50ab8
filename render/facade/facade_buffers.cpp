/*
 * Fills in the buffer description at construction and releases the GPU object and the staging
 * memory at destruction.
 */
#include "render/facade/facade_buffers.h"

namespace orv::render::facade {

IMosk3DBufferBase::IMosk3DBufferBase(std::uint32_t bindFlags, std::uint32_t elementCount, std::uint32_t elementSize,
                                     std::uint32_t bytes, bool dynamic)
    : byteSize(bytes) {
    description.bindFlags = bindFlags;
    description.elementCount = elementCount;
    description.elementSize = elementSize;
    description.usage = dynamic ? kUsageDynamic : kUsageDefault;
    description.cpuAccess = dynamic ? kCpuAccessWrite : 0;
}

IMosk3DBufferBase::~IMosk3DBufferBase() {
    delete buffer;  // through its Ax::Object destructor
    // The staging block must come from malloc or its relatives; a null pointer does nothing here
    // or in the delete above.
    std::free(staging);
}

}  // namespace orv::render::facade
