#pragma once
// The triangles of a grid mesh, for the benchmarks that draw or rebuild one.
#include <cstdint>
#include <vector>

namespace orv::bench {

// The 16-bit indices of a grid of `columns` x `rows` cells whose vertices run row after row,
// columns + 1 to a row: two triangles a cell, (a, b, c) and (a, c, d) from its corner a (b beside
// a in its row, d below a, c below b), cell after cell along the rows.
inline std::vector<std::uint16_t> GridIndices(int columns, int rows) {
    std::vector<std::uint16_t> indices;
    indices.reserve(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows) * 6);
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            const auto a = static_cast<std::uint16_t>(j * (columns + 1) + i);
            const auto b = static_cast<std::uint16_t>(a + 1);
            const auto c = static_cast<std::uint16_t>(a + columns + 2);
            const auto d = static_cast<std::uint16_t>(a + columns + 1);
            indices.insert(indices.end(), {a, b, c, a, c, d});
        }
    return indices;
}

}  // namespace orv::bench
