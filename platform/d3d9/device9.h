#pragma once
// The Direct3D 9-shaped device over the OpenGL core (platform/gfx).
//
// Life cycle: a device is operational, lost (TestCooperativeLevel: D3DERR_DEVICELOST) or waiting
// for Reset (D3DERR_DEVICENOTRESET); tests enter the lost state with SimulateDeviceLoss. While lost
// or waiting, Present answers D3DERR_DEVICELOST, query results D3DERR_DEVICELOST, and draws, clears,
// state setters and scene brackets succeed and draw nothing; locks and creation work as always.
// Reset refuses (D3DERR_INVALIDCALL) while any default-pool resource, additional swap chain,
// depth-stencil surface or outside reference to a back buffer lives; it puts every state back to
// its documented starting value (render, texture-stage and sampler states, identity transforms,
// lights off, zero material, nothing bound, render target 0 the back buffer, no depth surface,
// viewport the whole back buffer). A failed Reset leaves the device waiting for Reset.
//
// Bindings (render targets, depth surface, textures, stream, indices, declaration) do not hold
// references: an object released while bound is unbound as it goes.
//
// Drawing: DrawIndexedPrimitive and DrawIndexedPrimitiveUP draw triangle lists with the
// fixed-function program and the OpenGL state mapped from the render and sampler states at the
// time of the draw. Strict checks (D3DERR_INVALIDCALL): draws outside BeginScene/EndScene, from a
// locked buffer, without a declaration, stream 0 or indices (DrawIndexedPrimitiveUP leaves stream
// 0 and the indices unset, as the platform does), index ranges beyond the buffers.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/d3d9/direct3d9.h"
#include "platform/d3d9/objects/buffers9.h"
#include "platform/d3d9/objects/query9.h"
#include "platform/d3d9/objects/surface9.h"
#include "platform/d3d9/objects/swap_chain9.h"
#include "platform/d3d9/objects/textures9.h"
#include "platform/d3d9/objects/vertex_declaration9.h"
#include "platform/d3d9/types/device_records.h"
#include "platform/d3d9/types/records.h"
#include "platform/d3d9/types/render_states.h"
#include "platform/gfx/buffers.h"
#include "platform/gfx/programs.h"
#include "platform/gfx/samplers.h"
#include "platform/gfx/state.h"
#include "platform/gfx/targets.h"
#include "platform/swap_chain/exclusive_display.h"

namespace orv::platform::d3d9 {

class DeviceDrawing;

// What a device has alive now, for tests and for Reset.
struct LiveObjectCounts {
    std::array<int, kCountedKinds> byKind{};
    int defaultPool = 0;  // objects in D3DPOOL_DEFAULT (textures, buffers, depth surfaces)
    int managedPool = 0;
    int total = 0;
    int backBufferReferences = 0;  // outside references to back buffers
    int Of(ObjectKind kind) const { return byKind[static_cast<std::size_t>(kind)]; }
};

// Objects left alive when their device went away, counted over the whole run.
std::uint64_t LeakedObjectCount();

inline constexpr std::uint32_t kMaxRenderTargets = 4;
inline constexpr std::uint32_t kMaxLights = 8;
inline constexpr int kMaxShaderBuffers = 16;

class Device9 final : public Unknown9 {
 public:
    // Life cycle.
    HRESULT TestCooperativeLevel();
    HRESULT Reset(PresentParameters9* parameters);
    HRESULT GetSwapChain(std::uint32_t index, SwapChain9** chain);
    HRESULT CreateAdditionalSwapChain(PresentParameters9* parameters, SwapChain9** chain);
    HRESULT GetDeviceCaps(Caps9* caps) const;
    std::uint32_t GetAvailableTextureMem() const;

    // Frames.
    HRESULT BeginScene();
    HRESULT EndScene();
    HRESULT Clear(std::uint32_t count, const Rect9* rects, std::uint32_t flags, std::uint32_t color, float z,
                  std::uint32_t stencil);
    HRESULT SetViewport(const Viewport9* viewport);
    HRESULT GetViewport(Viewport9* viewport) const;
    HRESULT SetRenderTarget(std::uint32_t index, Surface9* surface);
    HRESULT GetRenderTarget(std::uint32_t index, Surface9** surface);
    HRESULT SetDepthStencilSurface(Surface9* surface);

