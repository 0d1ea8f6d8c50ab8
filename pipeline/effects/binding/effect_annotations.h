#pragma once
// The annotation readers of effect loading, over annotations already read from the effect: the
// global script's technique order and screen-effect order, a render target's declaration with the
// format names, and the light an engine semantic is bound to. They take plain values, so that any
// annotation text runs through them alike.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pipeline/effects/shaders/effect_records.h"

namespace orv::pipeline {

// One annotation as read: its description may be unreadable, its name missing; `text` is the string
// value of a STRING annotation (missing: hasText false), `bytes` its size and `value` its first 16
// bytes of numeric value.
struct AnnotationValue {
    bool readable = true;
    bool hasName = true;
    std::string name;
    std::int32_t type = 0;
    std::uint32_t bytes = 0;
    bool hasText = false;
    std::string text;
    std::uint8_t value[16] = {};
};

// The D3DFORMAT value of a format name without its "D3DFMT_" prefix (case-insensitive); 0 for
// names outside the list.
std::uint32_t FormatOfName(std::string_view name);

// "ScriptOrder" sets the screen-effect flags in *flags; "Script" ("Technique=Name" or
// "Technique=...?A:B:C;") gives the technique indices in order, each listed once. False only for
// an unreadable annotation.
bool ReadGlobalScriptAnnotations(const std::vector<AnnotationValue>& annotations,
                                 const std::vector<std::string>& techniqueNames, std::uint32_t* flags,
                                 std::vector<std::uint32_t>* order, bool* orderGiven);

// The render-target declaration of a RENDERCOLORTARGET or RENDERDEPTHSTENCILTARGET parameter: true
// only when a known format was named (and no annotation was unreadable).
bool ReadRenderTargetDeclaration(const std::vector<AnnotationValue>& annotations, RenderTargetDeclaration* target,
                                 std::uint32_t* bindingFlags);

// The light of "Object" ("Light" and its number, 0 to 15; the whole number after "Light" counts)
// and the space of "Space" ("Object" 1, "View" 2). False (nothing written) without a light.
bool ReadLightAnnotations(const std::vector<AnnotationValue>& annotations, std::uint32_t* light, std::uint32_t* space);

// A target size in pixels from a declared or ratio-scaled size: truncated toward zero; a size that
// is negative, not finite or beyond int gives 0.
std::uint32_t TargetSize(float size);

}  // namespace orv::pipeline
