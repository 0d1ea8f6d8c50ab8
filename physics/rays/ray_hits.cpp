#include "physics/bodies/body_link.h"
#include "physics/rays/ray_record.h"

namespace orv::physics {
namespace {

// A collector that held more hits than this gives its storage back when it starts again, so a
// pooled record keeps only a small array.
constexpr int kKeptHitCapacity = 64;

}  // namespace

void RayHitCollector::Begin(const btVector3& rayFrom, const btVector3& rayTo, std::int32_t groupFilter) {
    if (hits.capacity() > kKeptHitCapacity)
        hits.clear();
    else
        hits.resize(0);
    from = rayFrom;
    to = rayTo;
    m_closestHitFraction = 1.0f;
    m_collisionObject = nullptr;
    m_flags = 0;
    m_collisionFilterGroup = -1;
    m_collisionFilterMask =
        groupFilter >= 1 && groupFilter <= 32 ? static_cast<int>(std::uint32_t{1} << (groupFilter - 1)) : -1;
}

btScalar RayHitCollector::addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) {
    m_collisionObject = result.m_collisionObject;
    RayHit hit;
    hit.object = result.m_collisionObject;
    hit.normal = normalInWorldSpace ? result.m_hitNormalLocal
                                    : hit.object->getWorldTransform().getBasis() * result.m_hitNormalLocal;
    const btScalar f = result.m_hitFraction;
    hit.point = (1.0f - f) * from + f * to;
    hit.fraction = f;
    if (result.m_localShapeInfo != nullptr) {
        hit.part = result.m_localShapeInfo->m_shapePart;
        hit.triangle = result.m_localShapeInfo->m_triangleIndex;
    }
    hit.link = static_cast<BodyLink*>(hit.object->getUserPointer());
    hits.push_back(hit);
    // Sorted by insertion: the new hit moves before every hit with a larger fraction.
    for (int i = hits.size() - 2; i >= 0 && f < hits[i].fraction; --i) hits.swap(i, i + 1);
    return m_closestHitFraction;
}

}  // namespace orv::physics
