// Vertex input semantics to declaration usages, then to the device's attribute locations.
#include "platform/effects/d3d9/vertex_semantics9.h"

#include "platform/d3d9/mapping/vertex_inputs.h"
#include "platform/d3d9/types/vertex_element.h"

namespace orv::platform::effects {

// Maps a semantic name and its index to an attribute location by way of the Direct3D 9 declaration
// usage. The name must match a table entry exactly, in upper case and without its digit, as the
// index comes separately.
int VertexInputLocation9(const std::string& semantic, std::uint32_t index) {
    struct Usage {
        const char* semantic;
        std::uint8_t usage;
    };
    static const Usage kUsages[] = {
        {"POSITION", d3d9::D3DDECLUSAGE_POSITION},
        {"SV_POSITION", d3d9::D3DDECLUSAGE_POSITION},
        {"BLENDWEIGHT", d3d9::D3DDECLUSAGE_BLENDWEIGHT},
        {"BLENDINDICES", d3d9::D3DDECLUSAGE_BLENDINDICES},
        {"NORMAL", d3d9::D3DDECLUSAGE_NORMAL},
        {"TEXCOORD", d3d9::D3DDECLUSAGE_TEXCOORD},
        {"TANGENT", d3d9::D3DDECLUSAGE_TANGENT},
        {"BINORMAL", d3d9::D3DDECLUSAGE_BINORMAL},
        {"COLOR", d3d9::D3DDECLUSAGE_COLOR},
    };
    // The index is narrowed to a byte below; without this check 256 would pass as index 0.
    if (index > 255) return -1;
    for (const Usage& u : kUsages) {
        if (semantic == u.semantic) {
            const auto location = d3d9::AttributeLocationOf(u.usage, static_cast<std::uint8_t>(index));
            // The lookup may yield no location for a known usage, which becomes -1 as well.
            return location ? *location : -1;
        }
    }
    return -1;
}

}  // namespace orv::platform::effects
