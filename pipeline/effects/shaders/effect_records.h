#pragma once
// The records of loaded effect files: the program's and every holder's ShaderHandle on a shared
// ShaderEffect, the effect's technique table, its parameter bindings to the engine's semantics, its
// parsed scripts, its per-viewport instances with their render targets and its named texture
// bindings. Texts are owned by their record and go with it. Handles of the render effect (parameters,
// techniques, passes) are kept pointer-sized.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/intrusive_list.h"
#include "host/binding/object_header.h"
#include "render/interfaces/descriptions.h"
#include "render/interfaces/effect.h"
#include "render/math/math_types.h"

namespace orv::render::facade {
class IMosk3DEffect9;
class IMosk3DTexture9;
}  // namespace orv::render::facade
namespace orv::render::core {
struct RenderTargetRecord;
}  // namespace orv::render::core
namespace orv::scene {
struct CameraRecord;
struct EntityRecord;
struct ViewportRecord;
}  // namespace orv::scene
namespace orv::pipeline {
struct ShaderEffect;
}  // namespace orv::pipeline

// The handle is declared with the brushes and views, which hold it; its record lives here.
namespace orv::geometry {
struct TextureHandle;

struct ShaderHandle {
    host::ObjectHeader header{host::HandleType::Shader, this};
    ListNode<ShaderHandle> handleNode;         // in the global shader-handle list
    ListNode<ShaderHandle> screenNode;         // in a viewport's screen-effect list
    pipeline::ShaderEffect* effect = nullptr;  // one count held when set
};

}  // namespace orv::geometry

