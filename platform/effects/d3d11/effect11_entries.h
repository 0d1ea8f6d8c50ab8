#pragma once
// The Direct3D 11 effect calls, linked into the program: D3DX11CompileFromFileA with the "fx_5_0"
// profile compiles an effect file fully (front end and every pass, so its errors come from this
// call) and answers the compiled effect data (effect_data.h); D3DX11CreateEffectFromMemory makes
// the effect of that data for a device.
#include <cstddef>
#include <cstdint>

#include "platform/d3d11/device11.h"
#include "platform/d3d11/objects11.h"
#include "platform/effects/compiled/effect_data.h"
#include "platform/effects/d3d11/effect11.h"
#include "platform/effects/d3d9/effect_entries.h"

namespace orv::platform::effects {

// Only the "fx_5_0" profile is offered (E_INVALIDARG for another); `include` and `pump` must be
// null. The messages (errors, or warnings of a compiled effect) go to *errors when asked for.
d3d11::HRESULT D3DX11CompileFromFileA(const char* path, const Macro9* defines, void* include, const char* entry,
                                      const char* profile, std::uint32_t flags1, std::uint32_t flags2, void* pump,
                                      d3d11::Blob11** compiled, d3d11::Blob11** errors, d3d11::HRESULT* pumpResult);
d3d11::HRESULT D3DX11CreateEffectFromMemory(const void* data, std::size_t size, std::uint32_t flags,
                                            d3d11::Device11* device, Effect11** effect);

}  // namespace orv::platform::effects
