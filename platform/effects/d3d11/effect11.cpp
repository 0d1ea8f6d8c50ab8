// The Direct3D 11-shaped effect view.
#include "platform/effects/d3d11/effect11.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/d3d11/shader_bytecode.h"
#include "platform/effects/d3d11/pass_states11.h"
#include "platform/effects/d3d9/pass_states9.h"

namespace orv::platform::effects {
namespace {

using d3d11::E_INVALIDARG;
using d3d11::HRESULT;
using d3d11::S_OK;

// Takes over the creator's reference.
template <class T>
d3d11::Ref<T> Adopt(T* object) {
    // The Ref counts a reference of its own, so the creator's one is dropped once the Ref holds
    // the object; releasing first could destroy the object before it is held. A null object, as
    // after a failed creation, gives an empty Ref.
    d3d11::Ref<T> ref(object);
    if (object != nullptr) object->Release();
    return ref;
}

// An exact, case-sensitive match, unlike the lookups by semantic, which ignore case. A null name
// matches nothing, so the lookups by name can pass on what the caller gave them unchecked.
bool Named(const char* name, const std::string& text) { return name != nullptr && text == name; }

// Both tests are range checks, so they rely on the texture kinds, and likewise the sampler kinds,
// standing next to each other in ParameterType. A new kind put inside a range changes the slots,
// resources and samplers the effect makes.
bool IsTextureType(ParameterType t) { return t >= ParameterType::kTexture && t <= ParameterType::kTextureCube; }
bool IsSamplerType(ParameterType t) { return t >= ParameterType::kSampler && t <= ParameterType::kSamplerCube; }

// One 32-bit float per component of a vertex input: 3 components give R32G32B32_FLOAT. Any count
// other than 1, 2 or 3 is taken as four.
d3d11::DXGI_FORMAT FormatOf(std::uint32_t components) {
    switch (components) {
        case 1:
            return d3d11::DXGI_FORMAT_R32_FLOAT;
        case 2:
            return d3d11::DXGI_FORMAT_R32G32_FLOAT;
        case 3:
            return d3d11::DXGI_FORMAT_R32G32B32_FLOAT;
        default:
            return d3d11::DXGI_FORMAT_R32G32B32A32_FLOAT;
    }
}

// An untyped kTexture lands in the default branch together with the 2D kind, so it is declared as
// a 2D texture.
d3d11::TextureDimension DimensionOf(ParameterType t) {
    switch (t) {
        case ParameterType::kTexture1D:
            return d3d11::TextureDimension::Texture1D;
        case ParameterType::kTexture3D:
            return d3d11::TextureDimension::Texture3D;
        case ParameterType::kTextureCube:
            return d3d11::TextureDimension::TextureCube;
        default:
            return d3d11::TextureDimension::Texture2D;
    }
}

// A SamplerState block's filter and addresses: "MIN_MAG_MIP_POINT" and the other point filters
// sample the nearest texel, every other filter is linear; addresses by name.
d3d11::SamplerDesc11 SamplerDescOf(const std::vector<StateAssignment>& states) {
    // The block starts from the defaults of SamplerDesc11 and each recognised state overwrites one
    // field. When a state is given twice, the later assignment wins.
    d3d11::SamplerDesc11 desc;
    for (const StateAssignment& s : states) {
        std::string value = s.value;
        // The value is upper-cased in a copy so that the comparisons below ignore case. The cast
        // to unsigned char is needed because toupper is undefined for negative values of a plain
        // char.
        for (char& c : value) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (EqualsIgnoringCase(s.name, "Filter")) {
            // The numbers are the D3D11_FILTER enumerators of the same names. A filter not listed
            // here leaves desc.Filter as it stood.
            if (value == "MIN_MAG_MIP_POINT")
                desc.Filter = 0;
            else if (value == "MIN_MAG_POINT_MIP_LINEAR")
                desc.Filter = 0x1;
            else if (value == "MIN_MAG_LINEAR_MIP_POINT")
                desc.Filter = 0x14;
            else if (value == "ANISOTROPIC")
                desc.Filter = 0x55;
            continue;
        }
        // Picks the field that the state's name selects, so the three axes share one chain of
        // value tests. Any other state gives null and is passed over without a message.
        std::uint32_t* address = EqualsIgnoringCase(s.name, "AddressU")   ? &desc.AddressU
                                 : EqualsIgnoringCase(s.name, "AddressV") ? &desc.AddressV
                                 : EqualsIgnoringCase(s.name, "AddressW") ? &desc.AddressW
                                                                          : nullptr;
        if (address == nullptr) continue;
        // These are the D3D11_TEXTURE_ADDRESS_MODE values, which start at 1. An unknown mode
        // leaves the axis as it stood.
        if (value == "WRAP")
            *address = 1;
        else if (value == "MIRROR")
            *address = 2;
        else if (value == "CLAMP")
            *address = 3;
        else if (value == "BORDER")
            *address = 4;
        else if (value == "MIRROR_ONCE")
            *address = 5;
    }
    return desc;
}

}  // namespace

// Compiles the text, then builds the device objects in two steps, returning null if any step
// fails. On success the caller owns the effect and gives it up through Release. The later steps
// push their errors to messages without testing the pointer, so it must not be null.
Effect11* Effect11::Create(d3d11::Device11* device, std::string_view text, const std::string& fileName,
                           std::vector<std::string>* messages, const std::string& preamble) {
    if (device == nullptr) return nullptr;
    auto compiled = std::make_unique<CompiledEffect>();
    CompileOptions options;
    options.fileName = fileName;
    options.dialect = Dialect::kFx5;
    options.preamble = preamble;
    if (!CompileEffect(text, options, compiled.get(), messages)) return nullptr;
    auto* effect = new Effect11(device, std::move(compiled));
    if (!effect->MakeStateObjects(messages) || !effect->MakeShaders(messages)) {
        // Release drops the one reference the new effect has, which deletes it together with the
        // device objects made before the failure.
        effect->Release();
        return nullptr;
    }
    return effect;
}

// values_ is built from *compiled_, so compiled_ must be declared before values_ in the class:
// members are initialised in the order of their declaration, not in the order of this list.
Effect11::Effect11(d3d11::Device11* device, std::unique_ptr<CompiledEffect> compiled)
    : device_(device), compiled_(std::move(compiled)), values_(*compiled_) {
    const std::size_t count = compiled_->source.parameters.size();
    // This table and the ones below run parallel to source.parameters: the index in a variable's
    // record picks its entry in each of them. Entries that do not fit the parameter's type stay
    // empty, and the setters and Apply count on that.
    resources_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (IsTextureType(compiled_->source.parameters[i].type)) {
            // A parameter that is not an array has an element count of 0, yet it still needs one
            // place for its view, hence the minimum of 1.
            resources_[i].resize(std::max<std::uint32_t>(compiled_->source.parameters[i].elements, 1));
        }
    }
    samplers_.resize(count);
    fileSamplers_.resize(count);
    blendStates_.resize(count);
    depthStencilStates_.resize(count);
    rasterizerStates_.resize(count);
}

