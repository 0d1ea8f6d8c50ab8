/*
 * Reads the keyed text into a KeyedModel in one pass. ParseKeyedModel empties the model, cuts the
 * text at its first zero byte and runs a Parser, whose Cursor holds the single reading position
 * that key searches start from. Run reads the objects with their limbs and meshes, then makes one
 * KeyBase per limb, then reads animation blocks until no speed key is left. A failing step leaves
 * its message in result_ and returns false, which its callers pass up to Run. The model is filled
 * in place, so after a failure it holds whatever was read before it.
 */
#include "plugins/merrow/keyed_model_parser.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace orv::merrow {
namespace {

// The blank belongs to the terminator: in "Limbs |12 |" the value is "12", and a bar with no blank
// before it stays part of the value.
constexpr std::string_view kEnd = " |";

// The one reading position and the field readers that move it.
class Cursor {
 public:
    enum class Found { Yes, Absent, Broken };

    explicit Cursor(std::string_view text) : text_(text) {}

    // Finds `key` from the position on; the position moves to the start of its value, which ends at
    // the next " |". Absent leaves the position where it was; Broken: the value has no end.
    Found Value(std::string_view key, std::string_view& value) {
        // A plain substring search: whatever lies between the position and the key is skipped,
        // fields with other keys included.
        const std::size_t at = text_.find(key, pos_);
        if (at == std::string_view::npos) return Found::Absent;
        pos_ = at + key.size();
        // The position stays at the start of the value, not behind it. A terminator directly after
        // the key gives an empty value, which the number readers turn into 0.
        const std::size_t end = text_.find(kEnd, pos_);
        if (end == std::string_view::npos) return Found::Broken;
        value = text_.substr(pos_, end - pos_);
        return Found::Yes;
    }

    // Finds `key`, then reads `count` values each up to its " |", moving past each.
    bool Values(std::string_view key, std::string_view* values, int count) {
        const std::size_t at = text_.find(key, pos_);
        if (at == std::string_view::npos) return false;
        pos_ = at + key.size();
        // From "Pos |1 |2 |3 |" this takes "1", "2" and "3" after a single key. If an end is
        // missing, the position stays part-way and the earlier values are already stored.
        for (int i = 0; i < count; ++i) {
            const std::size_t end = text_.find(kEnd, pos_);
            if (end == std::string_view::npos) return false;
            values[i] = text_.substr(pos_, end - pos_);
            pos_ = end + kEnd.size();
        }
        return true;
    }

    bool Floats(std::string_view key, float* out, int count) {
        // Room for three values, so `count` must not pass 3; the callers ask for 2 or 3.
        std::string_view values[3];
        if (!Values(key, values, count)) return false;
        for (int i = 0; i < count; ++i) out[i] = ValueAsFloat(values[i]);
        return true;
    }

    bool Shorts(std::string_view key, std::uint16_t* out) {
        std::string_view values[3];
        if (!Values(key, values, 3)) return false;
        for (int i = 0; i < 3; ++i) out[i] = static_cast<std::uint16_t>(ValueAsUnsigned(values[i]));
        return true;
    }

    // Where `key` next occurs from the position on (the position stays), or npos.
    std::size_t Next(std::string_view key) const { return text_.find(key, pos_); }

    std::size_t pos() const { return pos_; }
    void set_pos(std::size_t pos) { pos_ = pos; }

 private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

using Found = Cursor::Found;

// The value's text with a terminating zero for the C library's converters.
std::string Terminated(std::string_view value) { return std::string(value); }

// The limb's per-model state while keys are read: its key base, from its key 0.
struct KeyBase {
    Vec3 offset{};
    // Kept in the file's own units; Key applies the factor 0.01 only to what it stores in the
    // model.
    Vec3 scale{};
    Vec3 rotation{};
};

// Each bool method here returns false only after Fail has set result_, so a caller can return
// false without adding a message.
class Parser {
 public:
    Parser(std::string_view text, KeyedModel& model) : cursor_(text), model_(model) {}

    ParseResult Run() {
        std::string_view value;
        switch (cursor_.Value("ObjectsCount |", value)) {
            case Found::Absent:
                return {true, {}};  // an empty model
            case Found::Broken:
                return {false, "\"ObjectsCount |\" has no \" |\" after its value"};
            case Found::Yes:
                break;
        }
        const std::uint32_t count = ValueAsUnsigned(value);
        // Objects are added as they are read: a count larger than the file holds fails at the first
        // missing object, never by reserving room for it.
        for (std::uint32_t i = 0; i < count; ++i)
            if (!Object(i)) return result_;
        // The limb counts are final only now. Animation needs these entries, because Key indexes
        // them with the same object and limb numbers as the model.
        for (auto& object : model_.objects) bases_.emplace_back(object.limbs.size());
        return Animation() ? ParseResult{true, {}} : result_;
    }

