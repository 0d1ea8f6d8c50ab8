// The Direct3D 9-shaped effect view.
#include "platform/effects/d3d9/effect9.h"

#include <algorithm>
#include <cstring>

#include "platform/d3d9/types/render_states.h"
#include "platform/effects/d3d9/pass_states9.h"
#include "platform/effects/d3d9/vertex_semantics9.h"
#include "platform/gfx/context.h"

namespace orv::platform::effects {
namespace {

using d3d9::D3D_OK;
using d3d9::D3DERR_INVALIDCALL;

// A null name matches nothing; GetTechniqueByName relies on this, having no null test of its own.
bool SameText(const char* a, const std::string& b) { return a != nullptr && b == a; }

// A range test: it holds only while the texture types stand together in the enumeration, with
// kTexture first and kTextureCube last.
bool IsTexture(ParameterType t) { return t >= ParameterType::kTexture && t <= ParameterType::kTextureCube; }

}  // namespace

Effect9* Effect9::Create(d3d9::Device9* device, std::string_view text, const std::string& fileName,
                         std::vector<std::string>* messages, const std::string& preamble) {
    if (device == nullptr) return nullptr;
    auto compiled = std::make_unique<CompiledEffect>();
    CompileOptions options;
    options.fileName = fileName;
    options.dialect = Dialect::kFx2;
    options.preamble = preamble;
    options.vertexInputLocation = VertexInputLocation9;
    // Asks for pixel constant buffers apart from the other stage's. BuildPrograms then goes by
    // what each pass's links say, not by this request.
    options.pixelBuffersApart = true;
    if (!CompileEffect(text, options, compiled.get(), messages)) return nullptr;
    auto* effect = new Effect9(device, std::move(compiled));
    if (!effect->BuildPrograms(messages)) {
        // A half-built effect goes through Release so that the destructor frees the programs and
        // buffers made so far and gives back the device reference.
        effect->Release();
        return nullptr;
    }
    return effect;
}

// values_ is built from *compiled_, so compiled_ must be declared ahead of values_ in the class:
// members are initialised in the order of declaration, not of this list.
Effect9::Effect9(d3d9::Device9* device, std::unique_ptr<CompiledEffect> compiled)
    : device_(device), compiled_(std::move(compiled)), values_(*compiled_) {
    // device_ is a plain pointer, so its reference is counted by hand; the destructor's Release is
    // the counterpart.
    device_->AddRef();
    textures_.resize(compiled_->source.parameters.size(), nullptr);
}

Effect9::~Effect9() {
    // An open pass has its program set on the device. Ending it first takes the program off before
    // programs_ is cleared below.
    if (begun_) End();
    for (d3d9::BaseTexture9* texture : textures_) {
        if (texture != nullptr) texture->Release();
    }
    {
        // OpenGL objects are deleted with their context current, hence the scope. It closes before
        // the device is released, since that may be the device's last reference.
        gfx::CurrentContext context;
        programs_.clear();
        buffers_.clear();
    }
    device_->Release();
}

std::uint32_t Effect9::AddRef() { return ++references_; }

std::uint32_t Effect9::Release() {
    // The count is copied to a local because no member may be read after the delete.
    const std::uint32_t left = --references_;
    if (left == 0) delete this;
    return left;
}

// The caller receives a reference of its own and has to release it.
HRESULT Effect9::GetDevice(d3d9::Device9** device) {
    if (device == nullptr) return D3DERR_INVALIDCALL;
    device_->AddRef();
    *device = device_;
    return D3D_OK;
}

// Fills programs_ in the same shape as the techniques and passes, so Apply can index it by
// technique and pass. A failure leaves the tables partly filled; Create then drops the effect.
bool Effect9::BuildPrograms(std::vector<std::string>* messages) {
    gfx::CurrentContext context;
    // Each compiled buffer's bytes as the starting values make them; from then on only the
    // parameters that change are scattered into them again.
    for (std::size_t b = 0; b < compiled_->buffers.size(); ++b) {
        // At least 16 bytes, so a buffer of size 0 still has storage. AddPassBuffers sizes `held`
        // by the same rule, which lets UploadConstants use one offset in both.
        bytes_.emplace_back(std::max<std::size_t>(compiled_->buffers[b].size, 16), 0);
        values_.WriteBufferBytes(b, bytes_.back().data(), bytes_.back().size());
    }
    // Versions start at 1 and a pass buffer's at 0, so the first upload of each pass finds every
    // buffer out of date.
    versions_.assign(compiled_->buffers.size(), 1);
    const auto& techniques = compiled_->source.techniques;
    for (std::size_t t = 0; t < techniques.size(); ++t) {
        std::vector<PassProgram> passes;
        for (std::size_t p = 0; p < techniques[t].passes.size(); ++p) {
            const CompiledPass& pass = compiled_->passes[t][p];
            PassProgram made;
            // A pass lacking either shader keeps a null program and no buffers, but still gets its
            // entry, so later passes do not shift.
            if (pass.hasVertex && pass.hasPixel) {
                std::string log;
                made.program = gfx::Program::Build(pass.vertex.glsl, pass.pixel.glsl, &log);
                if (made.program == nullptr) {
                    messages->push_back(compiled_->fileName + ": error: technique '" + techniques[t].name +
                                        "', pass '" + techniques[t].passes[p].name + "' does not link: " + log);
                    return false;
                }
                made.halfPixel = made.program->UniformLocation(kHalfPixelUniform);
                // The vertex stage registers under pixel = false. The pixel stage joins the same
                // OpenGL buffers unless the pass's links keep them apart.
                if (!AddPassBuffers(pass.vertex, false, made) ||
                    !AddPassBuffers(pass.pixel, pass.links.pixelBuffersApart, made)) {
                    messages->push_back(compiled_->fileName + ": error: technique '" + techniques[t].name +
                                        "', pass '" + techniques[t].passes[p].name +
                                        "': a constant buffer cannot be made");
                    return false;
                }
            }
            passes.push_back(std::move(made));
        }
        programs_.push_back(std::move(passes));
    }
    return true;
}

// The stage's constant buffers join the pass's: each is the OpenGL buffer of its compiled buffer
// for the pixel stage or the others (made on first use, zeros at first), bound at the stage's
// binding, with the bytes the stage reads.
bool Effect9::AddPassBuffers(const StageShader& stage, bool pixel, PassProgram& made) {
    // Layouts and compiled buffers are matched by name. A layout with no match, or with a negative
    // binding, fails the whole effect.
    for (const ConstantBufferLayout& layout : stage.buffers) {
        std::size_t source = 0;
        while (source < compiled_->buffers.size() && compiled_->buffers[source].name != layout.name) ++source;
        if (source == compiled_->buffers.size() || layout.binding < 0) return false;
        // The key is the pair of compiled buffer and stage side, searched across the whole effect,
        // so passes share OpenGL buffers. Compiled buffer 0 read by both stages apart gives two
        // entries, (0, false) and (0, true).
        std::size_t at = 0;
        while (at < buffers_.size() && (buffers_[at].source != source || buffers_[at].pixel != pixel)) ++at;
        if (at == buffers_.size()) {
            StageBuffer added;
            added.source = source;
            added.pixel = pixel;
            // `held` mirrors the contents of the OpenGL buffer. Both begin as the same zeros,
            // which makes the later comparison with `held` valid.
            added.held.assign(std::max<std::size_t>(compiled_->buffers[source].size, 16), 0);
            added.buffer = gfx::Buffer::Create(added.held.size(), gfx::BufferUsage::kDynamic, added.held.data());
            if (added.buffer == nullptr) return false;
            buffers_.push_back(std::move(added));
        }
        // Passes refer to a stage buffer by its index in buffers_, not by address, because
        // buffers_ may move its elements as it grows.
        auto passBuffer = std::find_if(made.buffers.begin(), made.buffers.end(),
                                       [&](const PassBuffer& b) { return b.stageBuffer == at; });
        if (passBuffer == made.buffers.end())
            passBuffer = made.buffers.insert(made.buffers.end(), PassBuffer{at, {}, 0});
        // When both stages share one buffer, the second stage's ranges are added to the first's,
        // so one upload covers what either reads.
        passBuffer->reads.insert(passBuffer->reads.end(), layout.reads.begin(), layout.reads.end());
        // Each compiled buffer is listed once per pass, even when two stage buffers come from it,
        // so its changes are gathered once per upload.
        if (std::find(made.sources.begin(), made.sources.end(), source) == made.sources.end()) {
            made.sources.push_back(source);
        }
        const auto binding = static_cast<std::size_t>(layout.binding);
        // `bound` is indexed by binding, with null in the gaps: binding 2 as the first one makes
        // three entries, of which 0 and 1 are null.
        if (made.bound.size() <= binding) made.bound.resize(binding + 1, nullptr);
        made.bound[binding] = buffers_[at].buffer.get();
    }
    return true;
}

// A pass's index counts within its technique, so `owner` is needed to reach it. Annotations carry
// none of their own, and callers must expect null for them.
const std::vector<Annotation>* Effect9::AnnotationsOf(const Record& r) const {
    const EffectSource& s = compiled_->source;
    switch (r.kind) {
        case Kind::kParameter:
            return &s.parameters[r.index].annotations;
        case Kind::kTechnique:
            return &s.techniques[r.index].annotations;
        case Kind::kPass:
            return &s.techniques[r.owner].passes[r.index].annotations;
        case Kind::kAnnotation:
            return nullptr;
    }
    return nullptr;
}

const Annotation* Effect9::AnnotationAt(D3DXHANDLE handle) const {
    const Record* a = Find(handle, Kind::kAnnotation);
    if (a == nullptr) return nullptr;
    // An annotation's owner is the position of its object's record among the handles, as
    // GetAnnotation stored it, not a technique index. The list cannot be null here, since
    // GetAnnotation makes handles only for objects that have one.
    return &(*AnnotationsOf(handles_.At(a->owner)))[a->index];
}

HRESULT Effect9::GetDesc(EffectDesc9* desc) const {
    if (desc == nullptr) return D3DERR_INVALIDCALL;
    desc->Creator = "Orrivane effect compiler";
    desc->Parameters = static_cast<std::uint32_t>(compiled_->source.parameters.size());
    desc->Techniques = static_cast<std::uint32_t>(compiled_->source.techniques.size());
    desc->Functions = 0;
    return D3D_OK;
}

// Serves parameters first and annotations second. The name and semantic point into the compiled
// effect, so they must not be freed or used after the effect is gone.
HRESULT Effect9::GetParameterDesc(D3DXHANDLE handle, ParameterDesc9* desc) const {
    if (desc == nullptr) return D3DERR_INVALIDCALL;
    if (const Record* r = Find(handle, Kind::kParameter)) {
        const ParameterSource& p = compiled_->source.parameters[r->index];
        *desc = ParameterDesc9{p.name.c_str(),
                               p.semantic.empty() ? nullptr : p.semantic.c_str(),
                               p.parameterClass,
                               p.type,
                               p.rows,
                               p.columns,
                               p.elements,
                               static_cast<std::uint32_t>(p.annotations.size()),
                               0,
                               p.shared ? 1u : 0u,
                               PackedSize(p)};
        // Objects are passed as pointers, so they have no rows or columns and count one pointer
        // per element: with 8-byte pointers a single texture takes 8 bytes and an array of four
        // 32.
        if (p.parameterClass == ParameterClass::kObject) {
            desc->Rows = desc->Columns = 0;
            desc->Bytes = static_cast<std::uint32_t>(sizeof(void*)) * std::max<std::uint32_t>(p.elements, 1);
        }
        return D3D_OK;
    }
    const Annotation* annotation = AnnotationAt(handle);
    if (annotation == nullptr) return D3DERR_INVALIDCALL;
    // A text annotation is sized as one pointer, matching what GetValue copies; a numeric one
    // takes 4 bytes per number, so three numbers give 12.
    const Annotation& a = *annotation;
    *desc = ParameterDesc9{a.name.c_str(),
                           nullptr,
                           a.parameterClass,
                           a.type,
                           a.rows,
                           a.columns,
                           0,
                           0,
                           0,
                           0,
                           a.value.isText ? static_cast<std::uint32_t>(sizeof(void*))
                                          : static_cast<std::uint32_t>(a.value.numbers.size() * 4)};
    return D3D_OK;
}

HRESULT Effect9::GetTechniqueDesc(D3DXHANDLE handle, TechniqueDesc9* desc) const {
    const Record* r = Find(handle, Kind::kTechnique);
    if (r == nullptr || desc == nullptr) return D3DERR_INVALIDCALL;
    const TechniqueSource& t = compiled_->source.techniques[r->index];
    *desc = TechniqueDesc9{t.name.c_str(), static_cast<std::uint32_t>(t.passes.size()),
                           static_cast<std::uint32_t>(t.annotations.size())};
    return D3D_OK;
}

HRESULT Effect9::GetPassDesc(D3DXHANDLE handle, PassDesc9* desc) const {
    const Record* r = Find(handle, Kind::kPass);
    if (r == nullptr || desc == nullptr) return D3DERR_INVALIDCALL;
    // The owner is the technique's index here, as GetPass and GetPassByName record it.
    const PassSource& p = compiled_->source.techniques[r->owner].passes[r->index];
    *desc = PassDesc9{p.name.c_str(), static_cast<std::uint32_t>(p.annotations.size())};
    return D3D_OK;
}

// Members of structures are not offered: a parent that is not null always gives null, in the
// lookups by name and semantic as well.
D3DXHANDLE Effect9::GetParameter(D3DXHANDLE parent, std::uint32_t index) const {
    if (parent != nullptr || index >= compiled_->source.parameters.size()) return nullptr;
    return HandleOf(Kind::kParameter, index);
}

D3DXHANDLE Effect9::GetParameterByName(D3DXHANDLE parent, const char* name) const {
    if (parent != nullptr || name == nullptr) return nullptr;
    const auto& list = compiled_->source.parameters;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (SameText(name, list[i].name)) return HandleOf(Kind::kParameter, i);
    }
    return nullptr;
}

