/*
 * Fills outlines with smooth edges, one pixel row at a time. Begin sets the size, the Add methods
 * break curves, discs and strokes into straight edges, and Fill turns the edges into coverage per
 * pixel, which Blend paints and resets. Fill uses up the edges, so another fill needs its outline
 * added again. MakeRamp prepares the colour table that Blend reads for gradients.
 */
#include "platform/swf/rasterizer.h"

#include <algorithm>
#include <cmath>

namespace orv::platform::swf {

namespace {

// Sample rows per pixel row. Row 10 is sampled at 10.125, 10.375, 10.625 and 10.875, each worth a
// quarter of the coverage; across a row the coverage is computed exactly.
constexpr int kSamples = 4;
constexpr double kPi = 3.14159265358979323846;
// Coordinates farther out than this are cut back to it, so that damaged matrices cannot make
// the scan walk or allocate without bound.
constexpr double kFar = 1e6;

double Limit(double v) {
    // std::clamp would let NaN through, and the sorting and integer conversions further on need
    // ordinary numbers.
    if (!(v == v)) return 0;  // NaN
    return std::clamp(v, -kFar, kFar);
}

// Alpha must be 0 to 255, and adding 127 rounds the division. 200 over 100 at alpha 128 gives
// (25600 + 12700 + 127) / 255 = 150.
std::uint32_t Mix(std::uint32_t dst, const Rgba& src, unsigned alpha) {
    if (alpha == 0) return dst;
    const unsigned inv = 255 - alpha;
    const unsigned r = (src.r * alpha + ((dst >> 16) & 0xFF) * inv + 127) / 255;
    const unsigned g = (src.g * alpha + ((dst >> 8) & 0xFF) * inv + 127) / 255;
    const unsigned b = (src.b * alpha + (dst & 0xFF) * inv + 127) / 255;
    return (r << 16) | (g << 8) | b;
}

}  // namespace

void Rasterizer::Begin(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    edges_.clear();
    // Cells are not cleared when the buffer is already large enough; this relies on Blend having
    // set them back to zero.
    if (cover_.size() < static_cast<std::size_t>(width_) + 2) cover_.assign(static_cast<std::size_t>(width_) + 2, 0.0f);
}

void Rasterizer::AddLine(double x0, double y0, double x1, double y1) {
    x0 = Limit(x0);
    y0 = Limit(y0);
    x1 = Limit(x1);
    y1 = Limit(y1);
    // A level line crosses no sample row, and its slope would divide by zero.
    if (y0 == y1) return;
    int winding = 1;
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
        winding = -1;
    }
    // Lines beyond the left or right side are kept, because they still count towards the winding
    // of the pixels between them.
    if (y1 <= 0 || y0 >= height_) return;  // no sample row crosses it
    edges_.push_back(RasterEdge{x0, y0, x1, y1, (x1 - x0) / (y1 - y0), winding});
}

void Rasterizer::AddQuad(double x0, double y0, double cx, double cy, double x1, double y1) {
    const double ddx = x0 - 2 * cx + x1;
    const double ddy = y0 - 2 * cy + y1;
    const double deviation = std::sqrt(ddx * ddx + ddy * ddy);
    // More bend gives more pieces: (0,0), (50,100), (100,0) has a deviation of 200 and gets 22
    // steps, while an evenly spaced straight line gets one. At the last step t is exactly 1, so
    // the curve ends on its end point and the outline stays closed.
    const int steps = std::clamp(static_cast<int>(std::sqrt(Limit(deviation)) * 1.5) + 1, 1, 64);
    double px = x0, py = y0;
    for (int i = 1; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        const double u = 1 - t;
        const double nx = u * u * x0 + 2 * u * t * cx + t * t * x1;
        const double ny = u * u * y0 + 2 * u * t * cy + t * t * y1;
        AddLine(px, py, nx, ny);
        px = nx;
        py = ny;
    }
}

void Rasterizer::AddDisc(double x, double y, double radius) {
    const int steps = std::clamp(static_cast<int>(Limit(radius) * 2), 8, 48);
    double px = x + radius, py = y;
    for (int i = 1; i <= steps; ++i) {
        // Clockwise on the screen, like the stroke rectangles, so that overlaps add up.
        const double angle = -2 * kPi * i / steps;
        const double nx = x + radius * std::cos(angle);
        const double ny = y + radius * std::sin(angle);
        AddLine(px, py, nx, ny);
        px = nx;
        py = ny;
    }
}

void Rasterizer::AddStrokeSegment(double x0, double y0, double x1, double y1, double halfWidth) {
    const double dx = x1 - x0, dy = y1 - y0;
    const double length = std::sqrt(dx * dx + dy * dy);
    // Written this way round so that a NaN length is turned away too, as well as a segment too
    // short to have a direction.
    if (!(length > 1e-9)) return;
    // The segment's normal, scaled to half the width. From (0,0) to (10,0) with half width 1 it is
    // (0,1), and the rectangle reaches from y -1 to 1 with flat ends.
    const double nx = -dy / length * halfWidth, ny = dx / length * halfWidth;
    AddLine(x0 + nx, y0 + ny, x1 + nx, y1 + ny);
    AddLine(x1 + nx, y1 + ny, x1 - nx, y1 - ny);
    AddLine(x1 - nx, y1 - ny, x0 - nx, y0 - ny);
    AddLine(x0 - nx, y0 - ny, x0 + nx, y0 + ny);
}

