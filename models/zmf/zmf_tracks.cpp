// Animation tracks of a native model file.
#include <algorithm>

#include "models/common/model_limits.h"
#include "models/zmf/zmf_building.h"
#include "scene/tracks/anim_track.h"

namespace orv::models::zmf {
namespace {

// Key fields.
inline constexpr std::uint32_t kKeyFrame = 0;
// A key is a 4-byte frame followed by three vectors of 12 bytes each, so the last field, the
// scale, ends at byte 40, the same size as kWrittenKeyBytes.
inline constexpr std::uint32_t kKeyPosition = 4;
inline constexpr std::uint32_t kKeyRotation = 16;
inline constexpr std::uint32_t kKeyScale = 28;

render::Vector3 Vec3(const std::uint8_t* p, std::uint32_t offset) {
    return {F32(p, offset), F32(p, offset + 4), F32(p, offset + 8)};
}

// The key's pose at its frame, as the key pose commands set it: the rotation normalised, and the
// end key following the last key.
void SetKeyPose(scene::AnimTrack& track, const std::uint8_t* key) {
    const std::uint32_t frame = U32(key, kKeyFrame);
    // A key past the end of the track is skipped without failing the load; a key exactly at the
    // track's length is kept.
    if (frame > track.length) return;
    scene::CreateKeyFrame(&track, static_cast<std::int32_t>(frame));
    scene::KeyFrame* made = scene::KeyAt(track, frame);
    if (made == nullptr) return;
    made->pose.position = Vec3(key, kKeyPosition);
    const render::Vector3 r = Vec3(key, kKeyRotation);
    made->pose.rotation = scene::NormaliseKeyRotation({r.x, r.y, r.z});
    made->pose.scale = Vec3(key, kKeyScale);
    // Only the key that is now the last one passes its pose to the end key; a key set elsewhere in
    // the track leaves the end key alone.
    if (made == track.lastKey) track.endKey->pose = made->pose;
}

}  // namespace

bool LoadZmfTrack(ZmfReader& reader, const ZmfReference& reference) {
    if (!ZmfSeekRecord(reader, reader.tracks, reference)) return false;
    const std::uint8_t* head = ZmfRead(reader, reader.tracks.recordSize, kTrackHeadMin);
    if (head == nullptr) return false;
    const std::uint32_t length = U32(head, 0);
    // The stored key count is capped at the length: a track of 10 frames that claims 25 keys has
    // 10 read. The 64-bit type keeps the product with the key size below from wrapping.
    const std::uint64_t keys = std::min(U32(head, 4), length);
    if (length > kMaxModelTrackFrames || reader.trackFrames + length > kMaxModelLoadFrames) return false;
    const std::uint32_t keySize = reader.tracks.partSize;
    // The keys must fit in the bytes left before a track is created: 10 keys of 40 bytes need 400.
    if (keys * keySize > reader.endOfData - reader.position) return false;
    scene::AnimTrack* track = scene::CreateAnimTrack(static_cast<std::int32_t>(length));
    if (track == nullptr) return false;
    reader.trackCells[reference.index] = track;
    reader.trackFrames += length;
    // Without animation the track still fills its cell and counts towards the frame limit, but it
    // gets no keys.
    if (!reader.animated) return true;
    for (std::uint64_t k = 0; k < keys; ++k) {
        const std::uint8_t* key = ZmfRead(reader, keySize, kKeyMin);
        if (key == nullptr) return false;
        SetKeyPose(*track, key);
    }
    return true;
}

}  // namespace orv::models::zmf
