/*
 * Adapts one native effect to the engine's effect interface, with the native pointer as its only
 * state. Lookups return native handles, which the caller passes back into the setters, getters and
 * description calls; those forward them and reduce the native result to true or false. The
 * selected technique and the parameter values live in the native effect, so changes made through
 * GetNative are seen here too. The pass count follows the current technique, so a technique has to
 * be selected before it is asked for.
 */
#pragma once
// The render effect of the Direct3D 9 back-end: the effect interface over a native D3DX-shaped
// effect, whose handles are the effect's own handles. Groups, structure members, constant buffers,
// views and state objects do not exist in this effect format, so their calls answer false. The
// native effect is what GetNative hands out (the native technique calls go there).
#include <cstdint>

#include "platform/effects/d3d9/effect9.h"
#include "render/interfaces/effect.h"

namespace orv::render::d3d9::Kx {

// The native effect must not be null: most calls, even the simple queries, go through the pointer
// without testing it.
class Effect9 final : public Ax::Effect {
 public:
    // Takes over one reference to the native effect.
    explicit Effect9(platform::effects::Effect9* native) : native_(native) {}
    // Releases the one reference the constructor took over, so the creator must not release it as
    // well.
    ~Effect9() override;
    // Copying is ruled out because two objects would then release the same single reference.
    Effect9(const Effect9&) = delete;
    Effect9& operator=(const Effect9&) = delete;

    // An effect is no device resource in Direct3D 9, so it has no resource kind and no eviction
    // priority: the getter answers 0 and the setter drops its value.
    std::int32_t GetResourceType() override { return kResourceNone; }
    std::uint32_t GetEvictionPriority() override { return 0; }
    void SetEvictionPriority(std::uint32_t) override {}
    bool PreLoad() override { return false; }

    // There is no input layout to report; the vertex format belongs to the device's state and not
    // to the effect.
    InputLayoutId GetInputLayout() override { return 0; }
    // Returns a non-null address for yes, and sets the size to 0 when `byteSize` is given.
    const void* IsValid(std::uint32_t* byteSize) override;
    // Hands out the pointer without adding a reference, so it is borrowed: it must not be released
    // by the caller or kept beyond this object's life unless the caller adds a reference.
    void* GetNative() override { return native_; }
    bool GetGroup(std::uint32_t, EffectHandle*) override { return false; }
    bool GetGroupByName(const char*, EffectHandle*) override { return false; }
    bool SetGroup(EffectHandle) override { return false; }
    std::uint32_t GetTechniqueCount() override;
    bool GetTechnique(std::uint32_t index, EffectHandle* out) override;
    bool GetTechniqueByName(const char* name, EffectHandle* out) override;
    bool SetTechnique(EffectHandle technique) override;
    // Refers to the technique last set, not to one named by the caller; 0 also stands for a failed
    // query.
    std::uint32_t GetPassCount() override;
    bool GetPass(EffectHandle technique, std::uint32_t index, EffectHandle* out) override;
    bool GetPassByName(EffectHandle technique, const char* name, EffectHandle* out) override;
    // A pass is not selected by its handle here: D3DX runs passes by index between the native
    // effect's Begin and End, reached through GetNative.
    bool SetPass(EffectHandle) override { return false; }
    bool GetAnnotation(EffectHandle object, std::uint32_t index, EffectHandle* out) override;
    bool GetAnnotationByName(EffectHandle object, const char* name, EffectHandle* out) override;
    bool GetMember(EffectHandle, std::uint32_t, EffectHandle*) override { return false; }
    bool GetMemberByName(EffectHandle, const char*, EffectHandle*) override { return false; }
    bool GetMemberBySemantic(EffectHandle, const char*, EffectHandle*) override { return false; }
    // The lookups among parameters cover the top level only; the member lookups above do not reach
    // into structures.
    bool GetParameter(std::uint32_t index, EffectHandle* out) override;
    bool GetParameterByName(const char* name, EffectHandle* out) override;
    bool GetParameterBySemantic(const char* semantic, EffectHandle* out) override;
    bool GetParentConstantBuffer(EffectHandle, EffectHandle*) override { return false; }
    const char* GetParameterSemantic(EffectHandle parameter) override;
    // Gives the native type number, or -1 when the handle is refused.
    std::int32_t GetParameterType(EffectHandle parameter) override;
    bool GetParameterDesc(EffectHandle parameter, EffectParameterDescription& out) override;
    bool GetTechniqueDesc(EffectHandle technique, EffectTechniqueDescription& out) override;
    bool GetPassDesc(EffectHandle pass, EffectPassDescription& out) override;
    // The typed setters and getters take a range for the sake of the shared interface, but accept
    // only `first` 0 with `count` 1.
    bool SetBool(EffectHandle parameter, const std::int32_t* values, std::uint32_t first, std::uint32_t count) override;
    bool SetDepthStencilViewArray(EffectHandle, Ax::DepthStencilView* const*, std::uint32_t, std::uint32_t) override {
        return false;
    }
    bool SetFloat(EffectHandle parameter, const float* values, std::uint32_t first, std::uint32_t count) override;
    bool SetInt(EffectHandle parameter, const std::int32_t* values, std::uint32_t first, std::uint32_t count) override;
    bool SetMatrix(EffectHandle parameter, const float* const* matrices, std::uint32_t first, std::uint32_t count,
                   bool transpose) override;
    bool SetRenderTargetViewArray(EffectHandle, Ax::RenderTargetView* const*, std::uint32_t, std::uint32_t) override {
        return false;
    }
    // The one array setter that takes null: it clears the texture.
    bool SetTexture(EffectHandle parameter, Ax::Texture* const* textures, std::uint32_t first,
                    std::uint32_t count) override;
    bool SetValue(EffectHandle parameter, const void* data, std::uint32_t byteOffset, std::uint32_t byteCount) override;
    bool SetVector(EffectHandle parameter, const float* const* vectors, std::uint32_t first,
                   std::uint32_t count) override;
    // In this effect format render states are assigned inside the passes, so there is no state
    // object parameter to set.
    bool SetBlendStateArray(EffectHandle, const StateId*, std::uint32_t, std::uint32_t) override { return false; }
    bool SetDepthStencilStateArray(EffectHandle, const StateId*, std::uint32_t, std::uint32_t) override {
        return false;
    }
    bool SetRasterizerStateArray(EffectHandle, const StateId*, std::uint32_t, std::uint32_t) override { return false; }
    bool SetSamplerStateArray(EffectHandle, const StateId*, std::uint32_t, std::uint32_t) override { return false; }
    bool GetBool(EffectHandle parameter, std::int32_t* out, std::uint32_t first, std::uint32_t count) override;
    bool GetFloat(EffectHandle parameter, float* out, std::uint32_t first, std::uint32_t count) override;
    bool GetInt(EffectHandle parameter, std::int32_t* out, std::uint32_t first, std::uint32_t count) override;
    bool GetMatrix(EffectHandle parameter, float* out, bool transpose) override;
    bool GetString(EffectHandle parameter, const char** out, std::uint32_t first, std::uint32_t count) override;
    bool GetValue(EffectHandle parameter, void* out, std::uint32_t byteOffset, std::uint32_t byteCount) override;
    bool GetVector(EffectHandle parameter, float* out) override;
    // To be called after changing parameters inside an active pass and before drawing.
    bool CommitChanges() override;

 private:
    // Owned: holds one reference from construction to destruction and is never exchanged in
    // between.
    platform::effects::Effect9* native_;
};

}  // namespace orv::render::d3d9::Kx