// Makes one device object for each parameter whose type name is one of the three state blocks, and
// stores it under the parameter's index, where ApplyStates finds it by name.
bool Effect11::MakeStateObjects(std::vector<std::string>* messages) {
    const auto& parameters = compiled_->source.parameters;
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const ParameterSource& p = parameters[i];
        // Stays S_OK for a parameter that is no state block, so such parameters pass the failure
        // test below.
        d3d11::HRESULT made = S_OK;
        if (EqualsIgnoringCase(p.typeName, "BlendState")) {
            const d3d11::BlendDesc11 desc = BlendDescOf(p.states);
            d3d11::BlendState11* state = nullptr;
            made = device_->CreateBlendState(&desc, &state);
            blendStates_[i] = Adopt(state);
        } else if (EqualsIgnoringCase(p.typeName, "DepthStencilState")) {
            const d3d11::DepthStencilDesc11 desc = DepthStencilDescOf(p.states);
            d3d11::DepthStencilState11* state = nullptr;
            made = device_->CreateDepthStencilState(&desc, &state);
            depthStencilStates_[i] = Adopt(state);
        } else if (EqualsIgnoringCase(p.typeName, "RasterizerState")) {
            const d3d11::RasterizerDesc11 desc = RasterizerDescOf(p.states);
            d3d11::RasterizerState11* state = nullptr;
            made = device_->CreateRasterizerState(&desc, &state);
            rasterizerStates_[i] = Adopt(state);
        }
        if (d3d11::Failed(made)) {
            messages->push_back(compiled_->fileName + "(" + std::to_string(p.line) + "): error: the state '" + p.name +
                                "' cannot be made");
            return false;
        }
    }
    // These copies share the objects just made and keep them alive when a setter replaces an entry
    // in the live tables. SetBlendState and its siblings take the file's state from here when
    // given null, so the copies must be taken after the loop has filled the tables.
    fileBlendStates_ = blendStates_;
    fileDepthStencilStates_ = depthStencilStates_;
    fileRasterizerStates_ = rasterizerStates_;
    return true;
}

// Sets the state objects that the pass assigns. It reads the live tables, so a state put in by
// SetBlendState or its siblings is the one that gets bound. A state the pass does not mention is
// left as the context has it.
void Effect11::ApplyStates(const PassSource& pass, d3d11::DeviceContext11* context) const {
    const auto& parameters = compiled_->source.parameters;
    auto indexOf = [&](const std::string& name) {
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            if (parameters[i].name == name) return i;
        }
        // The size of the list stands for "not found", which is why the result is compared with
        // parameters.size() before it is used as an index.
        return parameters.size();
    };
    for (const StateAssignment& s : pass.states) {
        const PassStateCall call = ReadPassStateCall(s.value);
        const std::size_t i = indexOf(call.object);
        const bool named = i < parameters.size();
        if (s.name == "BlendState") {
            // A name that matches no parameter binds null, which Direct3D 11 takes as its default
            // state. A parameter of another type does the same, since its entry in this table is
            // an empty Ref. The blend factor, sample mask and stencil reference come from the
            // pass's assignment, not from the state object.
            context->OMSetBlendState(named ? blendStates_[i].get() : nullptr, call.blendFactor, call.sampleMask);
        } else if (s.name == "DepthStencilState") {
            context->OMSetDepthStencilState(named ? depthStencilStates_[i].get() : nullptr, call.stencilReference);
        } else if (s.name == "RasterizerState") {
            context->RSSetState(named ? rasterizerStates_[i].get() : nullptr);
        }
    }
}

Effect11::~Effect11() = default;

std::uint32_t Effect11::AddRef() { return ++references_; }

std::uint32_t Effect11::Release() {
    // The count is copied out first, because after the delete the member can no longer be read.
    const std::uint32_t left = --references_;
    if (left == 0) delete this;
    return left;
}

