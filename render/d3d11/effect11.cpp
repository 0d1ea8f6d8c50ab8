// The Direct3D 11 effect over the effect framework's effect.
#include "render/d3d11/effect11.h"

#include <cstdio>
#include <new>

#include "platform/d3d11/shader_bytecode.h"
#include "platform/win/messages/message_box.h"
#include "platform/win/windows/window_activation.h"
#include "render/d3d11/render_device11.h"
#include "render/d3d11/resources11.h"
#include "render/interfaces/engine_vertex.h"

namespace orv::render::d3d11 {
namespace {

using platform::effects::Handle11;
namespace fx = platform::effects;

// One path for the whole process, built on first use. It is returned by reference so that
// SetEffectLogPath can replace it. No lock guards it, so the path should be set before other
// threads can log.
std::string& LogPath() {
    static std::string path = "/Debug.log";
    return path;
}

// Strict: success codes other than S_OK, such as S_FALSE, count as failure.
bool Ok(native::HRESULT result) { return result == native::S_OK; }

}  // namespace

void SetEffectLogPath(const std::string& path) { LogPath() = path; }

// Appends the text to the log and then shows it. The file is opened and closed for each message,
// so the line is written out before the box blocks the thread. If the file cannot be opened, the
// box still appears.
void ShowEffectLogBox(const char* text) {
    if (std::FILE* file = std::fopen(LogPath().c_str(), "a")) {
        std::fprintf(file, "%s\n", text);
        std::fclose(file);
    }
    platform::win::MessageBoxA(platform::win::GetActiveWindow(), text, "Error", platform::win::MB_ICONERROR);
}

// Registers the object in the given list through its base. It holds no effect until Attach, and
// the lookups below need one.
HxEffect11::HxEffect11(HxRenderDevice11& device, Ax::FundList<HxEffect11>& list)
    : Ax::Fund<HxEffect11>(list), device_(device) {}

// The three pointers may each be null, for instance when the effect was never attached or the
// layout was not built.
HxEffect11::~HxEffect11() {
    if (layout_) layout_->Release();
    if (effect_) effect_->Release();
    if (data_) data_->Release();
}

// Takes over the caller's references: nothing is added here, and the destructor releases both.
// Meant for one call per object, as earlier pointers would be overwritten without a release.
void HxEffect11::Attach(native::Blob11* data, fx::Effect11* effect) {
    data_ = data;
    effect_ = effect;
}

// Matches the vertex shader's inputs to the fields of EngineVertex. Only the first pass of the
// first technique is looked at, and its layout then serves whichever pass CommitChanges applies.
// Needs Attach first.
bool HxEffect11::BuildInputLayout() {
    if (effect_ == nullptr || device_.Native() == nullptr) return false;
    const Handle11 pass = effect_->GetPassByIndex(effect_->GetTechniqueByIndex(nullptr, 0), 0);
    if (pass == nullptr) return false;
    const std::vector<std::uint8_t>& code = effect_->VertexShaderBytecode(pass);
    // The only failure in this method that is reported to the user; the others just return false.
    if (code.empty()) {
        ShowEffectLogBox("IL: not IsValid()");
        return false;
    }
    native::ShaderBytecode shader;
    std::string error;
    if (!native::ReadShaderBytecode(code.data(), code.size(), &shader, &error)) return false;
    std::vector<native::InputElementDesc11> elements;
    for (const native::ShaderInputElement& input : shader.inputs) {
        if (elements.size() == 16) break;
        const VertexElement* element = FindVertexElement(SemanticClassOfName(input.semanticName), input.semanticIndex);
        if (element == nullptr) return false;  // an input that EngineVertex does not hold: no layout
        // The element points at the name inside shader.inputs, so shader must stay alive and
        // unchanged until CreateInputLayout returns. All elements read from vertex slot 0, with
        // the offset and format taken from EngineVertex.
        elements.push_back({input.semanticName.c_str(), input.semanticIndex,
                            static_cast<native::DXGI_FORMAT>(element->dxgiFormat), 0, element->offset,
                            native::D3D11_INPUT_PER_VERTEX_DATA, 0});
    }
    if (elements.empty()) return false;
    // The bytecode goes along because Direct3D checks the elements against the shader's input
    // signature.
    return Ok(device_.Native()->CreateInputLayout(elements.data(), static_cast<std::uint32_t>(elements.size()),
                                                  code.data(), code.size(), &layout_));
}

// Gives a framework object a handle, which is the address of a small node. The nodes are allocated
// one by one, so growth of the vector does not move them and handles stay valid as long as the
// effect. Asking again for the same object returns the same handle, with the kind it was first
// given.
EffectHandle HxEffect11::HandleOf(std::int32_t kind, Handle11 object) {
    if (object == nullptr) return 0;
    for (const auto& node : nodes_) {
        if (node->object == object) return reinterpret_cast<EffectHandle>(node.get());
    }
    // The interface never throws: a node that cannot be allocated is no handle.
    try {
        nodes_.push_back(std::make_unique<Node>(Node{kind, object}));
        known_.insert(reinterpret_cast<EffectHandle>(nodes_.back().get()));
    } catch (const std::bad_alloc&) {
        // Tells the two failures apart. If the node was added but its handle could not be
        // recorded, the last node is unknown and is removed. If the node itself could not be
        // added, the last one is an older, recorded node and must stay.
        if (!nodes_.empty() && known_.count(reinterpret_cast<EffectHandle>(nodes_.back().get())) == 0)
            nodes_.pop_back();
        return 0;
    }
    return reinterpret_cast<EffectHandle>(nodes_.back().get());
}

// The way back from a handle to the framework's object, used by the methods below before they
// touch it. The handle is looked up as a number before it is read as a pointer. A node of another
// kind gives null unless the caller accepts any kind.
Handle11 HxEffect11::Object(EffectHandle handle, std::int32_t kind) const {
    // Only this effect's own nodes are read, so a stale or foreign handle is refused untouched.
    if (handle == 0 || handle == static_cast<EffectHandle>(-1) || known_.count(handle) == 0) return nullptr;
    const Node* node = reinterpret_cast<const Node*>(handle);
    return kind == kHandleAnyKind || node->kind == kind ? node->object : nullptr;
}

// Common ending of the lookups: a null object means not found, gives false and leaves out as it
// was. A null out is allowed and makes the call a plain test for existence.
bool HxEffect11::Answer(std::int32_t kind, Handle11 object, EffectHandle* out) {
    const EffectHandle handle = HandleOf(kind, object);
    if (handle == 0) return false;
    if (out) *out = handle;
    return true;
}

// How many 4-byte numbers one array element has, for turning element positions into number
// positions. A variable of 48 packed bytes with 3 elements gives 48 / 4 / 3 = 4; one that is no
// array reports 0 elements and counts as 1. The result is 0 for a variable of fewer than 4 bytes
// per element, which the callers refuse.
std::uint32_t HxEffect11::NumbersPerElement(Handle11 variable) const {
    fx::VariableDesc11 desc{};
    if (effect_->GetVariableDesc(variable, &desc) != native::S_OK) return 1;  // an annotation: number by number
    const std::uint32_t elements = desc.Elements == 0 ? 1 : desc.Elements;
    return desc.PackedSize / 4 / elements;
}

// Returns the attached data block, or null when there is none. The memory belongs to the effect
// object and goes with it.
const void* HxEffect11::IsValid(std::uint32_t* byteSize) {
    if (data_ == nullptr) return nullptr;
    if (byteSize) *byteSize = static_cast<std::uint32_t>(data_->GetBufferSize());
    return data_->GetBufferPointer();
}

bool HxEffect11::GetGroup(std::uint32_t index, EffectHandle* out) {
    return Answer(kHandleGroup, effect_->GetGroupByIndex(index), out);
}

bool HxEffect11::GetGroupByName(const char* name, EffectHandle* out) {
    return Answer(kHandleGroup, effect_->GetGroupByName(name), out);
}

// Also selects the group's first technique and that technique's first pass, so CommitChanges can
// follow directly. A group without techniques leaves both null. A refused handle changes nothing.
bool HxEffect11::SetGroup(EffectHandle group) {
    const Handle11 g = Object(group, kHandleGroup);
    if (g == nullptr) return false;
    group_ = g;
    technique_ = effect_->GetTechniqueByIndex(g, 0);
    pass_ = technique_ != nullptr ? effect_->GetPassByIndex(technique_, 0) : nullptr;
    return true;
}

std::uint32_t HxEffect11::GetTechniqueCount() { return group_ != nullptr ? effect_->GetCount(group_) : 0; }

// With no group selected a null group is passed on, as BuildInputLayout does.
bool HxEffect11::GetTechnique(std::uint32_t index, EffectHandle* out) {
    return Answer(kHandleTechnique, effect_->GetTechniqueByIndex(group_, index), out);
}

// A technique in the selected group wins over one of the same name elsewhere; the null group is
// tried only if that finds nothing.
bool HxEffect11::GetTechniqueByName(const char* name, EffectHandle* out) {
    Handle11 t = group_ != nullptr ? effect_->GetTechniqueByName(group_, name) : nullptr;
    if (t == nullptr) t = effect_->GetTechniqueByName(nullptr, name);
    return Answer(kHandleTechnique, t, out);
}

// Clears the pass, unlike SetGroup. Until SetPass is called, CommitChanges succeeds without
// applying anything.
bool HxEffect11::SetTechnique(EffectHandle technique) {
    const Handle11 t = Object(technique, kHandleTechnique);
    if (t == nullptr) return false;
    technique_ = t;
    pass_ = nullptr;
    return true;
}

std::uint32_t HxEffect11::GetPassCount() { return technique_ != nullptr ? effect_->GetCount(technique_) : 0; }

// Works from the technique handle given, not from the selected technique, and does not change the
// selection.
bool HxEffect11::GetPass(EffectHandle technique, std::uint32_t index, EffectHandle* out) {
    const Handle11 t = Object(technique, kHandleTechnique);
    return t != nullptr && Answer(kHandlePass, effect_->GetPassByIndex(t, index), out);
}

bool HxEffect11::GetPassByName(EffectHandle technique, const char* name, EffectHandle* out) {
    const Handle11 t = Object(technique, kHandleTechnique);
    return t != nullptr && Answer(kHandlePass, effect_->GetPassByName(t, name), out);
}

// The selection is cleared before the handle is checked, so a refused handle leaves no pass
// selected. The technique stays cleared on success too, and GetPassCount then answers 0 until
// SetGroup or SetTechnique is called.
bool HxEffect11::SetPass(EffectHandle pass) {
    technique_ = nullptr;
    pass_ = nullptr;
    const Handle11 p = Object(pass, kHandlePass);
    if (p == nullptr) return false;
    pass_ = p;
    return true;
}

// Groups, techniques, passes and variables may all carry annotations, so a handle of any kind is
// accepted. The annotation itself becomes a variable handle, which the parameter getters below
// take.
bool HxEffect11::GetAnnotation(EffectHandle object, std::uint32_t index, EffectHandle* out) {
    const Handle11 o = Object(object, kHandleAnyKind);
    return o != nullptr && Answer(kHandleVariable, effect_->GetAnnotationByIndex(o, index), out);
}

bool HxEffect11::GetAnnotationByName(EffectHandle object, const char* name, EffectHandle* out) {
    const Handle11 o = Object(object, kHandleAnyKind);
    return o != nullptr && Answer(kHandleVariable, effect_->GetAnnotationByName(o, name), out);
}

// Members are variable handles as well, so nested structures can be walked by passing the result
// back in.
bool HxEffect11::GetMember(EffectHandle parameter, std::uint32_t index, EffectHandle* out) {
    const Handle11 v = Object(parameter, kHandleVariable);
    return v != nullptr && Answer(kHandleVariable, effect_->GetMemberByIndex(v, index), out);
}

bool HxEffect11::GetMemberByName(EffectHandle parameter, const char* name, EffectHandle* out) {
    const Handle11 v = Object(parameter, kHandleVariable);
    return v != nullptr && Answer(kHandleVariable, effect_->GetMemberByName(v, name), out);
}

bool HxEffect11::GetMemberBySemantic(EffectHandle parameter, const char* semantic, EffectHandle* out) {
    const Handle11 v = Object(parameter, kHandleVariable);
    return v != nullptr && Answer(kHandleVariable, effect_->GetMemberBySemantic(v, semantic), out);
}

bool HxEffect11::GetParameter(std::uint32_t index, EffectHandle* out) {
    return Answer(kHandleVariable, effect_->GetVariableByIndex(index), out);
}

bool HxEffect11::GetParameterByName(const char* name, EffectHandle* out) {
    return Answer(kHandleVariable, effect_->GetVariableByName(name), out);
}

bool HxEffect11::GetParameterBySemantic(const char* semantic, EffectHandle* out) {
    return Answer(kHandleVariable, effect_->GetVariableBySemantic(semantic), out);
}

// The buffer comes back as a variable handle, and so passes the same kind check as a parameter.
bool HxEffect11::GetParentConstantBuffer(EffectHandle parameter, EffectHandle* out) {
    const Handle11 v = Object(parameter, kHandleVariable);
    return v != nullptr && Answer(kHandleVariable, effect_->GetParentConstantBuffer(v), out);
}

// Returns an empty string, never null, for a bad handle or a variable without a semantic.
const char* HxEffect11::GetParameterSemantic(EffectHandle parameter) {
    fx::VariableDesc11 desc{};
    const Handle11 v = Object(parameter, kHandleVariable);
    if (v == nullptr || effect_->GetVariableDesc(v, &desc) != native::S_OK || desc.Semantic == nullptr) return "";
    return desc.Semantic;
}

std::int32_t HxEffect11::GetParameterType(EffectHandle parameter) {
    fx::VariableDesc11 desc{};
    const Handle11 v = Object(parameter, kHandleVariable);
    if (v == nullptr || effect_->GetVariableDesc(v, &desc) != native::S_OK) return -1;
    return static_cast<std::int32_t>(desc.Type);
}

// Fills the description only when the handle and the query are both good; otherwise out is
// untouched. The field named bytes takes the unpacked size, separate from packedSize.
bool HxEffect11::GetParameterDesc(EffectHandle parameter, EffectParameterDescription& out) {
    fx::VariableDesc11 desc{};
    const Handle11 v = Object(parameter, kHandleVariable);
    if (v == nullptr || effect_->GetVariableDesc(v, &desc) != native::S_OK) return false;
    out.name = desc.Name;
    out.semantic = desc.Semantic;
    out.annotations = desc.Annotations;
    out.elements = desc.Elements;
    out.structMembers = desc.Members;
    out.rows = desc.Rows;
    out.columns = desc.Columns;
    out.packedSize = desc.PackedSize;
    out.bytes = desc.UnpackedSize;
    out.stride = desc.Stride;
    return true;
}

bool HxEffect11::GetTechniqueDesc(EffectHandle technique, EffectTechniqueDescription& out) {
    const Handle11 t = Object(technique, kHandleTechnique);
    if (t == nullptr) return false;
    out.name = effect_->GetName(t);
    out.passes = effect_->GetCount(t);
    // Annotations are counted by asking for one index after another until the answer is null.
    // GetPassDesc does the same.
    std::uint32_t annotations = 0;
    while (effect_->GetAnnotationByIndex(t, annotations) != nullptr) ++annotations;
    out.annotations = annotations;
    return true;
}

bool HxEffect11::GetPassDesc(EffectHandle pass, EffectPassDescription& out) {
    const Handle11 p = Object(pass, kHandlePass);
    if (p == nullptr) return false;
    out.name = effect_->GetName(p);
    std::uint32_t annotations = 0;
    while (effect_->GetAnnotationByIndex(p, annotations) != nullptr) ++annotations;
    out.annotations = annotations;
    return true;
}

// Booleans travel as 32-bit integers, so the integer path serves them unchanged.
bool HxEffect11::SetBool(EffectHandle parameter, const std::int32_t* values, std::uint32_t first, std::uint32_t count) {
    return SetInt(parameter, values, first, count);
}

// Here first and count are array elements, while the framework counts single numbers. With 4
// numbers per element, first 2 and count 3 become offset 8 and 12 numbers, so values must hold
// count * per floats. SetInt, GetFloat and GetInt scale in the same way.
bool HxEffect11::SetFloat(EffectHandle parameter, const float* values, std::uint32_t first, std::uint32_t count) {
    const Handle11 v = Object(parameter, kHandleVariable);
    if (v == nullptr) return false;
    const std::uint32_t per = NumbersPerElement(v);
    return per > 0 && Ok(effect_->SetFloatArray(v, values, first * per, count * per));
}

bool HxEffect11::SetInt(EffectHandle parameter, const std::int32_t* values, std::uint32_t first, std::uint32_t count) {
    const Handle11 v = Object(parameter, kHandleVariable);
    if (v == nullptr) return false;
    const std::uint32_t per = NumbersPerElement(v);
    return per > 0 && Ok(effect_->SetIntArray(v, values, first * per, count * per));
}

// Each matrix has its own pointer and is set by itself. A null or failing entry makes the result
// false, but the remaining ones are still set. A count of 0 succeeds.
bool HxEffect11::SetMatrix(EffectHandle parameter, const float* const* matrices, std::uint32_t first,
                           std::uint32_t count, bool transpose) {
    const Handle11 v = Object(parameter, kHandleVariable);
    if (v == nullptr || matrices == nullptr) return false;
    bool all = true;
    for (std::uint32_t i = 0; i < count; ++i) {
        all &= matrices[i] != nullptr && Ok(effect_->SetMatrixArray(v, matrices[i], first + i, 1, transpose));
    }
    return all;
}

bool HxEffect11::SetVector(EffectHandle parameter, const float* const* vectors, std::uint32_t first,
                           std::uint32_t count) {
    const Handle11 v = Object(parameter, kHandleVariable);
    if (v == nullptr || vectors == nullptr) return false;
    // Places each vector at its element. With 3 numbers per element, element 2 starts at number 6
    // and takes 3; with 16 per element only the first 4 are written.
    const std::uint32_t per = NumbersPerElement(v);
    if (per == 0) return false;
    bool all = true;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Each element takes up to four numbers from its vector.
        all &= vectors[i] != nullptr && Ok(effect_->SetFloatArray(v, vectors[i], (first + i) * per, per < 4 ? per : 4));
    }
    return all;
}