D3DXHANDLE Effect9::GetParameterBySemantic(D3DXHANDLE parent, const char* semantic) const {
    if (parent != nullptr || semantic == nullptr) return nullptr;
    const auto& list = compiled_->source.parameters;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Semantics are compared without regard to case, as the platform does.
        if (list[i].semantic.size() == std::strlen(semantic) &&
            std::equal(list[i].semantic.begin(), list[i].semantic.end(), semantic, [](char a, char b) {
                // The casts matter: tolower is undefined for a negative char. The lengths were
                // compared first, so the walk never passes the end of `semantic`.
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            })) {
            return HandleOf(Kind::kParameter, i);
        }
    }
    return nullptr;
}

D3DXHANDLE Effect9::GetAnnotation(D3DXHANDLE object, std::uint32_t index) const {
    const Record* r = handles_.Find(object);
    const std::vector<Annotation>* list = r != nullptr ? AnnotationsOf(*r) : nullptr;
    if (list == nullptr || index >= list->size()) return nullptr;
    // The owner stored is the record's position, which AnnotationAt follows back to the object.
    // Any kind of object can own annotations that way.
    return HandleOf(Kind::kAnnotation, index, handles_.PositionOf(r));
}

D3DXHANDLE Effect9::GetAnnotationByName(D3DXHANDLE object, const char* name) const {
    const Record* r = handles_.Find(object);
    const std::vector<Annotation>* list = r != nullptr && name != nullptr ? AnnotationsOf(*r) : nullptr;
    if (list == nullptr) return nullptr;
    for (std::size_t i = 0; i < list->size(); ++i) {
        // Goes back through GetAnnotation, so both lookups build the handle from the same owner
        // and index.
        if (SameText(name, (*list)[i].name)) return GetAnnotation(object, static_cast<std::uint32_t>(i));
    }
    return nullptr;
}

