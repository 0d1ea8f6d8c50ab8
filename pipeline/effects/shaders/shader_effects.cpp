// Loading and destroying effects.
#include "pipeline/effects/shaders/shader_effects.h"

#include <new>
#include <string>

#include "base/path_helpers.h"
#include "pipeline/effects/binding/effect_binding.h"
#include "pipeline/effects/drawing/effect_stepping.h"
#include "pipeline/effects/script/effect_script.h"
#include "pipeline/effects/shaders/shader_instances.h"
#include "pipeline/effects/shaders/shader_textures.h"
#include "platform/effects/d3d9/effect9.h"
#include "platform/files/folder_search.h"
#include "render/facade/device/facade_state.h"
#include "scene/view/view_shaders.h"
#include "scene/view/viewport_record.h"

namespace orv::pipeline {

namespace {

// Handles and effects are listed apart because several handles may share one effect.
IntrusiveList<ShaderHandle> g_handles;
IntrusiveList<ShaderEffect> g_effects;
// Changed only together with g_effects, on creation and on destruction.
std::int32_t g_effectCount = 0;

render::Ax::Effect& Fx(const EffectState& state) { return *state.effect->effect; }

// The native effect on the Direct3D 9 back-end (the facade then has its native-access marker).
platform::effects::Effect9* NativeEffect(const EffectState& state) {
    // A null result tells callers to use the render effect's own methods instead.
    if (render::facade::Facade().noNativeAccess) return nullptr;
    return static_cast<platform::effects::Effect9*>(Fx(state).GetNative());
}

ScriptParameter LookupParameter(const void* data, const std::string& name) {
    // The script parser calls this back with the pointer ParseObjectScript stored in context.data.
    // It must be the address of a render::Ax::Effect, since the cast can't check it.
    auto& fx = *static_cast<render::Ax::Effect*>(const_cast<void*>(data));
    ScriptParameter p;
    if (!fx.GetParameterByName(name.c_str(), &p.handle) || p.handle == 0) return p;
    p.found = true;
    render::EffectParameterDescription desc;
    // Kept apart from found: a parameter can exist and still have no readable description.
    p.readable = fx.GetParameterDesc(p.handle, desc);
    p.type = fx.GetParameterType(p.handle);
    p.bytes = desc.bytes;
    return p;
}

std::vector<std::string> TargetNames(const ShaderEffect& effect, std::uint32_t semantic) {
    std::vector<std::string> names;
    for (auto* n = effect.bindings[kGeneralList][semantic].first; n != nullptr; n = n->next) {
        names.push_back(n->owner->name);
    }
    return names;
}

// Parses the Script annotation of a technique or pass into *slot (null without one). False only
// for an unreadable annotation or no memory.
bool ParseObjectScript(EffectState& state, ScriptCursor*& slot, EffectHandle object,
                       const std::vector<std::string>* passNames) {
    slot = nullptr;
    ScriptContext context;
    context.lookup = &LookupParameter;
    context.data = &Fx(state);
    // Semantics 8 and 7 are also the lists BuildInstanceTargets makes colour and depth targets
    // from, so a script's target names follow the same order as an instance's targets.
    context.colourTargets = TargetNames(*state.owner, 8);
    context.depthTargets = TargetNames(*state.owner, 7);
    // Only the pointer is kept, so the caller's list must live until parsing ends. It is null when
    // a pass is parsed.
    context.passNames = passNames;
    ScriptCursor* cursor = NewScriptCursor();
    if (cursor == nullptr) return false;
    for (const AnnotationValue& a : ReadObjectAnnotations(Fx(state), object)) {
        // An unreadable annotation met before the Script one fails the object, whatever its name.
        // Those after it are not looked at.
        if (!a.readable) {
            FreeScriptCursor(cursor);
            return false;
        }
        if (!a.hasName || !ScriptNameEquals(a.name, "Script") || a.type != render::kParameterString || !a.hasText) {
            continue;
        }
        if (!ParseEffectScript(context, *cursor, a.text)) {
            FreeScriptCursor(cursor);
            return false;
        }
        // The first usable Script annotation decides; later ones are ignored.
        break;
    }
    // No script, or one that left no current command, ends as a null slot. That is still success,
    // and the unused cursor is freed here.
    if (cursor->current == nullptr) {
        FreeScriptCursor(cursor);
        return true;
    }
    slot = cursor;
    return true;
}

// The records hold their cursors by plain pointer, so clearing the table first would lose them.
void FreeTechniqueTable(EffectState& state) {
    for (TechniqueRecord& t : state.techniques) {
        for (ScriptCursor* cursor : t.passScripts) FreeScriptCursor(cursor);
        FreeScriptCursor(t.script);
    }
    state.techniques.clear();
}

// False makes CreateShaderEffect destroy the effect. True does not mean it can draw: an effect
// without a valid technique also returns true, marked kEffectUnsupported.
bool LoadEffectFile(EffectState& state, const char* fileName) {
    render::facade::FacadeState& facade = render::facade::Facade();
    if (facade.d3dx.createEffectFromFile == nullptr) return false;
    render::facade::IMosk3DEffect9* made = nullptr;
    if (facade.d3dx.createEffectFromFile(facade.device, fileName, nullptr, nullptr, 0, nullptr, &made, nullptr) < 0 ||
        made == nullptr) {
        return false;
    }
    // Stored at once, so that after any later failure DestroyShaderEffect finds it and releases
    // it.
    state.effect = made;
    render::Ax::Effect& fx = Fx(state);
    ShaderEffect& effect = *state.owner;
    std::uint32_t count = 0;
    EffectHandle handle = 0;
    while (fx.GetTechnique(count, &handle) && handle != 0) ++count;
    if (count == 0) return false;
    // Sized once, before any record is filled. The technique order list refers to these records,
    // so the table must not be resized afterwards.
    state.techniques.resize(count);
    // Here the flag means that no valid technique has been seen yet. One valid technique in the
    // loop below is enough to clear it.
    effect.flags |= kEffectNoTechnique;
    std::string absolute = fileName;
    MakeAbsolutePath(absolute);
    effect.absolutePath = absolute;
    platform::effects::Effect9* native = NativeEffect(state);
    for (std::uint32_t j = 0; j < count; ++j) {
        TechniqueRecord& t = state.techniques[j];
        t.index = j;
        if (!fx.GetTechnique(j, &t.handle) || t.handle == 0) return false;
        if (!fx.GetTechniqueDesc(t.handle, t.description)) return false;
        t.passCount = t.description.passes;
        if (native != nullptr) {
            // Validation asks the device whether it can run the technique; a negative result is a
            // failure.
            t.valid = native->ValidateTechnique(reinterpret_cast<platform::effects::D3DXHANDLE>(t.handle)) >= 0 ? 1 : 0;
        } else {
            // There is no native effect to ask, so each technique counts as valid.
            t.valid = 1;
        }
        if (t.valid != 0) effect.flags &= ~kEffectNoTechnique;
    }
    if ((effect.flags & kEffectNoTechnique) != 0) {
        // The effect stays loaded so that its techniques can still be listed, but its parameters
        // are not bound and its scripts are not parsed.
        effect.flags |= kEffectUnsupported;
        return true;
    }
    // Set again with a second meaning: no technique selected yet. SelectTechnique clears it.
    effect.flags |= kEffectNoTechnique;
    // This has to come before the scripts, because ParseObjectScript takes the target names from
    // the effect's bindings.
    if (!BindEffectParameters(state)) return false;
    for (TechniqueRecord& t : state.techniques) {
        // One entry more than there are passes, and the last one stays null: 2 passes give 3
        // entries, with entry 2 unused.
        t.passScripts.assign(t.passCount + 1, nullptr);
        t.passNames.assign(t.passCount + 1, std::string());
        for (std::uint32_t p = 0; p < t.passCount; ++p) {
            EffectHandle pass = 0;
            render::EffectPassDescription desc;
            if (fx.GetPass(t.handle, p, &pass) && pass != 0 && fx.GetPassDesc(pass, desc)) {
                t.passNames[p] = desc.name != nullptr ? desc.name : "";
                // The result is not needed: the slot is null after a failure, so the pass then
                // counts as one without a script.
                ParseObjectScript(state, t.passScripts[p], pass, nullptr);
            }
        }
        // The passes come first because the technique's script is parsed against their names. The
        // copy leaves out the extra last entry, so it holds exactly passCount names.
        const std::vector<std::string> names(t.passNames.begin(), t.passNames.begin() + t.passCount);
        ParseObjectScript(state, t.script, t.handle, &names);
    }
    // When an order is given, only the techniques in it are candidates. If it lists technique 2
    // alone and that is not valid, nothing is selected, even if technique 0 is valid.
    if (state.techniqueOrder.first != nullptr) {
        for (auto* n = state.techniqueOrder.first; n != nullptr; n = n->next) {
            const auto* t = n->owner;
            if (t->valid != 0) {
                SelectTechnique(effect, t->index);
                break;
            }
        }
    } else {
        for (const TechniqueRecord& t : state.techniques) {
            if (t.valid != 0) {
                SelectTechnique(effect, t.index);
                break;
            }
        }
    }
    // Still set means that neither branch found a technique to select.
    if ((effect.flags & kEffectNoTechnique) != 0) effect.flags |= kEffectUnsupported;
    return true;
}

// Restores the remembered folder when it goes out of scope.
class FolderGuard {
 public:
    FolderGuard() : known_(platform::files::GetCurrentFolder(folder_)) {}
    ~FolderGuard() {
        if (known_) platform::files::SetCurrentFolder(folder_.c_str());
    }
    FolderGuard(const FolderGuard&) = delete;
    FolderGuard& operator=(const FolderGuard&) = delete;

