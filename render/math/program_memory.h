#pragma once
// Matrices, vectors and rotations in the program's memory, as the matrix and vector commands take
// them: the address of 16 or 3 floats. A command reads its inputs into values before it computes
// and writes its output whole at the end, so an output may be the same memory as an input.

#include <cstring>
#include <type_traits>

#include "render/math/math_types.h"

namespace orv::render {

template <typename T>
T ReadProgramValue(const float* at) {
    static_assert(std::is_trivially_copyable_v<T>);
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

template <typename T>
void WriteProgramValue(float* at, const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    std::memcpy(at, &value, sizeof value);
}

// Three float variables of the program taken as one vector or rotation (the commands without Ex).
struct FloatRefs {
    float* x;
    float* y;
    float* z;

    Vector3 Read() const { return {*x, *y, *z}; }
    void Write(const Vector3& v) const {
        *x = v.x;
        *y = v.y;
        *z = v.z;
    }
    void Write(const EulerAngles& r) const {
        *x = r.pitch;
        *y = r.yaw;
        *z = r.roll;
    }
};

}  // namespace orv::render
