// Parameter binding at load time.
#include "pipeline/effects/binding/effect_binding.h"

#include <algorithm>
#include <array>
#include <new>

#include "geometry/textures/texture_records.h"
#include "pipeline/effects/script/effect_script.h"
#include "pipeline/effects/shaders/shader_textures.h"
#include "render/facade/device/facade_objects.h"

namespace orv::pipeline {

namespace {

// The position in this table is the semantic's number: it picks the binding list, the mask bit and
// the handler in kTable of semantic_updates.cpp, so the order of both tables must stay the same.
// Each transposed matrix lies 12 places after its plain twin, as WORLD at 10 and WORLDTRANSPOSE at
// 22, which MatrixHandler relies on.
constexpr SemanticInfo kSemantics[kSemanticCount] = {
    {"STANDARDSGLOBAL", 0},
    {"POSITION", 12},
    {"DIRECTION", 12},
    {"DIFFUSE", 16},
    {"SPECULAR", 16},
    {"AMBIENT", 16},
    {"EMISSIVE", 16},
    {"RENDERDEPTHSTENCILTARGET", 0},
    {"RENDERCOLORTARGET", 0},
    {"VIEWPORTPIXELSIZE", 8},
    {"WORLD", 64},
    {"VIEW", 64},
    {"PROJECTION", 64},
    {"WORLDVIEW", 64},
    {"VIEWPROJECTION", 64},
    {"WORLDVIEWPROJECTION", 64},
    {"WORLDINVERSE", 64},
    {"VIEWINVERSE", 64},
    {"PROJECTIONINVERSE", 64},
    {"WORLDVIEWINVERSE", 64},
    {"VIEWPROJECTIONINVERSE", 64},
    {"WORLDVIEWPROJECTIONINVERSE", 64},
    {"WORLDTRANSPOSE", 64},
    {"VIEWTRANSPOSE", 64},
    {"PROJECTIONTRANSPOSE", 64},
    {"WORLDVIEWTRANSPOSE", 64},
    {"VIEWPROJECTIONTRANSPOSE", 64},
    {"WORLDVIEWPROJECTIONTRANSPOSE", 64},
    {"WORLDINVERSETRANSPOSE", 64},
    {"VIEWINVERSETRANSPOSE", 64},
    {"PROJECTIONINVERSETRANSPOSE", 64},
    {"WORLDVIEWINVERSETRANSPOSE", 64},
    {"VIEWPROJECTIONINVERSETRANSPOSE", 64},
    {"WORLDVIEWPROJECTIONINVERSETRANSPOSE", 64},
    {"TIME", 4},
    {"LASTTIME", 4},
    {"ELAPSEDTIME", 4},
};

constexpr std::uint32_t kStandardsGlobal = 0;
constexpr std::uint32_t kDepthTarget = 7;
constexpr std::uint32_t kColourTarget = 8;

std::array<std::uint32_t, kSemanticCount> indexCells{};

bool IsTextureType(std::int32_t type) {
    return type >= render::kParameterTexture && type <= render::kParameterTextureCube;
}

render::Ax::Effect& Fx(EffectState& state) { return *state.effect->effect; }

struct Parameter {
    EffectHandle handle = 0;
    std::string name;
    std::string semantic;
    bool hasSemantic = false;
    std::int32_t type = 0;
    std::uint32_t bytes = 0;
};

void RecordTextureParameter(EffectState& state, const Parameter& p) {
    auto* entry = new TextureParameterEntry;
    entry->name = p.name;
    // The number given here is the parameter's place in load order, which a render-target binding
    // keeps as textureIndex. The handle array is not grown here; past its end the entry is still
    // listed and counted, so an index can be larger than the array holds.
    entry->index = state.textureParameterCount;
    if (state.textureParameterCount < state.textureParameters.size()) {
        state.textureParameters[state.textureParameterCount] = p.handle;
    }
    ++state.textureParameterCount;
    AppendListNode(state.textureParameterList, entry->link, entry);
}

const TextureParameterEntry* FindTextureParameter(const EffectState& state, std::string_view name) {
    // Searches from the newest entry, so the last recorded of equal names is found.
    for (auto* n = state.textureParameterList.last; n != nullptr; n = n->prev) {
        const auto* entry = n->owner;
        if (ScriptNameEquals(entry->name, name)) return entry;
    }
    return nullptr;
}

bool BindResourceTexture(EffectState& state, const Parameter& p) {
    // True means a texture was loaded and bound, and the caller then skips semantic matching. The
    // parameter is recorded before the other exits, because a render target's declaration looks
    // its entry up by name later.
    if (!IsTextureType(p.type)) return false;
    RecordTextureParameter(state, p);
    if (p.hasSemantic && (ScriptNameEquals(p.semantic, "RENDERDEPTHSTENCILTARGET") ||
                          ScriptNameEquals(p.semantic, "RENDERCOLORTARGET"))) {
        return false;
    }
    const std::vector<AnnotationValue> annotations = ReadObjectAnnotations(Fx(state), p.handle);
    std::uint8_t volume = 0;
    std::uint8_t cube = 0;
    // The kind is gathered in a pass of its own because a Type annotation may stand after the
    // ResourceName, while the pending kind has to be set before the load.
    for (const AnnotationValue& a : annotations) {
        if (!a.readable || !a.hasName || a.type != render::kParameterString || !a.hasText) continue;
        if (ScriptNameEquals(a.name, "ResourceType") || ScriptNameEquals(a.name, "Type")) {
            if (ScriptNameEquals(a.text, "3D")) volume = 1;
            if (ScriptNameEquals(a.text, "cube")) cube = 1;
        }
    }
    bool bound = false;
    geometry::SetPendingTextureKind(volume, cube);
    for (const AnnotationValue& a : annotations) {
        if (!a.readable || !a.hasName || a.type != render::kParameterString || !a.hasText) continue;
        if (!ScriptNameEquals(a.name, "ResourceName")) continue;
        geometry::TextureHandle* texture = geometry::LoadTextureHandle(a.text.c_str(), 0);
        if (texture == nullptr) continue;
        SetShaderTextureBinding(*state.owner, p.name.c_str(), texture);
        geometry::ReleaseTextureHandle(texture);
        bound = true;
        // Leaves the loop rather than the method, so that the pending kind is reset below and does
        // not reach the next texture load.
        break;
    }
    geometry::SetPendingTextureKind(0, 0);
    return bound;
}

bool BindParameterSemantic(EffectState& state, const Parameter& p, bool lightGuard);

SemanticBinding* MakeBinding(EffectState& state, const Parameter& p, std::uint32_t index, std::size_t list) {
    auto* binding = new SemanticBinding;
    binding->name = p.name;
    binding->semantic = index;
    binding->parameter = p.handle;
    binding->effect = state.owner;
    binding->type = p.type;
    binding->size = p.bytes;
    // The list owns the new binding from here on; FreeList deletes it. It goes to the end, where
    // the light case of BindParameterSemantic looks for it.
    AppendListNode(state.owner->bindings[list][index], binding->link, binding);
    return binding;
}

bool BindParameterSemantic(EffectState& state, const Parameter& p, bool lightGuard) {
    if (!p.hasSemantic || p.semantic.empty() || p.type == render::kParameterVoid) return true;
    std::uint32_t index = kSemanticCount;
    for (std::uint32_t i = 0; i < kSemanticCount; ++i) {
        // Name and size must both fit: a POSITION parameter of 8 bytes is below the 12 required
        // and stays unbound without an error.
        if (ScriptNameEquals(p.semantic, kSemantics[i].name) && p.bytes >= kSemantics[i].minimumBytes) {
            index = i;
            break;
        }
    }
    if (index == kSemanticCount) return true;
    ShaderEffect& effect = *state.owner;
    const bool world = IsWorldSemantic(index);
    const std::size_t list = world ? kWorldList : kGeneralList;
    // The binding is linked before its annotations are read. When reading them fails below, it
    // stays in its list and FreeEffectBindings deletes it.
    SemanticBinding* binding = MakeBinding(state, p, index, list);
    const std::uint64_t bit = std::uint64_t{1} << index;
    if (index == kStandardsGlobal) {
        std::vector<std::string> names;
        for (const TechniqueRecord& t : state.techniques)
            names.emplace_back(t.description.name ? t.description.name : "");
        std::vector<std::uint32_t> order;
        bool given = false;
        std::uint32_t flags = effect.flags;
        if (!ReadGlobalScriptAnnotations(ReadObjectAnnotations(Fx(state), p.handle), names, &flags, &order, &given)) {
            return false;
        }
        effect.flags = flags;
        if (given) {
            // The list node is part of the technique record, so the old order is unlinked before
            // the same nodes are linked again. Techniques the script does not name stay out of the
            // order.
            while (state.techniqueOrder.first != nullptr)
                UnlinkListNode(state.techniqueOrder, state.techniqueOrder.first, false);
            for (std::uint32_t i : order)
                AppendListNode(state.techniqueOrder, state.techniques[i].link, &state.techniques[i]);
        }
        return true;
    }
    if (index == kDepthTarget || index == kColourTarget) {
        if (!ReadRenderTargetDeclaration(ReadObjectAnnotations(Fx(state), p.handle), &binding->target,
                                         &binding->flags)) {
            return false;
        }
        // The entry exists because BindEffectParameters passes a texture parameter through
        // BindResourceTexture first; a parameter of another type is not recorded there.
        if (const TextureParameterEntry* entry = FindTextureParameter(state, p.name))
            binding->textureIndex = entry->index;
        effect.masks[kGeneralList] |= bit;
        return true;
    }
    std::uint32_t light = 0;
    std::uint32_t space = 0;
    if (!lightGuard && ReadLightAnnotations(ReadObjectAnnotations(Fx(state), p.handle), &light, &space)) {
        binding->light = light;
        binding->flags |= space;
        // The binding moves from its normal list to the light list. A world semantic also depends
        // on the entity drawn, so the call below makes a second binding in the world list;
        // lightGuard stops that call from reading the light again and recursing without end.
        UnlinkListNode(effect.bindings[list][index], &binding->link, false);
        if (world) {
            if (!BindParameterSemantic(state, p, true)) {
                // At this point no list holds the binding, so it has to be deleted by hand.
                delete binding;
                return false;
            }
            // The world list's second binding carries the same light.
            auto* second = effect.bindings[kWorldList][index].last->owner;
            second->light = light;
            second->flags |= space;
        }
        AppendListNode(effect.bindings[kLightList][index], binding->link, binding);
        effect.masks[kLightList] |= bit;
        return true;
    }
    effect.masks[list] |= bit;
    return true;
}

void FreeList(IntrusiveList<SemanticBinding>& list) {
    while (list.first != nullptr) {
        auto* node = list.first;
        // The node lies inside the binding it belongs to, so it leaves the list before the binding
        // is deleted.
        UnlinkListNode(list, node, false);
        delete node->owner;
    }
}

}  // namespace

bool IsWorldSemantic(std::uint32_t index) {
    // A substring test: WORLDINVERSETRANSPOSE goes to the world list, VIEWPROJECTION to the
    // general one. The index must be below kSemanticCount.
    return std::string_view(kSemantics[index].name).find("WORLD") != std::string_view::npos;
}

void InitShaderSemanticIndices() {
    for (std::uint32_t i = 0; i < kSemanticCount; ++i) indexCells[i] = i;
}

std::vector<AnnotationValue> ReadObjectAnnotations(render::Ax::Effect& effect, EffectHandle object) {
    std::vector<AnnotationValue> values;
    EffectHandle handle = 0;
    for (std::uint32_t i = 0; effect.GetAnnotation(object, i, &handle) && handle != 0; ++i) {
        AnnotationValue& a = values.emplace_back();
        render::EffectParameterDescription desc;
        if (!effect.GetParameterDesc(handle, desc)) {
            // The unreadable annotation is kept as an entry so that the reader decides:
            // BindResourceTexture skips it, the readers in effect_annotations.cpp return false.
            a.readable = false;
            continue;
        }
        a.hasName = desc.name != nullptr;
        if (a.hasName) a.name = desc.name;
        a.type = effect.GetParameterType(handle);
        a.bytes = desc.bytes;
        if (a.type == render::kParameterString) {
            const char* text = nullptr;
            a.hasText = effect.GetString(handle, &text, 0, 1) && text != nullptr;
            if (a.hasText) a.text = text;
        } else if (a.bytes > 0) {
            // The buffer holds at least the 16 bytes copied below. A single float has 4 bytes read
            // and 12 left zero; of a 64-byte matrix the first 16 are kept.
            std::vector<std::uint8_t> bytes(std::max<std::uint32_t>(a.bytes, sizeof a.value));
            if (effect.GetValue(handle, bytes.data(), 0, a.bytes)) {
                std::copy_n(bytes.begin(), sizeof a.value, a.value);
            }
        }
    }
    return values;
}

bool BindEffectParameters(EffectState& state) {
    // state.techniques must be filled before this runs, since the STANDARDSGLOBAL case takes the
    // technique names from it.
    render::Ax::Effect& fx = Fx(state);
    EffectHandle handle = 0;
    for (std::uint32_t i = 0; fx.GetParameter(i, &handle) && handle != 0; ++i) {
        render::EffectParameterDescription desc;
        if (!fx.GetParameterDesc(handle, desc)) return false;
        Parameter p;
        p.handle = handle;
        p.name = desc.name != nullptr ? desc.name : "";
        p.hasSemantic = desc.semantic != nullptr;
        if (p.hasSemantic) p.semantic = desc.semantic;
        p.type = fx.GetParameterType(handle);
        p.bytes = desc.bytes;
        if (BindResourceTexture(state, p)) continue;
        if (!BindParameterSemantic(state, p, false)) return false;
    }
    state.clearColour = 0;
    if (!fx.GetParameterByName("gClearColor", &state.clearColour) || state.clearColour == 0) {
        state.clearColour = 0;
        if (!fx.GetParameterByName("ClearColor", &state.clearColour)) state.clearColour = 0;
    }
    return true;
}

void FreeEffectBindings(ShaderEffect& effect) {
    for (auto& lists : effect.bindings) {
        for (auto& list : lists) FreeList(list);
    }
    EffectState& state = effect.state;
    while (state.textureParameterList.first != nullptr) {
        auto* node = state.textureParameterList.first;
        UnlinkListNode(state.textureParameterList, node, false);
        delete node->owner;
    }
    // These nodes belong to the technique records and are unlinked without deleting anything.
    while (state.techniqueOrder.first != nullptr)
        UnlinkListNode(state.techniqueOrder, state.techniqueOrder.first, false);
}

}  // namespace orv::pipeline
