#pragma once
// Vertex declarations: the elements as given, and the OpenGL vertex layout made from them, each
// usage on the attribute location the fixed-function pipeline reads it from (vertex_inputs.h).
#include <memory>
#include <vector>

#include "platform/d3d9/objects/unknown9.h"
#include "platform/d3d9/types/result_codes.h"
#include "platform/d3d9/types/vertex_element.h"
#include "platform/gfx/layouts.h"

namespace orv::platform::d3d9 {

class VertexDeclaration9 final : public DeviceChild9 {
 public:
    VertexDeclaration9(Device9* device, std::unique_ptr<gfx::VertexLayout> layout, std::uint32_t stride);

    // For the device.
    gfx::VertexLayout* layout() const { return layout_.get(); }
    // Bytes one vertex spans by the elements (the largest offset + size).
    std::uint32_t span() const { return span_; }

 private:
    ~VertexDeclaration9() override = default;
    void Orphan() override { layout_.reset(); }

    std::unique_ptr<gfx::VertexLayout> layout_;
    std::uint32_t span_;
};

}  // namespace orv::platform::d3d9
