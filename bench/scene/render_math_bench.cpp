// The matrix operations that run several times for every drawn node in every frame: the 4x4 and
// 3x3 products, the inverse (of a general matrix and of a local one) and the Euler rotation matrix,
// each on a transform of a rotation, a scale and a translation.

#include <benchmark/benchmark.h>

#include "render/math/matrix_ops.h"
#include "render/math/rotation.h"

namespace {

using namespace orv::render;

Matrix4x4 NodeTransform(float turn) {
    Matrix4x4 m;
    MatrixRotationEuler(m, {turn, 2 * turn, -turn});
    m(0, 0) *= 1.5f;
    m(3, 0) = 10;
    m(3, 1) = -4;
    m(3, 2) = 25;
    return m;
}

void BM_Mat4Multiply(benchmark::State& state) {
    Matrix4x4 a = NodeTransform(10), b = NodeTransform(33);
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        Mat4Multiply(a, a, b);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Mat4Multiply);

void BM_Mat3x3Multiply(benchmark::State& state) {
    Matrix4x4 a = NodeTransform(10), b = NodeTransform(33);
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        Mat3x3Multiply(a, a, b);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Mat3x3Multiply);

void BM_Mat4Inverse(benchmark::State& state) {
    Matrix4x4 m = NodeTransform(10);
    for (auto _ : state) {
        benchmark::DoNotOptimize(m);
        Mat4Inverse(m, m);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Mat4Inverse);

// The inverse of a node's local matrix into another matrix, as the scene forms a parent's: column 3
// stays (0, 0, 0, 1), unlike the alternating matrix above (an inverse's column 3 need not be), so
// this one takes the affine way.
void BM_Mat4InverseLocal(benchmark::State& state) {
    Matrix4x4 m = NodeTransform(10), inverse;
    for (auto _ : state) {
        benchmark::DoNotOptimize(m);
        Mat4Inverse(inverse, m);
        benchmark::DoNotOptimize(inverse);
    }
}
BENCHMARK(BM_Mat4InverseLocal);

void BM_MatrixRotationEuler(benchmark::State& state) {
    Matrix4x4 m;
    EulerAngles rot{10, 20, 30};
    for (auto _ : state) {
        benchmark::DoNotOptimize(rot);
        MatrixRotationEuler(m, rot);
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_MatrixRotationEuler);

}  // namespace

BENCHMARK_MAIN();
