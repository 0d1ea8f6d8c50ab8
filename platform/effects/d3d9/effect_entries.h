#pragma once
// The D3DX effect creation calls, linked into the program: D3DXCreateEffectFromFileA reads and
// compiles an fx_2_0 effect file for a device, D3DXCreateEffect does the same for bytes in memory.
// On failure the effect is null and, when asked for, the compiler's messages are in *errors as one
// text (a line per message); a compiled effect's warnings are there too.
#include <cstdint>

#include "platform/d3d9/device9.h"
#include "platform/d3dx9/buffer.h"
#include "platform/effects/d3d9/effect9.h"

namespace orv::platform::effects {

// A preprocessor definition (D3DXMACRO); a list ends with a null name.
struct Macro9 {
    const char* Name;
    const char* Definition;
};

// Effect results beyond the device's: E_FAIL for an effect that does not compile.
inline constexpr HRESULT kEffectCompileFailed = static_cast<HRESULT>(0x80004005u);

// `include` (an include handler) and `pool` (parameter sharing between effects) must be null:
// neither is offered, and asking for them is D3DERR_INVALIDCALL. `flags` (compile flags) are
// accepted and change nothing.
HRESULT D3DXCreateEffectFromFileA(d3d9::Device9* device, const char* path, const Macro9* defines, void* include,
                                  std::uint32_t flags, void* pool, Effect9** effect, d3dx9::XBuffer** errors);
HRESULT D3DXCreateEffect(d3d9::Device9* device, const void* data, std::uint32_t length, const Macro9* defines,
                         void* include, std::uint32_t flags, void* pool, Effect9** effect, d3dx9::XBuffer** errors);

}  // namespace orv::platform::effects
