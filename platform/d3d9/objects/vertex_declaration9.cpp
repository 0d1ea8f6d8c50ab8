/*
 * Takes over the finished vertex layout and stores the span its caller worked out, deriving
 * nothing itself.
 */
#include "platform/d3d9/objects/vertex_declaration9.h"

namespace orv::platform::d3d9 {

VertexDeclaration9::VertexDeclaration9(Device9* device, std::unique_ptr<gfx::VertexLayout> layout, std::uint32_t span)
    : DeviceChild9(device, ObjectKind::kVertexDeclaration, kNoPool), layout_(std::move(layout)), span_(span) {}

}  // namespace orv::platform::d3d9