 private:
    bool Fail(std::string why) {
        result_ = {false, std::move(why)};
        return false;
    }

    bool Require(std::string_view key, std::string_view& value) {
        switch (cursor_.Value(key, value)) {
            case Found::Yes:
                return true;
            case Found::Absent:
                return Fail("missing \"" + std::string(key) + "\"");
            case Found::Broken:
                return Fail("\"" + std::string(key) + "\" has no \" |\" after its value");
        }
        return false;
    }

    bool RequireFloats(std::string_view key, float* out, int count) {
        // Fail runs only when the read failed, and its false then becomes the result of the whole
        // expression.
        return cursor_.Floats(key, out, count) || Fail("missing or unfinished \"" + std::string(key) + "\"");
    }

    bool Object(std::uint32_t index) {
        // Only tests that the key lies ahead: the position stays, and the search for "Limbs |"
        // starts from the same place.
        if (cursor_.Next("NewObject |") == std::string_view::npos)
            return Fail("object " + std::to_string(index + 1) + " has no \"NewObject |\"");
        std::string_view value;
        if (!Require("Limbs |", value)) return false;
        const std::uint32_t count = ValueAsUnsigned(value);
        // This reference, like the one handed to Limb below, stays valid because nothing is added
        // to its vector while it is in use.
        KeyedObject& object = model_.objects.emplace_back();
        for (std::uint32_t j = 0; j < count; ++j)
            if (!Limb(object.limbs.emplace_back())) return false;
        // Checked after the last limb, since a limb may name a parent that comes later in the
        // file.
        return Parents(object, index);
    }

    // The keys have to be requested in the order the file has them: one that lies behind the
    // position is not found again.
    bool Limb(KeyedLimb& limb) {
        std::string_view value;
        if (!Require("LimbName |", value)) return false;
        limb.name = value;
        if (!Require("LimbParent |", value)) return false;
        limb.parent = ValueAsSigned(value);
        // The key must be present, but its value is not stored.
        if (!Require("LimbTextureID |", value)) return false;
        if (!Require("FileNamed |", value)) return false;
        limb.textureFile = value;
        if (!Require("VertexCount |", value)) return false;
        const std::int32_t vertexCount = ValueAsSigned(value);
        if (vertexCount < 0) return Fail("negative \"VertexCount |\" of limb \"" + limb.name + "\"");
        // Without vertices Mesh is not called, and the search for "LimbOffset |" passes over any
        // index fields that are there.
        if (vertexCount > 0 && !Mesh(limb, vertexCount)) return false;

        std::uint16_t rgb[3];
        if (!RequireFloats("LimbOffset |", limb.offset.data(), 3) ||
            !RequireFloats("LimbScale |", limb.scale.data(), 3) ||
            !RequireFloats("LimbRotate |", limb.rotation.data(), 3))
            return false;
        if (!cursor_.Shorts("LimbColorRGB |", rgb)) return Fail("missing or unfinished \"LimbColorRGB |\"");
        // The file gives the scale in hundredths: 150 becomes 1.5.
        for (float& s : limb.scale) s *= 0.01f;
        // The first value goes into the lowest byte: 255, 128, 0 gives 0x0080FF. Only the low 8
        // bits of each count, so 256 acts as 0.
        limb.colour = (rgb[0] & 0xFFu) | (rgb[1] & 0xFFu) << 8 | (rgb[2] & 0xFFu) << 16;
        return true;
    }

    bool Mesh(KeyedLimb& limb, std::int32_t vertexCount) {
        for (std::int32_t v = 0; v < vertexCount; ++v) {
            KeyedVertex& vertex = limb.vertices.emplace_back();
            if (!RequireFloats("Pos |", vertex.position.data(), 3) ||
                !RequireFloats("Normals |", vertex.normal.data(), 3) || !RequireFloats("UV |", vertex.uv.data(), 2))
                return false;
        }
        std::string_view value;
        if (!Require("VertIndexCount |", value)) return false;
        const std::int32_t indexCount = ValueAsSigned(value);
        if (indexCount < 0) return Fail("negative \"VertIndexCount |\" of limb \"" + limb.name + "\"");
        // Indices come in threes after one "Index |" each; a remainder is dropped, so a count of 7
        // reads two triangles.
        for (std::int32_t t = 0; t < indexCount / 3; ++t) {
            auto& triangle = limb.triangles.emplace_back();
            if (!cursor_.Shorts("Index |", triangle.data())) return Fail("missing or unfinished \"Index |\"");
            // Indices count from 0 within this limb: with 4 vertices, 3 passes and 4 fails.
            for (std::uint16_t index : triangle)
                if (index >= static_cast<std::uint32_t>(vertexCount))
                    return Fail("limb \"" + limb.name + "\" has a triangle with vertex " + std::to_string(index) +
                                " of " + std::to_string(vertexCount));
        }
        return true;
    }

