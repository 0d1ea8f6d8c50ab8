#pragma once
// The Direct3D 11 effect: an effect of the effect framework on the device, its compiled data, the
// input layout that matches EngineVertex for pass 0 of technique 0, and the handles of the effect
// interface. A handle is the address of a node {kind, framework object} on the effect's handle
// list; looking the same object up again gives the same node. Nodes live until the effect goes.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/effects/d3d11/effect11.h"
#include "render/d3d11/native_modules11.h"
#include "render/interfaces/effect.h"
#include "render/interfaces/fund.h"

namespace orv::render::d3d11 {

class HxRenderDevice11;

// Where the log box appends its lines: "/Debug.log", the root of the file system (tests point it
// elsewhere).
void SetEffectLogPath(const std::string& path);
// The log box: the text appended with a line end to the log file (skipped when it cannot be
// opened), then shown captioned "Error" with the error icon, owned by the active window.
void ShowEffectLogBox(const char* text);

class HxEffect11 final : public Ax::Effect, public Ax::Fund<HxEffect11> {
 public:
    HxEffect11(HxRenderDevice11& device, Ax::FundList<HxEffect11>& list);
    ~HxEffect11() override;

    // Takes over the compiled data (may be null) and the framework effect.
    void Attach(native::Blob11* data, platform::effects::Effect11* effect);
    // The input layout of pass 0 of technique 0 against EngineVertex; false leaves none.
    bool BuildInputLayout();
    platform::effects::Effect11* Framework() const { return effect_; }
    native::InputLayout11* Layout() const { return layout_; }

    std::int32_t GetResourceType() override { return kResourceNone; }
    std::uint32_t GetEvictionPriority() override { return 0; }
    void SetEvictionPriority(std::uint32_t) override {}
    bool PreLoad() override { return false; }

