// The annotation readers. Annotation names, fixed values and format names are compared without
// regard to case; light names case-sensitively.
#include "pipeline/effects/binding/effect_annotations.h"

#include <cmath>
#include <cstring>

#include "pipeline/effects/script/effect_script.h"

namespace orv::pipeline {

namespace {

bool Is(std::string_view a, std::string_view b) { return ScriptNameEquals(a, b); }

struct FormatName {
    const char* name;
    std::uint32_t format;
};
// The first character goes into the lowest byte, so FourCC("DXT1") gives 0x31545844. The casts
// through unsigned char keep a character above 127 from sign-extending into the higher bytes, and
// the array type of five admits just four characters and the terminator.
constexpr std::uint32_t FourCC(const char (&c)[5]) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(c[0])) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(c[1])) << 8) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(c[2])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(c[3])) << 24);
}
// FormatOfName walks this table from the top and the first name that fits wins. The plain numbers
// are D3DFORMAT values; codes made of four characters go through FourCC.
constexpr FormatName kFormats[] = {
    {"A2R10G10B10", 35},
    {"A8R8G8B8", 21},
    {"X8R8G8B8", 22},
    {"A1R5G5B5", 25},
    {"X1R5G5B5", 24},
    {"R5G6B5", 23},
    {"D16_LOCKABLE", 70},
    {"D32", 71},
    {"D15S1", 73},
    {"D24S8", 75},
    {"D24X8", 77},
    {"D24X4S4", 79},
    {"D32F_LOCKABLE", 82},
    {"D24FS8", 83},
    {"D16", 80},
    {"DXT1", FourCC("DXT1")},
    {"DXT2", FourCC("DXT2")},
    {"DXT3", FourCC("DXT3")},
    {"DXT4", FourCC("DXT4")},
    {"DXT5", FourCC("DXT5")},
    {"R16F", 111},
    {"G16R16F", 112},
    {"A16B16G16R16F", 113},
    {"MULTI2_ARGB8", FourCC("MET1")},
    {"G8R8_G8B8", FourCC("GRGB")},
    {"R8G8_B8G8", FourCC("RGBG")},
    {"UYVY", FourCC("UYVY")},
    {"YUY2", FourCC("YUY2")},
    {"R32F", 114},
    {"G32R32F", 115},
    {"A32B32G32R32F", 116},
    {"L6V5U5", 61},
    {"X8L8V8U8", 62},
    {"A2W10V10U10", 67},
    {"V8U8", 60},
    {"Q8W8V8U8", 63},
    {"V16U16", 64},
    {"Q16W16V16U16", 110},
    {"CxV8U8", 117},
    {"R8G8B8", 20},
    {"A4R4G4B4", 26},
    {"R3G3B2", 27},
    {"A8", 28},
    {"A8R3G3B2", 29},
    {"X4R4G4B4", 30},
    {"A2B10G10R10", 31},
    {"A8B8G8R8", 32},
    {"X8B8G8R8", 33},
    {"G16R16", 34},
    {"A16B16G16R16", 36},
    {"A8P8", 40},
    {"P8", 41},
    {"L8", 50},
    {"L16", 81},
    {"A8L8", 51},
    {"A4L4", 52},
};
static_assert(sizeof(kFormats) / sizeof(kFormats[0]) == 56);

// Looks each name up in the technique table and appends a found one not yet listed.
void ListTechnique(std::string_view name, const std::vector<std::string>& techniques, std::vector<bool>& listed,
                   std::vector<std::uint32_t>* order) {
    // The walk stops at the first technique of that name even when it is already listed, so of two
    // techniques with equal names the later one cannot be ordered by name. A name that fits none
    // is passed over without an error.
    for (std::size_t i = 0; i < techniques.size(); ++i) {
        if (!Is(techniques[i], name)) continue;
        if (!listed[i]) {
            listed[i] = true;
            order->push_back(static_cast<std::uint32_t>(i));
        }
        return;
    }
}

// The global script's value: "Technique=" and one name, or names after a '?' separated by ':'.
void ReadTechniqueOrder(std::string_view text, const std::vector<std::string>& techniques,
                        std::vector<std::uint32_t>* order) {
    // With the text "Technique=Main?A:B:A;" the order becomes the indices of A and B: Main is not
    // looked up once a '?' follows, and the second A is already listed. A text whose part before
    // '=' is not Technique adds nothing to the order.
    std::size_t next = 0;
    std::size_t length = 0;
    if (!SplitScriptToken(text, &next, &length, '=') || !Is(text.substr(0, length), "Technique")) return;
    std::string_view rest = text.substr(next);
    std::vector<bool> listed(techniques.size(), false);
    if (const std::size_t question = rest.find('?'); question != std::string_view::npos) {
        rest = rest.substr(question + 1);
        while (!rest.empty() && IsScriptBlank(rest.front())) rest.remove_prefix(1);
        const std::size_t semicolon = rest.find(';');
        if (semicolon != std::string_view::npos) rest = rest.substr(0, semicolon);
        while (true) {
            // next and length count from the start of rest, so rest moves on after each name. The
            // last name has no ':' behind it and must be looked up before the loop ends.
            const bool more = SplitScriptToken(rest, &next, &length, ':');
            ListTechnique(rest.substr(0, length), techniques, listed, order);
            if (!more) break;
            rest = rest.substr(next);
        }
        return;
    }
    SplitScriptToken(rest, &next, &length, ';');
    ListTechnique(rest.substr(0, length), techniques, listed, order);
}

