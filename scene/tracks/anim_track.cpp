/*
 * Stores animation tracks and finds or blends the pose for a frame. Each track has a bank with one
 * key pointer per frame, from 0 up to and including its length, and a list of its keys in time
 * order; the bank answers what lies on a frame, the list gives the neighbours. An extra end key,
 * in neither of them, repeats the last key's pose and is kept in step by SetTrackLastKey. Keys are
 * counted by reference: one removed while still held stays in the list with live cleared until
 * ReleaseKeyFrame drops it.
 */
#include "scene/tracks/anim_track.h"

#include <climits>
#include <cmath>
#include <new>

#include "render/facade/windows/dx_window_record.h"
#include "render/math/rotation.h"
#include "scene/tracks/track_ports.h"
#include "services/banks/bank.h"

namespace orv::scene {

namespace {

// The size of one slot in bytes; with 8-byte pointers, frame 3 lies at byte 24.
constexpr std::int64_t kCell = sizeof(KeyFrame*);

IntrusiveList<AnimTrack> g_tracks;
double g_speed = 1.0;

KeyFrame* ReadSlot(const AnimTrack& track, std::int64_t frame) {
    KeyFrame* key = nullptr;
    services::PeekBankBytes(track.slots, frame * kCell, &key, sizeof key);
    return key;
}

void WriteSlot(AnimTrack& track, std::int64_t frame, KeyFrame* key) {
    services::PokeBankBytes(track.slots, frame * kCell, &key, sizeof key);
}

KeyFrame* KeyOf(ListNode<KeyFrame>* node) { return node != nullptr ? node->owner : nullptr; }

void DeleteKeyFrame(KeyFrame* key) {
    // RemoveKeyFrame and ReleaseAnimTrack set the owner just before dropping a reference, so that
    // the key leaves the list here. A key that outlived its track has no owner and is only freed.
    if (key->owner != nullptr) UnlinkListNode(key->owner->keys, &key->node, false);
    delete key;
}

float Lerp(float a, float b, double t) { return static_cast<float>(a + (b - a) * t); }

render::Vector3 Lerp(const render::Vector3& a, const render::Vector3& b, double t) {
    return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t)};
}

}  // namespace

KeyFrame* PreviousLiveKey(const KeyFrame& key) {
    // Removed keys that are still held remain linked, so the walk has to step over them.
    for (auto* n = key.node.prev; n != nullptr; n = n->prev)
        if (KeyOf(n)->live) return KeyOf(n);
    return nullptr;
}

KeyFrame* NextLiveKey(const KeyFrame& key) {
    for (auto* n = key.node.next; n != nullptr; n = n->next)
        if (KeyOf(n)->live) return KeyOf(n);
    return nullptr;
}

double AnimationSpeed() { return g_speed; }
// Negative speeds become 0, and so does a NaN, because it fails the comparison.
void SetAnimationSpeed(double speed) { g_speed = speed > 0.0 ? speed : 0.0; }

const IntrusiveList<AnimTrack>& AnimTracks() { return g_tracks; }

AnimTrack* CreateAnimTrack(std::int32_t frames) {
    if (!render::facade::DxWindowsExist()) return nullptr;
    auto* track = new (std::nothrow) AnimTrack;
    if (track == nullptr) return nullptr;
    // Linked before anything else can fail, since DeleteAnimTrack, which cleans up a half-built
    // track, unlinks it again.
    AppendListNode(g_tracks, track->trackNode, track);
    track->slots = services::NewBank(static_cast<std::int32_t>(kCell));
    track->endKey = new (std::nothrow) KeyFrame;
    // The order of the tests matters: ResizeAnimTrack uses the bank and the end key without
    // checking them, so it must come last.
    if (track->slots == nullptr || track->slots->size != kCell || track->endKey == nullptr ||
        !ResizeAnimTrack(track, frames)) {
        DeleteAnimTrack(track);
        return nullptr;
    }
    return track;
}