// Offset and size are plain bytes here, with no scaling by element as in the typed setters.
bool HxEffect11::SetValue(EffectHandle parameter, const void* data, std::uint32_t byteOffset, std::uint32_t byteCount) {
    const Handle11 v = Object(parameter, kHandleVariable);
    return v != nullptr && Ok(effect_->SetRawValue(v, data, byteOffset, byteCount));
}

bool HxEffect11::SetTexture(EffectHandle parameter, Ax::Texture* const* textures, std::uint32_t first,
                            std::uint32_t count) {
    const Handle11 v = Object(parameter, kHandleVariable);
    // The range may end at 16 at the most: first 10 with count 6 passes, count 7 does not.
    if (v == nullptr || textures == nullptr || first + count >= 17) return false;
    std::vector<native::ShaderResourceView11*> views(count, nullptr);
    for (std::uint32_t i = 0; i < count; ++i) {
        // The cast gives null for a null entry and for a texture of another class. Those, and
        // textures without a shader view, get the device's white texture, so a shader never
        // samples an empty slot through this call.
        auto* texture = dynamic_cast<HxTexture11*>(textures[i]);
        views[i] =
            texture != nullptr && texture->ShaderView() != nullptr ? texture->ShaderView() : device_.WhiteTextureView();
    }
    return Ok(effect_->SetResourceArray(v, views.data(), first, count));
}

