// The render effect over a native effect: each call passes the handle on as the native effect's
// own; the native effect refuses handles it did not give. Values are one element at element 0
// (the only element an effect parameter of this back-end is set or read at through this interface).
#include "render/d3d9/device/effect9.h"

#include <cstring>

#include "render/d3d9/device/texture9.h"

namespace orv::render::d3d9::Kx {

namespace {

using platform::effects::D3DXHANDLE;

// Handles are converted by a plain cast with no table in between, so a handle has meaning only for
// the effect that gave it.
D3DXHANDLE Native(EffectHandle handle) { return reinterpret_cast<D3DXHANDLE>(handle); }
// Shared ending of the lookups. A failed lookup writes a null handle, so the caller never keeps a
// stale one; with a null `out` the call is a mere test of existence.
bool Answer(D3DXHANDLE handle, EffectHandle* out) {
    if (out != nullptr) *out = reinterpret_cast<EffectHandle>(handle);
    return handle != nullptr;
}
// Failure is a negative result, so success codes other than 0 count as success as well.
bool Ok(platform::d3d9::HRESULT result) { return result >= 0; }
// The single-element calls of this interface: element 0, one element.
bool OneElement(std::uint32_t first, std::uint32_t count) { return first == 0 && count == 1; }

}  // namespace

// Gives back the reference the constructor took over. Handles and strings obtained from the native
// effect must not be used after its last reference is gone.
Effect9::~Effect9() {
    if (native_ != nullptr) native_->Release();
}

// The answer is an address inside the native effect and serves as a non-null yes. The size is
// reported as 0, so it must not be used as the length of the data behind the pointer.
const void* Effect9::IsValid(std::uint32_t* byteSize) {
    if (byteSize != nullptr) *byteSize = 0;
    return &native_->compiled();
}

std::uint32_t Effect9::GetTechniqueCount() {
    platform::effects::EffectDesc9 desc{};
    // A failed query reads as an effect without techniques.
    return Ok(native_->GetDesc(&desc)) ? desc.Techniques : 0;
}
bool Effect9::GetTechnique(std::uint32_t index, EffectHandle* out) { return Answer(native_->GetTechnique(index), out); }
bool Effect9::GetTechniqueByName(const char* name, EffectHandle* out) {
    return Answer(native_->GetTechniqueByName(name), out);
}
bool Effect9::SetTechnique(EffectHandle technique) { return Ok(native_->SetTechnique(Native(technique))); }
// Counts the passes of the current technique, so the result depends on the last SetTechnique. A
// failed query gives 0.
std::uint32_t Effect9::GetPassCount() {
    platform::effects::TechniqueDesc9 desc{};
    return Ok(native_->GetTechniqueDesc(native_->GetCurrentTechnique(), &desc)) ? desc.Passes : 0;
}
bool Effect9::GetPass(EffectHandle technique, std::uint32_t index, EffectHandle* out) {
    return Answer(native_->GetPass(Native(technique), index), out);
}
bool Effect9::GetPassByName(EffectHandle technique, const char* name, EffectHandle* out) {
    return Answer(native_->GetPassByName(Native(technique), name), out);
}
bool Effect9::GetAnnotation(EffectHandle object, std::uint32_t index, EffectHandle* out) {
    return Answer(native_->GetAnnotation(Native(object), index), out);
}
bool Effect9::GetAnnotationByName(EffectHandle object, const char* name, EffectHandle* out) {
    return Answer(native_->GetAnnotationByName(Native(object), name), out);
}
// The null parent selects the effect's top-level parameters; the index counts among those.
bool Effect9::GetParameter(std::uint32_t index, EffectHandle* out) {
    return Answer(native_->GetParameter(nullptr, index), out);
}
bool Effect9::GetParameterByName(const char* name, EffectHandle* out) {
    // A null name never reaches the native effect: it takes the path of a failed lookup, which
    // clears `out` and answers false.
    return Answer(name != nullptr ? native_->GetParameterByName(nullptr, name) : nullptr, out);
}
bool Effect9::GetParameterBySemantic(const char* semantic, EffectHandle* out) {
    return Answer(semantic != nullptr ? native_->GetParameterBySemantic(nullptr, semantic) : nullptr, out);
}

// The string is the native effect's own and not a copy. Null can mean a refused handle as well as
// a parameter without a semantic.
const char* Effect9::GetParameterSemantic(EffectHandle parameter) {
    platform::effects::ParameterDesc9 desc{};
    return Ok(native_->GetParameterDesc(Native(parameter), &desc)) ? desc.Semantic : nullptr;
}
std::int32_t Effect9::GetParameterType(EffectHandle parameter) {
    platform::effects::ParameterDesc9 desc{};
    // The failure value is -1 because 0 is itself a D3DX parameter type (void).
    if (!Ok(native_->GetParameterDesc(Native(parameter), &desc))) return -1;
    return static_cast<std::int32_t>(desc.Type);
}
// Fills `out` only after the native call has succeeded, so a refused handle leaves it untouched.
// The parameter's type is not among the copied fields; GetParameterType gives it.
bool Effect9::GetParameterDesc(EffectHandle parameter, EffectParameterDescription& out) {
    platform::effects::ParameterDesc9 desc{};
    if (!Ok(native_->GetParameterDesc(Native(parameter), &desc))) return false;
    out.name = desc.Name;
    out.semantic = desc.Semantic;
    out.annotations = desc.Annotations;
    out.elements = desc.Elements;
    out.structMembers = desc.StructMembers;
    out.rows = desc.Rows;
    out.columns = desc.Columns;
    out.bytes = desc.Bytes;
    return true;
}
bool Effect9::GetTechniqueDesc(EffectHandle technique, EffectTechniqueDescription& out) {
    platform::effects::TechniqueDesc9 desc{};
    if (!Ok(native_->GetTechniqueDesc(Native(technique), &desc))) return false;
    out.name = desc.Name;
    out.passes = desc.Passes;
    out.annotations = desc.Annotations;
    return true;
}
bool Effect9::GetPassDesc(EffectHandle pass, EffectPassDescription& out) {
    platform::effects::PassDesc9 desc{};
    if (!Ok(native_->GetPassDesc(Native(pass), &desc))) return false;
    out.name = desc.Name;
    out.annotations = desc.Annotations;
    return true;
}

// Common pattern of the scalar setters: the null test and the range test run before values[0] is
// read. A request such as first 0, count 2 is refused whole; its first element is not set.
bool Effect9::SetBool(EffectHandle parameter, const std::int32_t* values, std::uint32_t first, std::uint32_t count) {
    return values != nullptr && OneElement(first, count) && Ok(native_->SetBool(Native(parameter), values[0]));
}
bool Effect9::SetFloat(EffectHandle parameter, const float* values, std::uint32_t first, std::uint32_t count) {
    return values != nullptr && OneElement(first, count) && Ok(native_->SetFloat(Native(parameter), values[0]));
}
bool Effect9::SetInt(EffectHandle parameter, const std::int32_t* values, std::uint32_t first, std::uint32_t count) {
    return values != nullptr && OneElement(first, count) && Ok(native_->SetInt(Native(parameter), values[0]));
}
// `matrices` is an array of pointers, one to each matrix, and not a block of floats, so both the
// array and its first entry are tested.
bool Effect9::SetMatrix(EffectHandle parameter, const float* const* matrices, std::uint32_t first, std::uint32_t count,
                        bool transpose) {
    if (matrices == nullptr || matrices[0] == nullptr || !OneElement(first, count)) return false;
    platform::d3d9::Matrix9 matrix;
    // Copies all 16 floats, so the source must hold that many. The transposition is left to the
    // native call, and the caller's matrix is never altered.
    std::memcpy(&matrix.m[0][0], matrices[0], sizeof matrix.m);  // row after row on both sides
    return Ok(transpose ? native_->SetMatrixTranspose(Native(parameter), &matrix)
                        : native_->SetMatrix(Native(parameter), &matrix));
}
// Unlike the other setters, this one accepts null: a null array or null first entry clears the
// texture parameter.
bool Effect9::SetTexture(EffectHandle parameter, Ax::Texture* const* textures, std::uint32_t first,
                         std::uint32_t count) {
    if (!OneElement(first, count)) return false;
    platform::d3d9::BaseTexture9* native = nullptr;
    if (textures != nullptr && textures[0] != nullptr) {
        auto* texture = dynamic_cast<Texture9*>(textures[0]);
        // A texture of another class is an error and not a request to clear, so the parameter
        // keeps its old texture.
        if (texture == nullptr) return false;
        native = texture->NativeTexture();
    }
    return Ok(native_->SetTexture(Native(parameter), native));
}
// Only writes from the start of the parameter are taken, for example offset 0 with 16 bytes;
// offset 4 is refused. The pointer and byte count go to the native effect unchecked.
bool Effect9::SetValue(EffectHandle parameter, const void* data, std::uint32_t byteOffset, std::uint32_t byteCount) {
    return byteOffset == 0 && Ok(native_->SetValue(Native(parameter), data, byteCount));
}
bool Effect9::SetVector(EffectHandle parameter, const float* const* vectors, std::uint32_t first, std::uint32_t count) {
    return vectors != nullptr && vectors[0] != nullptr && OneElement(first, count) &&
           Ok(native_->SetVector(Native(parameter), vectors[0]));
}

// The getters follow the setters' rule: a null `out` or any range other than one element at 0
// answers false before the native effect is asked.
bool Effect9::GetBool(EffectHandle parameter, std::int32_t* out, std::uint32_t first, std::uint32_t count) {
    return out != nullptr && OneElement(first, count) && Ok(native_->GetBool(Native(parameter), out));
}
bool Effect9::GetFloat(EffectHandle parameter, float* out, std::uint32_t first, std::uint32_t count) {
    return out != nullptr && OneElement(first, count) && Ok(native_->GetFloat(Native(parameter), out));
}
bool Effect9::GetInt(EffectHandle parameter, std::int32_t* out, std::uint32_t first, std::uint32_t count) {
    return out != nullptr && OneElement(first, count) && Ok(native_->GetInt(Native(parameter), out));
}
bool Effect9::GetMatrix(EffectHandle parameter, float* out, bool transpose) {
    platform::d3d9::Matrix9 matrix{};
    if (out == nullptr || !Ok(native_->GetMatrix(Native(parameter), &matrix))) return false;
    // Index i stands for row i / 4 and column i % 4. For i = 6 that is m[1][2], or m[2][1] when
    // transposed.
    for (int i = 0; i < 16; ++i) out[i] = transpose ? matrix.m[i % 4][i / 4] : matrix.m[i / 4][i % 4];
    return true;
}
// Hands out a pointer to the native effect's string; the caller must not free it.
bool Effect9::GetString(EffectHandle parameter, const char** out, std::uint32_t first, std::uint32_t count) {
    return out != nullptr && OneElement(first, count) && Ok(native_->GetString(Native(parameter), out));
}
// As with SetValue, reading starts at offset 0 only, and `out` must have room for `byteCount`
// bytes.
bool Effect9::GetValue(EffectHandle parameter, void* out, std::uint32_t byteOffset, std::uint32_t byteCount) {
    return byteOffset == 0 && Ok(native_->GetValue(Native(parameter), out, byteCount));
}
// An effect vector has four components, so `out` must have room for four floats.
bool Effect9::GetVector(EffectHandle parameter, float* out) {
    return out != nullptr && Ok(native_->GetVector(Native(parameter), out));
}
// D3DX needs this call for parameter changes made inside an active pass; without it they do not
// reach the device before the next draw.
bool Effect9::CommitChanges() { return Ok(native_->CommitChanges()); }

}  // namespace orv::render::d3d9::Kx