D3DXHANDLE Effect9::GetTechnique(std::uint32_t index) const {
    if (index >= compiled_->source.techniques.size()) return nullptr;
    return HandleOf(Kind::kTechnique, index);
}

D3DXHANDLE Effect9::GetTechniqueByName(const char* name) const {
    const auto& list = compiled_->source.techniques;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (SameText(name, list[i].name)) return HandleOf(Kind::kTechnique, i);
    }
    return nullptr;
}

D3DXHANDLE Effect9::GetPass(D3DXHANDLE technique, std::uint32_t index) const {
    const Record* t = Find(technique, Kind::kTechnique);
    if (t == nullptr || index >= compiled_->source.techniques[t->index].passes.size()) return nullptr;
    // The technique's index goes along as owner, since pass 0 of one technique and pass 0 of
    // another differ in nothing else.
    return HandleOf(Kind::kPass, index, t->index);
}

D3DXHANDLE Effect9::GetPassByName(D3DXHANDLE technique, const char* name) const {
    const Record* t = Find(technique, Kind::kTechnique);
    if (t == nullptr) return nullptr;
    const auto& passes = compiled_->source.techniques[t->index].passes;
    for (std::size_t i = 0; i < passes.size(); ++i) {
        if (SameText(name, passes[i].name)) return HandleOf(Kind::kPass, i, t->index);
    }
    return nullptr;
}

