#pragma once
// The .x exporter's work on one entity tree: the frame tree with its mesh containers, read from the
// runtime through commands, and the animation sets of the entities' tracks.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3dx9/model/model_functions.h"
#include "plugins/galtry/exporter_calls.h"

namespace orv::galtry {

namespace d3dx = platform::d3dx9;

// The model library's calls the exporter looks up by name, in this order.
struct XFunctions {
    decltype(&d3dx::D3DXCreateMeshFVF) createMeshFvf = nullptr;
    decltype(&d3dx::D3DXSaveMeshHierarchyToFileA) saveHierarchy = nullptr;
    decltype(&d3dx::D3DXCreateAnimationController) createController = nullptr;
    decltype(&d3dx::D3DXCreateKeyframedAnimationSet) createKeyframedSet = nullptr;
    decltype(&d3dx::D3DXQuaternionRotationMatrix) quaternionRotationMatrix = nullptr;

    bool Complete() const {
        return createMeshFvf && saveHierarchy && createController && createKeyframedSet && quaternionRotationMatrix;
    }
};

inline constexpr const char* kXFunctionNames[] = {"D3DXCreateMeshFVF", "D3DXSaveMeshHierarchyToFileA",
                                                  "D3DXCreateAnimationController", "D3DXCreateKeyframedAnimationSet",
                                                  "D3DXQuaternionRotationMatrix"};

// A mesh container followed by its surface count, which is also its material count.
struct ExportMeshContainer : d3dx::XMeshContainer {
    d3dx::DWORD surfaceCount = 0;
};

// What the frame walk gathers: the animation set count (the most tracks of any entity) and the
// number of frames.
struct XAnimationInfo {
    d3dx::DWORD setCount = 0;
    d3dx::DWORD outputCount = 0;
    d3dx::DWORD frameCount = 0;
    std::vector<d3dx::XKeyframedAnimationSet*> sets;
    d3dx::XAnimationController* controller = nullptr;
};

class XExporter {
 public:
    XExporter(const ExporterCalls& calls, const XFunctions& functions) : calls_(calls), x_(functions) {}
    ~XExporter();

    // Builds the tree under a zeroed root frame; false when anything could not be made or read.
    bool BuildFrames(std::uintptr_t entity);
    // Makes the controller and the sets, fills them from the entities' tracks and registers them;
    // true with nothing to do when no entity has a track.
    bool BuildAnimation(std::uintptr_t entity);
    // Writes the file; true when the model library wrote it.
    bool Save(const char* path, std::int32_t format);

    const XAnimationInfo& Info() const { return info_; }
    d3dx::XFrame* Root() const { return root_; }

 private:
    bool BuildXFrame(std::uintptr_t entity, d3dx::XFrame& frame);
    bool BuildXMeshContainer(ExportMeshContainer& container, std::uintptr_t entity, const char* name);
    bool FillMeshBuffers(std::uintptr_t entity, d3dx::XMesh& mesh, ExportMeshContainer& container);
    bool BuildXAnimationSet(std::uintptr_t entity);

    const ExporterCalls& calls_;
    const XFunctions& x_;
    d3dx::XFrame* root_ = nullptr;
    XAnimationInfo info_;
};

// The number the next unnamed entity's "_default" name carries; it keeps counting across saves.
std::uint32_t& DefaultFrameCounter();

}  // namespace orv::galtry