    // Resources.
    HRESULT CreateVertexBuffer(std::uint32_t length, std::uint32_t usage, std::uint32_t fvf, D3DPOOL pool,
                               VertexBuffer9** buffer, void* sharedHandle);
    HRESULT CreateIndexBuffer(std::uint32_t length, std::uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                              IndexBuffer9** buffer, void* sharedHandle);
    HRESULT CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels, std::uint32_t usage,
                          D3DFORMAT format, D3DPOOL pool, Texture9** texture, void* sharedHandle);
    HRESULT CreateDepthStencilSurface(std::uint32_t width, std::uint32_t height, D3DFORMAT format,
                                      D3DMULTISAMPLE_TYPE multiSample, std::uint32_t quality, win::BOOL discard,
                                      Surface9** surface, void* sharedHandle);
    HRESULT CreateVertexDeclaration(const VertexElement9* elements, VertexDeclaration9** declaration);
    // Null: answers whether the type is supported (D3D_OK) or not (D3DERR_NOTAVAILABLE).
    HRESULT CreateQuery(D3DQUERYTYPE type, Query9** query);

    // Bindings.
    HRESULT SetVertexDeclaration(VertexDeclaration9* declaration);
    HRESULT SetStreamSource(std::uint32_t stream, VertexBuffer9* buffer, std::uint32_t offset, std::uint32_t stride);
    HRESULT SetIndices(IndexBuffer9* buffer);
    HRESULT SetTexture(std::uint32_t stage, BaseTexture9* texture);

    // States.
    HRESULT SetTransform(std::uint32_t type, const Matrix9* matrix);
    HRESULT GetTransform(std::uint32_t type, Matrix9* matrix) const;
    HRESULT SetLight(std::uint32_t index, const Light9* light);
    HRESULT LightEnable(std::uint32_t index, win::BOOL enable);
    HRESULT SetMaterial(const Material9* material);
    HRESULT SetRenderState(std::uint32_t state, std::uint32_t value);
    HRESULT SetTextureStageState(std::uint32_t stage, std::uint32_t type, std::uint32_t value);
    HRESULT SetSamplerState(std::uint32_t sampler, std::uint32_t type, std::uint32_t value);

