#pragma once
// Playback for the tests. InstallAnimationPlayback puts playback's parts into the ports of the
// tracks and the entities, as the runtime does. MeshInstanceWalk is playback's ports
// (PlaybackPorts) as one class: a test overrides the steps it plays and SetMeshInstanceWalk puts
// them into the ports; a step it leaves alone answers as the port's fallback does.
#include <functional>

#include "scene/playback/anim_playback.h"
#include "scene/playback/playback_ports.h"
#include "scene/scene_ports.h"
#include "scene/tracks/track_ports.h"

namespace orv::scene::test {

inline void InstallAnimationPlayback() {
    TrackPorts tracks;
    tracks.detachEntityLink = &DetachTrackEntityLink;
    SetTrackPorts(tracks);
    ScenePorts entities = GetScenePorts();
    entities.releaseEntTracks = &ReleaseEntTracks;
    SetScenePorts(entities);
}

class MeshInstanceWalk {
 public:
    virtual ~MeshInstanceWalk() = default;
    virtual EntityRecord* FirstInstance(EntityRecord& mesh) { return PlaybackPorts{}.firstInstance(mesh); }
    virtual void ForEachOtherInstance(EntityRecord& first, const std::function<void(EntityRecord&)>& visit) {
        PlaybackPorts{}.forEachOtherInstance(first, visit);
    }
    virtual void ForEachSurfaceBone(EntityRecord& mesh, const std::function<void(EntityRecord&)>& visit) {
        PlaybackPorts{}.forEachSurfaceBone(mesh, visit);
    }
};

inline MeshInstanceWalk*& InstalledMeshInstanceWalk() {
    static MeshInstanceWalk* installed = nullptr;
    return installed;
}

// Puts the walk (not owned) into playback's ports, or the fallbacks again with null.
inline void SetMeshInstanceWalk(MeshInstanceWalk* walk) {
    InstalledMeshInstanceWalk() = walk;
    PlaybackPorts ports;
    if (walk != nullptr) {
        ports.firstInstance = [](EntityRecord& mesh) { return InstalledMeshInstanceWalk()->FirstInstance(mesh); };
        ports.forEachOtherInstance = [](EntityRecord& first, const std::function<void(EntityRecord&)>& visit) {
            InstalledMeshInstanceWalk()->ForEachOtherInstance(first, visit);
        };
        ports.forEachSurfaceBone = [](EntityRecord& mesh, const std::function<void(EntityRecord&)>& visit) {
            InstalledMeshInstanceWalk()->ForEachSurfaceBone(mesh, visit);
        };
    }
    SetPlaybackPorts(ports);
}

}  // namespace orv::scene::test
