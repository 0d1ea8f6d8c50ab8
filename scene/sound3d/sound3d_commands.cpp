// The 3D sound commands: creation, emitted copies, play state, range pause, play mode, ranges and
// volumes, and the sound object a 3D sound plays.
#include "gen/commands/sound3d.h"
#include "scene/command_args.h"
#include "scene/sound3d/sound_entity.h"
#include "services/sound/objects/sound_object.h"

namespace orv::cmd {

using namespace orv::scene;
using namespace orv::scene::args;
namespace sound = orv::services::sound;

namespace {
// The result is dereferenced at once, so each command needs a handle that resolves to a 3D sound.
SoundEntity& Sound3D(std::uintptr_t handle) { return *FromHandle<SoundEntity>(handle); }
// Floors ranges and volumes at zero: -5 becomes 0, and 5 stays 5.
float NotNegative(float value) { return value < 0.0f ? 0.0f : value; }
}  // namespace

std::uintptr_t LoadSound3D(const char* path, std::uintptr_t parent) {
    return ToHandle(CreateSoundEnt(path, EntOrNull(parent)));
}
void EmitSound3DEx(std::uintptr_t s, float* position) { EmitSoundEnt(Sound3D(s), Vec(position)); }
void EmitSound3D(std::uintptr_t s, float x, float y, float z) { EmitSoundEnt(Sound3D(s), {x, y, z}); }
void StartSound3D(std::uintptr_t s) { StartSoundEnt(Sound3D(s)); }
void PauseSound3D(std::uintptr_t s) { PauseSoundEnt(Sound3D(s)); }
void StopSound3D(std::uintptr_t s) { StopSoundEnt(Sound3D(s)); }
// Answers from the entity's own flag, not from the sound object. A sound that the hearing pass has
// paused because no listener heard it still counts as playing here.
std::int32_t IsSoundPlaying3D(std::uintptr_t s) { return Answer((Sound3D(s).soundFlags & kSound3DPlaying) != 0); }
std::int32_t IsSoundPaused3D(std::uintptr_t s) { return Answer((Sound3D(s).soundFlags & kSound3DPaused) != 0); }
void SetSoundRangePause3D(std::uintptr_t s, std::int32_t on) { SetSoundEntRangePause(Sound3D(s), on != 0); }
// The flag is stored inverted: a set bit means range pause is off. A new sound, whose flags start
// at 0, therefore answers that range pause is on.
std::int32_t GetSoundRangePause3D(std::uintptr_t s) {
    return Answer((Sound3D(s).soundFlags & kSound3DRangePauseOff) == 0);
}
void SetSoundPlayMode3D(std::uintptr_t s, std::int32_t mode) {
    sound::SoundObject& object = *Sound3D(s).sound;
    // A locked object keeps its loop flag, and the caller is not told that the change was dropped.
    if (IsSoundObjectLocked(object)) return;
    // Mode 1 loops; any other value, 2 or -1 for instance, clears the flag and plays once.
    if (mode == 1)
        object.flags |= sound::kSoundLoop;
    else
        object.flags &= ~sound::kSoundLoop;
}
std::int32_t GetSoundPlayMode3D(std::uintptr_t s) {
    const sound::SoundObject& object = *Sound3D(s).sound;
    // A locked object answers as not looping even when its loop flag is set.
    return Answer(!IsSoundObjectLocked(object) && (object.flags & sound::kSoundLoop) != 0);
}
// A plain store is enough here, since the hearing pass reads the near range directly. Only the far
// range has values derived from it.
void SetSoundNearRange3D(std::uintptr_t s, float range) { Sound3D(s).nearRange = NotNegative(range); }
float GetSoundNearRange3D(std::uintptr_t s) { return Sound3D(s).nearRange; }
void SetSoundFarRange3D(std::uintptr_t s, float range) {
    SoundEntity& entity = Sound3D(s);
    entity.farRange = NotNegative(range);
    // The hearing pass compares against the squared range and the tree walk uses the range box, so
    // both must follow the new far range.
    SetSoundFarRangeCore(entity);
}
float GetSoundFarRange3D(std::uintptr_t s) { return Sound3D(s).farRange; }
void SetSoundNearVolume3D(std::uintptr_t s, float volume) { Sound3D(s).nearVolume = NotNegative(volume); }
float GetSoundNearVolume3D(std::uintptr_t s) { return Sound3D(s).nearVolume; }
void SetSoundFarVolume3D(std::uintptr_t s, float volume) { Sound3D(s).farVolume = NotNegative(volume); }
float GetSoundFarVolume3D(std::uintptr_t s) { return Sound3D(s).farVolume; }
// The entity still owns the object behind this handle and destroys it together with itself.
std::uintptr_t GetRealSoundHandle3D(std::uintptr_t s) { return ToHandle(Sound3D(s).sound); }

}  // namespace orv::cmd
