#pragma once
// The Direct3D 11-shaped device: creation of resources, views, state objects, shaders, input
// layouts and queries, format support, and its immediate context (context11.h). Made by
// D3D11CreateDevice on an adapter of the DXGI-shaped factory (dxgi.h).
#include <cstddef>
#include <cstdint>

#include "platform/d3d11/objects11.h"
#include "platform/d3d11/types11.h"

namespace orv::platform::d3d11 {

class DeviceContext11;
class DXGIAdapter;

class Device11 final : public Unknown11 {
 public:
    // Each Create... answers S_OK with the new object (one reference, the caller's) in *out, or an
    // error with *out null: E_INVALIDARG for a description the device refuses, E_OUTOFMEMORY when the
    // OpenGL core cannot make the object. A null `out` only validates (S_FALSE when valid).
    HRESULT CreateBuffer(const BufferDesc11* desc, const SubresourceData11* initial, Buffer11** out);
    // `initial`: one entry per subresource (level + slice x levels), or null.
    HRESULT CreateTexture1D(const Texture1DDesc11* desc, const SubresourceData11* initial, Texture11** out);
    HRESULT CreateTexture2D(const Texture2DDesc11* desc, const SubresourceData11* initial, Texture11** out);
    HRESULT CreateTexture3D(const Texture3DDesc11* desc, const SubresourceData11* initial, Texture11** out);
    // Views of a texture bound for that use; a null description views the whole texture (its first
    // level for targets) in its own format.
    HRESULT CreateShaderResourceView(Resource11* resource, const ShaderResourceViewDesc11* desc,
                                     ShaderResourceView11** out);
    HRESULT CreateRenderTargetView(Resource11* resource, const RenderTargetViewDesc11* desc, RenderTargetView11** out);
    HRESULT CreateDepthStencilView(Resource11* resource, const DepthStencilViewDesc11* desc, DepthStencilView11** out);
    HRESULT CreateBlendState(const BlendDesc11* desc, BlendState11** out);
    HRESULT CreateDepthStencilState(const DepthStencilDesc11* desc, DepthStencilState11** out);
    HRESULT CreateRasterizerState(const RasterizerDesc11* desc, RasterizerState11** out);
    HRESULT CreateSamplerState(const SamplerDesc11* desc, SamplerState11** out);
    // Shader bytecode as shader_bytecode.h writes it, of the right stage; `linkage` must be null.
    HRESULT CreateVertexShader(const void* bytecode, std::size_t size, const void* linkage, VertexShader11** out);
    HRESULT CreatePixelShader(const void* bytecode, std::size_t size, const void* linkage, PixelShader11** out);
    HRESULT CreateHullShader(const void* bytecode, std::size_t size, const void* linkage, HullShader11** out);
    HRESULT CreateDomainShader(const void* bytecode, std::size_t size, const void* linkage, DomainShader11** out);
    // Matches each element's semantic with the vertex shader bytecode's input signature: every input
    // of the signature needs an element of a format its location can read.
    HRESULT CreateInputLayout(const InputElementDesc11* elements, std::uint32_t count, const void* bytecode,
                              std::size_t size, InputLayout11** out);
    HRESULT CreateQuery(const QueryDesc11* desc, Query11** out);
    HRESULT CheckFormatSupport(DXGI_FORMAT format, std::uint32_t* support) const;
    // The immediate context, with one more reference for the caller.
    void GetImmediateContext(DeviceContext11** out);
    std::uint32_t GetFeatureLevel() const { return D3D_FEATURE_LEVEL_11_0; }
    DeviceContext11* context() const { return context_; }

 private:
    friend HRESULT D3D11CreateDevice(DXGIAdapter*, std::uint32_t, void*, std::uint32_t, const std::uint32_t*,
                                     std::uint32_t, std::uint32_t, Device11**, std::uint32_t*, DeviceContext11**);
    Device11();
    ~Device11() override;
    HRESULT MakeTexture(const Texture11::Shape& shape, const SubresourceData11* initial, Texture11** out);
    DeviceContext11* context_;
};

// Makes a device and its immediate context on `adapter` (driver type UNKNOWN) or on the first
// adapter (null adapter, driver type HARDWARE). Feature levels: null or a list that holds 11.0.
// E_INVALIDARG for a mismatched adapter and driver type, another SDK version or a list without
// 11.0; E_FAIL when the OpenGL core cannot be opened or a test refuses creation.
HRESULT D3D11CreateDevice(DXGIAdapter* adapter, std::uint32_t driverType, void* software, std::uint32_t flags,
                          const std::uint32_t* featureLevels, std::uint32_t levelCount, std::uint32_t sdkVersion,
                          Device11** device, std::uint32_t* featureLevel, DeviceContext11** context);

}  // namespace orv::platform::d3d11
