#pragma once
// The Direct3D 11 render device: the device and swap chain for a window (the native device and
// its immediate context shared with every device of the factory), the resources it owns on its
// owner lists, the targets, buffers and states bound on the immediate context, and the draws.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/d3d11/context11.h"
#include "platform/d3d11/device11.h"
#include "platform/d3d11/dxgi.h"
#include "render/d3d11/resources11.h"
#include "render/interfaces/fund.h"
#include "render/interfaces/render_device.h"

namespace orv::render::d3d11 {

class HxRenderFactory11;
class HxAssetFactory11;
class HxEffect11;
class HxLegacyPipeline11;

inline constexpr std::uint32_t kMaxBoundTargets = 16;

class HxRenderDevice11 final : public Ax::RenderDevice, public Ax::Fund<HxRenderDevice11> {
 public:
    explicit HxRenderDevice11(HxRenderFactory11& factory);
    ~HxRenderDevice11() override;

    bool Create(DeviceParameters& parameters) override;
    void Destroy() override;
    bool HasExtension(std::int32_t id) override;
    void* GetExtension(std::int32_t id) override;
    bool CheckTextureSupport(TextureDescription& description) override;
    bool CheckFormatSupport(std::int32_t engineFormat, std::uint32_t* supportBits) override;
    bool CheckDepthStencilMatch(std::int32_t targetFormat, std::int32_t depthFormat) override;
    bool GetDeviceCaps(DeviceCapsRecord& out) override;
    bool GetAvailableTextureMem(std::uint64_t* available, std::uint64_t* second) override;
    Ax::Buffer* CreateBuffer(const BufferDescription& description) override;
    Ax::Texture* CreateTexture(const TextureDescription& description) override;
    Ax::Effect* CreateEffectFromFile(const char* path, bool reportMessages) override;
    ResultCode Present() override;
    ResultCode SetIndexBuffer(std::uint32_t byteOffset, Ax::Buffer* buffer) override;
    ResultCode SetVertexBuffer(std::uint32_t stream, Ax::Buffer* buffer) override;
    ResultCode SetVertexBuffers(std::uint32_t firstStream, std::uint32_t count, Ax::Buffer* const* buffers) override;
    void SetPrimitiveTopology(std::int32_t topology) override;
    ResultCode SetViewport(const DeviceViewport& viewport) override;
    bool SetRenderTargets(std::uint32_t count, Ax::RenderTargetView* const* views) override;
    bool SetRenderTarget(std::uint32_t index, Ax::RenderTargetView* view) override;
    bool SetDepthStencilView(Ax::DepthStencilView* view) override;
    Ax::RenderTargetView* const* GetRenderTargets(std::uint32_t* count) override;
    Ax::DepthStencilView* GetDepthStencilView() override;
    void Draw(std::uint32_t vertexCount, std::uint32_t firstVertex) override;
    void DrawAuto() override;
    ResultCode DrawIndexed(const DrawIndexedRecord& record) override;
    void DrawInstanced(const DrawInstancedRecord& record) override;
    void DrawIndexedInstanced(const DrawIndexedInstancedRecord& record) override;
    ResultCode DrawIndexedFromMemory(const DrawFromMemoryRecord& record) override;
    StateId CreateBlendState(const BlendDescription& description) override;
    StateId CreateDepthStencilState(const DepthStencilDescription& description) override;
    StateId CreateRasterizerState(const RasterizerDescription& description) override;
    StateId CreateSamplerState(const SamplerDescription& description) override;
    bool SetBlendState(StateId id, const float* blendFactor, std::uint32_t sampleMask) override;
    bool SetDepthStencilState(StateId id, std::uint32_t stencilReference) override;
    bool SetRasterizerState(StateId id) override;
    bool SetSamplerStates(std::uint32_t first, std::uint32_t end, const StateId* ids) override;
    void ReleaseBlendState(StateId id) override;
    void ReleaseDepthStencilState(StateId id) override;
    void ReleaseRasterizerState(StateId id) override;
    void ReleaseSamplerState(StateId id) override;

    Ax::FundList<HxBuffer11>& buffers() { return buffers_; }
    Ax::FundList<HxTexture11>& textures() { return textures_; }
    Ax::FundList<HxEffect11>& effects();
    // An effect from effect data or text in memory (the built-in emulation effect): no input
    // layout, no message; null on any failure.
    HxEffect11* CreateEffectFromMemory(const void* data, std::size_t byteCount);
    HxRenderFactory11* Factory() const { return factory_; }
    native::Device11* Native() const { return device_; }
    native::DeviceContext11* Context() const { return context_; }
    native::DXGISwapChain* SwapChain() const { return swapChain_; }
    // The default white texture's view, bound where an effect's texture slot has no texture.
    native::ShaderResourceView11* WhiteTextureView() const { return whiteView_; }
    Ax::RenderTargetView* BackBufferView() const { return backBufferView_; }
    // The 16 target places, bound or not.
    const std::array<Ax::RenderTargetView*, kMaxBoundTargets>& TargetPlaces() const { return targets_; }
    // The native views bound now (a view set at one place with SetRenderTarget is bound without
    // becoming the stored view object of that place), and how many places are bound.
    const std::array<native::RenderTargetView11*, kMaxBoundTargets>& BoundNativeTargets() const {
        return nativeTargets_;
    }
    std::uint32_t BoundTargetCount() const { return targetCount_; }
    // Drops every target place and the depth place that name a view of the texture, which is
    // being deleted (a texture of this device or of another device of the factory). The places are
    // raw pointers and the native context is shared by every device of the factory: another
    // device's binding may have taken this device's views off the context, so the context no longer
    // keeps them alive, and a place left naming one would hand a freed view to the next binding.
    void ForgetTargetsOf(const HxTexture11& texture);
    // The viewport last set (SetViewport, or a target's whole size when one is bound).
    const native::Viewport11& CurrentViewport() const { return viewport_; }

 private:
    void BindTargets();
    bool CreateWhiteTexture();
    // Deletes the extension objects, clears the context, unbinds the targets and releases the swap
    // chain with its back buffer: what a reset makes anew.
    void ReleaseSwapChain();

    HxRenderFactory11* factory_;
    std::uint32_t featureLevel_ = 0;
    native::Device11* device_ = nullptr;
    native::DeviceContext11* context_ = nullptr;
    native::DXGISwapChain* swapChain_ = nullptr;
    std::uint32_t targetCount_ = 0;
    native::Viewport11 viewport_{};
    std::array<native::RenderTargetView11*, kMaxBoundTargets> nativeTargets_{};
    std::array<Ax::RenderTargetView*, kMaxBoundTargets> targets_{};
    native::DepthStencilView11* nativeDepth_ = nullptr;
    Ax::DepthStencilView* depth_ = nullptr;
    Ax::RenderTargetView* backBufferView_ = nullptr;
    HxTexture11* backBuffer_ = nullptr;  // the swap chain's back buffer, on the texture list
    Ax::FundList<HxBuffer11> buffers_;
    Ax::FundList<HxTexture11> textures_;
    std::unique_ptr<Ax::FundList<HxEffect11>> effects_;
    HxAssetFactory11* assetFactory_ = nullptr;
    HxLegacyPipeline11* pipeline_ = nullptr;
    native::Texture11* whiteTexture_ = nullptr;
    native::ShaderResourceView11* whiteView_ = nullptr;
};

}  // namespace orv::render::d3d11
