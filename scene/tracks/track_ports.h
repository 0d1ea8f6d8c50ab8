#pragma once
// What animation tracks ask of playback, which is built on them: a track's release detaches the
// entity link at the head of its list (and the keys that entity holds). The member starts as the
// fallback that describes "no playback": a track has no links to detach, and the release takes the
// link out itself. The runtime fills it once when it assembles the engine.
#include "base/intrusive_list.h"

namespace orv::scene {

struct AnimTrackLink;

struct TrackPorts {
    void (*detachEntityLink)(ListNode<AnimTrackLink>& link) = [](ListNode<AnimTrackLink>&) {};
};

const TrackPorts& GetTrackPorts();
// Installs the ports; TrackPorts{} puts the fallbacks back.
void SetTrackPorts(const TrackPorts& ports);

}  // namespace orv::scene
