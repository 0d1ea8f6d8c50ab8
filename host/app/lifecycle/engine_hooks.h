#pragma once
// The host's ordered list: the program's life-cycle (start-up, main-loop step, pacing, physics
// hand-off, shutdown) as the steps in engine_hooks.def, the virtual methods of EngineSubsystems. The
// host calls them in the fixed order its own code gives; the runtime installs a subclass whose
// overrides reach the layers that the build has. A method that is not overridden does its
// fallback: the host's own work for the host's steps, and for a missing layer what the step amounts
// to without it. Every other call upward goes through a port owned by the layer that makes it (the
// host's own: host/app/state/host_ports.h), never through this list.
#include <cstdint>
#include <string>

namespace orv::platform::mfc {
class CWnd;
}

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
#include "host/app/lifecycle/engine_hooks.def"
#undef ENGINE_HOOK
#undef ENGINE_STEP
};

// The life-cycle steps the host calls; the fallbacks until the runtime installs its own.
EngineSubsystems& Engine();
// Installs `subsystems` (not owned), or the fallbacks again with null.
void SetEngineSubsystems(EngineSubsystems* subsystems);

}  // namespace orv::host
