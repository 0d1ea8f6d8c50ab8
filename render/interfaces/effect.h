#pragma once
// The effect interface: an effect file with groups, techniques, passes, parameters and annotations,
// each addressed by an opaque handle. No operation throws.
#include <cstdint>

#include "render/interfaces/descriptions.h"
#include "render/interfaces/resources.h"

namespace orv::render {

// An effect object's handle: pointer-sized, since a back-end may hand out addresses. 0 means "not
// found" or "none".
using EffectHandle = std::uintptr_t;

// Handle kinds of back-ends whose handles carry one; lookups that accept any kind ask for 255.
inline constexpr std::int32_t kHandleVariable = 1;  // also annotations, structure members and constant buffers
inline constexpr std::int32_t kHandleTechnique = 2;
inline constexpr std::int32_t kHandleGroup = 3;
inline constexpr std::int32_t kHandlePass = 4;
inline constexpr std::int32_t kHandleAnyKind = 255;

// Effect parameter types that both graphics APIs number alike.
inline constexpr std::int32_t kParameterVoid = 0;
inline constexpr std::int32_t kParameterBool = 1;
inline constexpr std::int32_t kParameterInt = 2;
inline constexpr std::int32_t kParameterFloat = 3;
inline constexpr std::int32_t kParameterString = 4;
inline constexpr std::int32_t kParameterTexture = 5;  // 5 to 9: texture, 1D, 2D, 3D and cube textures
inline constexpr std::int32_t kParameterTextureCube = 9;

// A parameter's description. Direct3D 9 leaves packedSize as it was and does not write stride.
struct EffectParameterDescription {
    const char* name = nullptr;
    const char* semantic = nullptr;
    std::uint32_t annotations = 0;
    std::uint32_t elements = 0;
    std::uint32_t structMembers = 0;
    std::uint32_t rows = 0;
    std::uint32_t columns = 0;
    std::uint32_t packedSize = 0;
    std::uint32_t bytes = 0;
    std::uint32_t stride = 0;
};

struct EffectTechniqueDescription {
    const char* name = nullptr;
    std::uint32_t passes = 0;
    std::uint32_t annotations = 0;
};

struct EffectPassDescription {
    const char* name = nullptr;
    std::uint32_t annotations = 0;
};

namespace Ax {

// Setters take (parameter, values, first element, element count) and answer true on success;
// getters answer true on success and leave their output alone on failure.
class Effect : public virtual Object {
 public:
    virtual InputLayoutId GetInputLayout() = 0;
    // The compiled effect data, or null; its size in bytes goes to *byteSize when that is not null.
    virtual const void* IsValid(std::uint32_t* byteSize) = 0;
    virtual void* GetNative() = 0;

    virtual bool GetGroup(std::uint32_t index, EffectHandle* out) = 0;
    virtual bool GetGroupByName(const char* name, EffectHandle* out) = 0;
    // The group becomes current with its first technique and that technique's first pass.
    virtual bool SetGroup(EffectHandle group) = 0;
    virtual std::uint32_t GetTechniqueCount() = 0;  // of the current group; 0 without one
    // Of the current group, else of the effect.
    virtual bool GetTechnique(std::uint32_t index, EffectHandle* out) = 0;
    virtual bool GetTechniqueByName(const char* name, EffectHandle* out) = 0;
    // The technique becomes current and no pass is current.
    virtual bool SetTechnique(EffectHandle technique) = 0;
    virtual std::uint32_t GetPassCount() = 0;  // of the current technique; 0 without one
    virtual bool GetPass(EffectHandle technique, std::uint32_t index, EffectHandle* out) = 0;
    virtual bool GetPassByName(EffectHandle technique, const char* name, EffectHandle* out) = 0;
    // The pass becomes current; true when it is valid.
    virtual bool SetPass(EffectHandle pass) = 0;
    virtual bool GetAnnotation(EffectHandle object, std::uint32_t index, EffectHandle* out) = 0;
    virtual bool GetAnnotationByName(EffectHandle object, const char* name, EffectHandle* out) = 0;
    virtual bool GetMember(EffectHandle parameter, std::uint32_t index, EffectHandle* out) = 0;
    virtual bool GetMemberByName(EffectHandle parameter, const char* name, EffectHandle* out) = 0;
    virtual bool GetMemberBySemantic(EffectHandle parameter, const char* semantic, EffectHandle* out) = 0;
    // Top-level parameters.
    virtual bool GetParameter(std::uint32_t index, EffectHandle* out) = 0;
    virtual bool GetParameterByName(const char* name, EffectHandle* out) = 0;
    virtual bool GetParameterBySemantic(const char* semantic, EffectHandle* out) = 0;
    virtual bool GetParentConstantBuffer(EffectHandle parameter, EffectHandle* out) = 0;
    virtual const char* GetParameterSemantic(EffectHandle parameter) = 0;
    // The parameter type number (kParameter...); a back-end's own "no parameter" answer otherwise.
    virtual std::int32_t GetParameterType(EffectHandle parameter) = 0;
    virtual bool GetParameterDesc(EffectHandle parameter, EffectParameterDescription& out) = 0;
    virtual bool GetTechniqueDesc(EffectHandle technique, EffectTechniqueDescription& out) = 0;
    virtual bool GetPassDesc(EffectHandle pass, EffectPassDescription& out) = 0;

