#pragma once
// The Direct3D 9-shaped facade through which the engine reaches the render interfaces: reference-
// counted objects (the Direct3D object, devices, swap chains, surfaces, textures, queries, effects)
// whose operations answer Direct3D result codes. Each wraps a render-interface object and deletes
// it with itself.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/d3d9/types/present_parameters.h"
#include "render/interfaces/asset_factory.h"
#include "render/interfaces/device_caps.h"
#include "render/interfaces/effect.h"
#include "render/interfaces/legacy_pipeline.h"
#include "render/interfaces/queries.h"
#include "render/interfaces/render_factory.h"

namespace orv::render::facade {

using PresentParameters = platform::d3d9::PresentParameters9;

// Direct3D result codes the facade answers.
inline constexpr ResultCode kOk = 0;
inline constexpr ResultCode kNotAvailable = static_cast<ResultCode>(0x8876086Au);
inline constexpr ResultCode kInvalidCall = static_cast<ResultCode>(0x8876086Cu);
inline constexpr ResultCode kDeviceNotReset = static_cast<ResultCode>(0x88760869u);
inline constexpr ResultCode kOutOfVideoMemory = static_cast<ResultCode>(0x8876017Cu);

inline constexpr std::uint32_t kMaxFacadeAdapters = 20;
inline constexpr std::uint32_t kFormatListCount = 256;

// The base of every facade object: a reference count that starts at 1; the last Release deletes.
class IMoskCOM {
 public:
    IMoskCOM() = default;
    IMoskCOM(const IMoskCOM&) = delete;
    IMoskCOM& operator=(const IMoskCOM&) = delete;
    virtual ~IMoskCOM() = default;
    std::uint32_t AddRef() { return ++references_; }
    std::uint32_t Release();
    std::uint32_t References() const { return references_; }

 private:
    std::uint32_t references_ = 1;
};

class IMosk3DDevice9;

// The facade's Direct3D object: the render factory, its extensions, and the display modes of every
// adapter by engine format.
class IMosk3D9 : public IMoskCOM {
 public:
    // Shuts the factory down; deletes it only when the facade made it (a factory handed in through
    // the developer-data cell stays with whoever made it).
    ~IMosk3D9() override;

    Ax::RenderFactory* factory = nullptr;
    bool ownsFactory = false;
    IMosk3DDevice9* device = nullptr;  // the current facade device (not counted)
    Axe::QueryFactory* queryFactory = nullptr;
    Axe::AssetFactory* assetFactory = nullptr;
    Axe::NativeD3D9Marker* nativeMarker = nullptr;  // present on the Direct3D 9 back-end only
    std::uint32_t adapterCount = 0;
    // [adapter][engine format]: the modes of that adapter in that format.
    std::vector<std::array<std::vector<DisplayModeEntry>, kFormatListCount>> modes;
};

class IMosk3DDevice9 : public IMoskCOM {
 public:
    IMosk3DDevice9(IMosk3D9* owner, std::uint32_t adapterIndex, Ax::RenderDevice* wrapped)
        : facade(owner), adapter(adapterIndex), device(wrapped) {}
    // Destroys and deletes the render device.
    ~IMosk3DDevice9() override;

    DeviceCapsRecord caps{};
    IMosk3D9* facade;
    std::uint32_t adapter;
    Ax::RenderDevice* device;
    Axe::LegacyPipeline* pipeline = nullptr;
    Axe::AssetFactory* assetFactory = nullptr;
};

// A window's swap chain: a counted reference to the device that presents it (the main device for
// the exclusive full-screen window, an additional device for any other window).
class IMosk3DSwapChain9 : public IMoskCOM {
 public:
    explicit IMosk3DSwapChain9(IMosk3DDevice9* holder) : device(holder) { device->AddRef(); }
    ~IMosk3DSwapChain9() override { device->Release(); }
    // Presents the chain's back buffer to its window.
    ResultCode Present() { return device->device->Present(); }
    IMosk3DDevice9* device;
};

// A surface over a renderer texture. A plain surface (a depth surface) owns its texture.
class IMosk3DSurface9 : public IMoskCOM {
 public:
    IMosk3DSurface9(Ax::Texture* shown, bool ownsTexture);
    ~IMosk3DSurface9() override;

    Ax::Texture* texture;
    TextureDescription description{};
    TextureDescription depthDescription{};
    TextureDescription colourDescription{};
    Ax::DepthStencilView* depthView = nullptr;
    Ax::RenderTargetView* colourView = nullptr;
    bool ownsTexture;
    bool keepTexture = false;
};

// Textures: a surface over the renderer texture, both deleted with the object.
class IMosk3DBaseTexture9 : public IMoskCOM {
 public:
    IMosk3DBaseTexture9(Ax::Texture* wrapped, std::int32_t kind);
    ~IMosk3DBaseTexture9() override;
    IMosk3DSurface9* surface;
    Ax::Texture* texture;
    std::int32_t kind;  // 3 2D, 4 volume, 5 cube
};
class IMosk3DTexture9 : public IMosk3DBaseTexture9 {
 public:
    explicit IMosk3DTexture9(Ax::Texture* wrapped) : IMosk3DBaseTexture9(wrapped, kResourceTexture2D) {}
};
class IMosk3DVolumeTexture9 : public IMosk3DBaseTexture9 {
 public:
    explicit IMosk3DVolumeTexture9(Ax::Texture* wrapped) : IMosk3DBaseTexture9(wrapped, kResourceVolumeTexture) {}
};
class IMosk3DCubeTexture9 : public IMosk3DBaseTexture9 {
 public:
    explicit IMosk3DCubeTexture9(Ax::Texture* wrapped) : IMosk3DBaseTexture9(wrapped, kResourceCubeTexture) {}
};

class IMosk3DQuery9 : public IMoskCOM {
 public:
    explicit IMosk3DQuery9(Axe::Query* wrapped) : query(wrapped) {}
    ~IMosk3DQuery9() override { delete query; }
    Axe::Query* query;
};

inline constexpr std::uint32_t kMaxRecordedTextureParameters = 8;

class IMosk3DBaseEffect9 : public IMoskCOM {
 public:
    explicit IMosk3DBaseEffect9(Ax::Effect* wrapped) : effect(wrapped) {}
    ~IMosk3DBaseEffect9() override { delete effect; }
    Ax::Effect* effect;
    std::array<EffectHandle, kMaxRecordedTextureParameters> textureParameters{};
    std::uint32_t textureParameterCount = 0;
};
class IMosk3DEffect9 : public IMosk3DBaseEffect9 {
 public:
    using IMosk3DBaseEffect9::IMosk3DBaseEffect9;
};

// Releases *object and clears the pointer (nothing for null).
template <class T>
void ReleaseAndClear(T*& object) {
    if (object != nullptr) object->Release();
    object = nullptr;
}

}  // namespace orv::render::facade
