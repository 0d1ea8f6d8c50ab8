/*
 * Builds small SWF movies in memory for tests. Pixel values become twips or fixed-point numbers,
 * BitWriter packs the bit fields of rectangles, matrices, colours and shape records, and
 * MovieWriter wraps the results as tags. Tags are kept in call order, so a shape must be defined
 * before it is placed, and ShowFrame closes the frame made of the tags before it. Tags written
 * between BeginClip and EndClip are gathered as the body of one sprite tag. Finish puts the header
 * in front and the end tag behind, and compresses everything after the first 8 bytes if asked.
 */
#include "tests/platform/swf/movie_writer.h"

#include <zlib.h>

#include <cmath>
#include <cstring>
#include <fstream>

namespace orv::test::swf {

namespace {

// Packs fields from the highest bit of each byte down. A byte reaches bytes_ only when its eight
// bits are full, so up to seven bits wait in current_, counted by count_.
class BitWriter {
 public:
    void UB(std::uint32_t value, int bits) {
        for (int i = bits - 1; i >= 0; --i) {
            // Bits enter from the right. UB(5, 3) leaves 101 in current_ with count_ at 3; Flush
            // then adds five zeros and the byte stored is 10100000, or 0xA0.
            current_ = static_cast<std::uint8_t>((current_ << 1) | ((value >> i) & 1u));
            if (++count_ == 8) {
                bytes_.push_back(current_);
                current_ = 0;
                count_ = 0;
            }
        }
    }
    // The cast keeps the two's complement pattern and UB writes its low bits, so -1 in 4 bits
    // becomes 1111. The width must come from SignedBits or the sign is lost.
    void SB(std::int32_t value, int bits) { UB(static_cast<std::uint32_t>(value), bits); }
    void Flush() {
        // Does nothing on a byte boundary, so a repeated Flush adds no stray byte.
        if (count_ > 0) UB(0, 8 - count_);
    }
    // Pads the last byte first, so that waiting bits are not lost. The reference is to the
    // writer's own storage and lasts only as long as the writer.
    std::vector<std::uint8_t>& Bytes() {
        Flush();
        return bytes_;
    }