bool HxEffect11::SetDepthStencilViewArray(EffectHandle, Ax::DepthStencilView* const*, std::uint32_t, std::uint32_t) {
    // Effects here have no view variables (their files cannot declare one), so none is ever set.
    return false;
}

bool HxEffect11::SetRenderTargetViewArray(EffectHandle, Ax::RenderTargetView* const*, std::uint32_t, std::uint32_t) {
    return false;  // as SetDepthStencilViewArray
}

// The array form is limited to one state at position 0; a count of 0 succeeds and changes nothing.
// An id is the address of the native state, so it must still be alive, and kNoState passes null.
// The depth-stencil and rasterizer versions below keep the same rules.
bool HxEffect11::SetBlendStateArray(EffectHandle parameter, const StateId* ids, std::uint32_t first,
                                    std::uint32_t count) {
    const Handle11 v = Object(parameter, kHandleVariable);
    if (v == nullptr || ids == nullptr || count >= 17 || first != 0 || count > 1) return false;
    return count == 0 || Ok(effect_->SetBlendState(
                             v, ids[0] == kNoState ? nullptr : reinterpret_cast<native::BlendState11*>(ids[0])));
}

bool HxEffect11::SetDepthStencilStateArray(EffectHandle parameter, const StateId* ids, std::uint32_t first,
                                           std::uint32_t count) {
    const Handle11 v = Object(parameter, kHandleVariable);
    if (v == nullptr || ids == nullptr || count >= 17 || first != 0 || count > 1) return false;
    return count == 0 || Ok(effect_->SetDepthStencilState(
                             v, ids[0] == kNoState ? nullptr : reinterpret_cast<native::DepthStencilState11*>(ids[0])));
}