    InputLayoutId GetInputLayout() override { return reinterpret_cast<InputLayoutId>(layout_); }
    const void* IsValid(std::uint32_t* byteSize) override;
    void* GetNative() override { return nullptr; }
    bool GetGroup(std::uint32_t index, EffectHandle* out) override;
    bool GetGroupByName(const char* name, EffectHandle* out) override;
    bool SetGroup(EffectHandle group) override;
    std::uint32_t GetTechniqueCount() override;
    bool GetTechnique(std::uint32_t index, EffectHandle* out) override;
    bool GetTechniqueByName(const char* name, EffectHandle* out) override;
    bool SetTechnique(EffectHandle technique) override;
    std::uint32_t GetPassCount() override;
    bool GetPass(EffectHandle technique, std::uint32_t index, EffectHandle* out) override;
    bool GetPassByName(EffectHandle technique, const char* name, EffectHandle* out) override;
    bool SetPass(EffectHandle pass) override;
    bool GetAnnotation(EffectHandle object, std::uint32_t index, EffectHandle* out) override;
    bool GetAnnotationByName(EffectHandle object, const char* name, EffectHandle* out) override;
    bool GetMember(EffectHandle parameter, std::uint32_t index, EffectHandle* out) override;
    bool GetMemberByName(EffectHandle parameter, const char* name, EffectHandle* out) override;
    bool GetMemberBySemantic(EffectHandle parameter, const char* semantic, EffectHandle* out) override;
    bool GetParameter(std::uint32_t index, EffectHandle* out) override;
    bool GetParameterByName(const char* name, EffectHandle* out) override;
    bool GetParameterBySemantic(const char* semantic, EffectHandle* out) override;
    bool GetParentConstantBuffer(EffectHandle parameter, EffectHandle* out) override;
    const char* GetParameterSemantic(EffectHandle parameter) override;
    std::int32_t GetParameterType(EffectHandle parameter) override;
    bool GetParameterDesc(EffectHandle parameter, EffectParameterDescription& out) override;
    bool GetTechniqueDesc(EffectHandle technique, EffectTechniqueDescription& out) override;
    bool GetPassDesc(EffectHandle pass, EffectPassDescription& out) override;
    bool SetBool(EffectHandle parameter, const std::int32_t* values, std::uint32_t first, std::uint32_t count) override;
    bool SetDepthStencilViewArray(EffectHandle parameter, Ax::DepthStencilView* const* views, std::uint32_t first,
                                  std::uint32_t count) override;
    bool SetFloat(EffectHandle parameter, const float* values, std::uint32_t first, std::uint32_t count) override;
    bool SetInt(EffectHandle parameter, const std::int32_t* values, std::uint32_t first, std::uint32_t count) override;
    bool SetMatrix(EffectHandle parameter, const float* const* matrices, std::uint32_t first, std::uint32_t count,
                   bool transpose) override;
    bool SetRenderTargetViewArray(EffectHandle parameter, Ax::RenderTargetView* const* views, std::uint32_t first,
                                  std::uint32_t count) override;
    bool SetTexture(EffectHandle parameter, Ax::Texture* const* textures, std::uint32_t first,
                    std::uint32_t count) override;
    bool SetValue(EffectHandle parameter, const void* data, std::uint32_t byteOffset, std::uint32_t byteCount) override;
    bool SetVector(EffectHandle parameter, const float* const* vectors, std::uint32_t first,
                   std::uint32_t count) override;
    bool SetBlendStateArray(EffectHandle parameter, const StateId* ids, std::uint32_t first,
                            std::uint32_t count) override;
    bool SetDepthStencilStateArray(EffectHandle parameter, const StateId* ids, std::uint32_t first,
                                   std::uint32_t count) override;
    bool SetRasterizerStateArray(EffectHandle parameter, const StateId* ids, std::uint32_t first,
                                 std::uint32_t count) override;
    bool SetSamplerStateArray(EffectHandle parameter, const StateId* ids, std::uint32_t first,
                              std::uint32_t count) override;
    bool GetBool(EffectHandle parameter, std::int32_t* out, std::uint32_t first, std::uint32_t count) override;
    bool GetFloat(EffectHandle parameter, float* out, std::uint32_t first, std::uint32_t count) override;
    bool GetInt(EffectHandle parameter, std::int32_t* out, std::uint32_t first, std::uint32_t count) override;
    bool GetMatrix(EffectHandle, float*, bool) override { return false; }
    bool GetString(EffectHandle parameter, const char** out, std::uint32_t first, std::uint32_t count) override;
    bool GetValue(EffectHandle parameter, void* out, std::uint32_t byteOffset, std::uint32_t byteCount) override;
    bool GetVector(EffectHandle, float*) override { return false; }
    bool CommitChanges() override;

    // The framework object behind a usable handle of the kind (kHandleAnyKind: any), else null.
    platform::effects::Handle11 Object(EffectHandle handle, std::int32_t kind) const;
    // The handle of a framework object (0 for null, or when no node can be made).
    EffectHandle HandleOf(std::int32_t kind, platform::effects::Handle11 object);

 private:
    struct Node {
        std::int32_t kind;
        platform::effects::Handle11 object;
    };
    bool Answer(std::int32_t kind, platform::effects::Handle11 object, EffectHandle* out);
    // Values are numbers of 4 bytes; element `first` of a variable starts at number first * (its
    // numbers per element).
    std::uint32_t NumbersPerElement(platform::effects::Handle11 variable) const;

    HxRenderDevice11& device_;
    native::Blob11* data_ = nullptr;
    platform::effects::Effect11* effect_ = nullptr;
    native::InputLayout11* layout_ = nullptr;
    std::vector<std::unique_ptr<Node>> nodes_;
    std::unordered_set<EffectHandle> known_;
    platform::effects::Handle11 group_ = nullptr;
    platform::effects::Handle11 technique_ = nullptr;
    platform::effects::Handle11 pass_ = nullptr;
};

}  // namespace orv::render::d3d11