    // Every parent names a limb of the object, and following parents always reaches the root.
    bool Parents(const KeyedObject& object, std::uint32_t index) {
        const std::size_t count = object.limbs.size();
        // This range check has to come first, because the walk below uses the parents as indices.
        // A negative parent marks a root.
        for (std::size_t j = 0; j < count; ++j) {
            const std::int32_t parent = object.limbs[j].parent;
            if (parent >= 0 && static_cast<std::size_t>(parent) >= count)
                return Fail("limb " + std::to_string(j) + " of object " + std::to_string(index + 1) + " has parent " +
                            std::to_string(parent) + " of " + std::to_string(count) + " limbs");
        }
        // A walk without repeats visits at most `count` limbs, so one step more proves a cycle.
        // With two limbs whose parents are 1 and 0, the walk 0, 1, 0 fails at its third step.
        for (std::size_t j = 0; j < count; ++j) {
            std::size_t steps = 0;
            for (std::int32_t at = static_cast<std::int32_t>(j); at >= 0; at = object.limbs[at].parent)
                if (++steps > count)
                    return Fail("the parents of object " + std::to_string(index + 1) + " form a cycle");
        }
        return true;
    }

    bool Animation() {
        std::string_view value;
        for (;;) {
            switch (cursor_.Value("AnimationSpeedMillisecondResponce |", value)) {
                // Running out of speed keys is the normal end, also for a model with no animation
                // at all.
                case Found::Absent:
                    return true;
                case Found::Broken:
                    return Fail("\"AnimationSpeedMillisecondResponce |\" has no \" |\" after its value");
                case Found::Yes:
                    break;
            }
            const std::uint32_t ms = ValueAsUnsigned(value);
            if (ms == 0) return Fail("an animation block has a speed of 0 ms");
            // A speed of 50 ms gives 1000 / 50 = 20, times about 1/60, so 0.333 is stored with
            // each key of the block.
            if (!Block(static_cast<float>(1000.0f / static_cast<float>(ms)) * 0.016666668f)) return false;
        }
    }

    // One animation block; true to go on with the next one.
    bool Block(float speed) {
        std::string_view value;
        switch (cursor_.Value("AnimationObjectFrames |", value)) {
            case Found::Absent:
                return true;
            case Found::Broken:
                return Fail("\"AnimationObjectFrames |\" has no \" |\" after its value");
            case Found::Yes:
                break;
        }
        // Marks where the block stops; the position itself does not move.
        const std::size_t end = cursor_.Next("EndObjectFrames |");
        if (end == std::string_view::npos) return Fail("an animation block has no \"EndObjectFrames |\"");
        // The file counts objects from 1. A 0 wraps to 4294967295 and is caught by the range check
        // below.
        const std::uint32_t object = ValueAsUnsigned(value) - 1;
        if (object >= model_.objects.size())
            return Fail("an animation block names object " + std::to_string(ValueAsUnsigned(value)) + " of " +
                        std::to_string(model_.objects.size()));
        Found found = cursor_.Value("KeySet |", value);
        while (found == Found::Yes) {
            // This "KeySet |" belongs to a later block. Going back to the end marker is needed
            // because that block's speed key lies before its key sets and would otherwise be
            // skipped.
            if (cursor_.pos() >= end) {
                cursor_.set_pos(end);
                return true;
            }
            // The cast undoes the unsigned wrap, so a frame written as -5 arrives as -5.
            const std::int32_t frame = static_cast<std::int32_t>(ValueAsUnsigned(value));
            if (!Require("LimbSet |", value)) return false;
            const std::uint32_t limb = ValueAsUnsigned(value) - 1;
            // A key for a limb the object lacks is skipped, not an error: its values stay unread
            // and the next "KeySet |" search passes over them. Limb 0 wraps and is skipped as
            // well.
            if (limb < model_.objects[object].limbs.size() && !Key(object, limb, frame, speed)) return false;
            found = cursor_.Value("KeySet |", value);
        }
        return found != Found::Broken || Fail("\"KeySet |\" has no \" |\" after its value");
    }