// Hands out the slots, makes samplers and constant buffers, then makes the shaders of each pass.
// The order matters: the slots must be known before any bytecode is written, since they are stored
// both in the bytecode and in the lists that Apply binds from.
bool Effect11::MakeShaders(std::vector<std::string>* messages) {
    const auto& parameters = compiled_->source.parameters;
    // Texture and sampler slots: each texture and each sampler parameter its own, one per element,
    // in file order.
    std::vector<std::uint32_t> slot(parameters.size(), 0);
    // Textures and samplers are counted apart, as Direct3D 11 has separate slot ranges for them. A
    // single texture, an array of three and another single texture get slots 0, 1 to 3 and 4,
    // while the first sampler still starts at 0.
    std::uint32_t textures = 0;
    std::uint32_t samplerCount = 0;
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const std::uint32_t elements = std::max<std::uint32_t>(parameters[i].elements, 1);
        if (IsTextureType(parameters[i].type)) {
            slot[i] = textures;
            textures += elements;
        }
        if (IsSamplerType(parameters[i].type)) {
            slot[i] = samplerCount;
            samplerCount += elements;
            d3d11::SamplerDesc11 desc = SamplerDescOf(parameters[i].states);
            d3d11::SamplerState11* made = nullptr;
            if (d3d11::Failed(device_->CreateSamplerState(&desc, &made))) {
                messages->push_back(compiled_->fileName + "(" + std::to_string(parameters[i].line) +
                                    "): error: the sampler '" + parameters[i].name + "' cannot be made");
                return false;
            }
            fileSamplers_[i] = Adopt(made);
            // Each element of a sampler array starts with the one sampler the file describes.
            // fileSamplers_ keeps it as well, for SetSamplerArray to put back.
            samplers_[i].assign(elements, fileSamplers_[i]);
        }
    }
    auto indexOf = [&](const std::string& name) {
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            if (parameters[i].name == name) return i;
        }
        return parameters.size();
    };
    for (const ConstantBufferLayout& layout : compiled_->buffers) {
        d3d11::BufferDesc11 desc;
        // Direct3D 11 wants constant buffers in multiples of 16 bytes. A size of 0 becomes 16, 16
        // stays 16, and 20 becomes (20 + 15) / 16 * 16 = 32.
        desc.ByteWidth = (std::max<std::uint32_t>(layout.size, 16) + 15) / 16 * 16;
        desc.BindFlags = d3d11::D3D11_BIND_CONSTANT_BUFFER;
        d3d11::Buffer11* made = nullptr;
        if (d3d11::Failed(device_->CreateBuffer(&desc, nullptr, &made))) {
            messages->push_back(compiled_->fileName + ": error: the constant buffer " + layout.name +
                                " cannot be made");
            return false;
        }
        // One buffer is pushed per layout in the same order, so buffers_[b] belongs to
        // compiled_->buffers[b]. Apply uses the same index for both and for the values.
        buffers_.push_back(Adopt(made));
    }
    const auto& techniques = compiled_->source.techniques;
    for (std::size_t t = 0; t < techniques.size(); ++t) {
        // passShaders_ is one flat list over all techniques, and this records where each technique
        // starts. With techniques of 2 and 3 passes the starts are 0 and 2, so pass 1 of the
        // second technique is entry 3.
        firstPass_.push_back(passShaders_.size());
        for (std::size_t p = 0; p < techniques[t].passes.size(); ++p) {
            const CompiledPass& pass = compiled_->passes[t][p];
            PassShaders made;
            // Builds one stage's bytecode and, on the way, adds the textures and samplers it uses
            // to made. A texture used by two stages is listed twice with the same slot, and Apply
            // then binds the same view there again. An empty result means failure, with the
            // message already written.
            auto bytecodeOf = [&](const StageShader& stage, d3d11::ShaderStage kind) {
                d3d11::ShaderBytecode code;
                code.stage = kind;
                code.glslSource = stage.glsl;
                // The input signature is given for the vertex stage alone, as that is the stage
                // fed from vertex buffers. VertexShaderBytecode hands this bytecode out.
                if (kind == d3d11::ShaderStage::Vertex) {
                    for (const SignatureElement& e : stage.inputs) {
                        code.inputs.push_back(
                            {e.semantic, e.index, static_cast<std::uint32_t>(e.location), FormatOf(e.components)});
                    }
                }
                for (const ConstantBufferLayout& b : stage.buffers) {
                    // The binding belongs to the pass, not to the stage, so a buffer has the same
                    // number in each stage that uses it. at() throws if a stage's buffer has no
                    // binding, so the links of the pass must cover the buffers of its stages.
                    const auto binding = pass.links.bufferBindings.at(b.name);
                    code.constantBuffers.push_back({b.glslName, static_cast<std::uint32_t>(binding), b.size});
                }
                for (std::size_t s = 0; s < stage.samplers.size(); ++s) {
                    // samplers and samplerSources are parallel lists: entry s names the sampler in
                    // the GLSL text and the texture and sampler parameters it was combined from.
                    const SamplerSource& source = stage.samplerSources[s];
                    const std::size_t texture = indexOf(source.texture);
                    const std::size_t sampler = indexOf(source.sampler);
                    // A pair whose texture or sampler is not a parameter of the file has no slot,
                    // so it is neither declared in the bytecode nor bound by Apply.
                    if (texture >= parameters.size() || sampler >= parameters.size()) continue;
                    // The parameter's first slot plus the element: element 2 of an array that
                    // starts at slot 1 is slot 3.
                    const std::uint32_t textureSlot = slot[texture] + source.textureElement;
                    const std::uint32_t samplerSlot = slot[sampler] + source.samplerElement;
                    code.textures.push_back(
                        {stage.samplers[s], textureSlot, samplerSlot, DimensionOf(parameters[texture].type)});
                    // The parameter and element are stored rather than the view, so that Apply
                    // picks up whatever is set at that time.
                    made.textures.push_back({texture, source.textureElement, textureSlot});
                    made.samplers.push_back({sampler, source.samplerElement, samplerSlot});
                }
                std::string error;
                std::vector<std::uint8_t> blob = d3d11::WriteShaderBytecode(code, &error);
                if (blob.empty()) {
                    messages->push_back(compiled_->fileName + ": error: technique '" + techniques[t].name +
                                        "': " + error);
                }
                return blob;
            };
            // A pass is given shaders when it has both a vertex and a pixel shader. Otherwise its
            // entry stays empty, and Apply sets null shaders for it.
            if (pass.hasVertex && pass.hasPixel) {
                made.vertexBytecode = bytecodeOf(pass.vertex, d3d11::ShaderStage::Vertex);
                const std::vector<std::uint8_t> pixel = bytecodeOf(pass.pixel, d3d11::ShaderStage::Pixel);
                std::vector<std::uint8_t> hull, domain;
                // Hull and domain shaders are taken as a pair, since tessellation needs both. With
                // only one of them present both blobs stay empty and the pass is drawn without
                // tessellation.
                if (pass.hasHull && pass.hasDomain) {
                    hull = bytecodeOf(pass.hull, d3d11::ShaderStage::Hull);
                    domain = bytecodeOf(pass.domain, d3d11::ShaderStage::Domain);
                    if (hull.empty() || domain.empty()) return false;
                }
                if (made.vertexBytecode.empty() || pixel.empty()) return false;
                d3d11::VertexShader11* vertex = nullptr;
                d3d11::PixelShader11* pixelShader = nullptr;
                d3d11::HullShader11* hullShader = nullptr;
                d3d11::DomainShader11* domainShader = nullptr;
                // The chain stops at the first shader the device refuses, leaving the later
                // pointers null. An empty hull blob skips the two tessellation shaders without
                // counting as a refusal.
                const bool refused =
                    d3d11::Failed(device_->CreateVertexShader(made.vertexBytecode.data(), made.vertexBytecode.size(),
                                                              nullptr, &vertex)) ||
                    d3d11::Failed(device_->CreatePixelShader(pixel.data(), pixel.size(), nullptr, &pixelShader)) ||
                    (!hull.empty() &&
                     (d3d11::Failed(device_->CreateHullShader(hull.data(), hull.size(), nullptr, &hullShader)) ||
                      d3d11::Failed(
                          device_->CreateDomainShader(domain.data(), domain.size(), nullptr, &domainShader))));
                // The shaders are adopted before refused is tested, so those made ahead of a
                // refusal are released when made goes out of scope.
                made.vertex = Adopt(vertex);
                made.pixel = Adopt(pixelShader);
                made.hull = Adopt(hullShader);
                made.domain = Adopt(domainShader);
                if (refused) {
                    messages->push_back(compiled_->fileName + ": error: technique '" + techniques[t].name +
                                        "': the device refuses a shader of pass '" + techniques[t].passes[p].name +
                                        "'");
                    return false;
                }
            }
            // An entry is pushed even for a pass without shaders; leaving it out would shift the
            // later passes away from the positions computed from firstPass_.
            passShaders_.push_back(std::move(made));
        }
    }
    return true;
}

