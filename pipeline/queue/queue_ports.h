#pragma once
// What the render-item queueing asks of the effects above it: before each z-group's items, a screen
// effect being stepped chooses the light its render port names in that z-group's light table and
// moves the camera to it. Each member starts as the fallback that describes "not present"; the
// runtime fills the ports once when it assembles the engine.
#include <cstdint>

namespace orv::scene {
struct WorldGroup;
}

namespace orv::pipeline {

struct QueuePorts {
    // For the z-group about to be queued; false when its lights cannot be gathered. Fallback: true.
    bool (*screenEffectZGroup)(scene::WorldGroup& group, std::int32_t z) = [](scene::WorldGroup&, std::int32_t) {
        return true;
    };
};

const QueuePorts& GetQueuePorts();
// Installs the ports; QueuePorts{} puts the fallbacks back.
void SetQueuePorts(const QueuePorts& ports);

}  // namespace orv::pipeline
