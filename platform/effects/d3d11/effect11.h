#pragma once
// The Direct3D 11-shaped view of a compiled effect (the Effects 11 calls the render layer makes),
// on the Direct3D 11-shaped device: variables by index, name and semantic; groups, techniques and
// passes by index and name; annotations; typed Set and Get of numbers (arrays by element), raw
// bytes, matrices, strings and shader resources; a pass's Apply on a context, which binds its
// shaders, its constant buffers made from the current values, its textures and samplers. The
// vertex shader bytecode of a pass is there for input layouts.
//
// Handles are addresses of the effect's own records, as in the Direct3D 9 view; a foreign or null
// handle is refused (E_INVALIDARG, or a null handle from the lookups).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d11/context11.h"
#include "platform/d3d11/device11.h"
#include "platform/effects/compiled/compiled_effect.h"
#include "platform/effects/compiled/effect_handles.h"
#include "platform/effects/compiled/effect_values.h"

namespace orv::platform::effects {

using Handle11 = const void*;

struct VariableDesc11 {
    const char* Name;
    const char* Semantic;  // null when there is none
    std::uint32_t Annotations;
    ParameterClass Class;
    ParameterType Type;
    std::uint32_t Elements;
    std::uint32_t Members;
    std::uint32_t Rows;
    std::uint32_t Columns;
    std::uint32_t PackedSize;    // the bytes SetRawValue takes
    std::uint32_t UnpackedSize;  // the bytes it spans in its constant buffer (0 outside any)
    std::uint32_t Stride;        // bytes between elements in the constant buffer
};

class Effect11 {
 public:
    // Compiles `text` (fx_5_0) and makes each pass's shaders on the device. Null with the messages
    // when it does not compile or the device refuses a shader.
    static Effect11* Create(d3d11::Device11* device, std::string_view text, const std::string& fileName,
                            std::vector<std::string>* messages, const std::string& preamble = {});
    std::uint32_t AddRef();
    std::uint32_t Release();

    std::uint32_t VariableCount() const;
    Handle11 GetVariableByIndex(std::uint32_t index) const;
    Handle11 GetVariableByName(const char* name) const;
    Handle11 GetVariableBySemantic(const char* semantic) const;  // without regard to case
    Handle11 GetParentConstantBuffer(Handle11 variable) const;
    Handle11 GetGroupByIndex(std::uint32_t index) const;
    Handle11 GetGroupByName(const char* name) const;
    // Techniques of a group (group null: of the whole effect, in file order).
    Handle11 GetTechniqueByIndex(Handle11 group, std::uint32_t index) const;
    Handle11 GetTechniqueByName(Handle11 group, const char* name) const;
    Handle11 GetPassByIndex(Handle11 technique, std::uint32_t index) const;
    Handle11 GetPassByName(Handle11 technique, const char* name) const;
    // A structure variable's members (their values are set through the structure's packed bytes).
    Handle11 GetMemberByIndex(Handle11 variable, std::uint32_t index) const;
    Handle11 GetMemberByName(Handle11 variable, const char* name) const;
    Handle11 GetMemberBySemantic(Handle11 variable, const char* semantic) const;  // without regard to case
    Handle11 GetAnnotationByIndex(Handle11 object, std::uint32_t index) const;
    Handle11 GetAnnotationByName(Handle11 object, const char* name) const;

    d3d11::HRESULT GetVariableDesc(Handle11 variable, VariableDesc11* desc) const;
    const char* GetName(Handle11 object) const;     // technique, group, pass, variable or annotation
    std::uint32_t GetCount(Handle11 object) const;  // techniques of a group, passes of a technique

    // Values: `count` numbers from number `first` (a number is one 4-byte component; element e of a
    // float4 array starts at number 4e).
    d3d11::HRESULT SetFloatArray(Handle11 variable, const float* values, std::uint32_t first, std::uint32_t count);
    d3d11::HRESULT GetFloatArray(Handle11 variable, float* values, std::uint32_t first, std::uint32_t count) const;
    d3d11::HRESULT SetIntArray(Handle11 variable, const std::int32_t* values, std::uint32_t first, std::uint32_t count);
    d3d11::HRESULT GetIntArray(Handle11 variable, std::int32_t* values, std::uint32_t first, std::uint32_t count) const;
    // Matrices of 16 floats, row after row as Direct3D writes them, into elements first, first + 1, ...
    d3d11::HRESULT SetMatrixArray(Handle11 variable, const float* matrices, std::uint32_t first, std::uint32_t count,
                                  bool transpose);
    d3d11::HRESULT SetRawValue(Handle11 variable, const void* data, std::uint32_t offset, std::uint32_t bytes);
    d3d11::HRESULT GetRawValue(Handle11 variable, void* data, std::uint32_t offset, std::uint32_t bytes) const;
    d3d11::HRESULT GetString(Handle11 variableOrAnnotation, const char** text) const;
    // Elements first to first + count - 1 of a texture variable (an array or not).
    d3d11::HRESULT SetResourceArray(Handle11 variable, d3d11::ShaderResourceView11* const* views, std::uint32_t first,
                                    std::uint32_t count);

