#pragma once
// The records of adapters, display modes and swap chains: the display mode, the present parameters
// that CreateDevice, Reset and CreateAdditionalSwapChain read and write back, and the device type,
// creation flags and presentation values they carry.
#include <cstdint>

#include "platform/d3d9/types/formats.h"
#include "platform/win/win_types.h"

namespace orv::platform::d3d9 {

using D3DDEVTYPE = std::uint32_t;
inline constexpr D3DDEVTYPE D3DDEVTYPE_HAL = 1;
inline constexpr D3DDEVTYPE D3DDEVTYPE_REF = 2;

// CreateDevice behaviour flags.
inline constexpr std::uint32_t D3DCREATE_PUREDEVICE = 0x10;
inline constexpr std::uint32_t D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20;
inline constexpr std::uint32_t D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40;
inline constexpr std::uint32_t D3DCREATE_MIXED_VERTEXPROCESSING = 0x80;

using D3DSWAPEFFECT = std::uint32_t;
inline constexpr D3DSWAPEFFECT D3DSWAPEFFECT_DISCARD = 1;
inline constexpr D3DSWAPEFFECT D3DSWAPEFFECT_FLIP = 2;
inline constexpr D3DSWAPEFFECT D3DSWAPEFFECT_COPY = 3;

inline constexpr std::uint32_t D3DPRESENT_INTERVAL_DEFAULT = 0;
inline constexpr std::uint32_t D3DPRESENT_INTERVAL_ONE = 1;
inline constexpr std::uint32_t D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000u;

inline constexpr std::uint32_t D3DADAPTER_DEFAULT = 0;
inline constexpr std::uint32_t D3D_SDK_VERSION = 32;

// 16 bytes.
struct DisplayMode9 {
    std::uint32_t Width;
    std::uint32_t Height;
    std::uint32_t RefreshRate;  // hertz; 0 for the adapter's default
    D3DFORMAT Format;
};
static_assert(sizeof(DisplayMode9) == 16);

// The window handle is pointer-sized here, so the record is larger than the 32-bit platform's
// 56 bytes: use sizeof.
struct PresentParameters9 {
    std::uint32_t BackBufferWidth;   // windowed 0: the device window's client width
    std::uint32_t BackBufferHeight;  // windowed 0: the device window's client height
    D3DFORMAT BackBufferFormat;      // windowed UNKNOWN: the display format
    std::uint32_t BackBufferCount;   // 0 means 1
    D3DMULTISAMPLE_TYPE MultiSampleType;
    std::uint32_t MultiSampleQuality;
    D3DSWAPEFFECT SwapEffect;
    win::HWND hDeviceWindow;  // null: the focus window
    win::BOOL Windowed;
    win::BOOL EnableAutoDepthStencil;
    D3DFORMAT AutoDepthStencilFormat;
    std::uint32_t Flags;
    std::uint32_t FullScreen_RefreshRateInHz;  // 0 when windowed
    std::uint32_t PresentationInterval;
};

}  // namespace orv::platform::d3d9
