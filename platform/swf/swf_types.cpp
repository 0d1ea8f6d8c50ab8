/*
 * Inverts matrices and applies colour transforms channel by channel.
 */
#include "platform/swf/swf_types.h"

#include <algorithm>
#include <cmath>

namespace orv::platform::swf {

namespace {

// Limited before the cast to a byte: 200 * 1.5 + 0 = 300 gives 255.
std::uint8_t Channel(double value, double mult, double add) {
    const double out = value * mult + add;
    if (!(out > 0)) return 0;  // also NaN
    return static_cast<std::uint8_t>(std::lround(std::min(out, 255.0)));
}

}  // namespace

// The result must be another object than this matrix, whose fields are still read after the first
// ones of the result are written.
bool Matrix::Invert(Matrix& out) const {
    const double det = a * d - b * c;
    if (!std::isfinite(det) || std::fabs(det) < 1e-12) {
        out = Matrix{};
        return false;
    }
    out.a = d / det;
    out.b = -b / det;
    out.c = -c / det;
    out.d = a / det;
    out.tx = -(out.a * tx + out.c * ty);
    out.ty = -(out.b * tx + out.d * ty);
    return true;
}

Rgba ColorTransform::Apply(const Rgba& c) const {
    return Rgba{Channel(c.r, rm, ra), Channel(c.g, gm, ga), Channel(c.b, bm, ba), Channel(c.a, am, aa)};
}

}  // namespace orv::platform::swf
