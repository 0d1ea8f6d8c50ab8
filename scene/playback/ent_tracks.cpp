// An entity's tracks and its playback state: attaching, detaching, copying and selecting tracks,
// jumps to a frame, play, pause and stop, and the playback settings; each spread over the subtree
// when asked and over every instance of a shared mesh.
#include <new>

#include "scene/playback/anim_playback.h"
#include "scene/playback/playback_ports.h"

namespace orv::scene {
namespace {

// Passes null through, so callers can hand it list.first or a next pointer without testing for the
// end of the list.
AnimTrackLink* LinkOf(ListNode<AnimTrackLink>* node) { return node != nullptr ? node->owner : nullptr; }

// Counts from 0 at the front. A negative index gives null, and so does one past the end: index 2
// in a list of two steps off the last node, and LinkOf turns that into null.
AnimTrackLink* LinkAt(const IntrusiveList<AnimTrackLink>& list, std::int32_t index) {
    if (index < 0) return nullptr;
    auto* n = list.first;
    for (; n != nullptr && index > 0; --index) n = n->next;
    return LinkOf(n);
}

// Runs op on the children first (when recursive), then on every instance of a mesh's data, then
// on the entity. `guard` is the operation's own nesting counter: an instance other than the first
// hands the whole operation to the first instance, which runs it on all the others.
template <class Op>
void Spread(int& guard, EntityRecord& entity, bool recursive, Op op) {
    if (recursive) ForEachChild(entity, [&](EntityRecord& child) { Spread(guard, child, true, op); });
    bool selfRecursive = recursive;
    // With instances A (first), B and C and a call on B, guard goes 0 to 1 and the operation moves
    // to A. A raises it to 2, runs op on B and C, then on itself, and the counter unwinds to 0.
    if (entity.kind == kKindMesh && guard < 2) {
        const int was = guard++;
        EntityRecord* first = GetPlaybackPorts().firstInstance(entity);
        if (first == &entity) {
            // At 2 the nested calls skip this whole block, so each other instance gets op alone
            // and does not look up the first instance again.
            guard = 2;
            GetPlaybackPorts().forEachOtherInstance(entity,
                                                    [&](EntityRecord& other) { Spread(guard, other, false, op); });
            guard = was + 1;
            selfRecursive = false;
        } else if (was == 0 && first != nullptr) {
            // The first instance's round reaches this entity as one of the others, so it returns
            // here; falling through would run op on it twice.
            Spread(guard, *first, recursive, op);
            --guard;
            return;
        }
        --guard;
    }
    op(entity, selfRecursive);
}

// The play flag counts only while the auto-pause hold is off. MakeTrackCurrent uses this to decide
// whether the entity goes back into the lists.
bool Running(const EntityRecord& entity) {
    return (entity.flags & kEntAnimPlaying) != 0 && (entity.flags & kEntAnimAutoPaused) == 0;
}

// A new key for the entity to head for: a blend over the tween frames into the track's pose at the
// frame position (or that many frames ahead with `advance`), or without tween the pose at once.
void BlendOrSnapToTrack(EntityRecord& entity, const AnimTrack& track, bool tween, bool advance) {
    ReleaseCurrentKey(entity);
    if (tween) {
        StartTrackSegment(track, entity, advance, false);
        return;
    }
    // A snap is a segment started with a tween of 0 frames. The entity's own setting, say 10, is
    // put back afterwards, so a jump without tween does not lose it.
    const std::int32_t kept = entity.tweenFrames;
    entity.tweenFrames = 0;
    StartTrackSegment(track, entity, false, true);
    entity.tweenFrames = kept;
}

// Does nothing without a current track, and then the stored frame stays as it was. The frame is
// written first because the segment start gets no frame argument and works from the entity.
void JumpCore(EntityRecord& entity, double frame, bool tween) {
    if (entity.currentTrack == nullptr) return;
    entity.animationFrame = frame;
    BlendOrSnapToTrack(entity, *entity.currentTrack, tween, false);
}

// Makes `track` current from frame 0 (or blending into it), keeping a running entity in the lists.
void MakeTrackCurrent(EntityRecord& entity, AnimTrack* track, bool tween) {
    const bool running = Running(entity);
    LeaveAnimatedList(entity);
    // JumpCore returns at once when there is no track, so the old key has to be let go here.
    if (track == nullptr) ReleaseCurrentKey(entity);
    entity.currentTrack = track;
    JumpCore(entity, 0.0, tween);
    if (running && track != nullptr) JoinAnimatedList(entity);
}

void SelectCore(EntityRecord& entity, std::int32_t index, bool tween) {
    // An index outside the list falls back to the first track: index 7 with three tracks selects
    // track 0. With no tracks at all the choice is null.
    AnimTrackLink* link = LinkAt(entity.trackLinks, index);
    if (link == nullptr || link->track == nullptr) link = LinkOf(entity.trackLinks.first);
    AnimTrack* track = link != nullptr ? link->track : nullptr;
    // Selecting the track that is already current changes nothing; in particular it does not
    // rewind to frame 0.
    if (track == entity.currentTrack) return;
    MakeTrackCurrent(entity, track, tween);
}

// Unlike a pause, which leaves the frame alone, this snaps back to frame 0. Without a current
// track only the flags and the list membership change.
void EndCore(EntityRecord& entity) {
    entity.flags &= ~(kEntAnimPlaying | kEntAnimPaused);
    JumpCore(entity, 0.0, false);
    LeaveAnimatedList(entity);
}

// A link sits in two lists, the track's entities and the entity's tracks, and each list has a
// count that must fall with it. The link is deleted at the end, so callers must read what they
// need from it beforehand.
void UnlinkTrackLink(EntityRecord& entity, AnimTrackLink* link) {
    UnlinkListNode(link->track->entityLinks, &link->trackLink, false);
    --link->track->entityCount;
    UnlinkListNode(entity.trackLinks, &link->entityLink, false);
    --entity.trackCount;
    delete link;
}

}  // namespace

// For callers that come from the track's list. The node is a member of the link that gets deleted,
// so it must not be used after this returns.
void DetachTrackEntityLink(ListNode<AnimTrackLink>& node) {
    AnimTrackLink* link = LinkOf(&node);
    DetachTrackLink(*link->entity, *link);
}

// The entity's teardown: it leaves the lists and lets go of its key and tracks without moving; a
// track left with no entity goes with it.
void ReleaseEntTracks(EntityRecord& entity) {
    LeaveAnimatedList(entity);
    ReleaseCurrentKey(entity);
    entity.currentTrack = nullptr;
    while (AnimTrackLink* link = LinkOf(entity.trackLinks.first)) {
        // Read before the unlink, which deletes the link. The loop always takes the first link
        // because each pass removes it.
        AnimTrack* track = link->track;
        UnlinkTrackLink(entity, link);
        // Only this teardown deletes a track that has no entities left; DetachTrackLink leaves
        // such a track alive.
        if (track->entityCount == 0) DeleteAnimTrack(track);
    }
}

AnimTrackLink* EntTrackLinkAt(const EntityRecord& entity, std::int32_t index) {
    return LinkAt(entity.trackLinks, index);
}
AnimTrackLink* TrackEntLinkAt(const AnimTrack& track, std::int32_t index) { return LinkAt(track.entityLinks, index); }

void AttachEntTrack(EntityRecord& entity, AnimTrack* track, bool recursive) {
    // Each operation has its own counter. SelectEntTrack, called from inside this spread,
    // therefore starts from its own count and not from the level reached here.
    static int guard = 0;
    Spread(guard, entity, recursive, [track](EntityRecord& e, bool r) {
        if (track == nullptr) return;
        // A track is linked to an entity at most once; attaching it again leaves the lists and
        // counts untouched.
        for (auto* n = e.trackLinks.first; n != nullptr; n = n->next)
            if (LinkOf(n)->track == track) return;
        auto* link = new (std::nothrow) AnimTrackLink;
        // When the allocation fails, this entity stays exactly as it was, since nothing has been
        // linked or counted yet.
        if (link == nullptr) return;
        link->entity = &e;
        link->track = track;
        AppendListNode(track->entityLinks, link->trackLink, link);
        ++track->entityCount;
        AppendListNode(e.trackLinks, link->entityLink, link);
        ++e.trackCount;
        // The first track an entity gets becomes its current one; later ones are only added to the
        // list.
        if (e.trackCount == 1) SelectEntTrack(e, 0, r, true);
    });
}

void DetachTrackLink(EntityRecord& entity, AnimTrackLink& link) {
    // The successor is picked while the link still has its neighbours: the next track, else the
    // previous one. With A, B, C, detaching a current B selects C and detaching a current C
    // selects B; a sole track leaves none. The successor starts at frame 0 without tween.
    if (link.track == entity.currentTrack) {
        ReleaseCurrentKey(entity);
        AnimTrackLink* other = LinkOf(link.entityLink.next);
        if (other == nullptr) other = LinkOf(link.entityLink.prev);
        MakeTrackCurrent(entity, other != nullptr ? other->track : nullptr, false);
    }
    UnlinkTrackLink(entity, &link);
}

void DetachEntTrack(EntityRecord& entity, const AnimTrack* track, bool recursive) {
    static int guard = 0;
    Spread(guard, entity, recursive, [track](EntityRecord& e, bool) {
        for (auto* n = e.trackLinks.first; n != nullptr; n = n->next)
            if (LinkOf(n)->track == track) {
                // The detach frees the node that n points to, so the loop must end here and not
                // read n->next.
                DetachTrackLink(e, *LinkOf(n));
                return;
            }
    });
}

void DetachEntTrackAt(EntityRecord& entity, std::int32_t index, bool recursive) {
    static int guard = 0;
    // The index is looked up anew on each entity, so a recursive call can remove different tracks
    // from different entities. Entities without that index are skipped.
    Spread(guard, entity, recursive, [index](EntityRecord& e, bool) {
        if (AnimTrackLink* link = LinkAt(e.trackLinks, index)) DetachTrackLink(e, *link);
    });
}

void CopyEntTrackAt(EntityRecord& entity, std::int32_t index, std::int32_t first, std::int32_t last, bool recursive) {
    // Walks the children itself instead of using Spread, so each entity visited makes its own
    // copy. The attach below then spreads that one copy over the instances of a shared mesh, which
    // all link to the same track.
    if (recursive) ForEachChild(entity, [&](EntityRecord& child) { CopyEntTrackAt(child, index, first, last, true); });
    AnimTrackLink* link = LinkAt(entity.trackLinks, index);
    if (link == nullptr) return;
    if (AnimTrack* copy = CopyAnimTrackRange(*link->track, first, last)) AttachEntTrack(entity, copy, false);
}

void SelectEntTrack(EntityRecord& entity, std::int32_t index, bool tween, bool recursive) {
    static int guard = 0;
    Spread(guard, entity, recursive, [index, tween](EntityRecord& e, bool) { SelectCore(e, index, tween); });
}

void JumpEntAnimFrame(EntityRecord& entity, double frame, bool tween, bool recursive) {
    static int guard = 0;
    Spread(guard, entity, recursive, [frame, tween](EntityRecord& e, bool) { JumpCore(e, frame, tween); });
}

void StartEntAnim(EntityRecord& entity, bool recursive) {
    static int guard = 0;
    Spread(guard, entity, recursive, [](EntityRecord& e, bool) {
        e.flags = (e.flags | kEntAnimPlaying) & ~kEntAnimPaused;
        // The play flag is set even without a track. A track selected later finds the entity
        // running, unless auto-paused, and MakeTrackCurrent then puts it in the lists.
        if (e.currentTrack != nullptr) JoinAnimatedList(e);
    });
}

void HoldEntAnim(EntityRecord& entity, bool recursive) {
    static int guard = 0;
    Spread(guard, entity, recursive, [](EntityRecord& e, bool) {
        // Playing and paused exclude each other: play and pause each clear the other's flag, and
        // stop clears both.
        e.flags = (e.flags | kEntAnimPaused) & ~kEntAnimPlaying;
        LeaveAnimatedList(e);
    });
}

void EndEntAnim(EntityRecord& entity, bool recursive) {
    static int guard = 0;
    Spread(guard, entity, recursive, [](EntityRecord& e, bool) { EndCore(e); });
}

void UpdateEntAnimSpeed(EntityRecord& entity, double speed, bool recursive) {
    static int guard = 0;
    // Negative speeds become 0, and so does NaN, because it fails the comparison.
    Spread(guard, entity, recursive, [speed](EntityRecord& e, bool) { e.animationSpeed = speed > 0.0 ? speed : 0.0; });
}

void UpdateEntAnimPlayMode(EntityRecord& entity, std::int32_t mode, bool recursive) {
    static int guard = 0;
    Spread(guard, entity, recursive, [mode](EntityRecord& e, bool) {
        if (mode == 1)
            e.flags |= kEntAnimLoop;
        else
            e.flags &= ~kEntAnimLoop;
    });
}

void UpdateEntAnimTweenFrames(EntityRecord& entity, std::int32_t frames, bool recursive) {
    static int guard = 0;
    Spread(guard, entity, recursive, [frames](EntityRecord& e, bool) { e.tweenFrames = frames > 0 ? frames : 0; });
}

void UpdateEntAnimAutoPause(EntityRecord& entity, bool on, bool recursive) {
    static int guard = 0;
    Spread(guard, entity, recursive, [on](EntityRecord& e, bool) {
        if (on) {
            e.flags |= kEntAnimAutoPause;
            return;
        }
        // Cleared before the call, so MarkEntAnimVisible already sees the entity without
        // auto-pause. Switching it on only sets the flag.
        e.flags &= ~kEntAnimAutoPause;
        MarkEntAnimVisible(&e, false, 0, nullptr);
    });
}

void UpdateEntAnimIgnore(EntityRecord& entity, bool ignore, bool tween, bool recursive) {
    static int guard = 0;
    Spread(guard, entity, recursive, [ignore, tween](EntityRecord& e, bool) {
        if (ignore) {
            e.flags |= kEntAnimIgnore;
            return;
        }
        // Only a real change from ignored to not ignored starts a new segment; repeating the call
        // leaves a running blend alone.
        if ((e.flags & kEntAnimIgnore) == 0) return;
        e.flags &= ~kEntAnimIgnore;
        if (e.currentTrack != nullptr) BlendOrSnapToTrack(e, *e.currentTrack, tween, true);
    });
}

}  // namespace orv::scene
