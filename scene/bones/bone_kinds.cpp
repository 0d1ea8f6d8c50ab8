/*
 * Destroys an entity through its own kind's destroyer, trying bone first and then listener, and
 * leaves an entity of another kind untouched.
 */
#include "scene/bones/bone_kinds.h"

#include "scene/bones/bone_record.h"
#include "scene/bones/listener_record.h"

namespace orv::scene {

bool DestroyBoneKindEntity(EntityRecord& entity) {
    if (BoneRecord* bone = AsBone(&entity)) {
        DestroyBone(*bone);
        return true;
    }
    if (ListenerRecord* listener = AsListener(&entity)) {
        DestroyListener(*listener);
        return true;
    }
    return false;
}

}  // namespace orv::scene
