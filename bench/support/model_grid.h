#pragma once
// The model of the model benchmarks: 100,000 triangles in two surfaces, each a grid of 125 x 200
// cells over a wavy height field, with normals and texture coordinates; and the grid written as a
// .x file by the model library.

#include <cstdint>
#include <string>

#include "platform/d3dx9/model/model_objects.h"

namespace orv::bench {

inline constexpr int kGridSurfaces = 2;
inline constexpr int kGridColumns = 125;
inline constexpr int kGridRows = 200;
inline constexpr int kGridVertices = (kGridColumns + 1) * (kGridRows + 1);  // a surface's
inline constexpr int kGridTriangles = kGridColumns * kGridRows * 2;         // a surface's
inline constexpr int kGridModelTriangles = kGridSurfaces * kGridTriangles;  // 100,000

// A vertex of the grid, laid out as the model library's position, normal and texture coordinates.
struct GridPoint {
    float position[3];
    float normal[3];
    float u, v;
};

// The vertex at `row` and `column` (0 to kGridRows and kGridColumns) of `surface`: the surfaces
// lie side by side.
GridPoint GridPointAt(int surface, int row, int column);

// The two triangles of each cell, as vertex numbers within the surface (row after row).
template <class Emit>
void ForEachGridCell(Emit emit) {
    for (int r = 0; r < kGridRows; ++r) {
        for (int c = 0; c < kGridColumns; ++c) {
            const auto a = static_cast<std::uint32_t>(r * (kGridColumns + 1) + c);
            const std::uint32_t b = a + 1, d = a + kGridColumns + 1, e = d + 1;
            emit(a, d, b);
            emit(b, d, e);
        }
    }
}

// Saves the grid as one mesh of two subsets, a white material each, in a .x file of the format
// (text or binary) at `path`; false when it could not be saved.
bool WriteGridXFile(const std::string& path, platform::d3dx9::DWORD format);

}  // namespace orv::bench
