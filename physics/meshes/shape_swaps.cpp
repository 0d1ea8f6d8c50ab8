// The executor's shape-swap pass.
#include <mutex>

#include "physics/bodies/motion_state.h"
#include "physics/bodies/rigid_body.h"
#include "physics/core/physics_locks.h"
#include "physics/core/physics_world.h"
#include "physics/meshes/mesh_collision_data.h"

namespace orv::physics {
namespace {

// The compound's child that is the record's current shape gives way to the pending one at the same
// transform. The old shape stays with the record (an older compound may hold it too).
void ReplaceCompoundChild(CollisionShapeRecord& record, btCollisionShape& pending) {
    if (btCompoundShape* compound = record.compound) {
        for (int i = 0; i < compound->getNumChildShapes(); ++i) {
            if (compound->getChildShape(i) != record.shape) continue;
            const btTransform transform = compound->getChildTransform(i);
            compound->removeChildShapeByIndex(i);
            compound->addChildShape(transform, &pending);
            break;
        }
    }
    record.retired.emplace_back(record.shape, record.dataRecord);
}

}  // namespace

void ApplyPendingShapeSwaps() {
    std::lock_guard command(CommandLock());
    auto& swaps = PendingShapeSwaps();
    while (swaps.first != nullptr) {
        auto* record = swaps.first->owner;
        UnlinkListNode(swaps, &record->swapLink, false);
        record->swapQueued = false;
        btCollisionShape* pending =
            record->pendingScaledShape != nullptr ? record->pendingScaledShape : record->pendingConvexShape;
        if (pending == nullptr) continue;
        pending->setLocalScaling(record->shape->getLocalScaling());
        if (record->compoundUses > 0) {
            ReplaceCompoundChild(*record, *pending);
        } else {
            if (xrMotionState* user = record->directUser) {
                xrRigidBody& body = *user->body;
                body.setCollisionShape(pending);
                // The pair cache may hold algorithms made for the old shape.
                if (body.world != nullptr && body.getBroadphaseHandle() != nullptr)
                    body.world->getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(
                        body.getBroadphaseHandle(), body.world->getDispatcher());
            }
            // Without a direct user and outside every compound no body uses the shape.
            delete record->shape;
            ReleaseCollisionShape(record->dataRecord);
        }
        record->shape = pending;
        record->dataRecord = record->pendingDataRecord;
        record->pendingDataRecord = nullptr;
        record->pendingScaledShape = nullptr;
        record->pendingConvexShape = nullptr;
    }
}

}  // namespace orv::physics
