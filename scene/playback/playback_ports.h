#pragma once
// What playback asks of meshes, which are built on the entities: the instances that share one
// mesh's data, and the bones of its skinned surfaces. Each member starts as the fallback that
// describes "no meshes": every mesh is the only instance of its data and has no bones. The runtime
// fills the members once when it assembles the engine.
#include <functional>

namespace orv::scene {

struct EntityRecord;

struct PlaybackPorts {
    // The first instance of the mesh's data (the mesh itself when it is that one).
    EntityRecord* (*firstInstance)(EntityRecord& mesh) = [](EntityRecord& mesh) { return &mesh; };
    // Calls visit on every instance of the data of `first` other than `first`, in instance order.
    void (*forEachOtherInstance)(EntityRecord& first, const std::function<void(EntityRecord&)>& visit) =
        [](EntityRecord&, const std::function<void(EntityRecord&)>&) {};
    // Calls visit on every bone bound to the mesh's surfaces.
    void (*forEachSurfaceBone)(EntityRecord& mesh, const std::function<void(EntityRecord&)>& visit) =
        [](EntityRecord&, const std::function<void(EntityRecord&)>&) {};
};

const PlaybackPorts& GetPlaybackPorts();
// Installs the ports; PlaybackPorts{} puts the fallbacks back.
void SetPlaybackPorts(const PlaybackPorts& ports);

}  // namespace orv::scene
