// The vector commands: transforming, translating and normalising vectors in the program's memory,
// and their dot and cross products and lengths. The forms without Ex take input vectors as three
// floats and in-out or output vectors as the addresses of three float variables.

#include <cstdint>

#include "gen/commands/render_math.h"
#include "render/math/matrix_ops.h"
#include "render/math/program_memory.h"
#include "render/math/vector_ops.h"

namespace orv::cmd {

using namespace orv::render;

namespace {

Vector3 ReadVector(const float* at) { return ReadProgramValue<Vector3>(at); }

Vector3 Transformed(Vector3 v, const float* m) {
    TransformCoord(v, ReadProgramValue<Matrix4x4>(m));
    return v;
}

// The vector moved by the matrix's translation row; the rest of the matrix is not used.
Vector3 Translated(Vector3 v, const float* m) {
    const Vector3 t = ReadProgramValue<Vector3>(m + 12);
    return {v.x + t.x, v.y + t.y, v.z + t.z};
}

}  // namespace

void VecTransformCoord3DEx(float* v, float* m) { WriteProgramValue(v, Transformed(ReadVector(v), m)); }
void VecTransformCoord3D(float* x, float* y, float* z, float* m) {
    const FloatRefs refs{x, y, z};
    refs.Write(Transformed(refs.Read(), m));
}

void VecTranslateCoord3DEx(float* v, float* m) { WriteProgramValue(v, Translated(ReadVector(v), m)); }
void VecTranslateCoord3D(float* x, float* y, float* z, float* m) {
    const FloatRefs refs{x, y, z};
    refs.Write(Translated(refs.Read(), m));
}

// A zero vector answers 0 and stays as it is.
std::int32_t VecNormalize3DEx(float* v) {
    Vector3 value = ReadVector(v);
    if (!NormalizeVector(value)) return 0;
    WriteProgramValue(v, value);
    return 1;
}
std::int32_t VecNormalize3D(float* x, float* y, float* z) {
    const FloatRefs refs{x, y, z};
    Vector3 value = refs.Read();
    if (!NormalizeVector(value)) return 0;
    refs.Write(value);
    return 1;
}

float VecDot3DEx(float* a, float* b) { return Dot(ReadVector(a), ReadVector(b)); }
float VecDot3D(float ax, float ay, float az, float bx, float by, float bz) { return Dot({ax, ay, az}, {bx, by, bz}); }

void VecCross3DEx(float* out, float* a, float* b) { WriteProgramValue(out, Cross(ReadVector(a), ReadVector(b))); }
void VecCross3D(float* x, float* y, float* z, float ax, float ay, float az, float bx, float by, float bz) {
    FloatRefs{x, y, z}.Write(Cross({ax, ay, az}, {bx, by, bz}));
}

float VecLength3DEx(float* v) { return Length(ReadVector(v)); }
float VecLength3D(float x, float y, float z) { return Length({x, y, z}); }

float VecLengthSq3DEx(float* v) { return LengthSq(ReadVector(v)); }
float VecLengthSq3D(float x, float y, float z) { return LengthSq({x, y, z}); }

}  // namespace orv::cmd
