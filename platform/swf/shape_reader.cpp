/*
 * Parses a bit-packed shape record: the bounds, a group of fill and line styles, then records that
 * either change the drawing state or add one edge. ReadShape keeps the pen position, the two
 * current fills and the current line in local variables and copies them into each new edge, so an
 * edge depends on the records before it. Fields must be read in stream order, even those whose
 * value is dropped, because nothing else marks where the next one starts.
 */
#include "platform/swf/shape_reader.h"

#include <algorithm>

namespace orv::platform::swf {

namespace {

// More styles than this in one shape are treated as damage.
constexpr std::size_t kMaxStyles = 1u << 16;

Rgba ReadColor(BitReader& in, int kind) { return kind >= 3 ? in.ReadRgba() : in.ReadRgb(); }

// An unknown type returns false at once, since its length is not known and what follows it could
// not be located.
bool ReadFillStyle(BitReader& in, int kind, FillStyle& fill) {
    const std::uint8_t type = in.U8();
    switch (type) {
        case 0x00:
            fill.kind = FillStyle::Kind::Solid;
            fill.color = ReadColor(in, kind);
            break;
        case 0x10:
        case 0x12:
        case 0x13: {
            fill.kind = type == 0x10 ? FillStyle::Kind::Linear : FillStyle::Kind::Radial;
            fill.gradientMatrix = in.ReadMatrix();
            // The matrix can end inside a byte, while the stop count starts on a whole one.
            in.Align();
            const std::uint32_t header = in.U8();
            const int count = static_cast<int>(header & 0x0F);
            for (int i = 0; i < count; ++i) {
                GradientStop stop;
                stop.ratio = in.U8();
                stop.color = ReadColor(in, kind);
                fill.stops.push_back(stop);
            }
            if (type == 0x13) in.U16();  // the focal point: drawn as a plain radial gradient
            // Without stops there is no ramp to build, so the fill turns into a fully transparent
            // solid.
            if (fill.stops.empty()) {
                fill.kind = FillStyle::Kind::Solid;
                fill.color = Rgba{0, 0, 0, 0};
            }
            break;
        }
        case 0x40:
        case 0x41:
        case 0x42:
        case 0x43:
            fill.kind = FillStyle::Kind::Unsupported;  // bitmap fills are not drawn
            in.U16();
            in.ReadMatrix();
            break;
        default:
            return false;
    }
    return !in.Failed();
}

bool ReadLineStyle(BitReader& in, int kind, LineStyle& line) {
    line.width = in.U16();
    if (kind < 4) {
        line.color = ReadColor(in, kind);
        return !in.Failed();
    }
    // Cap and join styles and scaling flags: only the join (for its miter limit) and whether a fill
    // stands for the colour change what is read.
    const std::uint8_t first = in.U8();
    in.U8();
    // Bits 4 and 5 hold the join: with first = 0x28 they give 2, so a miter limit follows, and the
    // set 0x08 bit then brings a whole fill style.
    if (((first >> 4) & 0x3) == 2) in.U16();  // the miter limit
    if ((first & 0x08) != 0) {
        FillStyle fill;
        if (!ReadFillStyle(in, kind, fill)) return false;
        line.hasFill = true;
        // An unsupported fill has no stops, so such a line comes out transparent.
        line.color = fill.kind == FillStyle::Kind::Solid ? fill.color
                     : fill.stops.empty()                ? Rgba{0, 0, 0, 0}
                                                         : fill.stops.front().color;
    } else {
        line.color = in.ReadRgba();
    }
    return !in.Failed();
}

bool ReadStyles(BitReader& in, int kind, Shape& out) {
    std::uint32_t fillCount = in.U8();
    // For kind 1, 255 is a plain count; from kind 2 on it says that the real count follows in 16
    // bits.
    if (fillCount == 0xFF && kind >= 2) fillCount = in.U16();
    for (std::uint32_t i = 0; i < fillCount; ++i) {
        // The limit also counts the styles of earlier groups, not just this one.
        if (out.fills.size() >= kMaxStyles) return false;
        FillStyle fill;
        if (!ReadFillStyle(in, kind, fill)) return false;
        out.fills.push_back(std::move(fill));
    }
    std::uint32_t lineCount = in.U8();
    if (lineCount == 0xFF) lineCount = in.U16();
    for (std::uint32_t i = 0; i < lineCount; ++i) {
        if (out.lines.size() >= kMaxStyles) return false;
        LineStyle line;
        if (!ReadLineStyle(in, kind, line)) return false;
        out.lines.push_back(line);
    }
    return !in.Failed();
}

}  // namespace

bool ReadShape(BitReader& in, int kind, Shape& out) {
    out.bounds = in.ReadRect();
    if (kind == 4) {
        in.ReadRect();  // the edge bounds
        in.U8();        // scaling stroke flags
    }
    if (!ReadStyles(in, kind, out)) return false;
    in.Align();
    int fillBits = static_cast<int>(in.UBits(4));
    int lineBits = static_cast<int>(in.UBits(4));
    // Style indices of the current style group are offset by the styles before it.
    std::uint32_t fillBase = 0;
    std::uint32_t lineBase = 0;
    std::uint32_t fill0 = 0, fill1 = 0, line = 0;
    double x = 0, y = 0;
    // Turns a group index into one for the whole list: index 2 over base 3 gives 5, kept only if
    // at least 5 styles exist. The 64-bit sum cannot wrap.
    const auto global = [](std::uint32_t index, std::uint32_t base, std::size_t count) -> std::uint32_t {
        if (index == 0) return 0;
        const std::uint64_t g = static_cast<std::uint64_t>(index) + base;
        return g <= count ? static_cast<std::uint32_t>(g) : 0;  // an index past the styles draws nothing
    };
    while (!in.Failed()) {
        if (in.UBits(1) == 0) {
            const std::uint32_t flags = in.UBits(5);
            if (flags == 0) return !in.Failed();  // end of shape
            if ((flags & 0x01) != 0) {
                const int bits = static_cast<int>(in.UBits(5));
                // A move sets the pen to this position outright, whereas edges add to it.
                x = in.SBits(bits);
                y = in.SBits(bits);
            }
            if ((flags & 0x02) != 0) fill0 = global(in.UBits(fillBits), fillBase, out.fills.size());
            if ((flags & 0x04) != 0) fill1 = global(in.UBits(fillBits), fillBase, out.fills.size());
            if ((flags & 0x08) != 0) line = global(in.UBits(lineBits), lineBase, out.lines.size());
            if ((flags & 0x10) != 0) {
                if (kind < 2) return false;
                // Taken before ReadStyles appends: with 3 fills present, index 1 of the new group
                // means style 4.
                fillBase = static_cast<std::uint32_t>(out.fills.size());
                lineBase = static_cast<std::uint32_t>(out.lines.size());
                if (!ReadStyles(in, kind, out)) return false;
                in.Align();
                fillBits = static_cast<int>(in.UBits(4));
                lineBits = static_cast<int>(in.UBits(4));
                fill0 = fill1 = line = 0;
            }
            continue;
        }
        Edge edge;
        edge.x0 = x;
        edge.y0 = y;
        edge.fill0 = fill0;
        edge.fill1 = fill1;
        edge.line = line;
        const bool straight = in.UBits(1) != 0;
        // The width is stored less 2, so 0 to 15 stand for 2 to 17 bits.
        const int bits = static_cast<int>(in.UBits(4)) + 2;
        if (straight) {
            double dx = 0, dy = 0;
            // The first bit set gives both distances; otherwise a second bit picks a vertical line
            // (1) or a horizontal one (0).
            if (in.UBits(1) != 0) {
                dx = in.SBits(bits);
                dy = in.SBits(bits);
            } else if (in.UBits(1) != 0) {
                dy = in.SBits(bits);
            } else {
                dx = in.SBits(bits);
            }
            edge.x1 = x + dx;
            edge.y1 = y + dy;
            edge.cx = (edge.x0 + edge.x1) / 2;
            edge.cy = (edge.y0 + edge.y1) / 2;
        } else {
            edge.curved = true;
            // The end is relative to the control point, not to the start: from (100, 100),
            // distances (10, 0) and (0, 10) give control (110, 100) and end (110, 110).
            edge.cx = x + in.SBits(bits);
            edge.cy = y + in.SBits(bits);
            edge.x1 = edge.cx + in.SBits(bits);
            edge.y1 = edge.cy + in.SBits(bits);
        }
        x = edge.x1;
        y = edge.y1;
        // Checked before the edge is stored, so that one built from failed reads is not kept.
        if (in.Failed()) break;
        out.edges.push_back(edge);
    }
    return false;
}

}  // namespace orv::platform::swf
