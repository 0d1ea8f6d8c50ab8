// Instances and their render targets.
#include "pipeline/effects/shaders/shader_instances.h"

#include <new>

#include "pipeline/effects/binding/effect_annotations.h"
#include "pipeline/effects/shaders/shader_effects.h"
#include "render/facade/device/facade_api.h"
#include "render/facade/device/facade_state.h"
#include "scene/view/viewport_record.h"

namespace orv::pipeline {

namespace {

// Marks a target as depth; CreateShaderTargetTexture chooses the texture's usage by it.
constexpr std::uint32_t kDepthFlag = 1;
// Textures in Direct3D 9's default pool must be released before a device reset and made again
// after it, which is why targets can lose their texture and stay listed.
constexpr std::uint32_t kPoolDefault = 0;

// Makes one record for each binding of the semantic, still without a texture. After a failure the
// records made so far stay in the list, where DeleteShaderInstance frees them.
bool AddTargets(ShaderInstance& instance, std::uint32_t semantic, std::uint32_t flags,
                IntrusiveList<ShaderRenderTarget>& list) {
    for (auto* n = instance.effect->bindings[kGeneralList][semantic].first; n != nullptr; n = n->next) {
        auto* target = new (std::nothrow) ShaderRenderTarget;
        if (target == nullptr) return false;
        const auto* binding = n->owner;
        target->flags = flags;
        target->textureIndex = binding->textureIndex;
        target->instance = &instance;
        target->binding = binding;
        AppendListNode(list, target->link, target);
    }
    return true;
}

void FillArray(IntrusiveList<ShaderRenderTarget>& list, std::vector<ShaderRenderTarget*>& array) {
    array.clear();
    for (auto* n = list.first; n != nullptr; n = n->next) array.push_back(n->owner);
    // A null ends the array, so 2 targets give 3 entries. The entries point at the list's records,
    // which a resize keeps, so the array need not be filled again then.
    array.push_back(nullptr);
    for (ShaderRenderTarget* target : array) {
        if (target != nullptr) CreateShaderTargetTexture(*target);
    }
}

void FreeTargets(IntrusiveList<ShaderRenderTarget>& list) {
    while (list.first != nullptr) {
        auto* node = list.first;
        // The node is part of the target, so it has to leave the list before the target is
        // deleted.
        UnlinkListNode(list, node, false);
        auto* target = node->owner;
        render::facade::ReleaseAndClear(target->texture);
        delete target;
    }
}

// The next node is read after the visit, so a visitor may change textures but must not delete
// targets' instances or effects.
template <typename Visit>
void ForEveryTargetList(Visit visit) {
    for (auto* e = ShaderEffects().first; e != nullptr; e = e->next) {
        for (auto* i = e->owner->instances.first; i != nullptr; i = i->next) {
            auto* instance = i->owner;
            visit(instance->colourTargets);
            visit(instance->depthTargets);
        }
    }
}

}  // namespace

bool CreateShaderTargetTexture(ShaderRenderTarget& target) {
    // Letting go first means that a failure below leaves the target without a texture rather than
    // with one of the old size.
    render::facade::ReleaseAndClear(target.texture);
    const RenderTargetDeclaration& declared = target.binding->target;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // A ratio target follows the instance's size: width 800 with ratio 0.5 passes 400 to
    // TargetSize. Others use their declared dimensions, whatever the viewport.
    if ((target.binding->flags & kBindingViewportRatio) != 0) {
        width = TargetSize(target.instance->width * declared.ratio[0]);
        height = TargetSize(target.instance->height * declared.ratio[1]);
    } else {
        width = TargetSize(declared.dimensions[0]);
        height = TargetSize(declared.dimensions[1]);
    }
    const std::uint32_t usage = (target.flags & kDepthFlag) != 0 ? render::facade::kD3DUsageDepthStencil
                                                                 : render::facade::kD3DUsageRenderTarget;
    std::uint32_t format = declared.format;
    render::facade::FacadeState& facade = render::facade::Facade();
    if (facade.device == nullptr || facade.d3dx.checkTextureRequirements == nullptr ||
        facade.d3dx.createTexture == nullptr) {
        return false;
    }
    // The check may adjust width, height and format to what the device supports, so createTexture
    // must use the values as they stand after it.
    if (facade.d3dx.checkTextureRequirements(facade.device, &width, &height, nullptr, usage, &format, kPoolDefault) <
        0) {
        return false;
    }
    render::facade::IMosk3DTexture9* texture = nullptr;
    if (facade.d3dx.createTexture(facade.device, width, height, 1, usage, format, kPoolDefault, &texture) < 0) {
        return false;
    }
    target.texture = texture;
    return texture != nullptr;
}

bool BuildInstanceTargets(ShaderInstance& instance) {
    // Both lists are filled before any texture is made. On false the instance is only partly
    // built, and the caller must delete it.
    if (!AddTargets(instance, 8, 0, instance.colourTargets)) return false;
    if (!AddTargets(instance, 7, kDepthFlag, instance.depthTargets)) return false;
    FillArray(instance.colourTargets, instance.colourArray);
    FillArray(instance.depthTargets, instance.depthArray);
    return true;
}

bool ResizeInstanceTargets(ShaderInstance& instance, std::int32_t width, std::int32_t height) {
    instance.width = static_cast<float>(width);
    instance.height = static_cast<float>(height);
    bool made = true;
    for (auto* list : {&instance.colourTargets, &instance.depthTargets}) {
        for (auto* n = list->first; n != nullptr; n = n->next) {
            auto* target = n->owner;
            // A target with fixed dimensions does not depend on the viewport, so its texture is
            // kept.
            if ((target->binding->flags & kBindingViewportRatio) == 0) continue;
            // The call stands to the left of && so that the remaining targets are still made after
            // one has failed.
            made = CreateShaderTargetTexture(*target) && made;
        }
    }
    return made;
}

ShaderInstance* FindShaderInstance(const ShaderEffect& effect, const scene::ViewportRecord& viewport) {
    for (auto* n = viewport.shaderInstances.first; n != nullptr; n = n->next) {
        auto* instance = n->owner;
        // There is at most one match, because GetShaderInstance looks here before it makes a new
        // instance.
        if (instance->effect == &effect) return instance;
    }
    return nullptr;
}

ShaderInstance* GetShaderInstance(ShaderEffect& effect, scene::ViewportRecord& viewport) {
    if (ShaderInstance* found = FindShaderInstance(effect, viewport)) {
        const auto width = static_cast<float>(viewport.rect.width);
        const auto height = static_cast<float>(viewport.rect.height);
        // Exact comparison works because both sides are converted from whole numbers in the same
        // way. A viewport grown from 800 to 1024 is noticed here, at its next use.
        if (width != found->width || height != found->height)
            ResizeInstanceTargets(*found, viewport.rect.width, viewport.rect.height);
        return found;
    }
    auto* instance = new (std::nothrow) ShaderInstance;
    if (instance == nullptr) return nullptr;
    instance->effect = &effect;
    instance->viewport = &viewport;
    // Needed before BuildInstanceTargets, which sizes ratio targets from these two fields.
    instance->width = static_cast<float>(viewport.rect.width);
    instance->height = static_cast<float>(viewport.rect.height);
    // Linked to both owners before building, so that DeleteShaderInstance can undo a failed build
    // in full.
    AppendListNode(effect.instances, instance->effectLink, instance);
    AppendListNode(viewport.shaderInstances, instance->viewportLink, instance);
    if (!BuildInstanceTargets(*instance)) {
        DeleteShaderInstance(instance);
        return nullptr;
    }
    return instance;
}

void ReleaseShaderTargets(IntrusiveList<ShaderRenderTarget>& targets) {
    for (auto* n = targets.first; n != nullptr; n = n->next) {
        auto* target = n->owner;
        // The effect's texture parameter holds a reference of its own on the target's texture,
        // and a Direct3D 9 device cannot be reset while a default-pool texture lives: it lets go
        // first. The next pass binds the texture made again.
        ShaderEffect* effect = target->instance != nullptr ? target->instance->effect : nullptr;
        if (target->texture != nullptr && effect != nullptr && effect->state.effect != nullptr &&
            target->binding != nullptr) {
            render::Ax::Texture* none[1] = {nullptr};
            effect->state.effect->effect->SetTexture(target->binding->parameter, none, 0, 1);
        }
        // Only the texture goes. The record stays listed, which lets RecreateShaderTargets find it
        // and make the texture again.
        render::facade::ReleaseAndClear(target->texture);
    }
}

void RecreateShaderTargets(IntrusiveList<ShaderRenderTarget>& targets) {
    for (auto* n = targets.first; n != nullptr; n = n->next) CreateShaderTargetTexture(*n->owner);
}

void ReleaseAllShaderTargets() {
    ForEveryTargetList([](IntrusiveList<ShaderRenderTarget>& list) { ReleaseShaderTargets(list); });
}
void RecreateAllShaderTargets() {
    ForEveryTargetList([](IntrusiveList<ShaderRenderTarget>& list) { RecreateShaderTargets(list); });
}

void DeleteShaderInstance(ShaderInstance* instance) {
    if (instance == nullptr) return;
    // The instance leaves both lists before it is freed, or its effect or viewport would keep a
    // node in released memory.
    if (instance->viewport != nullptr)
        UnlinkListNode(instance->viewport->shaderInstances, &instance->viewportLink, false);
    if (instance->effect != nullptr) UnlinkListNode(instance->effect->instances, &instance->effectLink, false);
    FreeTargets(instance->colourTargets);
    FreeTargets(instance->depthTargets);
    delete instance;
}

// Deleting an instance unlinks it from this list, so the first entry changes each time and the
// loop ends when none is left.
void DestroyAllShaderInstances(ShaderEffect& effect) {
    while (effect.instances.first != nullptr) DeleteShaderInstance(effect.instances.first->owner);
}

}  // namespace orv::pipeline
