#pragma once
#include <cstdint>
#include <string>

#include "platform/win/win_types.h"

namespace orv::platform::mfc {
class CWnd;
}

// The one way in which the host reaches the subsystems built on it: the ordered list of steps in
// engine_hooks.def, as the virtual methods of EngineSubsystems. The host calls them in the fixed
// order its own code gives; the runtime installs a subclass whose overrides reach the subsystems
// that the build has. A method that is not overridden does its fallback: the host's own work for
// the host's steps, and for a missing subsystem what the step amounts to without it.
namespace orv::host {

class EngineSubsystems {
 public:
    virtual ~EngineSubsystems() = default;

    struct CpuTracking {
        bool on = false;
        float high = 1.0f;
        float low = 0.0f;
    };
    struct PendingMovement {
        void* entity = nullptr;
        bool hasRecord = false;
        std::uint32_t stamp = 0;  // the frame number the movement record was stamped with
    };

#define ENGINE_STEP(name, fallback, what) virtual void name();
#define ENGINE_HOOK(name, result, parameters, fallback, what) virtual result name parameters;
#include "host/app/engine_hooks.def"
#undef ENGINE_HOOK
#undef ENGINE_STEP
};

// The subsystems the host calls; the fallbacks until the runtime installs its own.
EngineSubsystems& Engine();
// Installs `subsystems` (not owned), or the fallbacks again with null.
void SetEngineSubsystems(EngineSubsystems* subsystems);

}  // namespace orv::host