 private:
    std::vector<std::uint8_t> bytes_;
    std::uint8_t current_ = 0;
    int count_ = 0;
};

// Bits that hold a signed value.
int SignedBits(std::int32_t value) {
    // Widens until the value fits between -2^(bits-1) and 2^(bits-1) - 1. 0 and -1 need 1 bit, 1
    // needs 2, and 4000 needs 13 because 2^12 = 4096 is the first power above it. 31 is the most a
    // 5-bit width field can state.
    int bits = 1;
    while (bits < 31 && (value < -(1 << (bits - 1)) || value >= (1 << (bits - 1)))) ++bits;
    return bits;
}

int SignedBitsAll(std::initializer_list<std::int32_t> values) {
    // Fields that share one width field need the widest of their values.
    int bits = 1;
    for (std::int32_t v : values) bits = std::max(bits, SignedBits(v));
    return bits;
}

void U16(std::vector<std::uint8_t>& out, unsigned v) {
    // Low byte first, whatever the byte order of the machine; bits above the sixteenth are
    // dropped.
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void U32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    U16(out, v & 0xFFFF);
    U16(out, v >> 16);
}

void Str(std::vector<std::uint8_t>& out, const std::string& s) {
    out.insert(out.end(), s.begin(), s.end());
    // The zero ends the string in the file, so a zero inside the text would cut it short for a
    // reader.
    out.push_back(0);
}

void Append(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& more) {
    out.insert(out.end(), more.begin(), more.end());
}

// 20 twips to a pixel, rounded to the nearest: 0.5 pixels gives 10.
std::int32_t Twips(double px) { return static_cast<std::int32_t>(std::lround(px * 20)); }
// 16.16 fixed point, so 1.0 becomes 65536 and 0.5 becomes 32768.
std::int32_t Fixed16(double v) { return static_cast<std::int32_t>(std::lround(v * 65536)); }

// Both x values come before both y values, unlike the usual corner pairs; swapped arguments would
// still give a readable but wrong rectangle.
std::vector<std::uint8_t> RectBytes(std::int32_t x0, std::int32_t x1, std::int32_t y0, std::int32_t y1) {
    BitWriter w;
    const int bits = SignedBitsAll({x0, x1, y0, y1});
    w.UB(static_cast<std::uint32_t>(bits), 5);
    w.SB(x0, bits);
    w.SB(x1, bits);
    w.SB(y0, bits);
    w.SB(y1, bits);
    return w.Bytes();
}

// The parameters follow the order in the file: the scale pair a and d first, then the skew pair b
// and c, then the translation.
void MatrixBits(BitWriter& w, double a, double d, double b, double c, std::int32_t tx, std::int32_t ty) {
    // A scale of exactly 1 is left out and a 0 bit says so; a reader then takes 1 for both. If
    // either differs, both are written.
    if (a != 1 || d != 1) {
        w.UB(1, 1);
        const int bits = SignedBitsAll({Fixed16(a), Fixed16(d)});
        w.UB(static_cast<std::uint32_t>(bits), 5);
        w.SB(Fixed16(a), bits);
        w.SB(Fixed16(d), bits);
    } else {
        w.UB(0, 1);
    }
    if (b != 0 || c != 0) {
        w.UB(1, 1);
        const int bits = SignedBitsAll({Fixed16(b), Fixed16(c)});
        w.UB(static_cast<std::uint32_t>(bits), 5);
        w.SB(Fixed16(b), bits);
        w.SB(Fixed16(c), bits);
    } else {
        w.UB(0, 1);
    }
    // The translation has no presence bit and is written even when it is zero, then with a width
    // of 1.
    const int bits = SignedBitsAll({tx, ty});
    w.UB(static_cast<std::uint32_t>(bits), 5);
    w.SB(tx, bits);
    w.SB(ty, bits);
    w.Flush();
}

void Rgba(std::vector<std::uint8_t>& out, Colour c) {
    out.push_back(c.r);
    out.push_back(c.g);
    out.push_back(c.b);
    out.push_back(c.a);
}

// Shape records of a closed polygon of straight edges, starting with the style change; style
// indices in 2 bits.
void PolygonRecords(BitWriter& w, const std::vector<std::pair<std::int32_t, std::int32_t>>& points, int fill,
                    int line) {
    // Style change: line style, fill style 1, move to.
    w.UB(0, 1);
    // The flag order is not the field order: the move comes first, then fill style 1, then the
    // line style. The first point is read without a check, so the list must not be empty.
    w.UB(line != 0 ? 0x0D : 0x05, 5);  // bit 0 move to, bit 2 fill style 1, bit 3 line style
    const int bits = SignedBitsAll({points[0].first, points[0].second});
    w.UB(static_cast<std::uint32_t>(bits), 5);
    w.SB(points[0].first, bits);
    w.SB(points[0].second, bits);
    // The 2 bits must agree with the index widths the caller wrote before these records. Without a
    // line that width is 0, so no line index may be written.
    w.UB(static_cast<std::uint32_t>(fill), 2);
    if (line != 0) w.UB(static_cast<std::uint32_t>(line), 2);
    // Runs one past the last index, and the modulo brings the final edge back to the first point:
    // four points give four edges.
    for (std::size_t i = 1; i <= points.size(); ++i) {
        const auto& from = points[i - 1];
        const auto& to = points[i % points.size()];
        const std::int32_t dx = to.first - from.first, dy = to.second - from.second;
        // The file stores the width less 2, hence the minimum of 2. A step of 400 twips needs 10
        // bits and is stored as 8. The 4-bit field ends at 15, so a step must fit in 17 signed
        // bits, -65536 to 65535 twips.
        const int n = std::max(2, SignedBitsAll({dx, dy}));
        w.UB(1, 1);  // edge
        w.UB(1, 1);  // straight
        w.UB(static_cast<std::uint32_t>(n - 2), 4);
        w.UB(1, 1);  // general line
        w.SB(dx, n);
        w.SB(dy, n);
    }
    // A non-edge record whose five flags are all zero ends the shape, which is why a style change
    // must set at least one flag.
    w.UB(0, 1);
    w.UB(0, 5);  // end
}

}  // namespace

ActionList& ActionList::Raw(std::uint8_t code, const std::vector<std::uint8_t>& payload) {
    bytes_.push_back(code);
    // Codes from 0x80 up carry a 16-bit length and a payload. Lower codes are a single byte, and a
    // payload passed with one is not written.
    if (code >= 0x80) {
        U16(bytes_, static_cast<unsigned>(payload.size()));
        Append(bytes_, payload);
    }
    return *this;
}
ActionList& ActionList::Stop() { return Raw(0x07); }
ActionList& ActionList::Play() { return Raw(0x06); }
ActionList& ActionList::NextFrame() { return Raw(0x04); }
ActionList& ActionList::PreviousFrame() { return Raw(0x05); }
ActionList& ActionList::GotoFrame(int frame) {
    std::vector<std::uint8_t> p;
    U16(p, static_cast<unsigned>(frame));
    return Raw(0x81, p);
}
ActionList& ActionList::GotoLabel(const std::string& label) {
    std::vector<std::uint8_t> p;
    Str(p, label);
    return Raw(0x8C, p);
}
ActionList& ActionList::SetTarget(const std::string& target) {
    std::vector<std::uint8_t> p;
    Str(p, target);
    return Raw(0x8B, p);
}
// The position in the list is the index PushConstant uses, so the pool has to come before the
// pushes that refer to it.
ActionList& ActionList::ConstantPool(const std::vector<std::string>& pool) {
    std::vector<std::uint8_t> p;
    U16(p, static_cast<unsigned>(pool.size()));
    for (const std::string& s : pool) Str(p, s);
    return Raw(0x88, p);
}
ActionList& ActionList::PushString(const std::string& text) {
    // The leading byte of a push payload tells the type of the value: 0 for a string here, 8 for a
    // pool index and 6 for a double in the two methods below.
    std::vector<std::uint8_t> p{0};
    Str(p, text);
    return Raw(0x96, p);
}
ActionList& ActionList::PushConstant(int index) {
    // The index is one byte, so only the pool entries 0 to 255 can be reached.
    std::vector<std::uint8_t> p{8, static_cast<std::uint8_t>(index)};
    return Raw(0x96, p);
}
ActionList& ActionList::PushNumber(double number) {
    std::vector<std::uint8_t> p{6};
    std::uint64_t bits = 0;
    std::memcpy(&bits, &number, sizeof bits);
    // The high half goes first, though each half is written low byte first. 1.0 is
    // 0x3FF0000000000000 and becomes 00 00 F0 3F 00 00 00 00; eight bytes in plain little-endian
    // order would read as another number.
    U32(p, static_cast<std::uint32_t>(bits >> 32));
    U32(p, static_cast<std::uint32_t>(bits));
    return Raw(0x96, p);
}
ActionList& ActionList::SetVariable() { return Raw(0x1D); }
ActionList& ActionList::GetVariable() { return Raw(0x1C); }
std::vector<std::uint8_t> ActionList::Bytes() const {
    // The end code goes onto a copy, so the list can still be extended and asked for its bytes
    // again.
    std::vector<std::uint8_t> out = bytes_;
    out.push_back(0);
    return out;
}

MovieWriter::MovieWriter(int widthPx, int heightPx, double frameRate, int frameCount, int version)
    : widthTwips_(widthPx * 20),
      heightTwips_(heightPx * 20),
      frameRate_(frameRate),
      frameCount_(frameCount),
      version_(version) {}

void MovieWriter::Tag(int code, const std::vector<std::uint8_t>& body) {
    std::vector<std::uint8_t>& out = Out();
    // The low six bits of the tag word hold a length up to 62, and 63 announces a 32-bit length
    // after it. Background has code 9 and 3 bytes, so its word is 9 * 64 + 3 = 0x0243, stored as
    // 43 02.
    if (body.size() < 0x3F) {
        U16(out, static_cast<unsigned>((code << 6) | static_cast<int>(body.size())));
    } else {
        U16(out, static_cast<unsigned>((code << 6) | 0x3F));
        U32(out, static_cast<std::uint32_t>(body.size()));
    }
    Append(out, body);
}

void MovieWriter::Background(std::uint8_t r, std::uint8_t g, std::uint8_t b) { Tag(9, {r, g, b}); }

void MovieWriter::DefineShape3(int id, const std::vector<std::uint8_t>& styles,
                               const std::vector<std::uint8_t>& records) {
    std::vector<std::uint8_t> body;
    U16(body, static_cast<unsigned>(id));
    // The bounds are the whole stage, not the outline of the shape, so a shape that reaches
    // outside the stage has bounds that do not cover it.
    Append(body, RectBytes(0, widthTwips_, 0, heightTwips_));
    Append(body, styles);
    Append(body, records);
    Tag(32, body);
}

void MovieWriter::RectangleShape(int id, double x, double y, double w, double h, Colour fill, double lineWidth,
                                 Colour line) {
    // One fill style of type 0, a plain colour. The line style count must follow even when it is
    // 0, as the reader would otherwise take the index widths for it.
    std::vector<std::uint8_t> styles{1, 0x00};
    Rgba(styles, fill);
    if (lineWidth > 0) {
        styles.push_back(1);
        U16(styles, static_cast<unsigned>(Twips(lineWidth)));
        Rgba(styles, line);
    } else {
        styles.push_back(0);
    }
    BitWriter records;
    // Two bits per fill index, as PolygonRecords writes them. The line width of 0 bits goes
    // together with the line argument 0 below; changing one without the other shifts every later
    // bit.
    records.UB(2, 4);                      // fill bits
    records.UB(lineWidth > 0 ? 2 : 0, 4);  // line bits
    // The far corner is rounded from x + w, not from a rounded width, so rectangles that meet at
    // one coordinate also meet in twips.
    const std::int32_t x0 = Twips(x), y0 = Twips(y), x1 = Twips(x + w), y1 = Twips(y + h);
    // Clockwise on the screen with the fill on the right side (fill style 1).
    PolygonRecords(records, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, 1, lineWidth > 0 ? 1 : 0);
    DefineShape3(id, styles, records.Bytes());
}

void MovieWriter::GradientShape(int id, double x, double y, double w, double h, bool radial,
                                const std::vector<Colour>& stops) {
    std::vector<std::uint8_t> styles{1, static_cast<std::uint8_t>(radial ? 0x12 : 0x10)};
    // The gradient square (-16384..16384 twips) onto the rectangle.
    BitWriter matrix;
    // The square is 32768 twips wide. A 20 pixel rectangle gives 400 / 32768, which Fixed16 stores
    // as 800.
    const double sx = Twips(w) / 32768.0, sy = Twips(h) / 32768.0;
    // The square is centred on the origin, so the translation is the middle of the rectangle, not
    // its corner.
    MatrixBits(matrix, sx, sy, 0, 0, Twips(x + w / 2), Twips(y + h / 2));
    Append(styles, matrix.Bytes());
    styles.push_back(static_cast<std::uint8_t>(stops.size()));
    for (std::size_t i = 0; i < stops.size(); ++i) {
        // Spreads the stops evenly over 0 to 255 with integer division: three stops get 0, 127 and
        // 255. A single stop is handled apart because the divisor would be 0.
        styles.push_back(static_cast<std::uint8_t>(stops.size() == 1 ? 0 : i * 255 / (stops.size() - 1)));
        Rgba(styles, stops[i]);
    }
    styles.push_back(0);  // no line styles
    BitWriter records;
    records.UB(2, 4);
    records.UB(0, 4);
    const std::int32_t x0 = Twips(x), y0 = Twips(y), x1 = Twips(x + w), y1 = Twips(y + h);
    PolygonRecords(records, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, 1, 0);
    DefineShape3(id, styles, records.Bytes());
}

// The closing edge is added by PolygonRecords, so the first point need not be repeated at the end;
// repeating it adds an edge of no length.
void MovieWriter::PolygonShape(int id, const std::vector<std::pair<double, double>>& points, Colour fill) {
    std::vector<std::uint8_t> styles{1, 0x00};
    Rgba(styles, fill);
    styles.push_back(0);
    BitWriter records;
    records.UB(2, 4);
    records.UB(0, 4);
    std::vector<std::pair<std::int32_t, std::int32_t>> twips;
    for (const auto& [px, py] : points) twips.emplace_back(Twips(px), Twips(py));
    PolygonRecords(records, twips, 1, 0);
    DefineShape3(id, styles, records.Bytes());
}

// There is one set of clip fields, so clips do not nest: a second call before EndClip drops the
// tags gathered so far.
void MovieWriter::BeginClip(int id, int frameCount) {
    inClip_ = true;
    clipId_ = id;
    clipFrames_ = frameCount;
    clipTags_.clear();
}

void MovieWriter::EndClip() {
    U16(clipTags_, 0);  // end tag
    std::vector<std::uint8_t> body;
    U16(body, static_cast<unsigned>(clipId_));
    U16(body, static_cast<unsigned>(clipFrames_));
    Append(body, clipTags_);
    // Cleared before Tag, so that the finished clip is written to the movie and not into its own
    // tag list.
    inClip_ = false;
    Tag(39, body);
}

void MovieWriter::PlaceObject(const Place& place) {
    std::vector<std::uint8_t> body;
    // The flags tell the reader which fields follow, so each test here must match the one that
    // guards the field below, and the fields must keep their order: depth, character, matrix,
    // colours, name.
    std::uint8_t flags = 0;
    if (place.move) flags |= 0x01;
    // Character 0 means none is given; with move set, the tag then changes what already stands at
    // that depth.
    if (place.character != 0) flags |= 0x02;
    if (place.hasMatrix) flags |= 0x04;
    if (place.hasColours) flags |= 0x08;
    if (!place.name.empty()) flags |= 0x20;
    body.push_back(flags);
    U16(body, static_cast<unsigned>(place.depth));
    if (place.character != 0) U16(body, static_cast<unsigned>(place.character));
    if (place.hasMatrix) {
        BitWriter m;
        MatrixBits(m, place.scaleX, place.scaleY, place.rotateSkew0, place.rotateSkew1, Twips(place.x), Twips(place.y));
        Append(body, m.Bytes());
    }
    if (place.hasColours) {
        BitWriter c;
        std::int32_t mult[4], add[4];
        for (int i = 0; i < 4; ++i) {
            // Multipliers are 8.8 fixed point, so 1.0 becomes 256 and needs 10 bits. The width
            // field has 4 bits, which limits every term to 15 signed bits.
            mult[i] = static_cast<std::int32_t>(std::lround(place.multiply[i] * 256));
            add[i] = place.add[i];
        }
        const int bits = std::max(SignedBitsAll({mult[0], mult[1], mult[2], mult[3]}),
                                  SignedBitsAll({add[0], add[1], add[2], add[3]}));
        // The two bits say that add terms and multiply terms are present. Both sets are written
        // even if one changes nothing, with the multiply terms first.
        c.UB(1, 1);
        c.UB(1, 1);
        c.UB(static_cast<std::uint32_t>(bits), 4);
        for (int i = 0; i < 4; ++i) c.SB(mult[i], bits);
        for (int i = 0; i < 4; ++i) c.SB(add[i], bits);
        Append(body, c.Bytes());
    }
    if (!place.name.empty()) Str(body, place.name);
    Tag(26, body);
}

void MovieWriter::RemoveObject(int depth) {
    std::vector<std::uint8_t> body;
    U16(body, static_cast<unsigned>(depth));
    Tag(28, body);
}

// Names the frame being built, so it has to come before that frame's ShowFrame.
void MovieWriter::FrameLabel(const std::string& label) {
    std::vector<std::uint8_t> body;
    Str(body, label);
    Tag(43, body);
}

void MovieWriter::Actions(const ActionList& actions) { Tag(12, actions.Bytes()); }

void MovieWriter::ShowFrame() { Tag(1, {}); }

// Works on copies and changes no member, so one writer can give both the plain and the compressed
// file. A clip that was not ended is left out.
std::vector<std::uint8_t> MovieWriter::Finish(bool compressed) const {
    std::vector<std::uint8_t> body = RectBytes(0, widthTwips_, 0, heightTwips_);
    U16(body, static_cast<unsigned>(std::lround(frameRate_ * 256)));
    // The count given to the constructor, not the number of ShowFrame calls; a test can use this
    // to promise more frames than it writes.
    U16(body, static_cast<unsigned>(frameCount_));
    Append(body, tags_);
    U16(body, 0);  // end tag
    std::vector<std::uint8_t> out{static_cast<std::uint8_t>(compressed ? 'C' : 'F'), 'W', 'S',
                                  static_cast<std::uint8_t>(version_)};
    // The length is that of the uncompressed file with its 8 header bytes, also when the body is
    // compressed, so it differs from the size of a compressed file.
    U32(out, static_cast<std::uint32_t>(body.size() + 8));
    if (!compressed) {
        Append(out, body);
        return out;
    }
    // compressBound gives the worst case for the buffer. compress then sets size to the bytes
    // used, and the resize drops the unused tail.
    uLongf size = compressBound(static_cast<uLong>(body.size()));
    std::vector<std::uint8_t> packed(size);
    compress(packed.data(), &size, body.data(), static_cast<uLong>(body.size()));
    packed.resize(size);
    Append(out, packed);
    return out;
}

bool MovieWriter::Save(const std::string& path, bool compressed) const {
    const std::vector<std::uint8_t> bytes = Finish(compressed);
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A path that cannot be opened leaves the stream failed, the write does nothing and the result
    // is false.
    return static_cast<bool>(file);
}

}  // namespace orv::test::swf
