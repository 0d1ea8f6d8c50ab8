#pragma once
// The view's shader ports (ViewShaderPorts) as one class for the tests: a test overrides the steps
// it plays and SetViewShaders puts them into the ports; a step it leaves alone answers as the
// port's fallback does.
#include <cstdint>

#include "scene/view/view_ports.h"
#include "scene/view/view_shaders.h"

namespace orv::scene::test {

class ViewShaders {
 public:
    virtual ~ViewShaders() = default;
    virtual pipeline::ShaderEffect* EffectOf(const ShaderHandle& handle) { return ViewShaderPorts{}.effectOf(handle); }
    virtual std::uint32_t EffectFlags(const ShaderHandle& handle) { return ViewShaderPorts{}.effectFlags(handle); }
    virtual ShaderHandle* NewHandleOnEffect(const ShaderHandle& handle) {
        return ViewShaderPorts{}.newHandleOnEffect(handle);
    }
    virtual void ReleaseHandle(ShaderHandle& handle) { ViewShaderPorts{}.releaseHandle(handle); }
    virtual bool MakeInstance(pipeline::ShaderEffect* effect, ViewportRecord& viewport) {
        return ViewShaderPorts{}.makeInstance(effect, viewport);
    }
    virtual void DestroyInstance(pipeline::ShaderEffect* effect, ViewportRecord& viewport) {
        ViewShaderPorts{}.destroyInstance(effect, viewport);
    }
    virtual void DestroyAllInstances(ViewportRecord& viewport) { ViewShaderPorts{}.destroyAllInstances(viewport); }
};

inline ViewShaders*& InstalledViewShaders() {
    static ViewShaders* installed = nullptr;
    return installed;
}

// Puts the shaders (not owned) into the view's shader ports, or the fallbacks again with null.
inline void SetViewShaders(ViewShaders* shaders) {
    InstalledViewShaders() = shaders;
    ViewShaderPorts ports;
    if (shaders != nullptr) {
        ports.effectOf = [](const ShaderHandle& handle) { return InstalledViewShaders()->EffectOf(handle); };
        ports.effectFlags = [](const ShaderHandle& handle) { return InstalledViewShaders()->EffectFlags(handle); };
        ports.newHandleOnEffect = [](const ShaderHandle& handle) {
            return InstalledViewShaders()->NewHandleOnEffect(handle);
        };
        ports.releaseHandle = [](ShaderHandle& handle) { InstalledViewShaders()->ReleaseHandle(handle); };
        ports.makeInstance = [](pipeline::ShaderEffect* effect, ViewportRecord& viewport) {
            return InstalledViewShaders()->MakeInstance(effect, viewport);
        };
        ports.destroyInstance = [](pipeline::ShaderEffect* effect, ViewportRecord& viewport) {
            InstalledViewShaders()->DestroyInstance(effect, viewport);
        };
        ports.destroyAllInstances = [](ViewportRecord& viewport) {
            InstalledViewShaders()->DestroyAllInstances(viewport);
        };
    }
    SetViewShaderPorts(ports);
}

}  // namespace orv::scene::test
