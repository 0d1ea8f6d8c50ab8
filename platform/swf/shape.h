#pragma once
// A shape as read: its fill and line styles and its edges, each edge carrying the styles on its
// two sides and its line style. Style indices are into the shape's whole style lists (the styles of
// every new-styles record appended), 0 for none.
#include <cstdint>
#include <vector>

#include "platform/swf/swf_types.h"

namespace orv::platform::swf {

struct GradientStop {
    std::uint8_t ratio = 0;
    Rgba color;
};

struct FillStyle {
    enum class Kind { Solid, Linear, Radial, Unsupported } kind = Kind::Solid;
    Rgba color;                       // Solid
    Matrix gradientMatrix;            // gradient square (-16384..16384) to shape space
    std::vector<GradientStop> stops;  // Linear, Radial
};

struct LineStyle {
    std::uint16_t width = 20;  // twips
    Rgba color;
    bool hasFill = false;  // a fill instead of a colour: drawn with the fill's first colour
};

struct Edge {
    double x0 = 0, y0 = 0, cx = 0, cy = 0, x1 = 0, y1 = 0;  // twips; a straight edge has its control at its middle
    bool curved = false;
    std::uint32_t fill0 = 0, fill1 = 0, line = 0;
};

struct Shape {
    Rect bounds;
    std::vector<FillStyle> fills;  // index i is style i + 1
    std::vector<LineStyle> lines;
    std::vector<Edge> edges;
};

}  // namespace orv::platform::swf
