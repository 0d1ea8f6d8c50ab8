/*
 * Declares a table of function pointers through which callers reach texture, mesh and effect
 * creation without linking to D3DX. FillD3DXFunctionTable must run before an entry is called,
 * since the pointers start as null. The signatures keep the D3DX parameter order, though the
 * functions behind them ignore several arguments. Output objects are written on success, so
 * callers should test the result code before using them.
 */
#pragma once
// The D3DX-style function table: entry points shaped like the D3DX 9 and Direct3D 9 functions they
// stand for, working on facade objects. Textures and effects go through the render interfaces;
// the mesh and frame entries reach the Direct3D 9 back-end's D3DX with the native device.
#include <cstdint>

#include "platform/d3dx9/d3dx9_types.h"
#include "render/d3d9/native/d3dx_entries.h"
#include "render/facade/device/facade_objects.h"

namespace orv::render::facade {

using d3d9::XAllocateHierarchy;
using d3d9::XAnimationController;
using d3d9::XBuffer;
using d3d9::XFrame;
using d3d9::XLoadUserData;
using d3d9::XMesh;
using ImageInfo = platform::d3dx9::ImageInfo9;

struct D3DXFunctionTable {
    // FillD3DXFunctionTable does not set this entry; it stays null until other code assigns it.
    IMosk3D9* (*direct3DCreate9)(std::uint32_t sdkVersion) = nullptr;
    // The four pointers are read and, on success, written back; each may be null, but the device
    // may not. Sides are clamped separately, so the aspect ratio can change: with a limit of 4096,
    // a request for 8192 by 1024 becomes 4096 by 1024.
    ResultCode (*checkTextureRequirements)(IMosk3DDevice9* device, std::uint32_t* width, std::uint32_t* height,
                                           std::uint32_t* mipLevels, std::uint32_t usage, std::uint32_t* format,
                                           std::uint32_t pool) = nullptr;
    // Runs checkTextureRequirements on its own copies of the arguments, so the texture can be
    // smaller than asked without the caller's values showing it.
    ResultCode (*createTexture)(IMosk3DDevice9* device, std::uint32_t width, std::uint32_t height,
                                std::uint32_t mipLevels, std::uint32_t usage, std::uint32_t format, std::uint32_t pool,
                                IMosk3DTexture9** texture) = nullptr;
    // Of the creation arguments, only mipLevels, format and colourKey take effect; size, usage,
    // pool, filters and palette are ignored.
    ResultCode (*createVolumeTextureFromFile)(IMosk3DDevice9* device, const char* path, std::uint32_t width,
                                              std::uint32_t height, std::uint32_t depth, std::uint32_t mipLevels,
                                              std::uint32_t usage, std::uint32_t format, std::uint32_t pool,
                                              std::uint32_t filter, std::uint32_t mipFilter, std::uint32_t colourKey,
                                              ImageInfo* info, void* palette,
                                              IMosk3DVolumeTexture9** texture) = nullptr;
    ResultCode (*createCubeTextureFromFile)(IMosk3DDevice9* device, const char* path, std::uint32_t size,
                                            std::uint32_t mipLevels, std::uint32_t usage, std::uint32_t format,
                                            std::uint32_t pool, std::uint32_t filter, std::uint32_t mipFilter,
                                            std::uint32_t colourKey, ImageInfo* info, void* palette,
                                            IMosk3DCubeTexture9** texture) = nullptr;
    // An unknown format keeps the file's own, while a code with no engine format fails before the
    // file is read. The width and height in info are the file's, which may be smaller than the
    // texture made.
    ResultCode (*createTextureFromFile)(IMosk3DDevice9* device, const char* path, std::uint32_t width,
                                        std::uint32_t height, std::uint32_t mipLevels, std::uint32_t usage,
                                        std::uint32_t format, std::uint32_t pool, std::uint32_t filter,
                                        std::uint32_t mipFilter, std::uint32_t colourKey, ImageInfo* info,
                                        void* palette, IMosk3DTexture9** texture) = nullptr;
    // This and the four mesh entries below answer kNotAvailable unless the facade's factory offers
    // its native-access marker.
    ResultCode (*frameDestroy)(XFrame* root, XAllocateHierarchy* allocator) = nullptr;
    // The device argument is ignored, as the native device is used instead.
    ResultCode (*loadMeshFromX)(const char* path, std::uint32_t options, IMosk3DDevice9* device, XBuffer** adjacency,
                                XBuffer** materials, XBuffer** effectInstances, std::uint32_t* materialCount,
                                XMesh** mesh) = nullptr;
    ResultCode (*loadMeshHierarchyFromX)(const char* path, std::uint32_t options, IMosk3DDevice9* device,
                                         XAllocateHierarchy* allocator, XLoadUserData* userData, XFrame** root,
                                         XAnimationController** animation) = nullptr;
    ResultCode (*createMeshFVF)(std::uint32_t faces, std::uint32_t vertices, std::uint32_t options, std::uint32_t fvf,
                                IMosk3DDevice9* device, XMesh** mesh) = nullptr;
    ResultCode (*cleanMesh)(std::uint32_t cleanType, XMesh* mesh, const std::uint32_t* adjacencyIn, XMesh** cleaned,
                            std::uint32_t* adjacencyOut, XBuffer** errors) = nullptr;
    // The errors output is not written, so callers must set it to null themselves before testing
    // it. A null device or effect pointer gives kInvalidCall, a failed creation kNotAvailable.
    ResultCode (*createEffectFromFile)(IMosk3DDevice9* device, const char* path, const void* defines, void* include,
                                       std::uint32_t flags, void* pool, IMosk3DEffect9** effect,
                                       XBuffer** errors) = nullptr;
};

// Fills the table (the first step of facade creation).
void FillD3DXFunctionTable(D3DXFunctionTable& table);

}  // namespace orv::render::facade