    bool Key(std::uint32_t object, std::uint32_t limb, std::int32_t frame, float speed) {
        KeyedKey key{object, limb, frame, {}, {}, {}, speed};
        if (!RequireFloats("LimbKeyOffset |", key.offset.data(), 3) ||
            !RequireFloats("LimbKeyScale |", key.scale.data(), 3) ||
            !RequireFloats("LimbKeyRotate |", key.rotation.data(), 3))
            return false;
        // Key 0 is the limb's base; later keys are written relative to it. A key before any key 0
        // is taken relative to zero.
        KeyBase& base = bases_[object][limb];
        if (frame == 0) {
            base = {key.offset, key.scale, key.rotation};
        } else {
            // With a base offset of 10, a later key with offset 2 is stored as 12.
            for (int i = 0; i < 3; ++i) {
                key.offset[i] += base.offset[i];
                key.scale[i] += base.scale[i];
                key.rotation[i] += base.rotation[i];
            }
        }
        // Done after the addition, because the base is unscaled: base 100 plus key 20 gives 120,
        // stored as 1.2.
        for (float& s : key.scale) s *= 0.01f;
        model_.keys.push_back(key);
        return true;
    }

    Cursor cursor_;
    KeyedModel& model_;
    // Indexed by object, then limb, both from 0.
    std::vector<std::vector<KeyBase>> bases_;
    ParseResult result_;
};

// The C library's leading white space.
std::size_t SkipBlanks(std::string_view value) {
    std::size_t i = 0;
    while (i < value.size() && std::isspace(static_cast<unsigned char>(value[i]))) ++i;
    return i;
}

}  // namespace

float ValueAsFloat(std::string_view value) {
    // Decimal numbers only: the hexadecimal, infinity and NaN forms of the platform's strtod are no
    // numbers here, so they read as the "0" or nothing in front of them.
    std::size_t i = SkipBlanks(value);
    if (i < value.size() && (value[i] == '+' || value[i] == '-')) ++i;
    // An empty value, "inf" and "nan" all end here as 0; the sign was stepped over only to look at
    // what follows it.
    if (i >= value.size() || !(std::isdigit(static_cast<unsigned char>(value[i])) || value[i] == '.')) return 0;
    if (value[i] == '0' && i + 1 < value.size() && (value[i + 1] == 'x' || value[i + 1] == 'X')) return 0;
    // The view has no terminating zero of its own, and strtod needs one to stop at the value's
    // end.
    const std::string text = Terminated(value);
    return static_cast<float>(std::strtod(text.c_str(), nullptr));
}

std::int32_t ValueAsSigned(std::string_view value) {
    const std::string text = Terminated(value);
    const long long number = std::strtoll(text.c_str(), nullptr, 10);
    // strtoll works in 64 bits, so the 32-bit limits are applied here: "3000000000" gives
    // 2147483647.
    if (number > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (number < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(number);
}

std::uint32_t ValueAsUnsigned(std::string_view value) {
    // As strtoul with a 32-bit unsigned long: one optional sign, then digits; a magnitude beyond 32
    // bits gives the largest value, a negative one wraps.
    std::size_t i = SkipBlanks(value);
    bool negative = false;
    if (i < value.size() && (value[i] == '+' || value[i] == '-')) negative = value[i++] == '-';
    std::uint64_t magnitude = 0;
    for (; i < value.size() && std::isdigit(static_cast<unsigned char>(value[i])); ++i) {
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(value[i] - '0');
        // Testing after each digit keeps the 64-bit sum from overflowing. It also returns before
        // the sign is applied, so "-5000000000" gives 4294967295.
        if (magnitude > std::numeric_limits<std::uint32_t>::max()) return std::numeric_limits<std::uint32_t>::max();
    }
    const auto number = static_cast<std::uint32_t>(magnitude);
    // "-1" becomes 4294967295.
    return negative ? 0u - number : number;
}

ParseResult ParseKeyedModel(std::string_view text, KeyedModel& model) {
    // Cleared before anything is read, so old contents are gone even when parsing fails.
    model = {};
    const std::size_t zero = text.find('\0');
    if (zero != std::string_view::npos) text = text.substr(0, zero);
    return Parser(text, model).Run();
}

}  // namespace orv::merrow