template <typename T>
T Read(const AnnotationValue& a) {
    // Copying the bytes avoids an aligned read through a cast pointer. The caller tests type and
    // size first, since nothing here does.
    T value{};
    std::memcpy(&value, a.value, sizeof(T));
    return value;
}

}  // namespace

std::uint32_t FormatOfName(std::string_view name) {
    for (const FormatName& f : kFormats) {
        if (Is(name, f.name)) return f.format;
    }
    return 0;
}

bool ReadGlobalScriptAnnotations(const std::vector<AnnotationValue>& annotations,
                                 const std::vector<std::string>& techniqueNames, std::uint32_t* flags,
                                 std::vector<std::uint32_t>* order, bool* orderGiven) {
    // An unreadable annotation ends the reading at once, but what earlier ones wrote to the
    // outputs stays. BindParameterSemantic therefore passes copies and keeps them just on true.
    for (const AnnotationValue& a : annotations) {
        if (!a.readable) return false;
        if (!a.hasName || a.type != render::kParameterString) continue;
        // Both flags are cleared first, so a value other than the two names leaves the effect with
        // neither.
        if (Is(a.name, "ScriptOrder")) {
            *flags &= ~(kEffectPreprocess | kEffectPostprocess);
            if (a.hasText && Is(a.text, "preprocess")) *flags |= kEffectPreprocess;
            if (a.hasText && Is(a.text, "postprocess")) *flags |= kEffectPostprocess;
        } else if (Is(a.name, "Script")) {
            // A later Script replaces an earlier one, and one without text withdraws the order
            // given before it.
            order->clear();
            *orderGiven = false;
            if (!a.hasText) continue;
            ReadTechniqueOrder(a.text, techniqueNames, order);
            *orderGiven = true;
        }
    }
    return true;
}

bool ReadRenderTargetDeclaration(const std::vector<AnnotationValue>& annotations, RenderTargetDeclaration* target,
                                 std::uint32_t* bindingFlags) {
    for (const AnnotationValue& a : annotations) {
        if (!a.readable) return false;
        if (!a.hasName) continue;
        const bool isFloat = a.type == render::kParameterFloat;
        // Two floats need 8 bytes; a shorter value is ignored and leaves the declaration as it
        // was. Annotations apply in their own order, so a Width after Dimensions = 256, 128
        // replaces the 256 alone.
        if (Is(a.name, "ViewportRatio") && isFloat && a.bytes >= 8) {
            target->ratio[0] = Read<float>(a);
            std::memcpy(&target->ratio[1], a.value + 4, 4);
            *bindingFlags |= kBindingViewportRatio;
        } else if (Is(a.name, "Dimensions") && isFloat && a.bytes >= 8) {
            target->dimensions[0] = Read<float>(a);
            std::memcpy(&target->dimensions[1], a.value + 4, 4);
        } else if (Is(a.name, "Width") && isFloat && a.bytes >= 4) {
            target->dimensions[0] = Read<float>(a);
        } else if (Is(a.name, "Height") && isFloat && a.bytes >= 4) {
            target->dimensions[1] = Read<float>(a);
        } else if ((Is(a.name, "Miplevels") || Is(a.name, "Levels")) && a.type == render::kParameterInt &&
                   a.bytes >= 4) {
            target->levels = Read<std::int32_t>(a);
        } else if (Is(a.name, "Format") && a.type == render::kParameterString && a.hasText) {
            // An unknown name stores 0 even over a format found earlier, and the return value then
            // rejects the declaration.
            target->format = FormatOfName(a.text);
        }
    }
    return target->format != 0;
}

bool ReadLightAnnotations(const std::vector<AnnotationValue>& annotations, std::uint32_t* light, std::uint32_t* space) {
    std::uint32_t found = 0;
    std::uint32_t where = 0;
    for (const AnnotationValue& a : annotations) {
        if (!a.readable) return false;
        if (!a.hasName || a.type != render::kParameterString || !a.hasText) continue;
        if (Is(a.name, "Object")) {
            // The first "Light" followed by digits names the light by its whole number, so that
            // Light12 is light 12 and never light 1.
            for (std::size_t at = a.text.find("Light"); at != std::string::npos; at = a.text.find("Light", at + 1)) {
                // In "LightDir Light3" the first match has no digit after it and the search goes
                // on; the second gives n = 3 and found = 4. Three digits at most keep n at or
                // below 999.
                std::size_t end = at + 5;
                std::uint32_t n = 0;
                while (end < a.text.size() && end - at - 5 < 3 && a.text[end] >= '0' && a.text[end] <= '9') {
                    n = n * 10 + static_cast<std::uint32_t>(a.text[end] - '0');
                    ++end;
                }
                if (end == at + 5 || n > 15) continue;
                // One is added so that 0 can mean no light: Light0 is stored as 1. NamedLight
                // takes the one off again.
                found = n + 1;
                break;
            }
        } else if (Is(a.name, "Space")) {
            if (Is(a.text, "Object")) where = 1;
            if (Is(a.text, "View")) where = 2;
        }
    }
    if (found == 0) return false;
    *light = found;
    *space = where;
    return true;
}

std::uint32_t TargetSize(float size) {
    // The tests come before the cast because converting a float that does not fit into int is
    // undefined. 2147483648 is 2^31, one past the largest int, and NaN fails isfinite. 127.9 gives
    // 127.
    if (!std::isfinite(size) || size < 0.0f || size >= 2147483648.0f) return 0;
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(size));
}

}  // namespace orv::pipeline
