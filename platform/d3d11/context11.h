#pragma once
// The immediate context of the Direct3D 11-shaped device: what the next draws use (input
// assembly, shaders with their constant buffers, resources and samplers, targets and states), the
// draws, clears, maps, copies and queries. The context holds a reference on everything bound, as
// the platform's does, so a caller may release an object while it stays bound.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/d3d11/objects11.h"
#include "platform/d3d11/types11.h"
#include "platform/gfx/targets.h"

namespace orv::platform::d3d11 {

class DeviceContext11 final : public Unknown11 {
 public:
    DeviceContext11();

    void IASetInputLayout(InputLayout11* layout);
    void IASetVertexBuffers(std::uint32_t first, std::uint32_t count, Buffer11* const* buffers,
                            const std::uint32_t* strides, const std::uint32_t* offsets);
    // Index formats R16_UINT and R32_UINT (R8_UINT too, as the OpenGL core reads bytes).
    void IASetIndexBuffer(Buffer11* buffer, DXGI_FORMAT format, std::uint32_t offset);
    // Lists, strips and patch lists of 1 to 32 control points (33 to 64); patch lists draw through
    // a hull and a domain shader, which draw nothing else.
    void IASetPrimitiveTopology(std::uint32_t topology);
    void IAGetPrimitiveTopology(std::uint32_t* topology) const;
    void VSSetShader(VertexShader11* shader);
    void HSSetShader(HullShader11* shader);
    void DSSetShader(DomainShader11* shader);
    void PSSetShader(PixelShader11* shader);
    // The bound shader, with a reference for the caller (null when none is bound).
    void HSGetShader(HullShader11** shader) const;
    void DSGetShader(DomainShader11** shader) const;
    void VSSetConstantBuffers(std::uint32_t first, std::uint32_t count, Buffer11* const* buffers);
    void HSSetConstantBuffers(std::uint32_t first, std::uint32_t count, Buffer11* const* buffers);
    void DSSetConstantBuffers(std::uint32_t first, std::uint32_t count, Buffer11* const* buffers);
    void PSSetConstantBuffers(std::uint32_t first, std::uint32_t count, Buffer11* const* buffers);
    void VSSetShaderResources(std::uint32_t first, std::uint32_t count, ShaderResourceView11* const* views);
    void HSSetShaderResources(std::uint32_t first, std::uint32_t count, ShaderResourceView11* const* views);
    void DSSetShaderResources(std::uint32_t first, std::uint32_t count, ShaderResourceView11* const* views);
    void PSSetShaderResources(std::uint32_t first, std::uint32_t count, ShaderResourceView11* const* views);
    void VSSetSamplers(std::uint32_t first, std::uint32_t count, SamplerState11* const* samplers);
    void HSSetSamplers(std::uint32_t first, std::uint32_t count, SamplerState11* const* samplers);
    void DSSetSamplers(std::uint32_t first, std::uint32_t count, SamplerState11* const* samplers);
    void PSSetSamplers(std::uint32_t first, std::uint32_t count, SamplerState11* const* samplers);
    // Up to 8 colour views (more are ignored) and a depth view.
    void OMSetRenderTargets(std::uint32_t count, RenderTargetView11* const* views, DepthStencilView11* depth);
    // The bound views, each with a reference for the caller.
    void OMGetRenderTargets(std::uint32_t count, RenderTargetView11** views, DepthStencilView11** depth);
    // Null states are the platform's defaults. A null blend factor is (1, 1, 1, 1).
    void OMSetBlendState(BlendState11* state, const float* blendFactor, std::uint32_t sampleMask);
    void OMSetDepthStencilState(DepthStencilState11* state, std::uint32_t stencilReference);
    void RSSetState(RasterizerState11* state);
    void RSSetViewports(std::uint32_t count, const Viewport11* viewports);  // the first one counts
    void ClearRenderTargetView(RenderTargetView11* view, const float rgba[4]);
    void ClearDepthStencilView(DepthStencilView11* view, std::uint32_t flags, float depth, std::uint8_t stencil);
    // The same clears limited to a rectangle (rows from the top), as ClearView of Direct3D 11.1
    // does; the Direct3D 9-shaped clear of the legacy pipeline clears only the viewport with them.
    void ClearRenderTargetRect(RenderTargetView11* view, const float rgba[4], const Rect11& rect);
    void ClearDepthStencilRect(DepthStencilView11* view, std::uint32_t flags, float depth, std::uint8_t stencil,
                               const Rect11& rect);
    void ClearState();

    void Draw(std::uint32_t vertexCount, std::uint32_t firstVertex);
    void DrawIndexed(std::uint32_t indexCount, std::uint32_t firstIndex, std::int32_t baseVertex);
    void DrawInstanced(std::uint32_t verticesPerInstance, std::uint32_t instances, std::uint32_t firstVertex,
                       std::uint32_t firstInstance);
    void DrawIndexedInstanced(std::uint32_t indicesPerInstance, std::uint32_t instances, std::uint32_t firstIndex,
                              std::int32_t baseVertex, std::uint32_t firstInstance);
    // Draws what stream output wrote; there is no stream output here, so nothing is drawn.
    void DrawAuto();
    // Why the last draw drew nothing (empty after a draw that drew): for tests and diagnostics.
    const std::string& lastDrawError() const { return lastDrawError_; }

