#pragma once
// Anti-aliased filling of paths on the software canvas (a 32-bit pixel surface): edges in device
// pixels are filled by the non-zero winding rule, with each pixel covered by the exact horizontal
// extent of four sample rows, and the paint blended over the surface by that coverage.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/swf/swf_types.h"

namespace orv::platform::swf {

// What a filled area is painted with.
struct Paint {
    enum class Kind { Solid, Linear, Radial } kind = Kind::Solid;
    Rgba color;                  // Solid
    std::array<Rgba, 256> ramp;  // Linear, Radial: the colour at each gradient ratio
    Matrix toGradient;           // device pixel to the gradient square (-16384..16384)
};

class Rasterizer {
 public:
    // Starts a new path over a surface of this size; edges outside it still count for the winding.
    void Begin(int width, int height);
    void AddLine(double x0, double y0, double x1, double y1);
    // A quadratic curve, flattened finely enough for the device.
    void AddQuad(double x0, double y0, double cx, double cy, double x1, double y1);
    // A closed circle around a point, oriented as the stroke rectangles of AddStrokeSegment.
    void AddDisc(double x, double y, double radius);
    // The rectangle of a stroke segment of the given half width (no caps).
    void AddStrokeSegment(double x0, double y0, double x1, double y1, double halfWidth);
    bool Empty() const { return edges_.empty(); }

    // Fills the path added since Begin onto the surface and forgets it.
    void Fill(platform::win::Surface& surface, const Paint& paint);

 private:
    struct RasterEdge {
        double x0, y0, x1, y1;  // y0 < y1
        double slope;           // dx / dy
        int winding;
    };
    void Blend(platform::win::Surface& surface, const Paint& paint, int y, int x0, int x1);

    int width_ = 0;
    int height_ = 0;
    std::vector<RasterEdge> edges_;
    std::vector<float> cover_;
    std::vector<const RasterEdge*> active_;
    std::vector<std::pair<double, int>> crossings_;
};

// The colour ramp of a gradient's stops (ratio 0..255), each colour through the transform.
std::array<Rgba, 256> MakeRamp(const std::vector<std::pair<std::uint8_t, Rgba>>& stops);

}  // namespace orv::platform::swf
