// The segment counts the builders really use: the low 16 bits of the program's count, unsigned,
// clamped per shape (the cylinder and the sphere also rounded up to even).
#include <algorithm>

#include "geometry/primitives/primitive_builders.h"

namespace orv::geometry {
namespace {

std::uint32_t Low16(std::int32_t segments) { return static_cast<std::uint32_t>(segments) & 0xFFFFu; }

std::uint32_t Even(std::uint32_t s) { return s + s % 2; }

}  // namespace

std::uint32_t PlaneSegments(std::int32_t segments) { return std::min(Low16(segments), kMaxPlaneSegments); }

std::uint32_t ConeSegments(std::int32_t segments) { return std::clamp(Low16(segments), 3u, kMaxConeSegments); }

std::uint32_t CylinderSegments(std::int32_t segments) {
    return Even(std::clamp(Low16(segments), 3u, kMaxCylinderSegments));
}

std::uint32_t SphereSegments(std::int32_t segments) {
    return Even(std::clamp(Low16(segments), 3u, kMaxSphereSegments));
}

}  // namespace orv::geometry
