#pragma once
// The Direct3D 11 render factory: it loads the Direct3D 11 libraries by name, enumerates the
// adapters and outputs of the DXGI factory (at most 8 of each), reads display modes, creates
// devices, and keeps the native device and immediate context that all of its devices share.
//
// The factory holds its own reference on the shared device and context, so a device created after
// the one that made them was destroyed reuses live objects; they go when the factory goes.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dll/library.h"
#include "render/d3d11/d3dx11_entries.h"
#include "render/d3d11/native_modules11.h"
#include "render/interfaces/fund.h"
#include "render/interfaces/render_factory.h"

namespace orv::render::d3d11 {

class HxRenderDevice11;
class HxQueryFactory11;

inline constexpr std::uint32_t kMaxAdapters11 = 8;
inline constexpr std::uint32_t kMaxOutputs11 = 8;
inline constexpr std::size_t kMaxDisplayModes11 = 1024;

class HxRenderFactory11 final : public Ax::RenderFactory {
 public:
    HxRenderFactory11() = default;
    HxRenderFactory11(const HxRenderFactory11&) = delete;
    HxRenderFactory11& operator=(const HxRenderFactory11&) = delete;
    ~HxRenderFactory11() override;

    bool Initialize() override;
    void Shutdown() override;
    bool HasExtension(std::int32_t id) override;
    void* GetExtension(std::int32_t id) override;
    Ax::RenderDevice* CreateDevice() override;
    std::int32_t ToNativeFormat(std::int32_t engineFormat) override;
    const char* GetApiName() override;
    float GetApiVersion() override;
    std::uint32_t GetAdapterCount() override;
    bool SelectAdapter(std::uint32_t index) override;
    const char* GetAdapterName() override;
    std::uint32_t GetOutputCount() override;
    bool SelectOutput(std::uint32_t index) override;
    const std::vector<DisplayModeEntry>& GetDisplayModes() override;

    // For the devices.
    Ax::FundList<HxRenderDevice11>& devices() { return devices_; }
    // Creates the shared device on the selected adapter unless it exists; false when it cannot be made.
    bool EnsureSharedDevice();
    native::Device11* SharedDevice() const { return sharedDevice_; }
    native::DeviceContext11* SharedContext() const { return sharedContext_; }
    std::uint32_t FeatureLevel() const { return featureLevel_; }
    native::DXGIFactory* DxgiFactory() const { return dxgiFactory_; }
    const D3DX11Entries& D3DX() const { return d3dx_; }
    D3D10CreateBlobFunction CreateBlobEntry() const { return createBlob_; }
    D3DX11CreateEffectFromMemoryFunction CreateEffectEntry() const { return createEffectFromMemory_; }
    // The query factory tells the factory that it is gone.
    void QueryFactoryGone() { queryFactory_ = nullptr; }

 private:
    bool LoadLibraries();
    void UnloadLibraries(bool all);
    void ReleaseAdapters();

    Ax::FundList<HxRenderDevice11> devices_;
    std::uint32_t featureLevel_ = 0;
    bool sharedCreated_ = false;
    native::Device11* sharedDevice_ = nullptr;
    native::DeviceContext11* sharedContext_ = nullptr;
    native::DXGIFactory* dxgiFactory_ = nullptr;
    HxQueryFactory11* queryFactory_ = nullptr;

    std::uint32_t adapterCount_ = 0;
    std::array<native::DXGIAdapter*, kMaxAdapters11> adapters_{};
    std::array<std::array<native::DXGIOutput*, kMaxOutputs11>, kMaxAdapters11> outputs_{};
    std::array<std::uint32_t, kMaxAdapters11> outputCounts_{};
    native::DXGIAdapter* selectedAdapter_ = nullptr;
    native::DXGIOutput* selectedOutput_ = nullptr;
    std::uint32_t selectedAdapterIndex_ = 0;
    std::vector<DisplayModeEntry> modes_;
    std::string adapterName_;

    // The libraries, in loading order, and the entries the back-end calls.
    std::array<platform::dll::HMODULE, 6> libraries_{};
    CreateDXGIFactoryFunction createDXGIFactory_ = nullptr;
    D3D11CreateDeviceFunction createDevice_ = nullptr;
    D3D10CreateBlobFunction createBlob_ = nullptr;
    D3DX11CreateEffectFromMemoryFunction createEffectFromMemory_ = nullptr;
    D3DX11Entries d3dx_;
};

}  // namespace orv::render::d3d11