void ReleaseAnimTrack(AnimTrack* track) {
    // The entities go first, as they may hold references to keys; the key loop below counts on
    // those having been given back.
    while (track->entityLinks.first != nullptr) {
        auto* link = track->entityLinks.first;
        GetTrackPorts().detachEntityLink(*link);
        // Detaching takes the link out; a link still there would hold the walk for ever.
        if (track->entityLinks.first == link) {
            UnlinkListNode(track->entityLinks, link, false);
            --track->entityCount;
        }
    }
    // Once the entities are gone only the slots reference the keys, so each goes with its slot's
    // reference. A key that something else still holds leaves the list and forgets the track,
    // which is about to go.
    while (track->keys.first != nullptr) {
        KeyFrame* key = KeyOf(track->keys.first);
        key->owner = track;
        // Only a live key still has its slot's reference to give back. For one already removed,
        // RemoveKeyFrame has done so, and counting down again would free it under its holder.
        if (key->live && --key->references == 0) {
            DeleteKeyFrame(key);
            continue;
        }
        key->live = 0;
        UnlinkListNode(track->keys, &key->node, false);
        key->owner = nullptr;
    }
    track->keyCount = 0;
    track->lastKey = nullptr;
    services::DeleteBank(track->slots);
    track->slots = nullptr;
    // The end key is counted too: a holder that still has a reference keeps it alive beyond the
    // track.
    if (track->endKey != nullptr && --track->endKey->references == 0) delete track->endKey;
    track->endKey = nullptr;
    UnlinkListNode(g_tracks, &track->trackNode, false);
    track->header.Release();
}

void DeleteAnimTrack(AnimTrack* track) {
    if (track == nullptr) return;
    ReleaseAnimTrack(track);
    delete track;
}

void DeleteAllAnimTracks() {
    while (g_tracks.first != nullptr) DeleteAnimTrack(g_tracks.first->owner);
    g_speed = 1.0;
}

bool ResizeAnimTrack(AnimTrack* track, std::int32_t frames) {
    if (frames < 0) frames = 0;
    // One slot more than the length, because the last frame can carry a key too: 10 frames need 11
    // slots, or 88 bytes with 8-byte pointers.
    const std::int64_t bytes = (static_cast<std::int64_t>(frames) + 1) * kCell;
    if (track->slots->size == bytes) return true;
    // Refused before any key is removed, so the track stays as it was. With 8-byte pointers the
    // largest length is 268435454.
    if (bytes > INT32_MAX) return false;
    // Emptying the slots above the new length first leaves a shrunk bank's spare bytes zero, so
    // growing it again brings back no key.
    for (std::int64_t frame = track->length; frame > frames; --frame)
        RemoveKeyFrame(track, static_cast<std::int32_t>(frame));
    services::ResizeBank(track->slots, static_cast<std::int32_t>(bytes));
    // Read back from the bank's real size rather than the wish, so that the length matches the
    // slots even when the bank could not be resized.
    track->length = static_cast<std::uint32_t>(track->slots->size / kCell - 1);
    track->endKey->time = track->length;
    return track->slots->size == bytes;
}

KeyFrame* KeyAt(const AnimTrack& track, std::int64_t frame) {
    if (frame < 0 || frame > track.length) return nullptr;
    return ReadSlot(track, frame);
}

KeyFrame* CreateKeyFrame(AnimTrack* track, std::int32_t frame) {
    // The cast turns a negative frame into a huge one, so a single comparison rejects both ends.
    // An occupied frame is refused as well; its key is not replaced.
    if (static_cast<std::uint32_t>(frame) > track->length || ReadSlot(*track, frame) != nullptr) return nullptr;
    auto* key = new (std::nothrow) KeyFrame;
    if (key == nullptr) return nullptr;
    KeyFrame* next = nullptr;
    // The new key starts with the pose the track already shows at this frame. This must run before
    // the key is linked, or the search backwards from the next key would find the new key itself.
    InterpolateTrack(*track, frame, key->pose, &next);
    key->time = frame;
    WriteSlot(*track, frame, key);
    if (next != nullptr) {
        InsertListNodeBefore(track->keys, key->node, key, &next->node);
    } else {
        // With no key ahead in the slots, the new one belongs near the end. Removed keys that are
        // still held can have later times, so the walk goes back past them to keep the list in
        // time order.
        auto* after = track->keys.last;
        while (after != nullptr && KeyOf(after)->time > frame) after = after->prev;
        InsertListNodeAfter(track->keys, key->node, key, after);
    }
    // The last key changes only when the new one lies behind it; a key set in between leaves the
    // end key as it is.
    if (track->lastKey == nullptr || track->lastKey->time < frame) SetTrackLastKey(track, key);
    ++track->keyCount;
    return key;
}