    // Booleans are 32-bit; matrices and vectors come as one pointer per element (16 and 4 floats).
    virtual bool SetBool(EffectHandle parameter, const std::int32_t* values, std::uint32_t first,
                         std::uint32_t count) = 0;
    virtual bool SetDepthStencilViewArray(EffectHandle parameter, DepthStencilView* const* views, std::uint32_t first,
                                          std::uint32_t count) = 0;
    virtual bool SetFloat(EffectHandle parameter, const float* values, std::uint32_t first, std::uint32_t count) = 0;
    virtual bool SetInt(EffectHandle parameter, const std::int32_t* values, std::uint32_t first,
                        std::uint32_t count) = 0;
    virtual bool SetMatrix(EffectHandle parameter, const float* const* matrices, std::uint32_t first,
                           std::uint32_t count, bool transpose) = 0;
    virtual bool SetRenderTargetViewArray(EffectHandle parameter, RenderTargetView* const* views, std::uint32_t first,
                                          std::uint32_t count) = 0;
    virtual bool SetTexture(EffectHandle parameter, Texture* const* textures, std::uint32_t first,
                            std::uint32_t count) = 0;
    virtual bool SetValue(EffectHandle parameter, const void* data, std::uint32_t byteOffset,
                          std::uint32_t byteCount) = 0;
    virtual bool SetVector(EffectHandle parameter, const float* const* vectors, std::uint32_t first,
                           std::uint32_t count) = 0;
    // State ids (kNoState: none).
    virtual bool SetBlendStateArray(EffectHandle parameter, const StateId* ids, std::uint32_t first,
                                    std::uint32_t count) = 0;
    virtual bool SetDepthStencilStateArray(EffectHandle parameter, const StateId* ids, std::uint32_t first,
                                           std::uint32_t count) = 0;
    virtual bool SetRasterizerStateArray(EffectHandle parameter, const StateId* ids, std::uint32_t first,
                                         std::uint32_t count) = 0;
    virtual bool SetSamplerStateArray(EffectHandle parameter, const StateId* ids, std::uint32_t first,
                                      std::uint32_t count) = 0;

    virtual bool GetBool(EffectHandle parameter, std::int32_t* out, std::uint32_t first, std::uint32_t count) = 0;
    virtual bool GetFloat(EffectHandle parameter, float* out, std::uint32_t first, std::uint32_t count) = 0;
    virtual bool GetInt(EffectHandle parameter, std::int32_t* out, std::uint32_t first, std::uint32_t count) = 0;
    virtual bool GetMatrix(EffectHandle parameter, float* out, bool transpose) = 0;
    // The texts belong to the effect.
    virtual bool GetString(EffectHandle parameter, const char** out, std::uint32_t first, std::uint32_t count) = 0;
    virtual bool GetValue(EffectHandle parameter, void* out, std::uint32_t byteOffset, std::uint32_t byteCount) = 0;
    virtual bool GetVector(EffectHandle parameter, float* out) = 0;
    virtual bool CommitChanges() = 0;
};

}  // namespace Ax
}  // namespace orv::render
