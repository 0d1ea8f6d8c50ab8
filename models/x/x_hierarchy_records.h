#pragma once
// The frames and mesh containers that the model library makes through the animated load's own
// allocation object during a hierarchy load, and what that load keeps beside them: the entity of
// each frame, its animation record, the bones of each container resolved to frames, and the bone
// names still waiting for a frame.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "models/x/x_animation_sampling.h"
#include "models/x/x_mesh_conversion.h"
#include "platform/d3dx9/model/model_objects.h"

namespace orv::scene {
struct EntityRecord;
}

namespace orv::models::x {

using platform::d3dx9::XAllocateHierarchy;
using platform::d3dx9::XEffectInstance;
using platform::d3dx9::XFrame;
using platform::d3dx9::XMeshContainer;
using platform::d3dx9::XMeshData;
using platform::d3dx9::XSkinInfo;

// A skin may name at most this many bones; later ones are left out.
inline constexpr DWORD kMaxContainerBones = 110;

struct XFrameRecord : XFrame {
    scene::EntityRecord* entity = nullptr;
    bool carriesMeshes = false;
    std::unique_ptr<AnimationNameRecord> animation;
};

struct XMeshContainerRecord : XMeshContainer {
    std::vector<XFrameRecord*> boneFrames;  // the resolved bones, in the order of resolution
    std::vector<DWORD> boneNumbers;         // their numbers in the skin information
    DWORD boneCount = 0;
};

// A named bone of a container's skin, until a frame of that name resolves it.
struct PendingBoneName {
    std::string name;
    XMeshContainerRecord* container = nullptr;
    DWORD bone = 0;
};

// The allocation object of one animated load.
class XLoaderAllocator final : public XAllocateHierarchy {
 public:
    HRESULT CreateFrame(const char* name, XFrame** frame) override;
    HRESULT CreateMeshContainer(const char* name, const XMeshData* meshData, const XMaterial* materials,
                                const XEffectInstance* effectInstances, DWORD numMaterials, const DWORD* adjacency,
                                XSkinInfo* skinInfo, XMeshContainer** container) override;
    HRESULT DestroyFrame(XFrame* frame) override;
    HRESULT DestroyMeshContainer(XMeshContainer* container) override;

    // Every named bone not resolved yet, in creation order.
    std::vector<PendingBoneName>& PendingBones() { return pendingBones_; }
    // Live frames, for the load's checks.
    std::size_t FrameCount() const { return frames_; }

    // A frame with a name is a bone when pending bone names match it exactly: each match goes to
    // its container's resolved bones and leaves the pending list.
    bool ResolveBoneFrame(XFrameRecord& frame);

 private:
    std::vector<PendingBoneName> pendingBones_;
    std::size_t frames_ = 0;
};

}  // namespace orv::models::x