    // Draws (triangle lists only).
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, std::int32_t baseVertexIndex, std::uint32_t minVertexIndex,
                                 std::uint32_t numVertices, std::uint32_t startIndex, std::uint32_t primitiveCount);
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, std::uint32_t minVertexIndex, std::uint32_t numVertices,
                                   std::uint32_t primitiveCount, const void* indices, D3DFORMAT indexFormat,
                                   const void* vertices, std::uint32_t stride);

    // For tests: the lost state (DEVICELOST for `lostPolls` calls of TestCooperativeLevel, then
    // DEVICENOTRESET), query answers held back (every query answers S_FALSE for `polls` polls after
    // each Issue(END)), the live objects and the states as set.
    void SimulateDeviceLoss(int lostPolls);
    void SetQueryNotReadyPolls(int polls) { queryNotReadyPolls_ = polls; }
    int queryNotReadyPolls() const { return queryNotReadyPolls_; }
    LiveObjectCounts LiveObjects() const;
    std::uint32_t RenderState(std::uint32_t state) const;
    std::uint32_t TextureStageState(std::uint32_t stage, std::uint32_t type) const;
    std::uint32_t SamplerState(std::uint32_t sampler, std::uint32_t type) const;
    // Programmable draws (effect passes): while a program is set, draws use it instead of the
    // fixed-function program, with `buffers` bound as uniform buffers 0, 1, ... and the half-pixel
    // shift of the target (as the fixed-function program has it) written to the uniform at
    // `halfPixelLocation` (-1: none). The program and buffers must outlive their setting; null
    // program: back to fixed function.
    void SetShaderProgram(gfx::Program* program, const gfx::Buffer* const* buffers, int bufferCount,
                          int halfPixelLocation);
    // The text of the last draw that failed inside the fixed-function program (a compile error).
    const std::string& lastDrawError() const { return lastDrawError_; }

    // For the objects of the device.
    bool lost() const { return lifecycle_ != Lifecycle::kOperational; }
    void Register(DeviceChild9* child);
    void Unregister(DeviceChild9* child);
    void Forget(const void* object);  // clears every binding of the object
    // The surface draws into another texture now (a swap chain's Present swapped its back
    // buffer): where it is bound as a render target, the new texture is attached at the next draw.
    void TargetTextureChanged(const Surface9* surface);
    std::uint32_t behaviourFlags() const { return behaviour_; }
    // Any shape and pool the device offers (CreateTexture and the texture helpers' calls).
    HRESULT CreateTextureOf(TextureShape9 shape, const TextureLayout9& layout, BaseTexture9** texture);

 private:
    // The matrix a transform type names (view, projection, texture 0 to 7, world 0 to 255), or null.
    Matrix9* TransformSlot(std::uint32_t type);
    friend class Direct3D9;
    friend class DeviceDrawing;
    enum class Lifecycle { kOperational, kLost, kNotReset };

    Device9(Direct3D9* direct3d, std::uint32_t adapter, win::HWND focusWindow, std::uint32_t behaviour);
    ~Device9() override;
    // Makes the implicit chain and puts the states to their starting values; the parameters are
    // resolved and written back.
    HRESULT Start(PresentParameters9* parameters);
    // Fills the defaults of the record (format, size, count) and checks it.
    HRESULT ResolvePresentParameters(PresentParameters9* parameters, bool additional) const;
    std::unique_ptr<gfx::Texture> MakeBackBuffer(const PresentParameters9& parameters) const;
    void RestoreDefaults();
    bool BindTargets();  // the framebuffer of the current targets; false when none is complete

    Direct3D9* direct3d_;
    std::uint32_t adapter_;
    win::HWND focusWindow_;
    std::uint32_t behaviour_;
    Lifecycle lifecycle_ = Lifecycle::kOperational;
    int lostPolls_ = 0;
    int queryNotReadyPolls_ = 0;
    std::unordered_set<DeviceChild9*> children_;
    SwapChain9* implicitChain_ = nullptr;
    swap_chain::ExclusiveDisplay exclusive_;  // held while the implicit chain is in exclusive full screen
    Surface9* autoDepth_ = nullptr;           // EnableAutoDepthStencil's surface, part of the device
    std::unique_ptr<gfx::Texture> ownedDepth_;

    // States as set.
    std::uint32_t renderStates_[kRenderStateCount];
    std::uint32_t stageStates_[kTextureStageCount][kTextureStageStateCount];
    std::uint32_t samplerStates_[kSamplerCount][kSamplerStateCount];
    Matrix9 world_[kWorldMatrixCount];
    Matrix9 view_;
    Matrix9 projection_;
    Matrix9 textureMatrices_[kTextureStageCount];
    Light9 lights_[kMaxLights];
    bool lightEnabled_[kMaxLights];
    Material9 material_;
    Viewport9 viewport_;
    bool inScene_ = false;

    // Bindings.
    Surface9* renderTargets_[kMaxRenderTargets] = {};
    Surface9* depthStencil_ = nullptr;
    BaseTexture9* textures_[kTextureStageCount] = {};
    VertexBuffer9* stream_ = nullptr;
    std::uint32_t streamOffset_ = 0;
    std::uint32_t streamStride_ = 0;
    IndexBuffer9* indices_ = nullptr;
    VertexDeclaration9* declaration_ = nullptr;

    // The effect pass's program, when one is applied.
    gfx::Program* shaderProgram_ = nullptr;
    const gfx::Buffer* shaderBuffers_[kMaxShaderBuffers] = {};
    int shaderBufferCount_ = 0;
    int shaderHalfPixel_ = -1;
    // The half-pixel shift last written to the program's uniform, while the program stays set.
    bool shaderHalfPixelWritten_ = false;
    float shaderHalfPixelValue_[2] = {};
    int shaderHalfPixelSize_[2] = {};  // the viewport width and height it was worked out for

    // OpenGL side.
    std::unique_ptr<gfx::Framebuffer> framebuffer_;
    std::unique_ptr<DeviceDrawing> drawing_;
    std::string lastDrawError_;
};

}  // namespace orv::platform::d3d9