// The gate for the numeric calls: null for a foreign handle, an annotation, or a parameter without
// packed bytes, such as a texture or string. `index` is written only on success.
const ParameterSource* Effect9::NumericParameter(D3DXHANDLE handle, std::size_t* index) const {
    const Record* r = Find(handle, Kind::kParameter);
    if (r == nullptr) return nullptr;
    // A parameter holds numbers when its packed value has bytes (see EffectValues).
    if (values_.Size(r->index) == 0) return nullptr;
    *index = r->index;
    return &compiled_->source.parameters[r->index];
}

// The typed setters for bools, ints, floats and vectors all come through here. A float3 has 12
// bytes, so n is at most 3 and SetVector's fourth number is dropped without an error.
HRESULT Effect9::SetNumbers(D3DXHANDLE handle, const float* values, std::uint32_t count) {
    std::size_t index = 0;
    if (NumericParameter(handle, &index) == nullptr || values == nullptr) return D3DERR_INVALIDCALL;
    // As the platform does, numbers past the parameter's end are left out.
    const std::size_t n = std::min<std::size_t>(count, values_.Size(index) / 4);
    return values_.SetNumbers(index, values, 0, n) ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT Effect9::GetNumbers(D3DXHANDLE handle, float* values, std::uint32_t count) const {
    if (values == nullptr) return D3DERR_INVALIDCALL;
    std::size_t index = 0;
    if (NumericParameter(handle, &index) != nullptr) {
        // Only n numbers are written: GetVector on a float3 leaves the caller's fourth number as
        // it was.
        const std::size_t n = std::min<std::size_t>(count, values_.Size(index) / 4);
        return values_.GetNumbers(index, values, 0, n) ? D3D_OK : D3DERR_INVALIDCALL;
    }
    // Not a numeric parameter, so the handle may be an annotation; those can be read here but not
    // set.
    const Annotation* found = AnnotationAt(handle);
    if (found == nullptr || found->value.isText) return D3DERR_INVALIDCALL;
    const Annotation& annotation = *found;
    const std::size_t n = std::min<std::size_t>(count, annotation.value.numbers.size());
    std::copy_n(annotation.value.numbers.begin(), n, values);
    return D3D_OK;
}

HRESULT Effect9::SetValue(D3DXHANDLE handle, const void* data, std::uint32_t bytes) {
    std::size_t index = 0;
    if (data == nullptr) return D3DERR_INVALIDCALL;
    // Textures and strings have no packed bytes. For them `data` points at a pointer, and `bytes`
    // must be exactly a pointer's size.
    if (NumericParameter(handle, &index) == nullptr) {
        const Record* r = Find(handle, Kind::kParameter);
        if (r == nullptr) return D3DERR_INVALIDCALL;
        const ParameterType type = compiled_->source.parameters[r->index].type;
        if (IsTexture(type) && bytes == sizeof(void*)) {
            // memcpy reads the pointer without asking `data` to be aligned. SetTexture then does
            // the reference counting.
            d3d9::BaseTexture9* texture = nullptr;
            std::memcpy(&texture, data, sizeof texture);
            return SetTexture(handle, texture);
        }
        if (type == ParameterType::kString && bytes == sizeof(void*)) {
            const char* text = nullptr;
            std::memcpy(&text, data, sizeof text);
            return SetString(handle, text);
        }
        return D3DERR_INVALIDCALL;
    }
    return values_.SetBytes(index, data, 0, bytes) ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT Effect9::GetValue(D3DXHANDLE handle, void* data, std::uint32_t bytes) const {
    if (data == nullptr) return D3DERR_INVALIDCALL;
    const Record* r = Find(handle, Kind::kParameter);
    if (r == nullptr) {
        const Annotation* found = AnnotationAt(handle);
        if (found == nullptr) return D3DERR_INVALIDCALL;
        const Annotation& annotation = *found;
        if (annotation.value.isText) {
            if (bytes < sizeof(void*)) return D3DERR_INVALIDCALL;
            // The address of the text is copied out, not its characters; it stays owned by the
            // effect.
            const char* text = annotation.value.text.c_str();
            std::memcpy(data, &text, sizeof text);
            return D3D_OK;
        }
        if (bytes < annotation.value.numbers.size() * 4) return D3DERR_INVALIDCALL;
        for (std::size_t i = 0; i < annotation.value.numbers.size(); ++i) {
            const float f = annotation.value.numbers[i];
            // Annotation numbers are kept as floats. Types other than float go out as 32-bit
            // integers: 3.0 of an int annotation is written as the integer 3.
            if (annotation.type == ParameterType::kFloat) {
                std::memcpy(static_cast<char*>(data) + i * 4, &f, 4);
            } else {
                const auto n = static_cast<std::int32_t>(f);
                std::memcpy(static_cast<char*>(data) + i * 4, &n, 4);
            }
        }
        return D3D_OK;
    }
    const std::size_t size = values_.Size(r->index);
    // Size 0 means a texture or string, which this call refuses; GetTexture and GetString read
    // those. A larger caller buffer is accepted, but just the first `size` bytes are written.
    if (size == 0 || bytes < size) return D3DERR_INVALIDCALL;
    return values_.GetBytes(r->index, data, 0, size) ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT Effect9::SetBool(D3DXHANDLE h, std::int32_t value) {
    // Any value other than 0 is stored as 1, whatever the caller's own notion of true.
    const float f = value != 0 ? 1.0f : 0.0f;
    return SetNumbers(h, &f, 1);
}
HRESULT Effect9::GetBool(D3DXHANDLE h, std::int32_t* value) const {
    float f = 0;
    if (value == nullptr || GetNumbers(h, &f, 1) != D3D_OK) return D3DERR_INVALIDCALL;
    *value = f != 0.0f ? 1 : 0;
    return D3D_OK;
}
HRESULT Effect9::SetInt(D3DXHANDLE h, std::int32_t value) {
    // Values travel as floats, which hold every whole number up to 2^24 (16777216) in magnitude
    // exactly.
    const auto f = static_cast<float>(value);
    return SetNumbers(h, &f, 1);
}
HRESULT Effect9::GetInt(D3DXHANDLE h, std::int32_t* value) const {
    float f = 0;
    if (value == nullptr || GetNumbers(h, &f, 1) != D3D_OK) return D3DERR_INVALIDCALL;
    *value = static_cast<std::int32_t>(f);
    return D3D_OK;
}
HRESULT Effect9::SetFloat(D3DXHANDLE h, float value) { return SetNumbers(h, &value, 1); }
HRESULT Effect9::GetFloat(D3DXHANDLE h, float* value) const { return GetNumbers(h, value, 1); }
HRESULT Effect9::SetFloatArray(D3DXHANDLE h, const float* values, std::uint32_t count) {
    return SetNumbers(h, values, count);
}
HRESULT Effect9::GetFloatArray(D3DXHANDLE h, float* values, std::uint32_t count) const {
    return GetNumbers(h, values, count);
}
// `vector4` has to point at four floats; a smaller parameter takes the leading ones.
HRESULT Effect9::SetVector(D3DXHANDLE h, const float* vector4) { return SetNumbers(h, vector4, 4); }
HRESULT Effect9::GetVector(D3DXHANDLE h, float* vector4) const { return GetNumbers(h, vector4, 4); }

// Sets one matrix from the first number on; for an array of 4 x 4 matrices that is element 0, as
// 16 numbers at most are written.
HRESULT Effect9::SetMatrix(D3DXHANDLE h, const d3d9::Matrix9* matrix) {
    if (matrix == nullptr) return D3DERR_INVALIDCALL;
    std::size_t index = 0;
    const ParameterSource* p = NumericParameter(h, &index);
    if (p == nullptr) return D3DERR_INVALIDCALL;
    // As the platform does, numbers past the parameter's end are left out.
    const std::size_t room = values_.Size(index) / 4;
    if (p->parameterClass != ParameterClass::kStruct && p->rows == 4 && p->columns == 4) {
        // A 4 x 4 parameter takes the matrix's numbers in their order.
        return values_.SetNumbers(index, &matrix->m[0][0], 0, std::min<std::size_t>(16, room)) ? D3D_OK
                                                                                               : D3DERR_INVALIDCALL;
    }
    // The parameter's rows and columns take the top-left of the 4 x 4 matrix.
    float values[16] = {};
    // The numbers are packed row after row without gaps: a parameter of 4 rows and 3 columns takes
    // 12, the first three of each matrix row.
    std::size_t n = 0;
    for (std::uint32_t r = 0; r < p->rows && r < 4; ++r) {
        for (std::uint32_t c = 0; c < p->columns && c < 4; ++c) values[n++] = matrix->m[r][c];
    }
    return values_.SetNumbers(index, values, 0, std::min(n, room)) ? D3D_OK : D3DERR_INVALIDCALL;
}

// Takes parameters only, so an annotation's handle is refused although GetNumbers would read it.
HRESULT Effect9::GetMatrix(D3DXHANDLE h, d3d9::Matrix9* matrix) const {
    const Record* r = Find(h, Kind::kParameter);
    if (r == nullptr || matrix == nullptr) return D3DERR_INVALIDCALL;
    const ParameterSource& p = compiled_->source.parameters[r->index];
    float values[16] = {};
    if (GetNumbers(h, values, p.rows * p.columns) != D3D_OK) return D3DERR_INVALIDCALL;
    *matrix = d3d9::Matrix9{};
    // Spreads the packed numbers back over the top-left cells, the reverse of SetMatrix. Cells
    // outside the parameter's rows and columns keep what Matrix9{} gives them.
    std::size_t n = 0;
    for (std::uint32_t row = 0; row < p.rows && row < 4; ++row) {
        for (std::uint32_t c = 0; c < p.columns && c < 4; ++c) matrix->m[row][c] = values[n++];
    }
    return D3D_OK;
}

HRESULT Effect9::SetMatrixTranspose(D3DXHANDLE h, const d3d9::Matrix9* matrix) {
    if (matrix == nullptr) return D3DERR_INVALIDCALL;
    d3d9::Matrix9 transposed{};
    // Transposes all 16 cells before SetMatrix cuts to size, so the cut falls on the transposed
    // matrix: a parameter of 4 rows and 3 columns loses the fourth row of the caller's matrix, not
    // its fourth column.
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) transposed.m[r][c] = matrix->m[c][r];
    }
    return SetMatrix(h, &transposed);
}

HRESULT Effect9::SetString(D3DXHANDLE h, const char* text) {
    const Record* r = Find(h, Kind::kParameter);
    if (r == nullptr || text == nullptr || compiled_->source.parameters[r->index].type != ParameterType::kString) {
        return D3DERR_INVALIDCALL;
    }
    values_.Text(r->index) = text;
    return D3D_OK;
}

// The pointer leads into the effect's own text, not to a copy, so the caller must not free it or
// keep it beyond the effect.
HRESULT Effect9::GetString(D3DXHANDLE h, const char** text) const {
    if (text == nullptr) return D3DERR_INVALIDCALL;
    if (const Record* r = Find(h, Kind::kParameter)) {
        if (compiled_->source.parameters[r->index].type != ParameterType::kString) return D3DERR_INVALIDCALL;
        *text = values_.Text(r->index).c_str();
        return D3D_OK;
    }
    const Annotation* annotation = AnnotationAt(h);
    if (annotation == nullptr || !annotation->value.isText) return D3DERR_INVALIDCALL;
    *text = annotation->value.text.c_str();
    return D3D_OK;
}

HRESULT Effect9::SetTexture(D3DXHANDLE h, d3d9::BaseTexture9* texture) {
    const Record* r = Find(h, Kind::kParameter);
    if (r == nullptr || !IsTexture(compiled_->source.parameters[r->index].type)) return D3DERR_INVALIDCALL;
    // The new texture gains its reference before the old one loses its own. The other way round,
    // setting the same texture again could destroy it when the effect held the last reference.
    // Null clears the slot.
    if (texture != nullptr) texture->AddRef();
    if (textures_[r->index] != nullptr) textures_[r->index]->Release();
    textures_[r->index] = texture;
    return D3D_OK;
}

HRESULT Effect9::GetTexture(D3DXHANDLE h, d3d9::BaseTexture9** texture) const {
    const Record* r = Find(h, Kind::kParameter);
    if (r == nullptr || texture == nullptr || !IsTexture(compiled_->source.parameters[r->index].type)) {
        return D3DERR_INVALIDCALL;
    }
    *texture = textures_[r->index];
    // The caller gets a reference of its own to release. An unset texture is a success with null.
    if (*texture != nullptr) (*texture)->AddRef();
    return D3D_OK;
}

HRESULT Effect9::SetTechnique(D3DXHANDLE h) {
    const Record* r = Find(h, Kind::kTechnique);
    // Refused between Begin and End, because the pass count given out by Begin and the open pass
    // both belong to the current technique.
    if (r == nullptr || begun_) return D3DERR_INVALIDCALL;
    technique_ = r->index;
    return D3D_OK;
}

D3DXHANDLE Effect9::GetCurrentTechnique() const { return HandleOf(Kind::kTechnique, technique_); }

HRESULT Effect9::ValidateTechnique(D3DXHANDLE h) const {
    const Record* r = Find(h, Kind::kTechnique);
    if (r == nullptr) return D3DERR_INVALIDCALL;
    // Every pass of a compiled effect has a program or none (fixed function), both of which draw on
    // this device; what a Direct3D 9 device cannot run is a shader above model 3 ("ps_4_0").
    for (const PassSource& pass : compiled_->source.techniques[r->index].passes) {
        for (const ShaderStatement* shader : {&pass.vertexShader, &pass.pixelShader}) {
            const std::string& profile = shader->profile;
            // profile[3] is the digit after "vs_" or "ps_": '3' in "ps_3_0" passes, '4' does not.
            // The size test guards that access.
            if (shader->present && profile.size() > 3 && profile[3] > '3') return D3DERR_INVALIDCALL;
        }
    }
    return D3D_OK;
}

// The calls run Begin, BeginPass, any number of CommitChanges, EndPass, then End. begun_ and pass_
// hold the place in that order; a pass_ of -1 means no pass is open. The flags are ignored.
HRESULT Effect9::Begin(std::uint32_t* passes, std::uint32_t) {
    if (begun_) return D3DERR_INVALIDCALL;
    begun_ = true;
    pass_ = -1;
    if (passes != nullptr) {
        *passes = static_cast<std::uint32_t>(compiled_->source.techniques[technique_].passes.size());
    }
    return D3D_OK;
}

HRESULT Effect9::BeginPass(std::uint32_t pass) {
    // Passes do not nest: the open one must be ended before the next begins.
    if (!begun_ || pass_ >= 0 || pass >= compiled_->source.techniques[technique_].passes.size()) {
        return D3DERR_INVALIDCALL;
    }
    pass_ = static_cast<int>(pass);
    // `true` sets the pass's render states too; CommitChanges leaves them alone and refreshes
    // constants, textures, sampler states and the program.
    Apply(true);
    return D3D_OK;
}

HRESULT Effect9::CommitChanges() {
    // pass_ is 0 or more only between BeginPass and EndPass, so this test covers begun_ as well.
    if (pass_ < 0) return D3DERR_INVALIDCALL;
    Apply(false);
    return D3D_OK;
}

HRESULT Effect9::EndPass() {
    if (pass_ < 0) return D3DERR_INVALIDCALL;
    pass_ = -1;
    // Clears program and buffers; -1 is OpenGL's location for a uniform that does not exist.
    // Render states and textures stay as the pass left them.
    device_->SetShaderProgram(nullptr, nullptr, 0, -1);
    return D3D_OK;
}

HRESULT Effect9::End() {
    if (!begun_) return D3DERR_INVALIDCALL;
    // An open pass is closed here, so the destructor can call End alone.
    if (pass_ >= 0) EndPass();
    begun_ = false;
    return D3D_OK;
}

void Effect9::Apply(bool states) {
    const auto t = technique_;
    const auto p = static_cast<std::size_t>(pass_);
    const PassSource& source = compiled_->source.techniques[t].passes[p];
    const CompiledPass& pass = compiled_->passes[t][p];
    // Done only when a pass begins, so a CommitChanges in mid-pass does not undo render states the
    // caller has set since.
    if (states) ApplyPassStates9(*device_, source.states);
    PassProgram& made = programs_[t][p];
    UploadConstants(made);
    const auto& parameters = compiled_->source.parameters;
    // Samplers: the texture named by the sampler's Texture state, and its sampler states.
    for (const auto& [sampler, unit] : pass.links.samplerUnits) {
        // The sampler is found by name among the parameters. Its Texture state in turn names a
        // texture parameter, whose current texture from SetTexture is at the same index in
        // textures_.
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            if (parameters[i].name != sampler) continue;
            d3d9::BaseTexture9* texture = nullptr;
            for (const StateAssignment& s : parameters[i].states) {
                if (EqualsIgnoringCase(s.name, "Texture")) {
                    for (std::size_t k = 0; k < parameters.size(); ++k) {
                        if (parameters[k].name == s.value) texture = textures_[k];
                    }
                }
            }
            // Set even when null, so a sampler without a texture does not keep the one an earlier
            // pass left on this unit.
            device_->SetTexture(static_cast<std::uint32_t>(unit), texture);
            ApplySamplerStates9(*device_, static_cast<std::uint32_t>(unit), parameters[i].states);
        }
    }
    // The program: the device draws with it until EndPass; a pass without shaders draws with the
    // fixed-function program.
    device_->SetShaderProgram(made.program.get(), made.bound.data(), static_cast<int>(made.bound.size()),
                              made.halfPixel);
}

