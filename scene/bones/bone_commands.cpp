// The bone and listener commands: creation in the current world or a viewport's 2D world, the
// surfaces bound to a bone, and a listener's channel gains.
#include "gen/commands/scene_bones.h"
#include "scene/bones/bone_record.h"
#include "scene/bones/listener_record.h"
#include "scene/command_args.h"
#include "scene/view/viewport_record.h"

namespace orv::cmd {

using namespace orv::scene;
using namespace orv::scene::args;

namespace {
// The result is a reference, so the handle has to resolve to a record; there is no answer for a
// missing one.
BoneRecord& Bone(std::uintptr_t handle) { return *FromHandle<BoneRecord>(handle); }
ListenerRecord& Listener(std::uintptr_t handle) { return *FromHandle<ListenerRecord>(handle); }
}  // namespace

// When EntOrNull gives null, CreateBone skips the reparenting and the bone gets no parent.
std::uintptr_t MakeBone(std::uintptr_t parent) { return ToHandle(CreateBone(EntOrNull(parent))); }
std::uintptr_t MakeBone2D(std::uintptr_t viewport) {
    return ToHandle(CreateBone2D(FromHandle<ViewportRecord>(viewport)));
}
// The scene:: qualifier is needed, since the bare name would call this command again.
void KillAllBones() { scene::KillAllBones(); }
// Counts bound slots, not distinct surfaces: a surface bound to this bone through two slots counts
// twice.
std::int32_t GetBoneSurfaceCount(std::uintptr_t bone) {
    return static_cast<std::int32_t>(Bone(bone).boundSurfaceCount);
}
std::uintptr_t GetBoneSurface(std::uintptr_t bone, std::int32_t index) {
    // Without this test -1 would become 4294967295 in the cast, and the whole list would be walked
    // only to find null.
    if (index < 0) return 0;
    return reinterpret_cast<std::uintptr_t>(BoundSurfaceAt(Bone(bone), static_cast<std::uint32_t>(index)));
}

std::uintptr_t MakeListener(std::uintptr_t parent) { return ToHandle(CreateListener(EntOrNull(parent))); }
std::uintptr_t MakeListener2D(std::uintptr_t viewport) {
    return ToHandle(CreateListener2D(FromHandle<ViewportRecord>(viewport)));
}
// The clamping and the choice of channel happen in SetListenerGain, so the values pass through
// unchanged.
void SetListenerVolume(std::uintptr_t listener, float volume, std::int32_t channel) {
    SetListenerGain(Listener(listener), volume, channel);
}
float GetListenerVolume(std::uintptr_t listener, std::int32_t channel) {
    return GetListenerGain(Listener(listener), channel);
}

}  // namespace orv::cmd
