#pragma once
// 3D sounds: entities of kind 6 that own a sound object of the sound service. Every visible
// listener hears the sounds of its world once per rendering main-loop step (sound_hearing.h); this
// file holds the record, its lists, creation, copies, emitted copies and destruction.
#include <cstdint>

#include "base/intrusive_list.h"
#include "scene/entities/entity_record.h"

namespace orv::services::sound {
struct SoundObject;
}

namespace orv::scene {

// SoundEntity::soundFlags.
inline constexpr std::uint32_t kSound3DPlaying = 0x1;
inline constexpr std::uint32_t kSound3DPaused = 0x2;
inline constexpr std::uint32_t kSound3DRangePauseOff = 0x4;
inline constexpr std::uint32_t kSound3DEmitted = 0x8;
inline constexpr std::uint32_t kSound3DHeard = 0x10;    // in one of the two heard lists
inline constexpr std::uint32_t kSound3DStopped = 0x20;  // rewound before the next start
inline constexpr std::uint32_t kSound3DActive = 0x40;   // in the active list

struct SoundEntity : EntityRecord {
    std::uint32_t heardStep = 0;  // the main-loop step in which the sound was last started for hearing
    float rightVolume = 0.0f;     // the loudest right-channel volume given in the current step
    float leftVolume = 0.0f;
    ListNode<SoundEntity> soundLink;  // in the list of every 3D sound
    ListNode<SoundEntity> emittedLink;
    ListNode<SoundEntity> heardLink;
    ListNode<SoundEntity> activeLink;
    services::sound::SoundObject* sound = nullptr;
    std::uint32_t soundFlags = 0;
    float nearRange = 1.0f;
    float farRange = 1200.0f;
    float farRangeSquared = 1200.0f * 1200.0f;
    float nearVolume = 1.0f;
    float farVolume = 0.0f;
    BoundingBlock rangeBox;  // [-far, far] on all three axes

    SoundEntity();
};

inline SoundEntity* AsSound(EntityRecord* entity) {
    return entity != nullptr && entity->kind == kKindSound ? static_cast<SoundEntity*>(entity) : nullptr;
}

// The lists the hearing pass walks.
struct Sound3DLists {
    IntrusiveList<SoundEntity> all;      // every 3D sound, in creation order
    IntrusiveList<SoundEntity> emitted;  // copies played once by EmitSound3D
    IntrusiveList<SoundEntity> active;   // playing, visible sounds with range pause off
    IntrusiveList<SoundEntity> heard[2];
    std::uint32_t currentHeard = 0;  // the other index is the previous step's list
};
Sound3DLists& Sound3DState();

// Recording or saving: the sound object takes no play-state or setting change from the 3D code.
bool IsSoundObjectLocked(const services::sound::SoundObject& sound);

// The LoadSound3D core: a visible, stopped 3D sound with the file's sound, under the parent (keeping
// its world place) or at the top level of the current world; null when the file does not load or no
// DX window exists, with nothing left behind.
SoundEntity* CreateSoundEnt(const char* path, EntityRecord* parent);
// The range box from the far range, valid with stale corners, and the sound set of boxes up the tree
// marked for the deferred update.
void SetSoundFarRangeCore(SoundEntity& sound);
// Active-list membership = range pause off and playing and visible.
void UpdateSoundActiveList(SoundEntity& sound);
// The kind's set-visible hook: the node's visible bit, then the active list.
void SetSoundEntVisible(EntityRecord& entity, bool visible);
// Play-state changes of the commands; each keeps the active list.
void StartSoundEnt(SoundEntity& sound);
void PauseSoundEnt(SoundEntity& sound);
void StopSoundEnt(SoundEntity& sound);
void SetSoundEntRangePause(SoundEntity& sound, bool on);

// The kind's part of an entity copy: a new hidden record of the kind carrying a copy of the sound
// object, the ranges, volumes and play state; null (nothing left behind) when the sound object or
// the record cannot be had.
SoundEntity* CopySoundEnt(SoundEntity& source);
// The EmitSound3D core: a copy of the sound (through the entity copy of the layer above) played
// once at the world position `at` and destroyed by the first hearing pass after it ended.
void EmitSoundEnt(SoundEntity& sound, Vector3 at);

// The base teardown, then the sound's own part (stopped, off every list, its sound object
// destroyed), then the record freed.
void DestroySoundEnt(SoundEntity& sound);
// DestroySoundEnt for a 3D sound; false for any other kind.
bool DestroySoundKindEntity(EntityRecord& entity);
// What a sound object's owner link asks when the object is destroyed through the sound commands.
bool DestroySoundOwnerEntity(EntityRecord* owner);

// The entity's own box of the sound-range set: a 3D sound's valid range box; false otherwise.
bool SoundEntOwnRangeBox(const EntityRecord& entity, BoundingBoxRecord& out);

}  // namespace orv::scene