// Finds the annotation list of the object a record stands for. A pass is reached through its
// technique, whose index is the record's owner. Constant buffers, members and annotations
// themselves have no list and give null.
const std::vector<Annotation>* Effect11::AnnotationsOf(const Record& r) const {
    const EffectSource& s = compiled_->source;
    switch (r.kind) {
        case Kind::kVariable:
            return &s.parameters[r.index].annotations;
        case Kind::kTechnique:
            return &s.techniques[r.index].annotations;
        case Kind::kPass:
            return &s.techniques[r.owner].passes[r.index].annotations;
        case Kind::kGroup:
            return &s.groups[r.index].annotations;
        default:
            return nullptr;
    }
}

// Turns an annotation handle into its annotation, or gives null for another kind of handle; the
// value getters use that to tell annotations from variables. The record's owner is here a position
// in handles_, not an index into the source, so the owning record is fetched first. Its list
// exists, because GetAnnotationByIndex makes a handle only after finding one.
const Annotation* Effect11::AnnotationAt(Handle11 handle) const {
    const Record* a = Find(handle, Kind::kAnnotation);
    if (a == nullptr) return nullptr;
    return &(*AnnotationsOf(handles_.At(a->owner)))[a->index];
}

std::uint32_t Effect11::VariableCount() const {
    return static_cast<std::uint32_t>(compiled_->source.parameters.size());
}

Handle11 Effect11::GetVariableByIndex(std::uint32_t index) const {
    return index < compiled_->source.parameters.size() ? HandleOf(Kind::kVariable, index) : nullptr;
}

Handle11 Effect11::GetVariableByName(const char* name) const {
    const auto& list = compiled_->source.parameters;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (Named(name, list[i].name)) return HandleOf(Kind::kVariable, i);
    }
    return nullptr;
}

Handle11 Effect11::GetVariableBySemantic(const char* semantic) const {
    if (semantic == nullptr) return nullptr;
    const auto& list = compiled_->source.parameters;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Parameters without a semantic are skipped, so searching for an empty text finds nothing.
        // The first match in file order wins.
        if (!list[i].semantic.empty() && EqualsIgnoringCase(list[i].semantic, semantic)) {
            return HandleOf(Kind::kVariable, i);
        }
    }
    return nullptr;
}

Handle11 Effect11::GetParentConstantBuffer(Handle11 variable) const {
    const Record* r = Find(variable, Kind::kVariable);
    // A negative buffer index marks a parameter that lies in no constant buffer, such as one that
    // has no place in the layout.
    if (r == nullptr || compiled_->places[r->index].buffer < 0) return nullptr;
    return HandleOf(Kind::kConstantBuffer, static_cast<std::size_t>(compiled_->places[r->index].buffer));
}

Handle11 Effect11::GetGroupByIndex(std::uint32_t index) const {
    return index < compiled_->source.groups.size() ? HandleOf(Kind::kGroup, index) : nullptr;
}

Handle11 Effect11::GetGroupByName(const char* name) const {
    const auto& list = compiled_->source.groups;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (Named(name, list[i].name)) return HandleOf(Kind::kGroup, i);
    }
    return nullptr;
}

