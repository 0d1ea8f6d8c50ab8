/*
 * Puts the engine's device interface on top of Direct3D 9 and holds the native objects that belong
 * to one instance. What an instance holds decides how it behaves: with device_ and created_ set,
 * Destroy releases the native device; without them, it gives up just its own swap chain. The
 * native device pointer, the vertex declaration and the last back-buffer format live in state
 * shared by the instances, so a Create or Destroy on one can affect the others.
 */
#pragma once
// The Direct3D 9 render device. The first device to be created makes the process-wide native device
// and presents its implicit swap chain; a further device presents an additional swap chain of that
// native device (one per DX window). Create on a created device resets the native device.
#include <cstdint>

#include "render/d3d9/native/native_headers.h"
#include "render/interfaces/render_device.h"

namespace orv::render::d3d9 {
namespace Kxi {
class LegacyPipeline9;
}
namespace Kx {

// Pointers are enough here, so users of this header need not include the texture classes.
class RenderTargetView9;
class Texture9;

class RenderDevice9 final : public virtual Ax::RenderDevice {
 public:
    RenderDevice9() = default;
    // A copy would release the same swap chain and native device a second time.
    RenderDevice9(const RenderDevice9&) = delete;
    RenderDevice9& operator=(const RenderDevice9&) = delete;
    ~RenderDevice9() override;

    // Takes the parameters by mutable reference because, on success, the format of the first mode
    // is overwritten with the one the back buffer got.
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

    // Lends the pointer without adding a reference. It is null before Create and after Destroy,
    // and a later Create replaces it, so it should not be kept across those calls.
    platform::d3d9::SwapChain9* SwapChain() const { return swapChain_; }

 private:
    // On success `parameters` holds what the native call wrote back; on failure it is unchanged.
    bool CreateNative(platform::d3d9::PresentParameters9& parameters, platform::win::HWND window);
    bool SetVertexDeclaration();
    // Has to run before a reset or a change of swap chain, since a live reference to the old back
    // buffer makes the reset fail.
    void DropBackBufferSurface();

    // One reference, released by Destroy and before Create fetches or makes another chain.
    platform::d3d9::SwapChain9* swapChain_ = nullptr;
    platform::d3d9::Device9* device_ = nullptr;  // the native device when this device created it
    // Sends the next Create down the reset path; true only between a successful CreateNative and
    // Destroy.
    bool created_ = false;
    Texture9* backBuffer_ = nullptr;  // the texture of the back-buffer view, which it owns
    // Not owned: the view is deleted along with backBuffer_, so both must be cleared together.
    Ax::RenderTargetView* backBufferViews_[1] = {nullptr};
    // Made at the first GetExtension call and kept until the destructor.
    Kxi::LegacyPipeline9* legacy_ = nullptr;
};

}  // namespace Kx
}  // namespace orv::render::d3d9
