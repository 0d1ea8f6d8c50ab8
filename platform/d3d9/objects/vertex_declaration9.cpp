#include "platform/d3d9/objects/vertex_declaration9.h"

#include <cstring>

namespace orv::platform::d3d9 {

VertexDeclaration9::VertexDeclaration9(Device9* device, std::vector<VertexElement9> elements,
                                       std::unique_ptr<gfx::VertexLayout> layout, std::uint32_t span)
    : DeviceChild9(device, ObjectKind::kVertexDeclaration, kNoPool),
      elements_(std::move(elements)),
      layout_(std::move(layout)),
      span_(span) {}

HRESULT VertexDeclaration9::GetDeclaration(VertexElement9* elements, std::uint32_t* count) const {
    if (count == nullptr) return D3DERR_INVALIDCALL;
    *count = static_cast<std::uint32_t>(elements_.size());
    if (elements != nullptr) std::memcpy(elements, elements_.data(), elements_.size() * sizeof(VertexElement9));
    return D3D_OK;
}

}  // namespace orv::platform::d3d9