// A null group means the whole file, so index counts over all techniques. Within a group, index
// counts over the group's own list, which holds indices into the file's techniques: for a list of
// 2 and 5, index 1 gives technique 5. Both ways the handle carries the index in the file, so the
// other methods need not know about groups.
Handle11 Effect11::GetTechniqueByIndex(Handle11 group, std::uint32_t index) const {
    if (group == nullptr) {
        return index < compiled_->source.techniques.size() ? HandleOf(Kind::kTechnique, index) : nullptr;
    }
    const Record* g = Find(group, Kind::kGroup);
    if (g == nullptr) return nullptr;
    const auto& list = compiled_->source.groups[g->index].techniques;
    return index < list.size() ? HandleOf(Kind::kTechnique, list[index]) : nullptr;
}

Handle11 Effect11::GetTechniqueByName(Handle11 group, const char* name) const {
    // Walks by index until GetTechniqueByIndex gives null, which ends the loop both after the last
    // technique and at once for a handle that is no group.
    for (std::uint32_t i = 0;; ++i) {
        Handle11 t = GetTechniqueByIndex(group, i);
        if (t == nullptr) return nullptr;
        // A handle is a pointer to its Record, and t has just come from GetTechniqueByIndex, so it
        // can be cast without another lookup.
        if (Named(name, compiled_->source.techniques[static_cast<const Record*>(t)->index].name)) return t;
    }
}

Handle11 Effect11::GetPassByIndex(Handle11 technique, std::uint32_t index) const {
    const Record* t = Find(technique, Kind::kTechnique);
    if (t == nullptr || index >= compiled_->source.techniques[t->index].passes.size()) return nullptr;
    // The technique's index is stored as the owner, since a pass index means something only within
    // its technique. Apply and GetName need both.
    return HandleOf(Kind::kPass, index, t->index);
}

Handle11 Effect11::GetPassByName(Handle11 technique, const char* name) const {
    const Record* t = Find(technique, Kind::kTechnique);
    if (t == nullptr) return nullptr;
    const auto& passes = compiled_->source.techniques[t->index].passes;
    for (std::size_t i = 0; i < passes.size(); ++i) {
        if (Named(name, passes[i].name)) return HandleOf(Kind::kPass, i, t->index);
    }
    return nullptr;
}

Handle11 Effect11::GetAnnotationByIndex(Handle11 object, std::uint32_t index) const {
    const Record* r = FindAny(object);
    const std::vector<Annotation>* list = r != nullptr ? AnnotationsOf(*r) : nullptr;
    if (list == nullptr || index >= list->size()) return nullptr;
    // The owner is the position of the object's record, as an annotation can hang on records of
    // several kinds and an index alone would not tell which.
    return HandleOf(Kind::kAnnotation, index, handles_.PositionOf(r));
}

Handle11 Effect11::GetAnnotationByName(Handle11 object, const char* name) const {
    const Record* r = FindAny(object);
    const std::vector<Annotation>* list = r != nullptr ? AnnotationsOf(*r) : nullptr;
    if (list == nullptr) return nullptr;
    for (std::size_t i = 0; i < list->size(); ++i) {
        if (Named(name, (*list)[i].name)) return GetAnnotationByIndex(object, static_cast<std::uint32_t>(i));
    }
    return nullptr;
}

Handle11 Effect11::GetMemberByIndex(Handle11 variable, std::uint32_t index) const {
    const Record* r = Find(variable, Kind::kVariable);
    // Members are looked up from a variable's handle alone. A member's handle is of another kind
    // and gives null, so this reaches one level into a structure.
    if (r == nullptr || index >= compiled_->source.parameters[r->index].members.size()) return nullptr;
    return HandleOf(Kind::kMember, index, r->index);
}

Handle11 Effect11::GetMemberByName(Handle11 variable, const char* name) const {
    const Record* r = Find(variable, Kind::kVariable);
    if (r == nullptr) return nullptr;
    const auto& members = compiled_->source.parameters[r->index].members;
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (Named(name, members[i].name)) return HandleOf(Kind::kMember, i, r->index);
    }
    return nullptr;
}

Handle11 Effect11::GetMemberBySemantic(Handle11 variable, const char* semantic) const {
    const Record* r = Find(variable, Kind::kVariable);
    if (r == nullptr || semantic == nullptr) return nullptr;
    const auto& members = compiled_->source.parameters[r->index].members;
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (!members[i].semantic.empty() && EqualsIgnoringCase(members[i].semantic, semantic)) {
            return HandleOf(Kind::kMember, i, r->index);
        }
    }
    return nullptr;
}

// Describes a variable, a member or an annotation; other handles are refused. The name and
// semantic in the result point into strings the effect owns, so they must not be used after the
// effect is gone.
HRESULT Effect11::GetVariableDesc(Handle11 variable, VariableDesc11* desc) const {
    if (desc == nullptr) return E_INVALIDARG;
    const ParameterSource* p = nullptr;
    const BufferMember* placed = nullptr;
    if (const Record* m = Find(variable, Kind::kMember)) {
        const ParameterSource& owner = compiled_->source.parameters[m->owner];
        p = &owner.members[m->index];
        const ParameterPlace& place = compiled_->places[m->owner];
        for (const BufferMember& field : place.member.fields) {
            // A member's place is found by its name among the fields of the owner's place. If the
            // owner lies in no constant buffer, placed stays null and the size and stride taken
            // from the place are reported as 0.
            if (place.buffer >= 0 && field.name == p->name) placed = &field;
        }
    } else if (const Record* r = Find(variable, Kind::kVariable)) {
        p = &compiled_->source.parameters[r->index];
        const ParameterPlace& place = compiled_->places[r->index];
        if (place.buffer >= 0) placed = &place.member;
    } else if (const Annotation* a = AnnotationAt(variable)) {
        // An annotation is described as a variable of its type outside any constant buffer; its
        // size is that of its value (a text as one pointer).
        const std::uint32_t bytes = a->value.isText ? static_cast<std::uint32_t>(sizeof(void*))
                                                    : static_cast<std::uint32_t>(a->value.numbers.size() * 4);
        *desc = VariableDesc11{a->name.c_str(), nullptr, 0, a->parameterClass, a->type, 0, 0, a->rows, a->columns,
                               bytes,           bytes,   0};
        return S_OK;
    } else {
        return E_INVALIDARG;
    }
    *desc = VariableDesc11{p->name.c_str(),
                           p->semantic.empty() ? nullptr : p->semantic.c_str(),
                           static_cast<std::uint32_t>(p->annotations.size()),
                           p->parameterClass,
                           p->type,
                           p->elements,
                           static_cast<std::uint32_t>(p->members.size()),
                           p->rows,
                           p->columns,
                           PackedSize(*p),
                           placed != nullptr ? placed->size : 0,
                           placed != nullptr ? placed->arrayStride : 0};
    return S_OK;
}

