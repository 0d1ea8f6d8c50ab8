#pragma once
// The render device: it creates the swap chain and resources, binds buffers, targets and states, and
// draws. A device is empty from the factory's CreateDevice until Create; Destroy returns it to empty.
// No operation throws: creating operations answer null, state changes false.
#include <cstdint>

#include "render/interfaces/descriptions.h"
#include "render/interfaces/device_caps.h"
#include "render/interfaces/effect.h"
#include "render/interfaces/resources.h"
#include "render/interfaces/state_descriptions.h"

namespace orv::render::Ax {

class RenderDevice {
 public:
    // Deletes the extension objects it created.
    virtual ~RenderDevice();
    // Creates the device and its swap chain; on a created device, resets it to the new parameters
    // where the back-end can. A back-end may write the format it chose into the mode it used.
    virtual bool Create(DeviceParameters& parameters) = 0;
    virtual void Destroy() = 0;
    virtual bool HasExtension(std::int32_t id) = 0;
    // The extension object (see GetExtensionAs), created on first request and owned by the device.
    virtual void* GetExtension(std::int32_t id) = 0;

    // Rounds size, mip levels and format to what the device can create and writes them back.
    virtual bool CheckTextureSupport(TextureDescription& description) = 0;
    // The support bits of an engine format; true when they were read.
    virtual bool CheckFormatSupport(std::int32_t engineFormat, std::uint32_t* supportBits) = 0;
    virtual bool CheckDepthStencilMatch(std::int32_t targetFormat, std::int32_t depthFormat) = 0;
    virtual bool GetDeviceCaps(DeviceCapsRecord& out) = 0;
    virtual bool GetAvailableTextureMem(std::uint64_t* available, std::uint64_t* second) = 0;

    // Null for a description with neither bind bit.
    virtual Buffer* CreateBuffer(const BufferDescription& description) = 0;
    virtual Texture* CreateTexture(const TextureDescription& description) = 0;
    virtual Effect* CreateEffectFromFile(const char* path, bool reportMessages) = 0;

    virtual ResultCode Present() = 0;
    virtual ResultCode SetIndexBuffer(std::uint32_t byteOffset, Buffer* buffer) = 0;
    virtual ResultCode SetVertexBuffer(std::uint32_t stream, Buffer* buffer) = 0;  // stride 112
    virtual ResultCode SetVertexBuffers(std::uint32_t firstStream, std::uint32_t count, Buffer* const* buffers) = 0;
    virtual void SetPrimitiveTopology(std::int32_t topology) = 0;
    virtual ResultCode SetViewport(const DeviceViewport& viewport) = 0;
    // At most 16 views; the current depth view stays.
    virtual bool SetRenderTargets(std::uint32_t count, RenderTargetView* const* views) = 0;
    virtual bool SetRenderTarget(std::uint32_t index, RenderTargetView* view) = 0;
    virtual bool SetDepthStencilView(DepthStencilView* view) = 0;
    // The bound colour views; the count goes to *count on back-ends that report it.
    virtual RenderTargetView* const* GetRenderTargets(std::uint32_t* count) = 0;
    virtual DepthStencilView* GetDepthStencilView() = 0;

    virtual void Draw(std::uint32_t vertexCount, std::uint32_t firstVertex) = 0;
    virtual void DrawAuto() = 0;
    virtual ResultCode DrawIndexed(const DrawIndexedRecord& record) = 0;  // a triangle list
    virtual void DrawInstanced(const DrawInstancedRecord& record) = 0;
    virtual void DrawIndexedInstanced(const DrawIndexedInstancedRecord& record) = 0;
    virtual ResultCode DrawIndexedFromMemory(const DrawFromMemoryRecord& record) = 0;

    // State objects: kNoState on failure.
    virtual StateId CreateBlendState(const BlendDescription& description) = 0;
    virtual StateId CreateDepthStencilState(const DepthStencilDescription& description) = 0;
    virtual StateId CreateRasterizerState(const RasterizerDescription& description) = 0;
    virtual StateId CreateSamplerState(const SamplerDescription& description) = 0;
    // kNoState binds no state. The blend factor is four floats (red, green, blue, alpha).
    virtual bool SetBlendState(StateId id, const float* blendFactor, std::uint32_t sampleMask) = 0;
    virtual bool SetDepthStencilState(StateId id, std::uint32_t stencilReference) = 0;
    virtual bool SetRasterizerState(StateId id) = 0;
    // Samplers first to end - 1 (at most 8 in all) from ids[first] to ids[end - 1].
    virtual bool SetSamplerStates(std::uint32_t first, std::uint32_t end, const StateId* ids) = 0;
    virtual void ReleaseBlendState(StateId id) = 0;
    virtual void ReleaseDepthStencilState(StateId id) = 0;
    virtual void ReleaseRasterizerState(StateId id) = 0;
    virtual void ReleaseSamplerState(StateId id) = 0;
};

}  // namespace orv::render::Ax
