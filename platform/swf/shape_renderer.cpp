/*
 * Sorts a shape's edges by style, then fills the area of each fill style and, over those, the
 * strokes of each line style. One Rasterizer carries the path between the calls: edges are added,
 * and Fill paints them and empties the path. So the edges of a style must all be added before its
 * Fill, and nothing of another style may be left in the path. Points are mapped to device pixels
 * before they reach the rasterizer.
 */
#include "platform/swf/shape_renderer.h"

#include <cmath>
#include <utility>
#include <vector>

namespace orv::platform::swf {

namespace {

// Swapping the mapped ends reverses a curve as well, as its control point serves both directions.
void AddEdge(Rasterizer& raster, const Edge& e, const Matrix& m, bool reversed) {
    double x0, y0, cx, cy, x1, y1;
    m.Apply(e.x0, e.y0, x0, y0);
    m.Apply(e.x1, e.y1, x1, y1);
    if (reversed) std::swap(x0, x1), std::swap(y0, y1);
    if (!e.curved) {
        raster.AddLine(x0, y0, x1, y1);
        return;
    }
    m.Apply(e.cx, e.cy, cx, cy);
    raster.AddQuad(x0, y0, cx, cy, x1, y1);
}

// Expects a solid or gradient fill; RenderShape skips the unsupported kind, which would otherwise
// come out as radial here.
Paint MakePaint(const FillStyle& fill, const Matrix& toDevice, const ColorTransform& colors) {
    Paint paint;
    if (fill.kind == FillStyle::Kind::Solid) {
        paint.color = colors.Apply(fill.color);
        return paint;
    }
    paint.kind = fill.kind == FillStyle::Kind::Linear ? Paint::Kind::Linear : Paint::Kind::Radial;
    std::vector<std::pair<std::uint8_t, Rgba>> stops;
    for (const GradientStop& stop : fill.stops) stops.emplace_back(stop.ratio, colors.Apply(stop.color));
    paint.ramp = MakeRamp(stops);
    // Gradient square to shape to pixel; the inverse then takes a pixel back to its place in the
    // gradient.
    const Matrix gradientToDevice = toDevice * fill.gradientMatrix;
    if (!gradientToDevice.Invert(paint.toGradient)) {
        // A gradient squeezed to nothing shows its last colour.
        paint.kind = Paint::Kind::Solid;
        paint.color = paint.ramp[255];
    }
    return paint;
}

// Flattened points of an edge in device pixels (its start included).
void FlattenEdge(const Edge& e, const Matrix& m, std::vector<std::pair<double, double>>& points) {
    double x0, y0, cx, cy, x1, y1;
    m.Apply(e.x0, e.y0, x0, y0);
    m.Apply(e.x1, e.y1, x1, y1);
    points.clear();
    points.emplace_back(x0, y0);
    if (!e.curved) {
        points.emplace_back(x1, y1);
        return;
    }
    m.Apply(e.cx, e.cy, cx, cy);
    const double ddx = x0 - 2 * cx + x1, ddy = y0 - 2 * cy + y1;
    const double deviation = std::sqrt(ddx * ddx + ddy * ddy);
    // A curve split into n steps strays at most deviation / (4 n n) from its chords, under 1/9
    // pixel until the limit of 64 steps: a deviation of 16 gives 4 * 1.5 + 1 = 7. NaN fails the
    // self-comparison and takes one step, and the 1e6 limit keeps the cast in range.
    const int steps =
        deviation == deviation ? std::min(64, static_cast<int>(std::sqrt(std::min(deviation, 1e6)) * 1.5) + 1) : 1;
    for (int i = 1; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps, u = 1 - t;
        points.emplace_back(u * u * x0 + 2 * u * t * cx + t * t * x1, u * u * y0 + 2 * u * t * cy + t * t * y1);
    }
}

}  // namespace

void RenderShape(Rasterizer& raster, platform::win::Surface& surface, const Shape& shape, const Matrix& toDevice,
                 const ColorTransform& colors) {
    // The edges of each fill style and of each line style, found in one pass.
    std::vector<std::vector<std::pair<const Edge*, bool>>> fills(shape.fills.size() + 1);
    // Slot 0 means no style and stays empty, so a style index is used unshifted here.
    std::vector<std::vector<const Edge*>> lines(shape.lines.size() + 1);
    for (const Edge& e : shape.edges) {
        if (e.fill0 == e.fill1) {
            // The same style on both sides adds nothing to its area.
        } else {
            if (e.fill0 != 0 && e.fill0 < fills.size()) fills[e.fill0].emplace_back(&e, false);
            if (e.fill1 != 0 && e.fill1 < fills.size()) fills[e.fill1].emplace_back(&e, true);
        }
        if (e.line != 0 && e.line < lines.size()) lines[e.line].push_back(&e);
    }
    raster.Begin(surface.width, surface.height);
    for (std::size_t f = 1; f < fills.size(); ++f) {
        const FillStyle& style = shape.fills[f - 1];
        if (fills[f].empty() || style.kind == FillStyle::Kind::Unsupported) continue;
        for (const auto& [edge, reversed] : fills[f]) AddEdge(raster, *edge, toDevice, reversed);
        raster.Fill(surface, MakePaint(style, toDevice, colors));
    }
    // The square root of the area scale: factors 2 and 8 along the axes give 4, and a stroke keeps
    // that one width in every direction.
    const double scale = std::sqrt(std::fabs(toDevice.a * toDevice.d - toDevice.b * toDevice.c));
    std::vector<std::pair<double, double>> points;
    for (std::size_t l = 1; l < lines.size(); ++l) {
        if (lines[l].empty()) continue;
        const LineStyle& style = shape.lines[l - 1];
        const double width = std::max(1.0, style.width * scale);
        const double half = width / 2;
        for (const Edge* edge : lines[l]) {
            FlattenEdge(*edge, toDevice, points);
            for (std::size_t i = 0; i + 1 < points.size(); ++i)
                raster.AddStrokeSegment(points[i].first, points[i].second, points[i + 1].first, points[i + 1].second,
                                        half);
            // Round joins and caps, where they show.
            if (width > 1.5) {
                raster.AddDisc(points.front().first, points.front().second, half);
                raster.AddDisc(points.back().first, points.back().second, half);
            }
        }
        // One Fill serves all strokes of the style, so that a translucent colour is blended once
        // where they overlap.
        Paint paint;
        paint.color = colors.Apply(style.color);
        raster.Fill(surface, paint);
    }
}

}  // namespace orv::platform::swf
