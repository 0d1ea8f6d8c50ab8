#pragma once
// What a brush asks of the shader code, which makes and releases the shader handles a brush holds.
// Each member starts as the fallback that describes "no shader code": no shader handle can exist,
// so none is made or released, a handle stands for its own effect and it has no flags. The runtime
// fills them with the shader effects' own (runtime/ports_effects.cpp).
#include <cstdint>

namespace orv::pipeline {
struct ShaderEffect;
}

namespace orv::geometry {

struct ShaderHandle;

struct BrushPorts {
    // A new handle on the handle's effect (effect count plus 1); null when none can be made.
    ShaderHandle* (*newHandleOnSameEffect)(ShaderHandle* handle) = [](ShaderHandle*) -> ShaderHandle* {
        return nullptr;
    };
    void (*releaseHandle)(ShaderHandle* handle) = [](ShaderHandle*) {};
    // The effect a handle uses (compared for identity only) and its flags word.
    const pipeline::ShaderEffect* (*effectOf)(const ShaderHandle* handle) = [](const ShaderHandle* handle) {
        return reinterpret_cast<const pipeline::ShaderEffect*>(handle);
    };
    std::uint32_t (*effectFlags)(const ShaderHandle* handle) = [](const ShaderHandle*) -> std::uint32_t { return 0; };
};

const BrushPorts& GetBrushPorts();
// Installs the ports; BrushPorts{} puts the fallbacks back.
void SetBrushPorts(const BrushPorts& ports);

}  // namespace orv::geometry