    // Elements first to first + count - 1 of a sampler variable (null: the sampler of the file).
    d3d11::HRESULT SetSamplerArray(Handle11 variable, d3d11::SamplerState11* const* samplers, std::uint32_t first,
                                   std::uint32_t count);
    // The state object of a BlendState, DepthStencilState or RasterizerState variable (one
    // element; null: the block of the file again).
    d3d11::HRESULT SetBlendState(Handle11 variable, d3d11::BlendState11* state);
    d3d11::HRESULT SetDepthStencilState(Handle11 variable, d3d11::DepthStencilState11* state);
    d3d11::HRESULT SetRasterizerState(Handle11 variable, d3d11::RasterizerState11* state);

    // Binds the pass on the context (shaders, the hull and domain stages unbound when the pass has
    // none, constant buffers, textures, samplers, and the blend, depth-stencil and rasterizer
    // states its Set calls name; NULL binds the device's defaults).
    d3d11::HRESULT Apply(Handle11 pass, d3d11::DeviceContext11* context);
    // The pass's vertex shader bytecode (for CreateInputLayout); empty without one.
    const std::vector<std::uint8_t>& VertexShaderBytecode(Handle11 pass) const;

    const CompiledEffect& compiled() const { return *compiled_; }

 private:
    enum class Kind : std::uint8_t { kVariable, kAnnotation, kTechnique, kPass, kGroup, kConstantBuffer, kMember };
    using Record = EffectHandles<Kind>::Record;
    struct PassShaders {
        std::vector<std::uint8_t> vertexBytecode;
        d3d11::Ref<d3d11::VertexShader11> vertex;
        d3d11::Ref<d3d11::HullShader11> hull;  // with the domain shader, or neither
        d3d11::Ref<d3d11::DomainShader11> domain;
        d3d11::Ref<d3d11::PixelShader11> pixel;
        struct Slot {
            std::size_t parameter;
            std::uint32_t element;
            std::uint32_t slot;
        };
        std::vector<Slot> textures;
        std::vector<Slot> samplers;
    };

    Effect11(d3d11::Device11* device, std::unique_ptr<CompiledEffect> compiled);
    ~Effect11();
    bool MakeShaders(std::vector<std::string>* messages);
    bool MakeStateObjects(std::vector<std::string>* messages);
    void ApplyStates(const PassSource& pass, d3d11::DeviceContext11* context) const;
    Handle11 HandleOf(Kind kind, std::size_t index, std::size_t owner = 0) const {
        return handles_.HandleOf(kind, index, owner);
    }
    const Record* Find(Handle11 handle, Kind kind) const { return handles_.Find(handle, kind); }
    const Record* FindAny(Handle11 handle) const { return handles_.Find(handle); }
    const std::vector<Annotation>* AnnotationsOf(const Record& record) const;
    const Annotation* AnnotationAt(Handle11 handle) const;

    std::uint32_t references_ = 1;
    d3d11::Ref<d3d11::Device11> device_;
    std::unique_ptr<CompiledEffect> compiled_;
    EffectValues values_;
    std::vector<PassShaders> passShaders_;  // by technique, then pass, flattened
    std::vector<std::size_t> firstPass_;    // index of each technique's first pass there
    std::vector<d3d11::Ref<d3d11::Buffer11>> buffers_;
    // Per parameter, one per element.
    std::vector<std::vector<d3d11::Ref<d3d11::ShaderResourceView11>>> resources_;
    std::vector<std::vector<d3d11::Ref<d3d11::SamplerState11>>> samplers_;
    // What the file's blocks made, kept to go back to.
    std::vector<d3d11::Ref<d3d11::SamplerState11>> fileSamplers_;
    std::vector<d3d11::Ref<d3d11::BlendState11>> fileBlendStates_;
    std::vector<d3d11::Ref<d3d11::DepthStencilState11>> fileDepthStencilStates_;
    std::vector<d3d11::Ref<d3d11::RasterizerState11>> fileRasterizerStates_;
    // The BlendState, DepthStencilState and RasterizerState blocks as device states, per parameter.
    std::vector<d3d11::Ref<d3d11::BlendState11>> blendStates_;
    std::vector<d3d11::Ref<d3d11::DepthStencilState11>> depthStencilStates_;
    std::vector<d3d11::Ref<d3d11::RasterizerState11>> rasterizerStates_;
    EffectHandles<Kind> handles_;
};

}  // namespace orv::platform::effects