    // Buffers: subresource 0. Staging resources map their memory copy (read and write as their CPU
    // access allows); dynamic ones map with write-discard or write-no-overwrite. With the do-not-wait
    // flag a resource that draws not yet finished still use answers DXGI_ERROR_WAS_STILL_DRAWING
    // (write-no-overwrite never waits). E_INVALIDARG for a map the resource does not allow.
    HRESULT Map(Resource11* resource, std::uint32_t subresource, std::uint32_t mapType, std::uint32_t flags,
                MappedSubresource11* out);
    void Unmap(Resource11* resource, std::uint32_t subresource);
    // Replaces a whole subresource of a default-usage resource (a box is not supported: null only).
    // Answers what went wrong, where the platform's call answers nothing.
    HRESULT UpdateSubresource(Resource11* destination, std::uint32_t subresource, const void* box, const void* data,
                              std::uint32_t rowPitch, std::uint32_t depthPitch);
    // Copies a whole resource into another of the same kind, size and format.
    HRESULT CopyResource(Resource11* destination, Resource11* source);

    void Begin(Query11* query);
    void End(Query11* query);
    // S_OK with the answer copied (`size` may be smaller than the answer), S_FALSE while it is not
    // there yet (the destination unchanged), E_INVALIDARG for a query never ended or a size too large.
    HRESULT GetData(Query11* query, void* data, std::uint32_t size, std::uint32_t flags);
    void Flush();

    // Whether draws not yet finished still use the resource.
    bool IsStillDrawing(const Resource11& resource);

 private:
    void ClearColourIn(RenderTargetView11* view, const float rgba[4], const Rect11* area);
    void ClearDepthIn(DepthStencilView11* view, std::uint32_t flags, float depth, std::uint8_t stencil,
                      const Rect11* area);
    struct Stream {
        Ref<Buffer11> buffer;
        std::uint32_t stride = 0;
        std::uint32_t offset = 0;
    };
    struct StageBindings {
        std::array<Ref<Buffer11>, kMaxConstantBuffers> constantBuffers;
        std::array<Ref<ShaderResourceView11>, kMaxShaderResources> resources;
        std::array<Ref<SamplerState11>, kMaxSamplers> samplers;
    };
    ~DeviceContext11() override;
    bool PrepareDraw(std::uint32_t* topology);
    bool BindTargets();
    bool BindStage(const ShaderBytecode& code, const StageBindings& stage, int firstUnit, int bufferBase);
    // Runs the draw, and counts it while a pipeline-statistics query is begun (a patch list's
    // clipped primitives as the tessellator made them); answers the draw's result.
    bool CountedDraw(std::uint32_t topology, std::uint64_t vertices, const std::function<bool()>& draw);

    Ref<InputLayout11> layout_;
    std::array<Stream, kMaxVertexBuffers> streams_;
    Ref<Buffer11> indexBuffer_;
    DXGI_FORMAT indexFormat_ = DXGI_FORMAT_UNKNOWN;
    std::uint32_t indexOffset_ = 0;
    std::uint32_t topology_ = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
    Ref<VertexShader11> vertexShader_;
    Ref<HullShader11> hullShader_;
    Ref<DomainShader11> domainShader_;
    Ref<PixelShader11> pixelShader_;
    StageBindings vertexStage_;
    StageBindings hullStage_;
    StageBindings domainStage_;
    StageBindings pixelStage_;
    std::array<Ref<RenderTargetView11>, kMaxRenderTargets> targets_;
    Ref<DepthStencilView11> depth_;
    Ref<BlendState11> blend_;
    float blendFactor_[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    Ref<DepthStencilState11> depthStencil_;
    std::uint32_t stencilReference_ = 0;
    Ref<RasterizerState11> raster_;
    Viewport11 viewport_;
    Rect11 scissor_;
    std::unique_ptr<gfx::Framebuffer> framebuffer_;
    std::unique_ptr<gfx::Framebuffer> clearFramebuffer_;
    std::unique_ptr<gfx::VertexLayout> emptyLayout_;
    std::unique_ptr<gfx::Sampler> defaultSampler_;
    std::string lastDrawError_;
    // Busy tracking: every draw has a serial; a fence marks how far the finished work reaches.
    std::uint64_t drawSerial_ = 0;
    std::uint64_t fencedSerial_ = 0;
    std::uint64_t finishedSerial_ = 0;
    std::unique_ptr<gfx::EventQuery> fence_;
    Ref<Query11> statisticsQuery_;  // the pipeline-statistics query begun, if any
};

}  // namespace orv::platform::d3d11