namespace orv::pipeline {

using geometry::ShaderHandle;
using render::EffectHandle;

inline constexpr std::uint32_t kSemanticCount = 37;

// Effect flags.
inline constexpr std::uint32_t kEffectNoTechnique = 0x1;
inline constexpr std::uint32_t kEffectUnsupported = 0x2;
inline constexpr std::uint32_t kEffectNoTangents = 0x4;
inline constexpr std::uint32_t kEffectSwappedSetters = 0x8;
inline constexpr std::uint32_t kEffectDrawnPlain = 0x10;     // the toggle of an effect drawn without being applied
inline constexpr std::uint32_t kEffectCycleSetUp = 0x20;     // set up in the current cycle
inline constexpr std::uint32_t kEffectCameraChanged = 0x40;  // the camera semantics must run again
inline constexpr std::uint32_t kEffectPreprocess = 0x80;
inline constexpr std::uint32_t kEffectPostprocess = 0x100;

// Script node classes.
inline constexpr std::uint32_t kScriptEnd = 0;
inline constexpr std::uint32_t kScriptExternal = 1;
inline constexpr std::uint32_t kScriptDrawGeometry = 2;
inline constexpr std::uint32_t kScriptDrawBuffer = 3;
inline constexpr std::uint32_t kScriptPass = 4;
inline constexpr std::uint32_t kScriptInline = 5;

struct ScriptCursor;
struct ShaderInstance;
struct ShaderRenderTarget;
struct ShaderTextureBinding;

struct EffectScriptNode {
    ScriptCursor* owner = nullptr;
    std::uint32_t opcode = 0;
    std::uintptr_t argument = 0;  // a pass or target position, a parameter handle or a node
    std::uint32_t byteCount = 0;
    std::uint32_t nodeClass = kScriptEnd;
    std::int32_t lightIndex = 0;
    ListNode<EffectScriptNode> link;
};

struct ScriptCursor {
    IntrusiveList<EffectScriptNode> nodes;
    EffectScriptNode* current = nullptr;
    std::int32_t run = 1;
};

struct TechniqueRecord {
    ListNode<TechniqueRecord> link;  // in the technique order list
    std::uint32_t index = 0;
    std::uint32_t currentPass = 0;
    std::uint32_t begunPassPlusOne = 0;
    std::uint32_t passCount = 0;
    EffectHandle handle = 0;
    render::EffectTechniqueDescription description;
    std::uint8_t valid = 0;
    std::uint8_t listed = 0;
    std::vector<ScriptCursor*> passScripts;  // pass count + 1 entries, owned
    std::vector<std::string> passNames;      // pass count + 1 entries
    ScriptCursor* script = nullptr;          // owned
    ScriptCursor* currentPassScript = nullptr;
};

struct TextureParameterEntry {
    std::string name;
    std::uint32_t index = 0;
    ListNode<TextureParameterEntry> link;
};

// Binding flags.
inline constexpr std::uint32_t kBindingObjectSpace = 0x1;
inline constexpr std::uint32_t kBindingViewSpace = 0x2;
inline constexpr std::uint32_t kBindingViewportRatio = 0x4;

struct RenderTargetDeclaration {
    std::uint32_t format = 0;  // a D3DFORMAT value; 0 none
    std::int32_t levels = 0;
    float ratio[2] = {0.0f, 0.0f};
    float dimensions[2] = {0.0f, 0.0f};
};

struct SemanticBinding {
    ListNode<SemanticBinding> link;
    std::uint32_t flags = 0;
    ShaderEffect* effect = nullptr;
    std::uint32_t semantic = 0;
    std::uint32_t size = 0;
    std::string name;
    EffectHandle parameter = 0;
    std::int32_t type = 0;
    std::uint32_t textureIndex = 0;
    std::uint32_t light = 0;  // the light's number plus one; 0 none
    RenderTargetDeclaration target;
};

struct EffectState {
    ShaderEffect* owner = nullptr;
    render::facade::IMosk3DEffect9* effect = nullptr;  // one reference held
    std::uint32_t currentTechnique = 0;
    EffectHandle clearColour = 0;
    std::array<EffectHandle, 8> textureParameters{};
    std::uint32_t textureParameterCount = 0;
    IntrusiveList<TextureParameterEntry> textureParameterList;  // of TextureParameterEntry
    IntrusiveList<TechniqueRecord> techniqueOrder;              // of TechniqueRecord
    std::vector<TechniqueRecord> techniques;
};

// The two setters of matrix semantics: 0 or kInvalidCallResult.
using EffectMatrixSetter = std::int32_t (*)(render::facade::IMosk3DEffect9* effect, EffectHandle parameter,
                                            const float* matrix);

// The five world caches of the semantic updates: world, world-view-projection, world-inverse,
// world-view-inverse and world-view-projection-inverse. A cache is current when its stamp equals the
// world stamp, which moves on before each drawn object.
inline constexpr std::size_t kCacheWorld = 0;
inline constexpr std::size_t kCacheWorldViewProjection = 1;
inline constexpr std::size_t kCacheWorldInverse = 2;
inline constexpr std::size_t kCacheWorldViewInverse = 3;
inline constexpr std::size_t kCacheWorldViewProjectionInverse = 4;
struct WorldCaches {
    std::uint32_t stamp = 0;
    std::array<std::uint32_t, 5> stamps{};
    std::array<render::Matrix4x4, 5> matrices{};
};

// What one cycle of the effect saves at its set-up and puts back at its end, and the light a
// RenderPort command chose.
struct EffectCycleState {
    std::array<render::core::RenderTargetRecord*, 4> colourTargets{};  // the bound colour targets 0-3
    render::core::RenderTargetRecord* colour = nullptr;                // the cache's colour target
    render::core::RenderTargetRecord* depth = nullptr;
    render::DeviceViewport viewport{};
    bool viewportChanged = false;
    scene::CameraRecord* camera = nullptr;  // the current 3D camera
    struct ShaderInstance* instance = nullptr;
    std::array<render::Matrix4x4, 9> matrices{};  // the camera matrices, in camera slot order
    scene::EntityRecord* renderPortLight = nullptr;
};

struct ShaderEffect {
    std::string fileName;
    ListNode<ShaderEffect> effectNode;  // in the global effect list
    EffectState state;
    std::uint32_t flags = 0;
    std::int32_t references = 1;
    IntrusiveList<ShaderTextureBinding> textureBindings;  // of ShaderTextureBinding
    IntrusiveList<ShaderInstance> instances;              // of ShaderInstance
    std::array<std::uint64_t, 3> masks{};                 // general, world, light
    std::array<std::array<IntrusiveList<SemanticBinding>, kSemanticCount>, 3> bindings{};
    EffectMatrixSetter setters[2] = {nullptr, nullptr};
    std::string absolutePath;
    WorldCaches world;
    EffectCycleState cycle;
};

inline constexpr std::size_t kGeneralList = 0;
inline constexpr std::size_t kWorldList = 1;
inline constexpr std::size_t kLightList = 2;

struct ShaderRenderTarget {
    ListNode<ShaderRenderTarget> link;
    std::uint32_t flags = 0;  // bit 0: depth-stencil
    std::uint32_t textureIndex = 0;
    render::facade::IMosk3DTexture9* texture = nullptr;  // one reference held
    struct ShaderInstance* instance = nullptr;
    const SemanticBinding* binding = nullptr;
};

struct ShaderInstance {
    ListNode<ShaderInstance> effectLink;
    ListNode<ShaderInstance> viewportLink;
    ShaderEffect* effect = nullptr;
    scene::ViewportRecord* viewport = nullptr;
    float width = 0.0f;
    float height = 0.0f;
    IntrusiveList<ShaderRenderTarget> colourTargets;
    IntrusiveList<ShaderRenderTarget> depthTargets;
    std::vector<ShaderRenderTarget*> colourArray;  // list order, then null
    std::vector<ShaderRenderTarget*> depthArray;
};

struct ShaderTextureBinding {
    ListNode<ShaderTextureBinding> link;
    std::string name;
    geometry::TextureHandle* texture = nullptr;  // the binding's own handle
    std::uint32_t textureIndex = 0;
};

}  // namespace orv::pipeline