bool HxEffect11::SetRasterizerStateArray(EffectHandle parameter, const StateId* ids, std::uint32_t first,
                                         std::uint32_t count) {
    const Handle11 v = Object(parameter, kHandleVariable);
    if (v == nullptr || ids == nullptr || count >= 17 || first != 0 || count > 1) return false;
    return count == 0 || Ok(effect_->SetRasterizerState(
                             v, ids[0] == kNoState ? nullptr : reinterpret_cast<native::RasterizerState11*>(ids[0])));
}

// Unlike the other state setters this takes up to 16 states and any first position, which is
// passed on to the effect. The ids are read from index 0, whereas the device's SetSamplerStates
// reads them by slot.
bool HxEffect11::SetSamplerStateArray(EffectHandle parameter, const StateId* ids, std::uint32_t first,
                                      std::uint32_t count) {
    const Handle11 v = Object(parameter, kHandleVariable);
    if (v == nullptr || ids == nullptr || count >= 17) return false;
    std::vector<native::SamplerState11*> samplers(count, nullptr);
    for (std::uint32_t i = 0; i < count; ++i) {
        samplers[i] = ids[i] == kNoState ? nullptr : reinterpret_cast<native::SamplerState11*>(ids[i]);
    }
    return Ok(effect_->SetSamplerArray(v, samplers.data(), first, count));
}