// The text returned belongs to the effect and must not be freed or kept past the effect's life. A
// member is named through its owning parameter, a pass through its technique.
const char* Effect11::GetName(Handle11 object) const {
    const Record* r = FindAny(object);
    if (r == nullptr) return nullptr;
    const EffectSource& s = compiled_->source;
    switch (r->kind) {
        case Kind::kVariable:
            return s.parameters[r->index].name.c_str();
        case Kind::kTechnique:
            return s.techniques[r->index].name.c_str();
        case Kind::kPass:
            return s.techniques[r->owner].passes[r->index].name.c_str();
        case Kind::kGroup:
            return s.groups[r->index].name.c_str();
        case Kind::kConstantBuffer:
            return compiled_->buffers[r->index].name.c_str();
        case Kind::kAnnotation:
            return AnnotationAt(object)->name.c_str();
        case Kind::kMember:
            return s.parameters[r->owner].members[r->index].name.c_str();
    }
    return nullptr;
}

// What is counted depends on the object: techniques for a group, passes for a technique. Other
// kinds and unknown handles give 0, so a caller cannot tell them from an empty group.
std::uint32_t Effect11::GetCount(Handle11 object) const {
    const Record* r = FindAny(object);
    if (r == nullptr) return 0;
    if (r->kind == Kind::kGroup)
        return static_cast<std::uint32_t>(compiled_->source.groups[r->index].techniques.size());
    if (r->kind == Kind::kTechnique) {
        return static_cast<std::uint32_t>(compiled_->source.techniques[r->index].passes.size());
    }
    return 0;
}

// first and count are in single numbers, not in array elements, as the call from SetMatrixArray
// shows. Annotations can be read through GetFloatArray but not written, since the lookup here
// accepts variables alone.
HRESULT Effect11::SetFloatArray(Handle11 variable, const float* values, std::uint32_t first, std::uint32_t count) {
    const Record* r = Find(variable, Kind::kVariable);
    return r != nullptr && values_.SetNumbers(r->index, values, first, count) ? S_OK : E_INVALIDARG;
}

HRESULT Effect11::GetFloatArray(Handle11 variable, float* values, std::uint32_t first, std::uint32_t count) const {
    if (const Annotation* a = AnnotationAt(variable)) {
        // first is compared with the size before the subtraction, as the unsigned difference would
        // otherwise wrap to a huge value. With 4 numbers, first 3 and count 2 are refused because
        // 2 is more than 4 - 3.
        if (values == nullptr || a->value.isText || first > a->value.numbers.size() ||
            count > a->value.numbers.size() - first) {
            return E_INVALIDARG;
        }
        std::copy_n(a->value.numbers.begin() + first, count, values);
        return S_OK;
    }
    const Record* r = Find(variable, Kind::kVariable);
    return r != nullptr && values_.GetNumbers(r->index, values, first, count) ? S_OK : E_INVALIDARG;
}

HRESULT Effect11::SetIntArray(Handle11 variable, const std::int32_t* values, std::uint32_t first, std::uint32_t count) {
    // Tested here because the vector below reads from values before SetFloatArray has a chance to
    // look at anything.
    if (values == nullptr) return E_INVALIDARG;
    // Integers go through the float path, so they get the same range checks and the same storage
    // as numbers set by SetFloatArray.
    std::vector<float> numbers(values, values + count);
    return SetFloatArray(variable, numbers.data(), first, count);
}

HRESULT Effect11::GetIntArray(Handle11 variable, std::int32_t* values, std::uint32_t first, std::uint32_t count) const {
    if (values == nullptr) return E_INVALIDARG;
    std::vector<float> numbers(count);
    // Reads into a temporary, so the caller's array is left untouched when the read is refused.
    // Annotations work here too, as GetFloatArray handles them.
    const HRESULT result = GetFloatArray(variable, numbers.data(), first, count);
    if (result == S_OK) {
        // The cast cuts towards zero: 2.7 gives 2 and -2.7 gives -2.
        for (std::uint32_t i = 0; i < count; ++i) values[i] = static_cast<std::int32_t>(numbers[i]);
    }
    return result;
}