// Constant buffers: the parameters changed since the last upload scattered into their places, and
// of each OpenGL buffer the pass reads whose compiled buffer changed since the pass last brought
// it up to date, the span from the first to the last byte its stages read that changed. A value
// only one stage reads changes no other stage's buffer.
void Effect9::UploadConstants(PassProgram& made) {
    // With no buffers there is nothing to upload; changed values stay pending for a later pass
    // that reads them.
    if (made.buffers.empty()) return;
    for (std::size_t source : made.sources) {
        std::vector<std::uint8_t>& bytes = bytes_[source];
        // Gathering the changes uses them up for every pass, so the version is raised: another
        // pass reading this source later sees that its own number is behind and compares the bytes
        // itself.
        if (values_.WriteChangedBufferBytes(source, bytes.data(), bytes.size())) ++versions_[source];
    }
    gfx::CurrentContext context;
    for (PassBuffer& passBuffer : made.buffers) {
        StageBuffer& target = buffers_[passBuffer.stageBuffer];
        if (passBuffer.version == versions_[target.source]) continue;
        passBuffer.version = versions_[target.source];
        const std::vector<std::uint8_t>& bytes = bytes_[target.source];
        // Start and end are crossed over, which stands for an empty span until a changed range
        // pulls them apart.
        std::size_t first = target.held.size();
        std::size_t end = 0;
        for (const ByteRange& read : passBuffer.reads) {
            // Both ends are clamped to the buffer: in one of 64 bytes, a range at 60 of size 16
            // becomes 60 to 64.
            const std::size_t from = std::min<std::size_t>(read.offset, target.held.size());
            const std::size_t to = std::min<std::size_t>(from + read.size, target.held.size());
            // The range may be equal already, because another pass sharing this buffer uploaded it
            // or because the change lay in bytes this pass does not read.
            if (std::memcmp(target.held.data() + from, bytes.data() + from, to - from) == 0) continue;
            // `held` is updated only for ranges that are about to be uploaded, so it keeps
            // matching the OpenGL buffer.
            std::memcpy(target.held.data() + from, bytes.data() + from, to - from);
            first = std::min(first, from);
            end = std::max(end, to);
        }
        // One write covers the whole span. With changed ranges 0 to 16 and 64 to 80 it sends 80
        // bytes; the 48 between come from `held`, not from `bytes`, and so repeat what the OpenGL
        // buffer already has.
        if (first < end) target.buffer->Write(first, target.held.data() + first, end - first);
    }
}

}  // namespace orv::platform::effects
