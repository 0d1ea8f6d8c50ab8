/*
 * Builds, copies, emits and destroys 3D sounds, and keeps the flags and list links that the
 * hearing pass works from. The play-state functions change only entity flags; the sound object
 * itself is started, rewound or paused later by the hearing pass. Every change to playing, range
 * pause or visibility must end in UpdateSoundActiveList, or the active list no longer matches the
 * flags. The flags for active, heard and emitted mirror list membership, and teardown trusts them
 * when it unlinks.
 */
#include "scene/sound3d/sound_entity.h"

#include <new>

#include "scene/entities/entity_relink.h"
#include "scene/sound3d/sound3d_ports.h"
#include "scene/transforms/transform_commits.h"
#include "scene/tweening/render_space.h"
#include "services/sound/objects/sound_object.h"

namespace orv::scene {
namespace sound = services::sound;
namespace {

// A constructed record with its defaults, in the list of every 3D sound; not yet an entity.
SoundEntity* NewSoundRecord() {
    auto* entity = new (std::nothrow) SoundEntity();
    if (entity == nullptr) return nullptr;
    // One step behind, so that StartSoundForStep does not take the new sound for one already
    // started in this step. At step 0 the unsigned value wraps and still differs.
    entity->heardStep = RenderSpaceState().step - 1;
    AppendListNode(Sound3DState().all, entity->soundLink, entity);
    return entity;
}

// Frees a record that never became an entity (its sound object, if any, is the caller's).
void FreeSoundRecord(SoundEntity* entity) {
    UnlinkListNode(Sound3DState().all, &entity->soundLink, false);
    entity->header.Release();
    FreeEntRecord(entity, true);
}

// A record made an entity of kind 6 in the current world with the kind's hooks; false when no DX
// window or world exists.
bool InitSoundEntity(SoundEntity& entity) {
    if (!InitEntity(entity, kKindSound, nullptr, false)) return false;
    // Visibility decides active-list membership, so the hook goes through SetSoundEntVisible
    // instead of the plain node setter.
    entity.setVisible = SetSoundEntVisible;
    entity.getVisible = GetNodeVisible;
    return true;
}

// The two links belong together: the entity finds its object to play it, and the object finds the
// entity that must go when the object is destroyed by command. ReleaseSoundEntPart cuts both.
void TakeSoundObject(SoundEntity& entity, sound::SoundObject& object) {
    entity.sound = &object;
    object.ownerEntity = &entity;
}

}  // namespace

SoundEntity::SoundEntity() : EntityRecord(host::HandleType::Sound3D) {}

Sound3DLists& Sound3DState() {
    static Sound3DLists lists;
    return lists;
}

bool IsSoundObjectLocked(const sound::SoundObject& object) {
    return sound::IsSoundBusy(object) || (object.flags & sound::kSoundRecording) != 0;
}

SoundEntity* CreateSoundEnt(const char* path, EntityRecord* parent) {
    SoundEntity* entity = NewSoundRecord();
    if (entity == nullptr) return nullptr;
    // The object is loaded before the record becomes an entity, so a file that fails to load costs
    // only the bare record. Each later failure undoes just what was made before it.
    sound::SoundObject* object = sound::LoadSoundObject(path);
    if (object == nullptr) {
        FreeSoundRecord(entity);
        return nullptr;
    }
    if (!InitSoundEntity(*entity)) {
        sound::DestroySoundObject(object);
        FreeSoundRecord(entity);
        return nullptr;
    }
    if (parent != nullptr) ReparentEnt(*entity, parent, true);
    // The default squared range already fits the default far range; the call is needed for the
    // range box and the dirty mark.
    SetSoundFarRangeCore(*entity);
    TakeSoundObject(*entity, *object);
    ForEachChild(*entity, [](EntityRecord& child) { ApplyEntVisibility(child, true, true); });
    // Goes through the hook, but the play flags are still 0, so the new sound does not enter the
    // active list yet.
    entity->setVisible(*entity, true);
    // The sound is heard as one channel panned between the ears.
    if (!IsSoundObjectLocked(*object)) {
        object->flags |= sound::kSoundMono;
        sound::UpdateSoundEffectFlag(*object);
    }
    return entity;
}

void SetSoundFarRangeCore(SoundEntity& sound) {
    const float far = sound.farRange;
    // Kept squared so that the range test needs no square root: 1200 gives 1440000.
    sound.farRangeSquared = far * far;
    BoundingBoxRecord& box = sound.rangeBox.box;
    box.valid = 1;
    box.cornersValid = 0;
    box.low = {-far, -far, -far};
    box.high = {far, far, far};
    MarkEntDirty(sound, 0x400);
}

void UpdateSoundActiveList(SoundEntity& sound) {
    const bool wanted = (sound.soundFlags & kSound3DRangePauseOff) != 0 && (sound.soundFlags & kSound3DPlaying) != 0 &&
                        sound.getVisible(sound);
    const bool member = (sound.soundFlags & kSound3DActive) != 0;
    // The active flag stands for membership, so repeated calls neither link a node twice nor
    // unlink one that is not in the list.
    if (member && !wanted) {
        UnlinkListNode(Sound3DState().active, &sound.activeLink, false);
        sound.soundFlags &= ~kSound3DActive;
    } else if (!member && wanted) {
        AppendListNode(Sound3DState().active, sound.activeLink, &sound);
        sound.soundFlags |= kSound3DActive;
    }
}

void SetSoundEntVisible(EntityRecord& entity, bool visible) {
    SetNodeVisible(entity, visible);
    if (SoundEntity* sound = AsSound(&entity)) UpdateSoundActiveList(*sound);
}

void StartSoundEnt(SoundEntity& sound) {
    // The stopped flag is left alone: after a stop, StartSoundForStep still has to see it to
    // rewind the object. After a pause it is normally clear, and the sound goes on from where it
    // was.
    sound.soundFlags = (sound.soundFlags & ~kSound3DPaused) | kSound3DPlaying;
    UpdateSoundActiveList(sound);
}

void PauseSoundEnt(SoundEntity& sound) {
    // The object falls silent in the next hearing pass: without the playing flag the sound is not
    // moved to the current heard list, and what remains in the previous list gets paused.
    sound.soundFlags = (sound.soundFlags & ~kSound3DPlaying) | kSound3DPaused;
    UpdateSoundActiveList(sound);
}

void StopSoundEnt(SoundEntity& sound) {
    sound.soundFlags = (sound.soundFlags & ~(kSound3DPlaying | kSound3DPaused)) | kSound3DStopped;
    UpdateSoundActiveList(sound);
}

void SetSoundEntRangePause(SoundEntity& sound, bool on) {
    const bool off = (sound.soundFlags & kSound3DRangePauseOff) != 0;
    // The flag has the opposite sense of the argument. With on true and the flag clear, both sides
    // are false and there is nothing to change; past this test the toggle is always right.
    if (off == !on) return;
    sound.soundFlags ^= kSound3DRangePauseOff;
    UpdateSoundActiveList(sound);
}

SoundEntity* CopySoundEnt(SoundEntity& source) {
    if (source.sound == nullptr) return nullptr;
    SoundEntity* copy = NewSoundRecord();
    if (copy == nullptr) return nullptr;
    // The copy gets a sound object of its own, so that it can play, loop and be destroyed apart
    // from the source.
    sound::SoundObject* object = sound::CopySoundObject(*source.sound);
    if (object == nullptr) {
        FreeSoundRecord(copy);
        return nullptr;
    }
    if (!InitSoundEntity(*copy)) {
        sound::DestroySoundObject(object);
        FreeSoundRecord(copy);
        return nullptr;
    }
    copy->leftVolume = source.leftVolume;
    copy->rightVolume = source.rightVolume;
    copy->nearRange = source.nearRange;
    copy->farRange = source.farRange;
    copy->farRangeSquared = source.farRangeSquared;
    copy->nearVolume = source.nearVolume;
    copy->farVolume = source.farVolume;
    copy->rangeBox = source.rangeBox;
    MarkEntDirty(*copy, 0x400);
    // Only the play state and range pause carry over. The heard, emitted and active flags describe
    // the source's own list nodes; with them set, the copy would later unlink nodes that were
    // never linked.
    copy->soundFlags |= source.soundFlags & (kSound3DPlaying | kSound3DPaused | kSound3DRangePauseOff);
    TakeSoundObject(*copy, *object);
    UpdateSoundActiveList(*copy);
    return copy;
}

void EmitSoundEnt(SoundEntity& source, Vector3 at) {
    // AsSound passes null through, so the fallback port, which makes no copy, ends the emission
    // here.
    SoundEntity* copy = AsSound(GetSound3DPorts().cloneEnt(source, true));
    if (copy == nullptr) return;
    copy->soundFlags |= kSound3DEmitted;
    AppendListNode(Sound3DState().emitted, copy->emittedLink, copy);
    // Detached first and then placed, so that the position is taken in the world and the copy does
    // not follow the source's parent.
    ReparentEnt(*copy, nullptr, true);
    SetEntPosition(*copy, at, true);
    // A looping copy would not reach an end, keep its playing flag and stay in the emitted list.
    if (!IsSoundObjectLocked(*copy->sound)) copy->sound->flags &= ~sound::kSoundLoop;
    // With range pause on, a copy out of earshot would be paused midway and wait in the emitted
    // list. With it off, the copy enters the active list and runs to its end silently.
    if ((copy->soundFlags & kSound3DRangePauseOff) == 0) {
        copy->soundFlags |= kSound3DRangePauseOff;
        UpdateSoundActiveList(*copy);
    }
    StartSoundEnt(*copy);
}

namespace {

void ReleaseSoundEntPart(SoundEntity& entity) {
    Sound3DLists& lists = Sound3DState();
    entity.soundFlags = (entity.soundFlags & ~(kSound3DPlaying | kSound3DPaused)) | kSound3DStopped;
    // With the playing flag just cleared, the test is decided before the visibility hook is asked,
    // and the sound simply leaves the active list.
    UpdateSoundActiveList(entity);
    if (entity.soundFlags & kSound3DHeard) {
        // Outside the hearing pass (which destroys nothing until it has emptied the previous list) a
        // heard sound is in the current list.
        UnlinkListNode(lists.heard[lists.currentHeard], &entity.heardLink, false);
        entity.soundFlags &= ~kSound3DHeard;
    }
    if (entity.soundFlags & kSound3DEmitted) {
        UnlinkListNode(lists.emitted, &entity.emittedLink, false);
        entity.soundFlags &= ~kSound3DEmitted;
    }
    if (sound::SoundObject* object = entity.sound) {
        // Both links are cut before the object is destroyed, so neither side can be reached
        // through the other during the destruction.
        entity.sound = nullptr;
        object->ownerEntity = nullptr;
        sound::DestroySoundObject(object);
    }
    UnlinkListNode(lists.all, &entity.soundLink, false);
}

}  // namespace

void DestroySoundEnt(SoundEntity& sound) {
    // The base part goes first, while the record is still whole. The memory is freed last, because
    // the list nodes unlinked in between live inside the record.
    ReleaseEntRecord(sound);
    ReleaseSoundEntPart(sound);
    FreeEntRecord(&sound, true);
}

bool DestroySoundKindEntity(EntityRecord& entity) {
    SoundEntity* sound = AsSound(&entity);
    if (sound == nullptr) return false;
    DestroySoundEnt(*sound);
    return true;
}

bool DestroySoundOwnerEntity(EntityRecord* owner) {
    DestroyEnt(*owner);
    return true;
}

bool SoundEntOwnRangeBox(const EntityRecord& entity, BoundingBoxRecord& out) {
    if (entity.kind != kKindSound) return false;
    const BoundingBoxRecord& box = static_cast<const SoundEntity&>(entity).rangeBox.box;
    // On either false return, out keeps what the caller had in it.
    if (box.valid == 0) return false;
    out = box;
    return true;
}

}  // namespace orv::scene