bool HxEffect11::GetBool(EffectHandle parameter, std::int32_t* out, std::uint32_t first, std::uint32_t count) {
    return GetInt(parameter, out, first, count);
}

// The counterpart of SetFloat: out must have room for count times the numbers per element, not
// just count.
bool HxEffect11::GetFloat(EffectHandle parameter, float* out, std::uint32_t first, std::uint32_t count) {
    const Handle11 v = Object(parameter, kHandleVariable);
    if (v == nullptr) return false;
    const std::uint32_t per = NumbersPerElement(v);
    return per > 0 && Ok(effect_->GetFloatArray(v, out, first * per, count * per));
}

bool HxEffect11::GetInt(EffectHandle parameter, std::int32_t* out, std::uint32_t first, std::uint32_t count) {
    const Handle11 v = Object(parameter, kHandleVariable);
    if (v == nullptr) return false;
    const std::uint32_t per = NumbersPerElement(v);
    return per > 0 && Ok(effect_->GetIntArray(v, out, first * per, count * per));
}

bool HxEffect11::GetString(EffectHandle parameter, const char** out, std::uint32_t first, std::uint32_t count) {
    const Handle11 v = Object(parameter, kHandleVariable);
    // String variables and annotations hold one text.
    if (v == nullptr || out == nullptr || first != 0 || count != 1) return false;
    return Ok(effect_->GetString(v, out));
}

// Copies raw bytes, so the caller has to know the variable's memory layout.
bool HxEffect11::GetValue(EffectHandle parameter, void* out, std::uint32_t byteOffset, std::uint32_t byteCount) {
    const Handle11 v = Object(parameter, kHandleVariable);
    return v != nullptr && Ok(effect_->GetRawValue(v, out, byteOffset, byteCount));
}

// Applies the selected pass with the values set so far, so it belongs after the setters and before
// the draw. With no pass selected there is nothing to do and the answer is true.
bool HxEffect11::CommitChanges() {
    if (pass_ == nullptr) return true;
    native::DeviceContext11* context = device_.Context();
    if (context == nullptr) return false;
    // Without a layout of its own the effect leaves the one already bound in place.
    if (layout_ != nullptr) context->IASetInputLayout(layout_);
    return Ok(effect_->Apply(pass_, context));
}

}  // namespace orv::render::d3d11
