// The vertex attribute commands: position, normal, diffuse and specular colour and the texture
// coordinate sets 0 to 3 of one vertex. A vertex at or past the vertex count makes a setter do
// nothing and a getter answer 0 (or leave its outputs alone). Colours cross the commands as
// 0x00BBGGRR and sit in the vertex as 0xAARRGGBB.
#include <cstdint>

#include "base/handles.h"
#include "gen/commands/surface_editing.h"
#include "geometry/editing/surface_editing.h"

namespace orv::cmd {

using namespace orv::geometry;

namespace {

// Exclusive upper bound for a set number, tested in TexPair before any coordinate pair is
// addressed.
constexpr std::uint32_t kTexCoordSets = 4;

// The vertex, or null when the number is past the end.
EngineVertex* VertexOf(std::uintptr_t surface, std::int32_t vertex) {
    SurfaceRecord& s = *FromHandle<SurfaceRecord>(surface);
    // The cast lets one comparison cover both ends of the range: -1 becomes 4294967295, which is
    // not below the vertex count.
    const auto index = static_cast<std::uint32_t>(vertex);
    return index < s.vertexCount ? &s.vertices[index] : nullptr;
}

// Runs `change` on the vertex and then the vertex-edit tail; position changes first update the box.
template <typename Change>
void EditVertex(std::uintptr_t surface, std::int32_t vertex, bool position, Change change) {
    EngineVertex* v = VertexOf(surface, vertex);
    // Leaving here skips the whole tail, so a bad vertex number neither touches the box nor
    // invalidates the caches.
    if (v == nullptr) return;
    SurfaceRecord& s = *FromHandle<SurfaceRecord>(surface);
    change(*v);
    // The box update gets only the surface and the vertex number, not the new position, so the
    // change has to be stored in the vertex before this call.
    if (position) NoteSurfaceVertexBounds(s, vertex);
    InvalidateSurfaceVertexCaches(s);
}

// `component` is not range-checked and indexes the position directly, so callers must pass 0, 1 or
// 2. The commands below pass fixed numbers.
void SetPosition(std::uintptr_t surface, std::int32_t vertex, int component, float value) {
    EditVertex(surface, vertex, true, [&](EngineVertex& v) { v.position[component] = value; });
}

// Works like SetPosition but passes false for `position`, because a normal has no influence on the
// box.
void SetNormal(std::uintptr_t surface, std::int32_t vertex, int component, float value) {
    EditVertex(surface, vertex, false, [&](EngineVertex& v) { v.normal[component] = value; });
}

// `position` does two jobs: it picks the array to write and tells EditVertex whether the box needs
// updating. All three components are written in one edit, so the tail runs once.
void SetXyz(std::uintptr_t surface, std::int32_t vertex, bool position, const float* xyz) {
    if (xyz == nullptr) return;
    EditVertex(surface, vertex, position, [&](EngineVertex& v) {
        float* to = position ? v.position : v.normal;
        for (int c = 0; c < 3; ++c) to[c] = xyz[c];
    });
}

// The 0 for a missing vertex looks the same as a stored 0, so a caller that must tell them apart
// has to compare with the vertex count itself.
float GetComponent(std::uintptr_t surface, std::int32_t vertex, bool position, int component) {
    const EngineVertex* v = VertexOf(surface, vertex);
    if (v == nullptr) return 0.0f;
    return position ? v->position[component] : v->normal[component];
}

// Each output is optional, so a caller can ask for one axis by passing null for the others.
void GetXyz(std::uintptr_t surface, std::int32_t vertex, bool position, float* x, float* y, float* z) {
    const EngineVertex* v = VertexOf(surface, vertex);
    if (v == nullptr) return;
    const float* from = position ? v->position : v->normal;
    if (x != nullptr) *x = from[0];
    if (y != nullptr) *y = from[1];
    if (z != nullptr) *z = from[2];
}

// Shifts of the channels inside a stored 0xAARRGGBB colour.
constexpr int kBlue = 0;
constexpr int kGreen = 8;
constexpr int kRed = 16;
constexpr int kAlpha = 24;

// Returns a reference into the vertex, so the setters can modify the stored word in place and the
// getters can share the same choice. That is why even the colour getters hold a non-const vertex
// pointer.
std::uint32_t& Colour(EngineVertex& v, bool specular) { return specular ? v.specular : v.diffuse; }

void SetChannel(std::uintptr_t surface, std::int32_t vertex, bool specular, int shift, std::int32_t value) {
    EditVertex(surface, vertex, false, [&](EngineVertex& v) {
        std::uint32_t& colour = Colour(v, specular);
        // Clears one byte and puts the low 8 bits of the value there. With colour 0xFF102030,
        // shift 8 and value 0xAB the result is 0xFF10AB30. Values wrap instead of being clamped:
        // 256 stores 0 and -1 stores 255.
        colour = (colour & ~(0xFFu << shift)) | ((static_cast<std::uint32_t>(value) & 0xFF) << shift);
    });
}

// Red, green and blue from 0x00BBGGRR; the stored alpha stays.
void SetRgb(std::uintptr_t surface, std::int32_t vertex, bool specular, std::int32_t rgb) {
    const auto c = static_cast<std::uint32_t>(rgb);
    EditVertex(surface, vertex, false, [&](EngineVertex& v) {
        std::uint32_t& colour = Colour(v, specular);
        // Red and blue trade places between the two layouts. Input 0x00112233 on a vertex with
        // alpha 0x80 has red 0x33, green 0x22 and blue 0x11, and is stored as 0x80332211. The top
        // byte of the input is ignored.
        colour = (colour & 0xFF000000u) | ((c & 0xFF) << kRed) | (((c >> 8) & 0xFF) << kGreen) |
                 (((c >> 16) & 0xFF) << kBlue);
    });
}

std::int32_t GetChannel(std::uintptr_t surface, std::int32_t vertex, bool specular, int shift) {
    EngineVertex* v = VertexOf(surface, vertex);
    // The shift works on an unsigned word, so no sign bits are dragged in, and the mask keeps the
    // answer in 0 to 255 for alpha as well.
    return v == nullptr ? 0 : static_cast<std::int32_t>((Colour(*v, specular) >> shift) & 0xFF);
}

std::int32_t GetRgb(std::uintptr_t surface, std::int32_t vertex, bool specular) {
    EngineVertex* v = VertexOf(surface, vertex);
    if (v == nullptr) return 0;
    const std::uint32_t c = Colour(*v, specular);
    // Undoes the reordering of SetRgb: stored 0x80332211 comes back as 0x00112233. Alpha is
    // dropped, so the answer is never negative.
    return static_cast<std::int32_t>(((c >> kRed) & 0xFF) | (((c >> kGreen) & 0xFF) << 8) |
                                     (((c >> kBlue) & 0xFF) << 16));
}

// The texture pair of a set 0 to 3, or null for another set or vertex.
float* TexPair(std::uintptr_t surface, std::int32_t vertex, std::int32_t set) {
    EngineVertex* v = VertexOf(surface, vertex);
    // A negative set number turns into a large unsigned one and is refused by the same comparison
    // as a set of 4 or more.
    if (v == nullptr || static_cast<std::uint32_t>(set) >= kTexCoordSets) return nullptr;
    return v->TexCoord(set);
}

// The coordinates come as pointers so that null can mean "leave this one alone"; any float value,
// 0 included, can then still be stored.
void SetTex(std::uintptr_t surface, std::int32_t vertex, std::int32_t set, const float* u, const float* v) {
    // EditVertex checks only the vertex number, so the set must be checked before the lambda uses
    // it. Returning here also keeps a bad set number from invalidating the caches.
    if (TexPair(surface, vertex, set) == nullptr) return;
    EditVertex(surface, vertex, false, [&](EngineVertex& to) {
        if (u != nullptr) to.TexCoord(set)[0] = *u;
        if (v != nullptr) to.TexCoord(set)[1] = *v;
    });
}

// `which` is 0 for u and 1 for v and is not checked here.
float GetTex(std::uintptr_t surface, std::int32_t vertex, std::int32_t set, int which) {
    const float* pair = TexPair(surface, vertex, set);
    return pair == nullptr ? 0.0f : pair[which];
}

}  // namespace

// A non-null `xyz` must point at three readable floats; null changes nothing.
void SetVertexPosEx(std::uintptr_t s, std::int32_t v, float* xyz) { SetXyz(s, v, true, xyz); }
// Moving a vertex on several axes is cheaper here than through the single-axis commands: the box
// update and cache invalidation run once instead of once per axis.
void SetVertexPos(std::uintptr_t s, std::int32_t v, float x, float y, float z) {
    const float xyz[3] = {x, y, z};
    SetXyz(s, v, true, xyz);
}
void SetVertexPosX(std::uintptr_t s, std::int32_t v, float value) { SetPosition(s, v, 0, value); }
void SetVertexPosY(std::uintptr_t s, std::int32_t v, float value) { SetPosition(s, v, 1, value); }
void SetVertexPosZ(std::uintptr_t s, std::int32_t v, float value) { SetPosition(s, v, 2, value); }

// The normal is stored exactly as given. Nothing here scales it to unit length, so the caller has
// to supply the length it wants.
void SetVertexNormEx(std::uintptr_t s, std::int32_t v, float* xyz) { SetXyz(s, v, false, xyz); }
void SetVertexNorm(std::uintptr_t s, std::int32_t v, float x, float y, float z) {
    const float xyz[3] = {x, y, z};
    SetXyz(s, v, false, xyz);
}
void SetVertexNormX(std::uintptr_t s, std::int32_t v, float value) { SetNormal(s, v, 0, value); }
void SetVertexNormY(std::uintptr_t s, std::int32_t v, float value) { SetNormal(s, v, 1, value); }
void SetVertexNormZ(std::uintptr_t s, std::int32_t v, float value) { SetNormal(s, v, 2, value); }

void SetVertexColor(std::uintptr_t s, std::int32_t v, std::int32_t rgb) { SetRgb(s, v, false, rgb); }
void SetVertexColorBlue(std::uintptr_t s, std::int32_t v, std::int32_t value) { SetChannel(s, v, false, kBlue, value); }
void SetVertexColorGreen(std::uintptr_t s, std::int32_t v, std::int32_t value) {
    SetChannel(s, v, false, kGreen, value);
}
void SetVertexColorRed(std::uintptr_t s, std::int32_t v, std::int32_t value) { SetChannel(s, v, false, kRed, value); }
void SetVertexColorAlpha(std::uintptr_t s, std::int32_t v, std::int32_t alpha) {
    // Diffuse alpha takes its own route through SetVertexDiffuseAlpha instead of SetChannel, so
    // the masking and vertex check of the helpers above are not applied on this path. The vertex
    // number is passed on as unsigned.
    SetVertexDiffuseAlpha(*FromHandle<SurfaceRecord>(s), static_cast<std::uint32_t>(v), alpha);
}

void SetVertexSpecular(std::uintptr_t s, std::int32_t v, std::int32_t rgb) { SetRgb(s, v, true, rgb); }
void SetVertexSpecularBlue(std::uintptr_t s, std::int32_t v, std::int32_t value) {
    SetChannel(s, v, true, kBlue, value);
}
void SetVertexSpecularGreen(std::uintptr_t s, std::int32_t v, std::int32_t value) {
    SetChannel(s, v, true, kGreen, value);
}
void SetVertexSpecularRed(std::uintptr_t s, std::int32_t v, std::int32_t value) { SetChannel(s, v, true, kRed, value); }
void SetVertexSpecularAlpha(std::uintptr_t s, std::int32_t v, std::int32_t value) {
    // Specular alpha, unlike diffuse alpha, is an ordinary channel write, so only its low byte
    // counts: 300 stores 44.
    SetChannel(s, v, true, kAlpha, value);
}

void SetVertexTexCoord(std::uintptr_t s, std::int32_t v, float u, float tv, std::int32_t set) {
    // The addresses of the by-value parameters are enough, because SetTex finishes the edit before
    // it returns.
    SetTex(s, v, set, &u, &tv);
}
void SetVertexTexCoordU(std::uintptr_t s, std::int32_t v, float u, std::int32_t set) { SetTex(s, v, set, &u, nullptr); }
void SetVertexTexCoordV(std::uintptr_t s, std::int32_t v, float tv, std::int32_t set) {
    SetTex(s, v, set, nullptr, &tv);
}

void GetVertexPosEx(std::uintptr_t s, std::int32_t v, float* out) {
    // The check must come before the pointer arithmetic: with a null `out`, the addresses `out +
    // 1` and `out + 2` would not be null and would pass the per-output tests in GetXyz.
    if (out != nullptr) GetXyz(s, v, true, out, out + 1, out + 2);
}
void GetVertexPos(std::uintptr_t s, std::int32_t v, float* x, float* y, float* z) { GetXyz(s, v, true, x, y, z); }
float GetVertexPosX(std::uintptr_t s, std::int32_t v) { return GetComponent(s, v, true, 0); }
float GetVertexPosY(std::uintptr_t s, std::int32_t v) { return GetComponent(s, v, true, 1); }
float GetVertexPosZ(std::uintptr_t s, std::int32_t v) { return GetComponent(s, v, true, 2); }

void GetVertexNormEx(std::uintptr_t s, std::int32_t v, float* out) {
    // Guards the derived addresses in the same way as GetVertexPosEx.
    if (out != nullptr) GetXyz(s, v, false, out, out + 1, out + 2);
}
void GetVertexNorm(std::uintptr_t s, std::int32_t v, float* x, float* y, float* z) { GetXyz(s, v, false, x, y, z); }
float GetVertexNormX(std::uintptr_t s, std::int32_t v) { return GetComponent(s, v, false, 0); }
float GetVertexNormY(std::uintptr_t s, std::int32_t v) { return GetComponent(s, v, false, 1); }
float GetVertexNormZ(std::uintptr_t s, std::int32_t v) { return GetComponent(s, v, false, 2); }

std::int32_t GetVertexColor(std::uintptr_t s, std::int32_t v) { return GetRgb(s, v, false); }
std::int32_t GetVertexColorBlue(std::uintptr_t s, std::int32_t v) { return GetChannel(s, v, false, kBlue); }
std::int32_t GetVertexColorGreen(std::uintptr_t s, std::int32_t v) { return GetChannel(s, v, false, kGreen); }
std::int32_t GetVertexColorRed(std::uintptr_t s, std::int32_t v) { return GetChannel(s, v, false, kRed); }
std::int32_t GetVertexColorAlpha(std::uintptr_t s, std::int32_t v) { return GetChannel(s, v, false, kAlpha); }

std::int32_t GetVertexSpecular(std::uintptr_t s, std::int32_t v) { return GetRgb(s, v, true); }
std::int32_t GetVertexSpecularBlue(std::uintptr_t s, std::int32_t v) { return GetChannel(s, v, true, kBlue); }
std::int32_t GetVertexSpecularGreen(std::uintptr_t s, std::int32_t v) { return GetChannel(s, v, true, kGreen); }
std::int32_t GetVertexSpecularRed(std::uintptr_t s, std::int32_t v) { return GetChannel(s, v, true, kRed); }
std::int32_t GetVertexSpecularAlpha(std::uintptr_t s, std::int32_t v) { return GetChannel(s, v, true, kAlpha); }

// A bad vertex or set leaves both outputs as they were, whereas the single-coordinate getters
// answer 0, so callers should set `u` and `tv` beforehand.
void GetVertexTexCoord(std::uintptr_t s, std::int32_t v, float* u, float* tv, std::int32_t set) {
    const float* pair = TexPair(s, v, set);
    if (pair == nullptr) return;
    if (u != nullptr) *u = pair[0];
    if (tv != nullptr) *tv = pair[1];
}
float GetVertexTexCoordU(std::uintptr_t s, std::int32_t v, std::int32_t set) { return GetTex(s, v, set, 0); }
float GetVertexTexCoordV(std::uintptr_t s, std::int32_t v, std::int32_t set) { return GetTex(s, v, set, 1); }

}  // namespace orv::cmd
