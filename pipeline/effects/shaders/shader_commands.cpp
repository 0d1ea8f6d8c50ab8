// The shader commands: loading and releasing effects, their techniques, their parameters by name,
// their texture bindings and the walk over the loaded effects. Shader handles have been checked as
// live by the validating entries; a missing parameter is handle 0, which every setter and getter of
// the render effect refuses. Text results are always written (the empty text when there is none).
#include <algorithm>
#include <cstring>
#include <vector>

#include "base/handles.h"
#include "base/text_result.h"
#include "gen/commands/shader_effects.h"
#include "geometry/textures/texture_records.h"
#include "pipeline/effects/script/effect_script.h"
#include "pipeline/effects/shaders/shader_effects.h"
#include "pipeline/effects/shaders/shader_textures.h"
#include "render/facade/device/facade_objects.h"

namespace orv::cmd {

using pipeline::ShaderEffect;
using pipeline::ShaderHandle;

namespace {

// The handle's effect is used without a null check, so these commands need a handle that has one.
// LoadShaderFile and NewShaderHandleForEffect return no other kind.
ShaderEffect& Effect(std::uintptr_t shader) { return *FromHandle<ShaderHandle>(shader)->effect; }
// Two steps: state.effect is the facade's effect object, and its effect member is the render
// effect behind it. LoadEffectFile sets the first before the effect can reach a caller.
render::Ax::Effect& Fx(std::uintptr_t shader) { return *Effect(shader).state.effect->effect; }
render::EffectHandle Parameter(std::uintptr_t shader, const char* name) {
    render::EffectHandle handle = 0;
    // A null name and an unknown name end alike in 0. The constant is returned rather than the
    // local, so nothing a failed lookup may have left in it is used.
    if (name == nullptr || !Fx(shader).GetParameterByName(name, &handle)) return 0;
    return handle;
}
// The length is measured here, so the text must not be null. Callers put "" in place of a missing
// name first.
void GiveText(char** result, const char* text) { text::GiveText(result, text, std::strlen(text)); }
std::int32_t Truth(bool value) { return value ? 1 : 0; }
// Element 0 of a parameter read by the render effect's getter, its first number in *value. The
// Direct3D 11 effect reads whole elements, several numbers for a vector or matrix, so they go to
// room for the whole parameter rather than to the one number the command answers.
template <typename T>
bool FirstNumber(std::uintptr_t shader, const char* name,
                 bool (render::Ax::Effect::*get)(render::EffectHandle, T*, std::uint32_t, std::uint32_t), T* value) {
    render::Ax::Effect& fx = Fx(shader);
    const render::EffectHandle parameter = Parameter(shader, name);
    render::EffectParameterDescription description;
    // The smallest room handed to the getter, kept as it is when no description can be read.
    std::size_t numbers = 16;
    // Sizes are in bytes and each number takes 4, with one spare. A 64-byte parameter gives 64 / 4
    // + 1 = 17 numbers, more than 16, so 17 are made; a 4-byte one gives 2 and the room stays at
    // 16.
    if (fx.GetParameterDesc(parameter, description))
        numbers = std::max<std::size_t>({numbers, description.bytes / 4 + 1, description.packedSize / 4 + 1});
    std::vector<T> room(numbers, T{});
    // On failure *value is left as the caller preset it.
    if (!(fx.*get)(parameter, room.data(), 0, 1)) return false;
    *value = room[0];
    return true;
}
// Each call makes a fresh handle that adds to the effect's count, so a caller walking the effects
// has to release every handle it is given. The end of the list gives 0.
std::uintptr_t NewHandleOn(ListNode<ShaderEffect>* node) {
    return node != nullptr ? ToHandle(pipeline::NewShaderHandleForEffect(node->owner)) : 0;
}

}  // namespace

std::uintptr_t LoadShader(const char* file, std::int32_t flags) {
    return ToHandle(pipeline::LoadShaderFile(file, static_cast<std::uint32_t>(flags)));
}
// This ends one handle only. The effect is destroyed when its count reaches 0, so another counted
// handle can keep it loaded.
void KillShader(std::uintptr_t shader) { pipeline::ReleaseShaderHandle(FromHandle<ShaderHandle>(shader)); }

void SetShaderCurrentTechnique(std::uintptr_t shader, std::int32_t index) {
    // An index outside the table leaves the current technique as it was: with 3 techniques, 0 to 2
    // are accepted. Whether the technique is valid is not tested here; IsShaderTechniqueSupported
    // answers that.
    if (index < 0 || static_cast<std::size_t>(index) >= Effect(shader).state.techniques.size()) return;
    pipeline::SelectTechnique(Effect(shader), static_cast<std::uint32_t>(index));
}
void SetShaderCurrentTechniqueByName(std::uintptr_t shader, const char* name) {
    const auto& techniques = Effect(shader).state.techniques;
    for (const pipeline::TechniqueRecord& t : techniques) {
        // Techniques without a name can't be matched. The first match in table order wins, and
        // with no match the current technique stays.
        if (t.description.name != nullptr && pipeline::ScriptNameEquals(t.description.name, text::TextOrEmpty(name))) {
            pipeline::SelectTechnique(Effect(shader), t.index);
            return;
        }
    }
}
std::int32_t GetShaderCurrentTechnique(std::uintptr_t shader) {
    // The stored index is returned even while no technique is selected.
    // GetShaderCurrentTechniqueName tells that case apart by an empty text.
    return static_cast<std::int32_t>(Effect(shader).state.currentTechnique);
}
void GetShaderCurrentTechniqueName(char** result, std::uintptr_t shader) {
    GiveText(result, pipeline::CurrentTechniqueName(Effect(shader)));
}
std::int32_t GetShaderTechniqueCount(std::uintptr_t shader) {
    return static_cast<std::int32_t>(Effect(shader).state.techniques.size());
}
void GetShaderTechniqueName(char** result, std::uintptr_t shader, std::int32_t index) {
    const auto& techniques = Effect(shader).state.techniques;
    // Worked out before the table is read, so a bad index never reaches techniques[index]. A bad
    // index and a nameless technique both give the empty text.
    const bool inside = index >= 0 && static_cast<std::size_t>(index) < techniques.size();
    const char* name = inside ? techniques[index].description.name : nullptr;
    GiveText(result, name != nullptr ? name : "");
}
std::int32_t IsShaderTechniqueSupported(std::uintptr_t shader, std::int32_t index) {
    const auto& techniques = Effect(shader).state.techniques;
    // The range tests must stay to the left, as they guard the table read. The valid mark was set
    // once, when the effect was loaded.
    return Truth(index >= 0 && static_cast<std::size_t>(index) < techniques.size() && techniques[index].valid != 0);
}
std::int32_t IsShaderSupported(std::uintptr_t shader) {
    // The flag is set during loading when no technique is valid, or when none could be selected.
    return Truth((Effect(shader).flags & pipeline::kEffectUnsupported) == 0);
}
std::int32_t IsCameraShader(std::uintptr_t shader) {
    return Truth((Effect(shader).flags & (pipeline::kEffectPreprocess | pipeline::kEffectPostprocess)) != 0);
}

std::int32_t SetShaderBool(std::uintptr_t shader, const char* name, std::int32_t value) {
    // Only the low byte counts: 256 becomes 0 (false) and 257 becomes 1. The setter also wants the
    // address of a 32-bit number, which this local provides.
    const std::int32_t low = value & 0xFF;
    return Truth(Fx(shader).SetBool(Parameter(shader, name), &low, 0, 1));
}
std::int32_t SetShaderInt(std::uintptr_t shader, const char* name, std::int32_t value) {
    return Truth(Fx(shader).SetInt(Parameter(shader, name), &value, 0, 1));
}
std::int32_t SetShaderFloat(std::uintptr_t shader, const char* name, float value) {
    return Truth(Fx(shader).SetFloat(Parameter(shader, name), &value, 0, 1));
}
std::int32_t SetShaderMatrix(std::uintptr_t shader, const char* name, float* matrix) {
    // SetMatrix takes an array of matrix pointers, one for each element, so the single matrix is
    // wrapped in an array of one.
    const float* one[] = {matrix};
    // The null test comes first and stops the call. The matrix goes straight to the render effect,
    // so the load flag that swaps the effect's own setters has no influence here.
    return Truth(matrix != nullptr && Fx(shader).SetMatrix(Parameter(shader, name), one, 0, 1, false));
}
std::int32_t SetShaderMatrixTranspose(std::uintptr_t shader, const char* name, float* matrix) {
    const float* one[] = {matrix};
    return Truth(matrix != nullptr && Fx(shader).SetMatrix(Parameter(shader, name), one, 0, 1, true));
}
std::int32_t SetShaderVec(std::uintptr_t shader, const char* name, float* vector) {
    const float* one[] = {vector};
    return Truth(vector != nullptr && Fx(shader).SetVector(Parameter(shader, name), one, 0, 1));
}
std::int32_t SetShaderString(std::uintptr_t shader, const char* name, const char*) {
    return Truth(Parameter(shader, name) != 0);
}
void SetShaderTexture(std::uintptr_t shader, const char* name, std::uintptr_t texture) {
    // The texture is recorded as a binding of the effect and not set on the render effect here.
    // GetShaderTexture reads the same bindings back.
    pipeline::SetShaderTextureBinding(Effect(shader), name, FromHandle<geometry::TextureHandle>(texture));
}
void SetShaderLight(std::uintptr_t, std::uintptr_t, std::int32_t) {}

std::int32_t GetShaderBool(std::uintptr_t shader, const char* name) {
    std::int32_t value = 0;
    // A parameter that can't be read and one that is false both answer 0; a nonzero value is
    // reduced to 1.
    return Truth(FirstNumber(shader, name, &render::Ax::Effect::GetBool, &value) && value != 0);
}
std::int32_t GetShaderInt(std::uintptr_t shader, const char* name) {
    std::int32_t value = 0;
    return FirstNumber(shader, name, &render::Ax::Effect::GetInt, &value) ? value : 0;
}
float GetShaderFloat(std::uintptr_t shader, const char* name) {
    float value = 0.0f;
    return FirstNumber(shader, name, &render::Ax::Effect::GetFloat, &value) ? value : 0.0f;
}
std::int32_t GetShaderMatrix(std::uintptr_t shader, const char* name, float* matrix) {
    return Truth(matrix != nullptr && Fx(shader).GetMatrix(Parameter(shader, name), matrix, false));
}
std::int32_t GetShaderMatrixTranspose(std::uintptr_t shader, const char* name, float* matrix) {
    return Truth(matrix != nullptr && Fx(shader).GetMatrix(Parameter(shader, name), matrix, true));
}
std::int32_t GetShaderVec(std::uintptr_t shader, const char* name, float* vector) {
    return Truth(vector != nullptr && Fx(shader).GetVector(Parameter(shader, name), vector));
}
void GetShaderString(char** result, std::uintptr_t shader, const char* name) {
    pipeline::GetShaderStringParam(Effect(shader), result, name);
}
std::uintptr_t GetShaderTexture(std::uintptr_t shader, const char* name) {
    const pipeline::ShaderTextureBinding* binding = pipeline::FindShaderTextureBinding(Effect(shader), name);
    // Each link from binding to device texture may be absent, and each is tested before the next
    // is followed. A texture with no device texture counts as none.
    if (binding == nullptr || binding->texture == nullptr || binding->texture->record == nullptr) return 0;
    const geometry::TextureImage* image = binding->texture->record->image;
    if (image == nullptr || image->deviceTexture == nullptr) return 0;
    // The caller gets a new handle on the shared record, not the handle held by the binding, so
    // handle values can't be compared to tell whether two textures are the same.
    return ToHandle(geometry::NewTextureHandleOnRecord(binding->texture->record));
}
std::uintptr_t GetShaderLight(std::uintptr_t, std::int32_t) { return 0; }
void GetShaderLightName(char** result, std::uintptr_t, std::int32_t) { GiveText(result, ""); }
std::int32_t GetShaderLightCount(std::uintptr_t) { return 0; }

void GetShaderFileName(char** result, std::uintptr_t shader) { GiveText(result, Effect(shader).fileName.c_str()); }
std::int32_t GetShaderCount() { return pipeline::ShaderEffectCount(); }
std::uintptr_t GetFirstShader() { return NewHandleOn(pipeline::ShaderEffects().first); }
std::uintptr_t GetLastShader() { return NewHandleOn(pipeline::ShaderEffects().last); }
// The next effect is found through the given handle's effect, so ask for it before killing that
// handle.
std::uintptr_t GetNextShader(std::uintptr_t shader) { return NewHandleOn(Effect(shader).effectNode.next); }
std::uintptr_t GetPrevShader(std::uintptr_t shader) { return NewHandleOn(Effect(shader).effectNode.prev); }

}  // namespace orv::cmd
