#pragma once
// The value types of a movie: colours, rectangles, matrices and colour transforms. Coordinates are
// in twips (1/20 pixel) unless a name says otherwise.
#include <cstdint>

namespace orv::platform::swf {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

struct Rect {
    std::int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};

// x' = a x + c y + tx, y' = b x + d y + ty.
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    // This matrix applied after `inner`.
    Matrix operator*(const Matrix& inner) const {
        return Matrix{a * inner.a + c * inner.b, b * inner.a + d * inner.b,        a * inner.c + c * inner.d,
                      b * inner.c + d * inner.d, a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
    }
    void Apply(double x, double y, double& ox, double& oy) const {
        ox = a * x + c * y + tx;
        oy = b * x + d * y + ty;
    }
    // The inverse; false (and the identity) for a matrix that flattens the plane.
    bool Invert(Matrix& out) const;
};

// A colour transform: each channel multiplied, then added to, then limited to 0..255.
struct ColorTransform {
    double rm = 1, gm = 1, bm = 1, am = 1;
    double ra = 0, ga = 0, ba = 0, aa = 0;

    // This transform applied after `inner`.
    ColorTransform operator*(const ColorTransform& inner) const {
        return ColorTransform{rm * inner.rm,      gm * inner.gm,      bm * inner.bm,      am * inner.am,
                              rm * inner.ra + ra, gm * inner.ga + ga, bm * inner.ba + ba, am * inner.aa + aa};
    }
    Rgba Apply(const Rgba& c) const;
};

}  // namespace orv::platform::swf
