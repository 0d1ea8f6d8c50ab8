// Texture bindings and string parameters.
#include "pipeline/effects/shaders/shader_textures.h"

#include <cstring>
#include <new>

#include "base/text_result.h"
#include "geometry/textures/texture_records.h"
#include "pipeline/effects/script/effect_script.h"
#include "render/facade/device/facade_objects.h"

namespace orv::pipeline {

namespace {

render::Ax::Effect* Fx(const ShaderEffect& effect) {
    return effect.state.effect != nullptr ? effect.state.effect->effect : nullptr;
}

// Searches from the tail of the list, so if two entries share a name the later one wins;
// FindShaderTextureBinding searches from the head instead.
const TextureParameterEntry* FindEntry(const ShaderEffect& effect, const char* name) {
    for (auto* n = effect.state.textureParameterList.last; n != nullptr; n = n->prev) {
        const auto* entry = n->owner;
        if (ScriptNameEquals(entry->name, name)) return entry;
    }
    return nullptr;
}

}  // namespace

ShaderTextureBinding* FindShaderTextureBinding(const ShaderEffect& effect, const char* name) {
    const char* wanted = name != nullptr ? name : "";
    for (auto* n = effect.textureBindings.first; n != nullptr; n = n->next) {
        auto* binding = n->owner;
        if (ScriptNameEquals(binding->name, wanted)) return binding;
    }
    return nullptr;
}

void FreeShaderTextureBinding(ShaderTextureBinding* binding) {
    if (binding == nullptr) return;
    geometry::ReleaseTextureHandle(binding->texture);
    delete binding;
}

void FreeAllShaderTextureBindings(ShaderEffect& effect) {
    while (effect.textureBindings.first != nullptr) {
        auto* node = effect.textureBindings.first;
        // Unlinking comes before freeing because the link lives inside the binding: freed first,
        // the list would still point into released memory. It also moves the head on, which is
        // what ends the loop.
        UnlinkListNode(effect.textureBindings, node, false);
        FreeShaderTextureBinding(node->owner);
    }
}

void SetShaderTextureBinding(ShaderEffect& effect, const char* name, geometry::TextureHandle* texture) {
    const char* wanted = name != nullptr ? name : "";
    if (ShaderTextureBinding* binding = FindShaderTextureBinding(effect, wanted)) {
        if (texture != nullptr) {
            // The new handle is made before the old one is released, since the caller may pass the
            // binding's own handle, whose record must still be readable here.
            geometry::TextureHandle* copy = geometry::NewTextureHandleOnRecord(texture->record);
            geometry::ReleaseTextureHandle(binding->texture);
            binding->texture = copy;
        } else {
            UnlinkListNode(effect.textureBindings, &binding->link, false);
            FreeShaderTextureBinding(binding);
        }
    } else if (texture != nullptr) {
        const TextureParameterEntry* entry = FindEntry(effect, wanted);
        // Leaves before the render effect is touched. A null texture with no binding skips both
        // branches instead, and still goes on to clear the parameter below.
        if (entry == nullptr) return;
        auto* made = new (std::nothrow) ShaderTextureBinding;
        if (made == nullptr) return;
        made->name = wanted;
        made->texture = geometry::NewTextureHandleOnRecord(texture->record);
        made->textureIndex = entry->index;
        AppendListNode(effect.textureBindings, made->link, made);
    }
    render::Ax::Effect* fx = Fx(effect);
    if (fx == nullptr) return;
    // Stays null unless the record, its image and the device texture all exist. A binding whose
    // texture has no device texture yet is therefore kept in the list while the effect's parameter
    // is set to none.
    render::Ax::Texture* device = nullptr;
    if (texture != nullptr && texture->record != nullptr && texture->record->image != nullptr &&
        texture->record->image->deviceTexture != nullptr) {
        device = texture->record->image->deviceTexture->texture;
    }
    EffectHandle parameter = 0;
    if (!fx->GetParameterByName(wanted, &parameter)) parameter = 0;
    fx->SetTexture(parameter, &device, 0, 1);
}

void GetShaderStringParam(const ShaderEffect& effect, char** result, const char* name) {
    const char* text = nullptr;
    EffectHandle parameter = 0;
    render::Ax::Effect* fx = Fx(effect);
    // The tests run in order and stop at the first failure, so the handle is used only after a
    // successful lookup and the text is measured only when it is not null. Each failure falls
    // through to the empty text.
    if (fx != nullptr && name != nullptr && fx->GetParameterByName(name, &parameter) && parameter != 0 &&
        fx->GetString(parameter, &text, 0, 1) && text != nullptr) {
        text::GiveText(result, text, std::strlen(text));
        return;
    }
    text::GiveText(result, "", 0);
}

}  // namespace orv::pipeline
