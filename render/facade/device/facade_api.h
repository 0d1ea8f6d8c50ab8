#pragma once
// The facade's operations: the facade's creation and release, device and swap-chain creation,
// textures, depth surfaces, queries, format checks and the depth-format choice.
#include <cstdint>

#include "render/facade/device/facade_objects.h"
#include "render/facade/device/facade_state.h"

namespace orv::render::facade {

// Creates the facade on first use with the current launch options; true at once when it exists.
bool EnsureDirect3D();
// The version is ignored. Null when the render factory cannot be made or initialised.
IMosk3D9* CreateFacadeDirect3D(std::uint32_t version, std::int32_t launchOptions);
// Frees the render-state cache, releases the held lost device, the current device and the facade,
// and clears the current adapter.
void ReleaseDirect3D();

// Creates (flags 1), makes an additional swap chain of (flags 2) or resets (flags 4) the render
// device of a facade device from Direct3D 9 present parameters; 0 or kNotAvailable.
ResultCode ResetFacadeDevice(IMosk3DDevice9* device, platform::win::HWND focusWindow, PresentParameters* present,
                             std::uint32_t flags);
inline constexpr std::uint32_t kResetFirstUse = 1;
inline constexpr std::uint32_t kResetAdditionalChain = 2;
inline constexpr std::uint32_t kResetReset = 4;

ResultCode CreateFacadeDevice(IMosk3D9* facade, std::uint32_t adapter, std::uint32_t deviceType,
                              platform::win::HWND focusWindow, std::uint32_t behaviour, PresentParameters* present,
                              IMosk3DDevice9** out);
ResultCode CreateFacadeSwapChain(IMosk3DDevice9* device, PresentParameters* present, IMosk3DSwapChain9** out);
ResultCode CreateFacadeTexture(IMosk3DDevice9* device, std::uint32_t width, std::uint32_t height,
                               std::uint32_t mipLevels, std::uint32_t usage, std::uint32_t format, std::uint32_t pool,
                               IMosk3DTexture9** out, void* sharedHandle);
ResultCode CreateFacadeDepthStencilSurface(IMosk3DDevice9* device, std::uint32_t width, std::uint32_t height,
                                           std::uint32_t format, std::uint32_t multisampleType,
                                           std::uint32_t multisampleQuality, bool discard, IMosk3DSurface9** out,
                                           void* sharedHandle);
// A null out pointer only tests support.
ResultCode CreateFacadeQuery(IMosk3DDevice9* device, std::uint32_t queryType, IMosk3DQuery9** out);
ResultCode CheckFacadeDeviceFormat(IMosk3D9* facade, std::uint32_t adapter, std::uint32_t deviceType,
                                   std::uint32_t adapterFormat, std::uint32_t usage, std::uint32_t resourceType,
                                   std::uint32_t checkFormat);
// The first depth format of D24S8, D24X4S4, D24FS8, D32, D24X8, D16 that the device takes with a
// target of targetFormat.
bool FindDepthStencilFormat(std::uint32_t* out, std::uint32_t targetFormat);

// The primitive topology of triangle lists.
inline constexpr std::int32_t kTopologyTriangleList = 4;

// An effect parameter's description in the shape of D3DX 9's.
struct EffectParameterDesc9 {
    const char* Name = nullptr;
    const char* Semantic = nullptr;
    std::uint32_t Class = 0;
    std::int32_t Type = 0;
    std::uint32_t Rows = 0;
    std::uint32_t Columns = 0;
    std::uint32_t Elements = 0;
    std::uint32_t Annotations = 0;
    std::uint32_t StructMembers = 0;
    std::uint32_t Flags = 0;
    std::uint32_t Bytes = 0;
};
// Name, semantic, type, sizes, annotations and members from the renderer's description; class and
// flags 0. kInvalidCall when the renderer cannot describe the parameter.
ResultCode GetEffectParameterDesc(IMosk3DEffect9* effect, EffectHandle parameter, EffectParameterDesc9* out);

// Direct3D 9 usage and format values the facade reads.
inline constexpr std::uint32_t kD3DUsageRenderTarget = 1;
inline constexpr std::uint32_t kD3DUsageDepthStencil = 2;
inline constexpr std::uint32_t kD3DUsageDynamic = 0x200;
inline constexpr std::uint32_t kD3DUsageAutoGenMipMap = 0x400;

// A Direct3D 9 format code's engine format, or -1 when it has none ("DXT5" is one; other codes
// above 255 count as UNKNOWN, which is the display default).
std::int32_t EngineFormatOfCode(std::uint32_t code);
// The Direct3D 9 code of an engine format ("DXT5" for the block-compressed one).
std::uint32_t CodeOfEngineFormat(std::int32_t engineFormat);

}  // namespace orv::render::facade