void RemoveKeyFrame(AnimTrack* track, std::int32_t frame) {
    KeyFrame* key = KeyAt(*track, frame);
    if (key == nullptr) return;
    WriteSlot(*track, frame, nullptr);
    // Done while the key is still linked, because the search for its predecessor starts from its
    // own node.
    if (key == track->lastKey) SetTrackLastKey(track, PreviousLiveKey(*key));
    if (!key->live) return;
    // If someone still holds the key, it stays in the list as not live. The owner set here lets
    // the later ReleaseKeyFrame unlink it.
    key->owner = track;
    --track->keyCount;
    if (--key->references == 0)
        DeleteKeyFrame(key);
    else
        key->live = 0;
}

void ReleaseKeyFrame(KeyFrame* key) {
    // For holders other than the slot; the slot's own reference is given back by RemoveKeyFrame or
    // by the track's release.
    if (--key->references == 0) DeleteKeyFrame(key);
}

void SetTrackLastKey(AnimTrack* track, KeyFrame* key) {
    // The same key again changes nothing, so an edited pose of the last key does not reach the end
    // key through this call. CopyKeys copies it over itself for that reason.
    if (track->lastKey == key) return;
    if (track->lastKey != nullptr) track->lastKey->next = nullptr;
    track->lastKey = key;
    // With no key left, the end key keeps its old pose; InterpolateTrack checks lastKey before
    // using it.
    track->endKey->previous = key;
    if (key != nullptr) {
        track->endKey->pose = key->pose;
        key->next = track->endKey;
    }
}

// With keys at 3 and 8, frame 3 gives 8, frame 5 gives 8, and frame 8 gives -1.
std::int32_t FindNextKeyFrame(const AnimTrack& track, std::int32_t frame) {
    if (frame < 0) frame = 0;
    if (const KeyFrame* key = KeyAt(track, frame)) {
        const KeyFrame* after = key->next;
        if (after == nullptr) after = NextLiveKey(*key);
        // The last key's next link points to the end key, which is not a key of its own, so it
        // counts as none.
        if (after == nullptr || after == track.endKey) return -1;
        return static_cast<std::int32_t>(after->time);
    }
    // The scan includes the last frame: a key there is as much a key as any other.
    for (std::int64_t f = frame; f <= track.length; ++f)
        if (ReadSlot(track, f) != nullptr) return static_cast<std::int32_t>(f);
    return -1;
}

std::int32_t FindPrevKeyFrame(const AnimTrack& track, std::int32_t frame) {
    // A negative frame becomes huge in the cast and is moved to the last frame, like one past the
    // end. With keys at 3 and 8 and a length of 10, both -1 and 50 give 8, while 8 gives 3.
    if (static_cast<std::uint32_t>(frame) > track.length) frame = static_cast<std::int32_t>(track.length);
    if (const KeyFrame* key = KeyAt(track, frame)) {
        const KeyFrame* before = key->previous != nullptr ? key->previous : PreviousLiveKey(*key);
        return before != nullptr ? static_cast<std::int32_t>(before->time) : -1;
    }
    for (std::int64_t f = frame; f >= 0; --f)
        if (ReadSlot(track, f) != nullptr) return static_cast<std::int32_t>(f);
    return -1;
}

KeyFrame* FirstLiveKey(const AnimTrack& track) {
    for (auto* n = track.keys.first; n != nullptr; n = n->next)
        if (KeyOf(n)->live) return KeyOf(n);
    return nullptr;
}

std::int32_t LastKeyFrameTime(const AnimTrack& track) {
    return track.lastKey != nullptr ? static_cast<std::int32_t>(track.lastKey->time) : -1;
}

