/*
 * Sorts a generic entity into camera or light by asking AsCamera, then AsLight, and hands it to
 * that kind's own function; a record of neither kind is left alone.
 */
#include "scene/view/view_kinds.h"

#include "scene/view/camera_record.h"
#include "scene/view/light_record.h"

namespace orv::scene {

bool DestroyViewKindEntity(EntityRecord& entity) {
    if (CameraRecord* camera = AsCamera(&entity)) {
        DestroyCamera(*camera);
        return true;
    }
    if (LightRecord* light = AsLight(&entity)) {
        DestroyLight(*light);
        return true;
    }
    return false;
}

EntityRecord* CreateDefaultLightEntity() { return CreateWorldDefaultLight(); }

void SetDefaultLightWorld(EntityRecord& light, WorldRecord* world) {
    if (LightRecord* record = AsLight(&light)) SetLightWorld(*record, world);
}

}  // namespace orv::scene
