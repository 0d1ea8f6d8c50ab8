#pragma once
// The objects of the D3DX 9-shaped model library as callers see them: reference-counted objects
// with the methods the D3DX 9 interfaces of the same names offer. The library makes every one of
// them; callers only call methods and Release.
#include <cstdint>

#include "platform/d3dx9/model/model_records.h"

namespace orv::platform::d3d9 {
class Device9;
}

namespace orv::platform::d3dx9 {

class XUnknown {
 public:
    virtual std::uint32_t AddRef() = 0;
    // Drops one reference; the object goes with the last one. Gives the references left.
    virtual std::uint32_t Release() = 0;

 protected:
    virtual ~XUnknown() = default;
};

// A block of bytes (materials, adjacency).
class XBuffer : public XUnknown {
 public:
    virtual void* GetBufferPointer() = 0;
    virtual DWORD GetBufferSize() = 0;
};

// A triangle list: a vertex buffer in a flexible vertex format, three 16- or 32-bit indices per
// face, and one 32-bit attribute (material number) per face.
class XMesh : public XUnknown {
 public:
    virtual DWORD GetNumFaces() = 0;
    virtual DWORD GetNumVertices() = 0;
    virtual DWORD GetFVF() = 0;
    virtual DWORD GetNumBytesPerVertex() = 0;
    virtual DWORD GetOptions() = 0;
    virtual d3d9::Device9* GetDevice() = 0;  // the device it was made for; no reference is added
    virtual HRESULT LockVertexBuffer(DWORD flags, void** data) = 0;
    virtual HRESULT UnlockVertexBuffer() = 0;
    virtual HRESULT LockIndexBuffer(DWORD flags, void** data) = 0;
    virtual HRESULT UnlockIndexBuffer() = 0;
    virtual HRESULT LockAttributeBuffer(DWORD flags, DWORD** data) = 0;
    virtual HRESULT UnlockAttributeBuffer() = 0;
};

// The bones of a skinned mesh: per bone the name of its frame, the offset matrix and the
// influenced vertices with their weights.
class XSkinInfo : public XUnknown {
 public:
    virtual DWORD GetNumBones() = 0;
    virtual const char* GetBoneName(DWORD bone) = 0;
    virtual Matrix9* GetBoneOffsetMatrix(DWORD bone) = 0;
    virtual DWORD GetNumBoneInfluences(DWORD bone) = 0;
    virtual HRESULT GetBoneInfluence(DWORD bone, DWORD* vertices, float* weights) = 0;
};

// Key-framed animation of named outputs (frames): per animation scale, rotation and translation
// keys in ticks, sampled with linear (scale, translation) and spherical (rotation) interpolation.
class XKeyframedAnimationSet : public XUnknown {
 public:
    virtual const char* GetName() = 0;
    virtual double GetPeriod() = 0;  // seconds: the last key's time over the tick rate
    virtual double GetPeriodicPosition(double position) = 0;
    virtual double GetSourceTicksPerSecond() = 0;
    virtual DWORD GetPlaybackType() = 0;
    virtual DWORD GetNumAnimations() = 0;
    virtual HRESULT GetAnimationNameByIndex(DWORD index, const char** name) = 0;
    virtual HRESULT GetAnimationIndexByName(const char* name, DWORD* index) = 0;
    virtual DWORD GetNumScaleKeys(DWORD animation) = 0;
    virtual DWORD GetNumRotationKeys(DWORD animation) = 0;
    virtual DWORD GetNumTranslationKeys(DWORD animation) = 0;
    virtual HRESULT GetScaleKeys(DWORD animation, XKeyVector3* keys) = 0;
    virtual HRESULT GetRotationKeys(DWORD animation, XKeyQuaternion* keys) = 0;
    virtual HRESULT GetTranslationKeys(DWORD animation, XKeyVector3* keys) = 0;
    // Adds an animation for `name` (copied, with the key arrays); fails when the set is full. Names
    // may repeat (frames of one name); lookups by name find the first.
    virtual HRESULT RegisterAnimationSRTKeys(const char* name, DWORD numScale, DWORD numRotation, DWORD numTranslation,
                                             const XKeyVector3* scaleKeys, const XKeyQuaternion* rotationKeys,
                                             const XKeyVector3* translationKeys, DWORD* index) = 0;
    // The pose of one animation at a periodic position (seconds, see GetPeriodicPosition).
    virtual HRESULT GetSRT(double periodicPosition, DWORD animation, XVector3* scale, XQuaternion* rotation,
                           XVector3* translation) = 0;
};

// Plays animation sets on tracks and writes the blended poses into the registered outputs.
class XAnimationController : public XUnknown {
 public:
    virtual DWORD GetMaxNumAnimationOutputs() = 0;
    virtual DWORD GetMaxNumAnimationSets() = 0;
    virtual DWORD GetMaxNumTracks() = 0;
    // An output: a matrix that receives scale x rotation x translation of the animation named
    // `name` (the optional scale, rotation and translation cells receive the parts).
    virtual HRESULT RegisterAnimationOutput(const char* name, Matrix9* matrix, XVector3* scale, XQuaternion* rotation,
                                            XVector3* translation) = 0;
    virtual HRESULT RegisterAnimationSet(XKeyframedAnimationSet* set) = 0;
    virtual HRESULT UnregisterAnimationSet(XKeyframedAnimationSet* set) = 0;
    virtual DWORD GetNumAnimationSets() = 0;
    // Gives the set with one reference added.
    virtual HRESULT GetAnimationSet(DWORD index, XKeyframedAnimationSet** set) = 0;
    virtual HRESULT SetTrackAnimationSet(DWORD track, XKeyframedAnimationSet* set) = 0;
    virtual HRESULT GetTrackAnimationSet(DWORD track, XKeyframedAnimationSet** set) = 0;
    virtual HRESULT SetTrackPosition(DWORD track, double position) = 0;
    virtual HRESULT SetTrackSpeed(DWORD track, float speed) = 0;
    virtual HRESULT SetTrackWeight(DWORD track, float weight) = 0;
    virtual HRESULT SetTrackEnable(DWORD track, int enable) = 0;
    virtual double GetTime() = 0;
    virtual HRESULT ResetTime() = 0;
    // Moves every enabled track on by `seconds` times its speed, then writes the outputs.
    virtual HRESULT AdvanceTime(double seconds, XAnimationCallbackHandler* handler) = 0;
};

// The caller's allocation of frames and mesh containers during a hierarchy load, and their release
// in D3DXFrameDestroy.
class XAllocateHierarchy {
 public:
    virtual HRESULT CreateFrame(const char* name, XFrame** frame) = 0;
    virtual HRESULT CreateMeshContainer(const char* name, const XMeshData* meshData, const XMaterial* materials,
                                        const XEffectInstance* effectInstances, DWORD numMaterials,
                                        const DWORD* adjacency, XSkinInfo* skinInfo, XMeshContainer** container) = 0;
    virtual HRESULT DestroyFrame(XFrame* frame) = 0;
    virtual HRESULT DestroyMeshContainer(XMeshContainer* container) = 0;

 protected:
    ~XAllocateHierarchy() = default;
};

}  // namespace orv::platform::d3dx9
