// The light passes: working passes, one per light slot in use, that sort lit items by their lights.
#include <array>

#include "render/core/render_passes.h"

namespace orv::render::core {

namespace {

std::array<std::uint8_t, 8> g_slotUsed{};

// The bucket's group of the light, made (pool 3) and placed in the bucket's light-group tree on
// first use: a smaller key pair goes left and before, an equal or larger one right and after.
LightGroup* GroupOf(PassBucket& bucket, void* light) {
    for (LightGroup* group = bucket.lightGroups.First(); group != nullptr;
         group = IntrusiveList<LightGroup, &LightGroup::poolLink>::Next(*group))
        if (group->light == light) return group;
    LightGroup* group = LightGroupPool().Take();
    if (group == nullptr) return nullptr;
    group->light = light;
    GetRendererPorts().lightKeys(light, group->firstKey, group->secondKey);
    PlaceLightGroup(bucket, *group);
    return group;
}

// The slot of the item's light that is free at this level and orders highest (largest first key,
// then largest second key; the lower slot on a full tie), or -1.
int ChooseLight(const std::array<void*, 8>& lights, std::array<std::int32_t, 8>& firstKeys,
                std::array<std::uint32_t, 8>& secondKeys) {
    int chosen = -1;
    for (int slot = 0; slot < 8 && lights[slot] != nullptr; ++slot) {
        GetRendererPorts().lightKeys(lights[slot], firstKeys[slot], secondKeys[slot]);
        if (g_slotUsed[slot] != 0) continue;
        if (chosen < 0 || firstKeys[slot] > firstKeys[chosen] ||
            (firstKeys[slot] == firstKeys[chosen] && secondKeys[slot] > secondKeys[chosen]))
            chosen = slot;
    }
    return chosen;
}

// Returns the group's remaining items and the group itself to their pools.
void ReleaseGroup(PassBucket& bucket, LightGroup* group) {
    for (RenderItemList& items : group->slotItems)
        while (RenderItem* item = items.PopFront()) {
            if (item->lights != nullptr && item->lights != SharedEmptyLightSet()) {
                GetRendererPorts().releaseLightSet(item->lights);
                LightSetPool().Give(item->lights);
            }
            RenderItemPool().Give(item);
        }
    bucket.lightGroups.Remove(*group);
    LightGroupPool().Give(group);
}

}  // namespace

void PlaceLightGroup(PassBucket& bucket, LightGroup& group) {
    // A root left from a bucket whose list has since been emptied names no group of this pass.
    if (bucket.lightGroupRoot == nullptr || bucket.lightGroups.Empty()) {
        bucket.lightGroupRoot = &group;
        bucket.lightGroups.PushBack(group);
        return;
    }
    LightGroup* node = bucket.lightGroupRoot;
    for (;;) {
        const bool less =
            group.firstKey < node->firstKey || (group.firstKey == node->firstKey && group.secondKey < node->secondKey);
        LightGroup*& child = less ? node->left : node->right;
        if (child == nullptr) {
            child = &group;
            if (less)
                bucket.lightGroups.InsertBefore(node, group);
            else
                bucket.lightGroups.InsertAfter(node, group);
            return;
        }
        node = child;
    }
}

bool BuildLightPasses(PassBucket& bucket) {
    RenderPass* current = CurrentPass();
    if (current == nullptr) return false;
    RenderPass* root = current;
    while (root->parent != nullptr) root = root->parent;
    while (LightGroup* group = bucket.lightGroups.Last()) {
        for (int k = 0; k < 8; ++k) {
            RenderItemList& items = group->slotItems[k];
            if (items.Empty()) continue;
            RenderPass* light = TakeRenderPass();
            if (light == nullptr) return false;
            light->parent = current;
            g_slotUsed[k] = 1;
            while (RenderItem* item = items.PopFront()) {
                std::array<void*, 8> lights{};
                std::array<std::int32_t, 8> firstKeys{};
                std::array<std::uint32_t, 8> secondKeys{};
                GetRendererPorts().itemLights(*item, lights);
                const int chosen = ChooseLight(lights, firstKeys, secondKeys);
                RenderItem* moved = RenderItemPool().Take();
                LightGroup* target = chosen >= 0 ? GroupOf(light->Bucket(3), lights[chosen]) : nullptr;
                if (moved == nullptr || (chosen >= 0 && target == nullptr)) {
                    if (moved != nullptr) RenderItemPool().Give(moved);
                    items.PushBack(*item);  // stays with the group, which the caller releases
                    g_slotUsed[k] = 0;
                    ReleaseRenderPass(light);
                    return false;
                }
                moved->surface = item->surface;
                moved->entity = item->entity;
                moved->lights = item->lights;
                if (chosen >= 0)
                    target->slotItems[chosen].PushBack(*moved);
                else
                    root->Bucket(3).secondItems.PushBack(*moved);
                item->lights = SharedEmptyLightSet();
                RenderItemPool().Give(item);
            }
            const bool built = BuildLightPasses(light->Bucket(3));
            g_slotUsed[k] = 0;
            ReleaseRenderPass(light);
            if (!built) return false;
        }
        ReleaseGroup(bucket, group);
    }
    bucket.lightGroupRoot = nullptr;
    return true;
}

void ClearLightPassSlots() { g_slotUsed.fill(0); }

}  // namespace orv::render::core
