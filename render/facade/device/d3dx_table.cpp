// The D3DX-style entries: texture requirements and creation, textures from files through the asset
// factory, the mesh and frame functions of the native D3DX, and effects from files.
#include <algorithm>

#include "render/d3d9/native/native_routines.h"
#include "render/facade/device/facade_api.h"
#include "render/interfaces/engine_format.h"

namespace orv::render::facade {

namespace {

// The largest side, up to the request's, that the device takes for a texture of the description's
// kind and format: a request past the device's limit is reduced to the limit, as D3DX's check
// does. False when the device takes no texture of that kind and format at all.
bool FitToDeviceLimit(Ax::RenderDevice& device, TextureDescription& description) {
    const auto takes = [&](std::uint32_t side) {
        TextureDescription probe = description;
        probe.width = std::min(description.width, side);
        probe.height = std::min(description.height, side);
        return device.CheckTextureSupport(probe);
    };
    if (!takes(1)) return false;
    std::uint32_t low = 1;  // taken
    std::uint32_t high = std::max(description.width, description.height);
    while (low < high) {
        const std::uint32_t middle = low + (high - low + 1) / 2;
        if (takes(middle))
            low = middle;
        else
            high = middle - 1;
    }
    description.width = std::min(description.width, low);
    description.height = std::min(description.height, low);
    return device.CheckTextureSupport(description);
}

ResultCode CheckTextureRequirements(IMosk3DDevice9* device, std::uint32_t* width, std::uint32_t* height,
                                    std::uint32_t* mipLevels, std::uint32_t usage, std::uint32_t* format,
                                    std::uint32_t /*pool*/) {
    const std::int32_t engineFormat = EngineFormatOfCode(format != nullptr ? *format : kD3D9FormatUnknown);
    if (engineFormat < 0) return kNotAvailable;
    TextureDescription description;
    // A side of 0 becomes 1, and a side past the device's limit the limit; the corrected size is
    // written back, so nothing is ever made at a size the device cannot hold.
    description.width = std::max(width != nullptr ? *width : 0u, 1u);
    description.height = std::max(height != nullptr ? *height : 0u, 1u);
    description.format = engineFormat;
    description.mipLevels = mipLevels != nullptr ? *mipLevels : 0;
    description.usage = (usage & kD3DUsageDynamic) != 0 ? kUsageDynamic : kUsageDefault;
    description.kind = (usage & kD3DUsageRenderTarget) != 0   ? kResourceRenderTarget
                       : (usage & kD3DUsageDepthStencil) != 0 ? kResourceDepthStencil
                                                              : kResourceTexture2D;
    if (!device->device->CheckTextureSupport(description) && !FitToDeviceLimit(*device->device, description))
        return kNotAvailable;
    if (width != nullptr) *width = description.width;
    if (height != nullptr) *height = description.height;
    if (format != nullptr) *format = CodeOfEngineFormat(description.format);
    if (mipLevels != nullptr) *mipLevels = description.mipLevels;
    return kOk;
}

ResultCode CreateTextureEntry(IMosk3DDevice9* device, std::uint32_t width, std::uint32_t height,
                              std::uint32_t mipLevels, std::uint32_t usage, std::uint32_t format, std::uint32_t pool,
                              IMosk3DTexture9** texture) {
    const ResultCode check = CheckTextureRequirements(device, &width, &height, &mipLevels, usage, &format, pool);
    if (check != kOk) return check;
    return CreateFacadeTexture(device, width, height, mipLevels, usage, format, pool, texture, nullptr);
}

// Loads a texture of the kind through the asset factory; fills the image information when asked:
// the file's own width and height (the texture may have been made larger, a power of two), and the
// levels and format of the texture as made.
template <class TextureClass>
ResultCode LoadTexture(IMosk3DDevice9* device, const char* path, std::int32_t kind, std::uint32_t mipLevels,
                       std::uint32_t format, std::uint32_t colourKey, ImageInfo* info, TextureClass** out) {
    std::int32_t engineFormat = kFileOwnFormat;
    if (format != kD3D9FormatUnknown) {
        engineFormat = EngineFormatOfCode(format);
        if (engineFormat < 0) return kNotAvailable;
    }
    if (device == nullptr || device->assetFactory == nullptr || out == nullptr) return kNotAvailable;
    TextureDescription file;
    Ax::Texture* texture =
        device->assetFactory->LoadTextureFromFile(path, kind, engineFormat, mipLevels, colourKey, &file);
    if (texture == nullptr) return kNotAvailable;
    auto* made = new TextureClass(texture);
    if (info != nullptr) {
        const TextureDescription& read = made->surface->description;
        info->Width = file.width;
        info->Height = file.height;
        info->Depth = 0;
        info->MipLevels = read.mipLevels;
        info->Format = CodeOfEngineFormat(read.format);
        info->ResourceType = static_cast<std::uint32_t>(kind);
    }
    *out = made;
    return kOk;
}

ResultCode VolumeFromFile(IMosk3DDevice9* device, const char* path, std::uint32_t, std::uint32_t, std::uint32_t,
                          std::uint32_t mipLevels, std::uint32_t, std::uint32_t format, std::uint32_t, std::uint32_t,
                          std::uint32_t, std::uint32_t colourKey, ImageInfo* info, void*,
                          IMosk3DVolumeTexture9** texture) {
    return LoadTexture(device, path, kResourceVolumeTexture, mipLevels, format, colourKey, info, texture);
}

ResultCode CubeFromFile(IMosk3DDevice9* device, const char* path, std::uint32_t, std::uint32_t mipLevels, std::uint32_t,
                        std::uint32_t format, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t colourKey,
                        ImageInfo* info, void*, IMosk3DCubeTexture9** texture) {
    return LoadTexture(device, path, kResourceCubeTexture, mipLevels, format, colourKey, info, texture);
}

ResultCode TextureFromFile(IMosk3DDevice9* device, const char* path, std::uint32_t, std::uint32_t,
                           std::uint32_t mipLevels, std::uint32_t, std::uint32_t format, std::uint32_t, std::uint32_t,
                           std::uint32_t, std::uint32_t colourKey, ImageInfo* info, void*, IMosk3DTexture9** texture) {
    return LoadTexture(device, path, kResourceTexture2D, mipLevels, format, colourKey, info, texture);
}

// The mesh and frame entries reach the native D3DX of the Direct3D 9 back-end; without its
// native-access marker (the Direct3D 11 path, not in this build) they are not available.
bool NativeD3DX() { return Facade().facade != nullptr && Facade().facade->nativeMarker != nullptr; }

ResultCode FrameDestroy(XFrame* root, XAllocateHierarchy* allocator) {
    return NativeD3DX() ? d3d9::FrameDestroyD3D9(root, allocator) : kNotAvailable;
}
ResultCode LoadMeshFromX(const char* path, std::uint32_t options, IMosk3DDevice9*, XBuffer** adjacency,
                         XBuffer** materials, XBuffer** effects, std::uint32_t* count, XMesh** mesh) {
    return NativeD3DX() ? d3d9::LoadMeshFromXD3D9(path, options, adjacency, materials, effects, count, mesh)
                        : kNotAvailable;
}
ResultCode LoadMeshHierarchyFromX(const char* path, std::uint32_t options, IMosk3DDevice9*,
                                  XAllocateHierarchy* allocator, XLoadUserData* userData, XFrame** root,
                                  XAnimationController** animation) {
    return NativeD3DX() ? d3d9::LoadMeshHierarchyFromXD3D9(path, options, allocator, userData, root, animation)
                        : kNotAvailable;
}
ResultCode CreateMeshFVF(std::uint32_t faces, std::uint32_t vertices, std::uint32_t options, std::uint32_t fvf,
                         IMosk3DDevice9*, XMesh** mesh) {
    return NativeD3DX() ? d3d9::CreateMeshFVFD3D9(faces, vertices, options, fvf, mesh) : kNotAvailable;
}
ResultCode CleanMesh(std::uint32_t cleanType, XMesh* mesh, const std::uint32_t* adjacencyIn, XMesh** cleaned,
                     std::uint32_t* adjacencyOut, XBuffer** errors) {
    return NativeD3DX() ? d3d9::CleanMeshD3D9(cleanType, mesh, adjacencyIn, cleaned, adjacencyOut, errors)
                        : kNotAvailable;
}

ResultCode EffectFromFile(IMosk3DDevice9* device, const char* path, const void*, void*, std::uint32_t, void*,
                          IMosk3DEffect9** out, XBuffer**) {
    if (device == nullptr || out == nullptr) return kInvalidCall;
    // The Direct3D 11 device shows its compilation errors and warnings in message boxes.
    Ax::Effect* effect = device->device->CreateEffectFromFile(path, true);
    if (effect == nullptr) return kNotAvailable;
    auto* made = new IMosk3DEffect9(effect);
    if (device->facade->nativeMarker == nullptr) {
        // Texture parameters (types 5 to 9 in both numberings) are recorded for the state emulation.
        EffectHandle parameter = 0;
        for (std::uint32_t i = 0; made->textureParameterCount < kMaxRecordedTextureParameters; ++i) {
            if (!effect->GetParameter(i, &parameter) || parameter == 0) break;
            const std::int32_t type = effect->GetParameterType(parameter);
            if (type >= 5 && type <= 9) made->textureParameters[made->textureParameterCount++] = parameter;
        }
    }
    *out = made;
    return kOk;
}

}  // namespace

void FillD3DXFunctionTable(D3DXFunctionTable& table) {
    table.checkTextureRequirements = &CheckTextureRequirements;
    table.createTexture = &CreateTextureEntry;
    table.createVolumeTextureFromFile = &VolumeFromFile;
    table.createCubeTextureFromFile = &CubeFromFile;
    table.createTextureFromFile = &TextureFromFile;
    table.frameDestroy = &FrameDestroy;
    table.loadMeshFromX = &LoadMeshFromX;
    table.loadMeshHierarchyFromX = &LoadMeshHierarchyFromX;
    table.createMeshFVF = &CreateMeshFVF;
    table.cleanMesh = &CleanMesh;
    table.createEffectFromFile = &EffectFromFile;
}

}  // namespace orv::render::facade
