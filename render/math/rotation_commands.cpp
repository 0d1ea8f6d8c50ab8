// The rotation commands: Euler angles of a matrix, blending of rotations, and conversions between
// directions and rotations. The forms without Ex take input vectors and rotations as three floats
// and outputs as the addresses of three float variables.

#include <cstdint>

#include "gen/commands/render_math.h"
#include "render/math/program_memory.h"
#include "render/math/rotation.h"

namespace orv::cmd {

using namespace orv::render;

namespace {

// The flag is a truth value: only its low byte counts.
EulerAngles EulerOf(const float* m, std::int32_t nearPole) {
    EulerAngles rot;
    MatrixToEuler(rot, ReadProgramValue<Matrix4x4>(m), (nearPole & 0xFF) != 0);
    return rot;
}

EulerAngles Blend(EulerAngles from, EulerAngles to, float t) {
    EulerAngles rot;
    InterpolateRotation(rot, from, to, t);
    return rot;
}

EulerAngles Aim(Vector3 v) {
    EulerAngles rot;
    VectorToRotation(rot, v);
    return rot;
}

Vector3 Pointing(EulerAngles rot, float length, std::int32_t axis) {
    Vector3 v;
    RotationToVector(v, rot, length, axis);
    return v;
}

EulerAngles ReadRotation(const float* at) { return ReadProgramValue<EulerAngles>(at); }

}  // namespace

void GetMatrixEulerEx(float* r, float* m, std::int32_t nearPole) { WriteProgramValue(r, EulerOf(m, nearPole)); }
void GetMatrixEuler(float* pitch, float* yaw, float* roll, float* m, std::int32_t nearPole) {
    FloatRefs{pitch, yaw, roll}.Write(EulerOf(m, nearPole));
}

void RotSlerpEx(float* out, float* from, float* to, float t) {
    WriteProgramValue(out, Blend(ReadRotation(from), ReadRotation(to), t));
}
void RotSlerp(float* pitch, float* yaw, float* roll, float fromPitch, float fromYaw, float fromRoll, float toPitch,
              float toYaw, float toRoll, float t) {
    FloatRefs{pitch, yaw, roll}.Write(Blend({fromPitch, fromYaw, fromRoll}, {toPitch, toYaw, toRoll}, t));
}

void Vec2Rot3DEx(float* out, float* v) { WriteProgramValue(out, Aim(ReadProgramValue<Vector3>(v))); }
void Vec2Rot3D(float* pitch, float* yaw, float* roll, float x, float y, float z) {
    FloatRefs{pitch, yaw, roll}.Write(Aim({x, y, z}));
}

float Vec2RotX3DEx(float* v) { return Aim(ReadProgramValue<Vector3>(v)).pitch; }
float Vec2RotX3D(float x, float y, float z) { return Aim({x, y, z}).pitch; }

float Vec2RotY3DEx(float* v) { return Aim(ReadProgramValue<Vector3>(v)).yaw; }
float Vec2RotY3D(float x, float y, float z) { return Aim({x, y, z}).yaw; }

void Rot2Vec3DEx(float* out, float* r, float length, std::int32_t axis) {
    WriteProgramValue(out, Pointing(ReadRotation(r), length, axis));
}
void Rot2Vec3D(float* x, float* y, float* z, float pitch, float yaw, float roll, float length, std::int32_t axis) {
    FloatRefs{x, y, z}.Write(Pointing({pitch, yaw, roll}, length, axis));
}

}  // namespace orv::cmd