 private:
    // Must stay declared before known_. Members are built in this order, and the call that sets
    // known_ writes into this string.
    std::string folder_;
    bool known_;
};

}  // namespace

const IntrusiveList<ShaderEffect>& ShaderEffects() { return g_effects; }
std::int32_t ShaderEffectCount() { return g_effectCount; }

// Both setters share one signature so that either can stand in either slot of an effect's setters
// table.
std::int32_t SetEffectMatrix(render::facade::IMosk3DEffect9* effect, EffectHandle parameter, const float* matrix) {
    const float* one[] = {matrix};
    return effect->effect->SetMatrix(parameter, one, 0, 1, false) ? 0 : static_cast<std::int32_t>(0x8876086Cu);
}
std::int32_t SetEffectMatrixTranspose(render::facade::IMosk3DEffect9* effect, EffectHandle parameter,
                                      const float* matrix) {
    const float* one[] = {matrix};
    return effect->effect->SetMatrix(parameter, one, 0, 1, true) ? 0 : static_cast<std::int32_t>(0x8876086Cu);
}

ShaderHandle* ConstructShaderHandle() {
    auto* handle = new (std::nothrow) ShaderHandle;
    // The handle is listed before it has an effect, so code walking the list must allow for a null
    // one.
    if (handle != nullptr) AppendListNode(g_handles, handle->handleNode, handle);
    return handle;
}

ShaderHandle* NewShaderHandleForEffect(ShaderEffect* effect) {
    if (effect == nullptr) return nullptr;
    ShaderHandle* handle = ConstructShaderHandle();
    if (handle == nullptr) return nullptr;
    handle->effect = effect;
    ++effect->references;
    return handle;
}

void ReleaseShaderHandle(ShaderHandle* handle) {
    if (handle == nullptr) return;
    // A handle whose load failed has no effect, yet it must still be unlinked and freed below.
    if (ShaderEffect* effect = handle->effect; effect != nullptr) {
        handle->effect = nullptr;
        if (--effect->references <= 0) DestroyShaderEffect(effect);
    }
    UnlinkListNode(g_handles, &handle->handleNode, false);
    handle->header.Release();
    delete handle;
}

void DeleteAllShaderHandles() {
    // Viewports go after the shader handles at shutdown; their screen effects are taken off first,
    // or their entries would release handles freed here.
    for (scene::ViewportRecord* v = scene::FirstViewport(); v != nullptr;
         v = v->viewportLink.next != nullptr ? v->viewportLink.next->owner : nullptr) {
        // This must stay ahead of the loop that frees the handles.
        scene::RemoveAllViewportShaders(*v);
    }
    while (g_handles.first != nullptr) ReleaseShaderHandle(g_handles.first->owner);
    InitShaderSemanticIndices();
    // No effect is left to be stepped, open or active.
    ResetEffectStepping();
}

ShaderHandle* LoadShaderFile(const char* path, std::uint32_t flags) {
    // Built before anything can return, so each way out puts the previous folder back.
    FolderGuard folder;
    if (path == nullptr || *path == '\0') return nullptr;
    std::string absolute = path;
    // Done before the folder changes, as a relative path would otherwise be taken from the new
    // folder. For fx/glow.fx, the folder ending in fx becomes current and glow.fx is what gets
    // loaded.
    MakeAbsolutePath(absolute);
    const std::string directory = MakePathDirectory(absolute);
    const std::string fileName = GetPathFileName(absolute);
    if (!directory.empty()) platform::files::SetCurrentFolder(directory.c_str());
    ShaderHandle* handle = ConstructShaderHandle();
    if (handle == nullptr) return nullptr;
    handle->effect = CreateShaderEffect(fileName.c_str(), flags);
    if (handle->effect == nullptr) {
        ReleaseShaderHandle(handle);
        return nullptr;
    }
    return handle;
}

ShaderEffect* CreateShaderEffect(const char* fileName, std::uint32_t flags) {
    auto* effect = new (std::nothrow) ShaderEffect;
    if (effect == nullptr) return nullptr;
    // LoadEffectFile reaches the effect through this pointer, so it must be set before the call.
    effect->state.owner = effect;
    // Listed and counted before loading, so that DestroyShaderEffect can undo a failed load
    // exactly as it ends a finished effect.
    AppendListNode(g_effects, effect->effectNode, effect);
    ++g_effectCount;
    if (!LoadEffectFile(effect->state, fileName)) {
        DestroyShaderEffect(effect);
        return nullptr;
    }
    // This is the name without its folder when it comes from LoadShaderFile; absolutePath keeps
    // the full one.
    effect->fileName = fileName;
    effect->setters[0] = &SetEffectMatrix;
    effect->setters[1] = &SetEffectMatrixTranspose;
    // The two bits are independent: flags 3 swaps the setters and sets kEffectNoTangents, while 2
    // sets only the latter.
    if ((flags & 1) != 0) {
        effect->flags |= kEffectSwappedSetters;
        effect->setters[0] = &SetEffectMatrixTranspose;
        effect->setters[1] = &SetEffectMatrix;
    }
    if ((flags & 2) != 0) effect->flags |= kEffectNoTangents;
    return effect;
}

// The count is not consulted, so no handle may still point at the effect. Instances go first
// because their targets point at the effect's bindings, and the render effect is released only
// after all that refers to it is gone.
void DestroyShaderEffect(ShaderEffect* effect) {
    if (effect == nullptr) return;
    DestroyAllShaderInstances(*effect);
    FreeAllShaderTextureBindings(*effect);
    FreeEffectBindings(*effect);
    UnlinkListNode(g_effects, &effect->effectNode, false);
    --g_effectCount;
    FreeTechniqueTable(effect->state);
    render::facade::ReleaseAndClear(effect->state.effect);
    delete effect;
}

void SelectTechnique(ShaderEffect& effect, std::uint32_t index) {
    EffectState& state = effect.state;
    // An index out of range changes nothing, neither the stored index nor the flag.
    if (index >= state.techniques.size()) return;
    state.currentTechnique = index;
    effect.flags &= ~kEffectNoTechnique;
    const EffectHandle handle = state.techniques[index].handle;
    // The native effect is told directly where there is one; otherwise the render effect is.
    if (platform::effects::Effect9* native = NativeEffect(state)) {
        native->SetTechnique(reinterpret_cast<platform::effects::D3DXHANDLE>(handle));
    } else {
        Fx(state).SetTechnique(handle);
    }
}

const char* CurrentTechniqueName(const ShaderEffect& effect) {
    // The flag is tested because currentTechnique holds a number even before anything has been
    // selected.
    if ((effect.flags & kEffectNoTechnique) != 0 || effect.state.currentTechnique >= effect.state.techniques.size()) {
        return "";
    }
    const char* name = effect.state.techniques[effect.state.currentTechnique].description.name;
    return name != nullptr ? name : "";
}

}  // namespace orv::pipeline