// Each input matrix is a full 4x4 of 16 floats, whatever the variable's size. The rows and columns
// the variable has are cut out, packed without gaps and passed to values_ one element at a time;
// first and count are in matrices.
HRESULT Effect11::SetMatrixArray(Handle11 variable, const float* matrices, std::uint32_t first, std::uint32_t count,
                                 bool transpose) {
    const Record* r = Find(variable, Kind::kVariable);
    if (r == nullptr || matrices == nullptr) return E_INVALIDARG;
    const ParameterSource& p = compiled_->source.parameters[r->index];
    const std::uint32_t perElement = p.rows * p.columns;
    for (std::uint32_t e = 0; e < count; ++e) {
        const float* m = matrices + 16 * static_cast<std::size_t>(e);
        float element[16] = {};
        std::size_t n = 0;
        // n runs over the packed numbers row by row. For a variable of 4 rows and 3 columns, row 1
        // and column 2 become number 5, read from m[6], or from m[9] when transposed.
        for (std::uint32_t row = 0; row < p.rows && row < 4; ++row) {
            for (std::uint32_t c = 0; c < p.columns && c < 4; ++c)
                element[n++] = transpose ? m[c * 4 + row] : m[row * 4 + c];
        }
        // The position is turned from matrices into numbers: with first 2, the second matrix of a
        // 4 by 3 variable starts at (2 + 1) * 12 = 36.
        if (!values_.SetNumbers(r->index, element, (static_cast<std::size_t>(first) + e) * perElement, perElement)) {
            return E_INVALIDARG;
        }
    }
    return S_OK;
}

HRESULT Effect11::SetRawValue(Handle11 variable, const void* data, std::uint32_t offset, std::uint32_t bytes) {
    const Record* r = Find(variable, Kind::kVariable);
    return r != nullptr && values_.SetBytes(r->index, data, offset, bytes) ? S_OK : E_INVALIDARG;
}

HRESULT Effect11::GetRawValue(Handle11 variable, void* data, std::uint32_t offset, std::uint32_t bytes) const {
    if (const Annotation* a = AnnotationAt(variable)) {
        // A numeric annotation's value: four bytes a number, floats as floats, the rest as integers.
        const std::size_t size = a->value.numbers.size() * 4;
        // offset is tested before the subtraction, so size - offset cannot wrap. A text annotation
        // has no raw form and is refused; GetString reads it.
        if (data == nullptr || a->value.isText || offset > size || bytes > size - offset) return E_INVALIDARG;
        // The whole value is laid out first and the wanted slice copied afterwards, so offset and
        // bytes may start or end in the middle of a number.
        std::vector<std::uint8_t> raw(size);
        for (std::size_t i = 0; i < a->value.numbers.size(); ++i) {
            const float f = a->value.numbers[i];
            const std::int32_t n = static_cast<std::int32_t>(f);
            if (a->type == ParameterType::kFloat) {
                std::memcpy(raw.data() + i * 4, &f, 4);
            } else {
                std::memcpy(raw.data() + i * 4, &n, 4);
            }
        }
        // With no bytes wanted the copy is left out, because raw may be empty and its data pointer
        // null, which memcpy does not allow even for a length of 0.
        if (bytes > 0) std::memcpy(data, raw.data() + offset, bytes);
        return S_OK;
    }
    const Record* r = Find(variable, Kind::kVariable);
    return r != nullptr && values_.GetBytes(r->index, data, offset, bytes) ? S_OK : E_INVALIDARG;
}

// Works for text annotations and for variables of string type. The pointer given back belongs to
// the effect, not to the caller.
HRESULT Effect11::GetString(Handle11 object, const char** text) const {
    if (text == nullptr) return E_INVALIDARG;
    if (const Annotation* a = AnnotationAt(object)) {
        if (!a->value.isText) return E_INVALIDARG;
        *text = a->value.text.c_str();
        return S_OK;
    }
    const Record* r = Find(object, Kind::kVariable);
    if (r == nullptr || compiled_->source.parameters[r->index].type != ParameterType::kString) return E_INVALIDARG;
    *text = values_.Text(r->index).c_str();
    return S_OK;
}

HRESULT Effect11::SetResourceArray(Handle11 variable, d3d11::ShaderResourceView11* const* views, std::uint32_t first,
                                   std::uint32_t count) {
    const Record* r = Find(variable, Kind::kVariable);
    if (r == nullptr || views == nullptr || !IsTextureType(compiled_->source.parameters[r->index].type)) {
        return E_INVALIDARG;
    }
    // A texture's list was sized once in the constructor, with at least one entry, and is not
    // grown here, so a range that runs past the declared array is refused as a whole before
    // anything is changed.
    auto& elements = resources_[r->index];
    if (first > elements.size() || count > elements.size() - first) return E_INVALIDARG;
    // Each Ref holds its own reference, so the caller may release the view afterwards. Nothing is
    // bound yet: Apply binds the stored views, and a null view clears its slot there.
    for (std::uint32_t i = 0; i < count; ++i) elements[first + i] = d3d11::Ref<d3d11::ShaderResourceView11>(views[i]);
    return S_OK;
}

HRESULT Effect11::SetSamplerArray(Handle11 variable, d3d11::SamplerState11* const* samplers, std::uint32_t first,
                                  std::uint32_t count) {
    const Record* r = Find(variable, Kind::kVariable);
    if (r == nullptr || samplers == nullptr) return E_INVALIDARG;
    auto& elements = samplers_[r->index];
    // The list is empty for a parameter that is not a sampler, so this test also serves as the
    // type check, even when count is 0.
    if (elements.empty() || first > elements.size() || count > elements.size() - first) return E_INVALIDARG;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Null puts back the sampler described in the file rather than unbinding the slot.
        elements[first + i] =
            samplers[i] != nullptr ? d3d11::Ref<d3d11::SamplerState11>(samplers[i]) : fileSamplers_[r->index];
    }
    return S_OK;
}

namespace {
// Sets a state-object variable's state, or puts the file's back for null.
template <class T>
HRESULT SetStateOf(const ParameterSource& p, const char* typeName, std::vector<d3d11::Ref<T>>& states,
                   const std::vector<d3d11::Ref<T>>& fromFile, std::size_t index, T* state) {
    // The type name must fit the table, since the tables have an entry for every parameter and
    // would otherwise take a state of the wrong kind. Arrays are refused because a table holds a
    // single state per parameter.
    if (!EqualsIgnoringCase(p.typeName, typeName) || p.elements > 1) return E_INVALIDARG;
    states[index] = state != nullptr ? d3d11::Ref<T>(state) : fromFile[index];
    return S_OK;
}
}  // namespace