void Rasterizer::Fill(platform::win::Surface& surface, const Paint& paint) {
    const int width = std::min(width_, surface.width);
    const int height = std::min(height_, surface.height);
    if (edges_.empty() || width <= 0 || height <= 0) {
        edges_.clear();
        return;
    }
    // Ordered by top, edges join the active list through `next`, which just moves forward. The
    // active list points into `edges_`, so that must not change during the scan.
    std::sort(edges_.begin(), edges_.end(), [](const RasterEdge& a, const RasterEdge& b) { return a.y0 < b.y0; });
    double top = edges_.front().y0;
    double bottom = 0;
    for (const RasterEdge& e : edges_) bottom = std::max(bottom, e.y1);
    const int firstRow = std::max(0, static_cast<int>(std::floor(top)));
    const int lastRow = std::min(height, static_cast<int>(std::ceil(bottom)));
    std::size_t next = 0;
    active_.clear();
    const float share = 1.0f / kSamples;
    for (int y = firstRow; y < lastRow; ++y) {
        int minX = width, maxX = -1;
        for (int s = 0; s < kSamples; ++s) {
            const double sy = y + (s + 0.5) / kSamples;
            while (next < edges_.size() && edges_[next].y0 <= sy) active_.push_back(&edges_[next++]);
            crossings_.clear();
            std::size_t kept = 0;
            for (const RasterEdge* e : active_) {
                // An edge includes its top but not its bottom, so a corner where one edge ends and
                // the next begins is not counted twice.
                if (e->y1 <= sy) continue;
                active_[kept++] = e;
                if (e->y0 <= sy) crossings_.emplace_back(e->x0 + (sy - e->y0) * e->slope, e->winding);
            }
            active_.resize(kept);
            std::sort(crossings_.begin(), crossings_.end());
            int winding = 0;
            for (std::size_t i = 0; i + 1 < crossings_.size(); ++i) {
                winding += crossings_[i].second;
                // Nonzero winding: crossings at 2, 5, 8 and 11 with +1, +1, -1, -1 fill everything
                // from 2 to 11, overlap included.
                if (winding == 0) continue;
                const double xa = std::clamp(crossings_[i].first, 0.0, static_cast<double>(width));
                const double xb = std::clamp(crossings_[i + 1].first, 0.0, static_cast<double>(width));
                if (xb <= xa) continue;
                const int ia = static_cast<int>(xa);
                const int ib = static_cast<int>(xb);
                if (ia == ib) {
                    cover_[ia] += static_cast<float>((xb - xa) * share);
                } else {
                    // A span from 2.25 to 5.5 adds 0.1875 to cell 2, 0.25 to cells 3 and 4, and
                    // 0.125 to cell 5. A span that reaches the right edge has no last cell to
                    // fill.
                    cover_[ia] += static_cast<float>((ia + 1 - xa) * share);
                    for (int x = ia + 1; x < ib; ++x) cover_[x] += share;
                    if (ib < width) cover_[ib] += static_cast<float>((xb - ib) * share);
                }
                minX = std::min(minX, ia);
                maxX = std::max(maxX, std::min(ib, width - 1));
            }
        }
        if (maxX >= minX) Blend(surface, paint, y, minX, maxX + 1);
    }
    edges_.clear();
}

void Rasterizer::Blend(platform::win::Surface& surface, const Paint& paint, int y, int x0, int x1) {
    std::uint32_t* row = surface.Row(y);
    const Matrix& m = paint.toGradient;
    for (int x = x0; x < x1; ++x) {
        const float c = cover_[x];
        // Reset before the faint cells are skipped, since the next row adds to the same buffer.
        cover_[x] = 0;
        if (c <= 0.001f) continue;
        const unsigned coverage = static_cast<unsigned>(std::min(c, 1.0f) * 255.0f + 0.5f);
        Rgba color = paint.color;
        if (paint.kind != Paint::Kind::Solid) {
            // The pixel's centre is mapped into gradient space. For a linear gradient gx 0 gives t
            // 0.5 and entry 128 of the ramp; values outside 0 to 1 take the end colours.
            const double gx = m.a * (x + 0.5) + m.c * (y + 0.5) + m.tx;
            const double gy = m.b * (x + 0.5) + m.d * (y + 0.5) + m.ty;
            const double t =
                paint.kind == Paint::Kind::Linear ? (gx + 16384.0) / 32768.0 : std::sqrt(gx * gx + gy * gy) / 16384.0;
            const double clamped = t == t ? std::clamp(t, 0.0, 1.0) : 0.0;
            color = paint.ramp[static_cast<std::size_t>(clamped * 255.0 + 0.5)];
        }
        row[x] = Mix(row[x], color, (color.a * coverage + 127) / 255);
    }
}

std::array<Rgba, 256> MakeRamp(const std::vector<std::pair<std::uint8_t, Rgba>>& stops) {
    std::array<Rgba, 256> ramp{};
    if (stops.empty()) return ramp;
    for (int i = 0; i < 256; ++i) {
        std::size_t k = 0;
        while (k < stops.size() && stops[k].first < i) ++k;
        if (k == 0) {
            ramp[i] = stops.front().second;
        } else if (k == stops.size()) {
            ramp[i] = stops.back().second;
        } else {
            const auto& [r0, c0] = stops[k - 1];
            const auto& [r1, c1] = stops[k];
            // Between stops at 0 and 200, entry 50 has t 0.25, so a channel going from 100 to 200
            // becomes 125.
            const double t = r1 == r0 ? 1.0 : static_cast<double>(i - r0) / (r1 - r0);
            const auto lerp = [t](std::uint8_t a, std::uint8_t b) {
                return static_cast<std::uint8_t>(std::lround(a + (b - a) * t));
            };
            ramp[i] = Rgba{lerp(c0.r, c1.r), lerp(c0.g, c1.g), lerp(c0.b, c1.b), lerp(c0.a, c1.a)};
        }
    }
    return ramp;
}

}  // namespace orv::platform::swf