void InterpolateTrack(const AnimTrack& track, double x, KeyFramePose& out, KeyFrame** next) {
    KeyFrame* q = nullptr;
    // Beyond any slot (or not a number) there is no key ahead.
    if (x >= -1.0 && x < static_cast<double>(track.length)) {
        // Starts after x, so a key exactly on x is the previous one: with keys at 10 and 20, x =
        // 10 finds 20 ahead and blends with t = 0.
        for (std::int64_t f = static_cast<std::int64_t>(std::floor(x)) + 1; f <= track.length; ++f)
            if ((q = ReadSlot(track, f)) != nullptr) break;
    }
    const KeyFrame* p = nullptr;
    // Past the last key its pose is held, read from the end key; with no keys at all there is
    // nothing to hold.
    if (q == nullptr)
        p = track.lastKey != nullptr ? track.endKey : nullptr;
    else
        p = q->previous != nullptr ? q->previous : PreviousLiveKey(*q);

    if (p != nullptr && q != nullptr) {
        const double span = q->time - p->time;
        // With keys at 10 and 20, x = 15 gives 0.5. Two keys with the same time give 0, the
        // earlier pose, instead of a division by zero.
        const double t = span != 0.0 ? (x - p->time) / span : 0.0;
        out.position = Lerp(p->pose.position, q->pose.position, t);
        out.scale = Lerp(p->pose.scale, q->pose.scale, t);
        render::InterpolateRotation(out.rotation, p->pose.rotation, q->pose.rotation, static_cast<float>(t));
    } else if (p != nullptr) {
        out = p->pose;
    } else if (q != nullptr) {
        // Before the first key there is nothing to blend from, so its pose applies unchanged.
        out = q->pose;
    } else {
        out = KeyFramePose{};
    }
    if (next != nullptr) *next = q;
}

namespace {

// Keys of frames first .. last of the track into the copy, moved back by first.
void CopyKeys(const AnimTrack& track, AnimTrack* copy, std::int32_t first, std::int64_t last) {
    // FindNextKeyFrame skips a key lying on the frame it is given, so the first frame has to be
    // looked at separately.
    std::int32_t frame = KeyAt(track, first) != nullptr ? first : FindNextKeyFrame(track, first);
    while (frame >= 0 && frame <= last) {
        const KeyFrame* source = KeyAt(track, frame);
        if (KeyFrame* key = CreateKeyFrame(copy, frame - first)) {
            key->pose = source->pose;
            key->pose.rotation = NormaliseKeyRotation(source->pose.rotation);
            // CreateKeyFrame gave the end key the interpolated pose. Now that the real one is in
            // place, the end key must repeat it, or the copy would hold a wrong pose after its
            // last key.
            if (key == copy->lastKey) copy->endKey->pose = key->pose;
        }
        frame = FindNextKeyFrame(track, frame);
    }
}

}  // namespace

AnimTrack* CopyAnimTrackRange(const AnimTrack& track, std::int32_t first, std::int32_t last) {
    // Without this test, length - 1 would wrap to 4294967295 below.
    if (track.length == 0) return CreateAnimTrack(0);
    const std::uint32_t lastFrame = track.length - 1;
    // Limits outside the track, negative ones included, become the last frame. With a length of
    // 10, the range 2 to 50 ends at 9 and gives 8 frames, and the key at 2 moves to 0.
    if (static_cast<std::uint32_t>(first) > lastFrame) first = static_cast<std::int32_t>(lastFrame);
    if (static_cast<std::uint32_t>(last) > lastFrame) last = static_cast<std::int32_t>(lastFrame);
    // A reversed range gives a track of length 0, and CopyKeys then finds no key within the range.
    const std::int32_t frames = last >= first ? last - first + 1 : 0;
    AnimTrack* copy = CreateAnimTrack(frames);
    if (copy == nullptr) return nullptr;
    CopyKeys(track, copy, first, last);
    return copy;
}

AnimTrack* CopyWholeAnimTrack(const AnimTrack& track) {
    AnimTrack* copy = CreateAnimTrack(static_cast<std::int32_t>(track.length));
    // Runs up to the length itself, so a key in the extra last slot is copied too;
    // CopyAnimTrackRange stops one frame before it.
    if (copy != nullptr) CopyKeys(track, copy, 0, track.length);
    return copy;
}

// Takes the angles through a matrix and back, so that they come out in the form MatrixToEuler
// gives, whichever way the same orientation was written.
render::EulerAngles NormaliseKeyRotation(render::EulerAngles rotation) {
    render::Matrix4x4 m;
    render::MatrixRotationEuler(m, rotation);
    render::EulerAngles out;
    render::MatrixToEuler(out, m, false);
    return out;
}

}  // namespace orv::scene