// Changes the stored state alone; the context sees it at the next Apply of a pass that names this
// variable. The two setters below work the same way on their own tables.
HRESULT Effect11::SetBlendState(Handle11 variable, d3d11::BlendState11* state) {
    const Record* r = Find(variable, Kind::kVariable);
    if (r == nullptr) return E_INVALIDARG;
    return SetStateOf(compiled_->source.parameters[r->index], "BlendState", blendStates_, fileBlendStates_, r->index,
                      state);
}

HRESULT Effect11::SetDepthStencilState(Handle11 variable, d3d11::DepthStencilState11* state) {
    const Record* r = Find(variable, Kind::kVariable);
    if (r == nullptr) return E_INVALIDARG;
    return SetStateOf(compiled_->source.parameters[r->index], "DepthStencilState", depthStencilStates_,
                      fileDepthStencilStates_, r->index, state);
}

HRESULT Effect11::SetRasterizerState(Handle11 variable, d3d11::RasterizerState11* state) {
    const Record* r = Find(variable, Kind::kVariable);
    if (r == nullptr) return E_INVALIDARG;
    return SetStateOf(compiled_->source.parameters[r->index], "RasterizerState", rasterizerStates_,
                      fileRasterizerStates_, r->index, state);
}

const std::vector<std::uint8_t>& Effect11::VertexShaderBytecode(Handle11 pass) const {
    // Static, because the method returns a reference and an empty vector local to the call would
    // be gone by then. A pass without shaders gives an empty vector too, its own.
    static const std::vector<std::uint8_t> kNone;
    const Record* r = Find(pass, Kind::kPass);
    if (r == nullptr) return kNone;
    return passShaders_[firstPass_[r->owner] + r->index].vertexBytecode;
}

// Puts the whole pass on the context: shaders, state objects, constant buffers with their current
// values, then textures and samplers. Values set afterwards reach the device only with another
// Apply, so it must be called again after a change and before the draw.
HRESULT Effect11::Apply(Handle11 pass, d3d11::DeviceContext11* context) {
    const Record* r = Find(pass, Kind::kPass);
    if (r == nullptr || context == nullptr) return E_INVALIDARG;
    const PassShaders& shaders = passShaders_[firstPass_[r->owner] + r->index];
    const CompiledPass& compiled = compiled_->passes[r->owner][r->index];
    // All four stages are set even when the pass lacks some of them. A null hull or domain shader
    // switches off the tessellation an earlier pass may have left on.
    context->VSSetShader(shaders.vertex.get());
    context->HSSetShader(shaders.hull.get());
    context->DSSetShader(shaders.domain.get());
    context->PSSetShader(shaders.pixel.get());
    ApplyStates(compiled_->source.techniques[r->owner].passes[r->index], context);
    for (const auto& [name, binding] : compiled.links.bufferBindings) {
        // The links know a buffer by name while buffers_ goes by position, so the name is looked
        // up to get the index shared by the layout, the device buffer and the values.
        for (std::size_t b = 0; b < compiled_->buffers.size(); ++b) {
            if (compiled_->buffers[b].name != name) continue;
            d3d11::BufferDesc11 desc = buffers_[b]->desc();
            // The bytes are asked for at the device buffer's rounded width, not the layout's size,
            // because an update without a box replaces the whole buffer and reads ByteWidth bytes
            // from the pointer.
            const std::vector<std::uint8_t> bytes = values_.BufferBytes(b, desc.ByteWidth);
            if (d3d11::Failed(context->UpdateSubresource(buffers_[b].get(), 0, nullptr, bytes.data(), 0, 0))) {
                return E_INVALIDARG;
            }
            d3d11::Buffer11* buffer = buffers_[b].get();
            // The binding is the same for every stage of the pass, so the buffer is set on all
            // four without asking which of them uses it.
            context->VSSetConstantBuffers(static_cast<std::uint32_t>(binding), 1, &buffer);
            context->HSSetConstantBuffers(static_cast<std::uint32_t>(binding), 1, &buffer);
            context->DSSetConstantBuffers(static_cast<std::uint32_t>(binding), 1, &buffer);
            context->PSSetConstantBuffers(static_cast<std::uint32_t>(binding), 1, &buffer);
        }
    }
    for (const PassShaders::Slot& t : shaders.textures) {
        // The view is read here, at the time of the call, so the latest SetResourceArray counts.
        // An element that was not set is null and leaves its slot empty, rather than keeping a
        // view from an earlier pass.
        d3d11::ShaderResourceView11* view = resources_[t.parameter][t.element].get();
        // The slot lists do not say which stage added an entry, so each view goes to all four
        // stages. That causes no clash, since a slot belongs to one texture element throughout the
        // effect. The samplers below are bound in the same way.
        context->PSSetShaderResources(t.slot, 1, &view);
        context->VSSetShaderResources(t.slot, 1, &view);
        context->HSSetShaderResources(t.slot, 1, &view);
        context->DSSetShaderResources(t.slot, 1, &view);
    }
    for (const PassShaders::Slot& t : shaders.samplers) {
        d3d11::SamplerState11* sampler = samplers_[t.parameter][t.element].get();
        context->PSSetSamplers(t.slot, 1, &sampler);
        context->VSSetSamplers(t.slot, 1, &sampler);
        context->HSSetSamplers(t.slot, 1, &sampler);
        context->DSSetSamplers(t.slot, 1, &sampler);
    }
    return S_OK;
}

}  // namespace orv::platform::effects
