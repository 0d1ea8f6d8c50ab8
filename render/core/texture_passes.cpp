// The texture passes: working passes, one per texture layer in use, that sort textured items by the
// texture images of their layers.
#include <array>

#include "render/core/render_passes.h"

namespace orv::render::core {

namespace {

std::array<std::uint8_t, 8> g_layerUsed{};

// The bucket's group of the image, made (pool 3) and placed in the bucket's texture-group tree on
// first use: a smaller key pair goes left and before, an equal or larger one right and after.
TextureGroup* GroupOf(PassBucket& bucket, geometry::TextureImage* image) {
    for (TextureGroup* group = bucket.textureGroups.First(); group != nullptr;
         group = CountedList<TextureGroup, &TextureGroup::poolLink>::Next(*group))
        if (group->image == image) return group;
    TextureGroup* group = TextureGroupPool().Take();
    if (group == nullptr) return nullptr;
    group->image = image;
    GetRendererPorts().textureImageKeys(image, group->firstKey, group->secondKey);
    PlaceTextureGroup(bucket, *group);
    return group;
}

// The layer of the item's images that is free at this level and orders highest (largest first
// key, then largest second key; the lower layer on a full tie), or -1.
int ChooseLayer(const std::array<geometry::TextureImage*, 8>& images, std::array<std::int32_t, 8>& firstKeys,
                std::array<std::uint32_t, 8>& secondKeys) {
    int chosen = -1;
    for (int layer = 0; layer < 8 && images[layer] != nullptr; ++layer) {
        GetRendererPorts().textureImageKeys(images[layer], firstKeys[layer], secondKeys[layer]);
        if (g_layerUsed[layer] != 0) continue;
        if (chosen < 0 || firstKeys[layer] > firstKeys[chosen] ||
            (firstKeys[layer] == firstKeys[chosen] && secondKeys[layer] > secondKeys[chosen]))
            chosen = layer;
    }
    return chosen;
}

// Returns the group's remaining items and the group itself to their pools.
void ReleaseGroup(PassBucket& bucket, TextureGroup* group) {
    for (RenderItemList& items : group->layerItems)
        while (RenderItem* item = items.PopFront()) {
            if (item->instances != nullptr && item->instances != SharedEmptyInstanceGroup()) {
                GetRendererPorts().releaseInstanceGroup(item->instances);
                InstanceGroupPool().Give(item->instances);
            }
            RenderItemPool().Give(item);
        }
    bucket.textureGroups.Remove(*group);
    TextureGroupPool().Give(group);
}

}  // namespace

void PlaceTextureGroup(PassBucket& bucket, TextureGroup& group) {
    // A root left from a bucket whose list has since been emptied names no group of this pass.
    if (bucket.textureGroupRoot == nullptr || bucket.textureGroups.Empty()) {
        bucket.textureGroupRoot = &group;
        bucket.textureGroups.PushBack(group);
        return;
    }
    TextureGroup* node = bucket.textureGroupRoot;
    for (;;) {
        const bool less =
            group.firstKey < node->firstKey || (group.firstKey == node->firstKey && group.secondKey < node->secondKey);
        TextureGroup*& child = less ? node->left : node->right;
        if (child == nullptr) {
            child = &group;
            if (less)
                bucket.textureGroups.InsertBefore(node, group);
            else
                bucket.textureGroups.InsertAfter(node, group);
            return;
        }
        node = child;
    }
}

bool BuildTexturePasses(PassBucket& bucket) {
    RenderPass* current = CurrentPass();
    if (current == nullptr) return false;
    RenderPass* root = current;
    while (root->parent != nullptr) root = root->parent;
    while (TextureGroup* group = bucket.textureGroups.Last()) {
        for (int k = 0; k < 8; ++k) {
            RenderItemList& items = group->layerItems[k];
            if (items.Empty()) continue;
            RenderPass* layerPass = TakeRenderPass();
            if (layerPass == nullptr) return false;
            layerPass->parent = current;
            g_layerUsed[k] = 1;
            while (RenderItem* item = items.PopFront()) {
                std::array<geometry::TextureImage*, 8> images{};
                std::array<std::int32_t, 8> firstKeys{};
                std::array<std::uint32_t, 8> secondKeys{};
                GetRendererPorts().itemTextureImages(*item, images);
                const int chosen = ChooseLayer(images, firstKeys, secondKeys);
                RenderItem* moved = RenderItemPool().Take();
                TextureGroup* target = chosen >= 0 ? GroupOf(layerPass->Bucket(3), images[chosen]) : nullptr;
                if (moved == nullptr || (chosen >= 0 && target == nullptr)) {
                    if (moved != nullptr) RenderItemPool().Give(moved);
                    items.PushBack(*item);  // stays with the group, which the caller releases
                    g_layerUsed[k] = 0;
                    ReleaseRenderPass(layerPass);
                    return false;
                }
                moved->surface = item->surface;
                moved->entity = item->entity;
                moved->instances = item->instances;
                if (chosen >= 0)
                    target->layerItems[chosen].PushBack(*moved);
                else
                    root->Bucket(3).secondItems.PushBack(*moved);
                item->instances = SharedEmptyInstanceGroup();
                RenderItemPool().Give(item);
            }
            const bool built = BuildTexturePasses(layerPass->Bucket(3));
            g_layerUsed[k] = 0;
            ReleaseRenderPass(layerPass);
            if (!built) return false;
        }
        ReleaseGroup(bucket, group);
    }
    bucket.textureGroupRoot = nullptr;
    return true;
}

void ClearTexturePassLayers() { g_layerUsed.fill(0); }

}  // namespace orv::render::core
