/*
 * Boils the device's state down to the bytes that decide a variant's code. MakeProgramKey clears a
 * record and passes it through one reader each for blending, lighting, fog and stages; where a
 * feature is off, its reader leaves zeros behind. Much state without effect is thereby kept out,
 * and unknown values are folded into known ones, so that more draws share a program. Equality and
 * hash run over the raw bytes, which is why the clearing must come first.
 */
#include "platform/d3d9/fixed_function/program_key.h"

#include <cstring>

#include "platform/d3d9/types/render_states.h"

namespace orv::platform::d3d9 {
namespace {

// A material-colour source as the lighting uses it: vertex colours only while COLORVERTEX is on.
std::uint8_t ColorSource(const std::uint32_t* rs, std::uint32_t state) {
    if (rs[D3DRS_COLORVERTEX] == 0) return D3DMCS_MATERIAL;
    const std::uint32_t source = rs[state];
    // An unknown source counts as the material, checked before the cast so that a large word
    // cannot wrap to a valid byte.
    return static_cast<std::uint8_t>(source <= D3DMCS_COLOR2 ? source : std::uint32_t{D3DMCS_MATERIAL});
}

std::uint8_t Argument(std::uint32_t value) {
    return static_cast<std::uint8_t>(value & (D3DTA_SELECTMASK | D3DTA_COMPLEMENT | D3DTA_ALPHAREPLICATE));
}

std::uint8_t FogMode(std::uint32_t mode) { return mode <= D3DFOG_LINEAR ? static_cast<std::uint8_t>(mode) : 0; }

void ReadBlending(const std::uint32_t* rs, ProgramKey& key) {
    const std::uint32_t blend = rs[D3DRS_VERTEXBLEND];
    const bool indexed = rs[D3DRS_INDEXEDVERTEXBLENDENABLE] != 0;
    key.blendMatrices = 1;
    // Weights plus one: the last matrix takes what the others leave of 1, so D3DVBF_2WEIGHTS
    // blends 3 matrices. Other values, tweening among them, keep the single matrix set above.
    if (blend >= D3DVBF_1WEIGHTS && blend <= D3DVBF_3WEIGHTS) {
        key.blendMatrices = static_cast<std::uint8_t>(blend + 1);
        key.indexedBlend = indexed ? 1 : 0;
    } else if (blend == D3DVBF_0WEIGHTS && indexed) {
        key.indexedBlend = 1;  // one matrix, named by the first index, weight 1
    }
}

void ReadLighting(const FixedFunctionInputs& inputs, ProgramKey& key) {
    const std::uint32_t* rs = inputs.renderStates;
    key.specular = rs[D3DRS_SPECULARENABLE] != 0 ? 1 : 0;
    key.lighting = rs[D3DRS_LIGHTING] != 0 ? 1 : 0;
    // SPECULARENABLE is read before this return because the pixel stage adds specular with
    // lighting off too; the lights and material sources below would then only split equal
    // programs.
    if (key.lighting == 0) return;
    int slots[kMaxLights];
    // Types are packed in slot order: lights on in slots 2 and 5 fill lightTypes[0] and [1].
    // UploadLighting calls EnabledLights too, so element i means the same light in code and
    // uniforms.
    key.lightCount = static_cast<std::uint8_t>(EnabledLights(inputs, slots));
    for (int i = 0; i < key.lightCount; ++i)
        key.lightTypes[i] = static_cast<std::uint8_t>(inputs.lights[slots[i]].Type);
    key.diffuseSource = ColorSource(rs, D3DRS_DIFFUSEMATERIALSOURCE);
    key.ambientSource = ColorSource(rs, D3DRS_AMBIENTMATERIALSOURCE);
    key.specularSource = ColorSource(rs, D3DRS_SPECULARMATERIALSOURCE);
    key.emissiveSource = ColorSource(rs, D3DRS_EMISSIVEMATERIALSOURCE);
    key.localViewer = rs[D3DRS_LOCALVIEWER] != 0 ? 1 : 0;
    key.normalizeNormals = rs[D3DRS_NORMALIZENORMALS] != 0 ? 1 : 0;
}

// Pixel (table) fog takes precedence over vertex fog; with neither, the vertex's specular alpha
// carries the factor.
void ReadFog(const std::uint32_t* rs, ProgramKey& key) {
    if (rs[D3DRS_FOGENABLE] == 0) return;
    if (const std::uint8_t table = FogMode(rs[D3DRS_FOGTABLEMODE]); table != D3DFOG_NONE) {
        key.fogKind = static_cast<std::uint8_t>(FogKind::kPixel);
        key.fogMode = table;
    } else if (const std::uint8_t vertex = FogMode(rs[D3DRS_FOGVERTEXMODE]); vertex != D3DFOG_NONE) {
        key.fogKind = static_cast<std::uint8_t>(FogKind::kVertex);
        key.fogMode = vertex;
        key.rangeFog = rs[D3DRS_RANGEFOGENABLE] != 0 ? 1 : 0;
    } else {
        key.fogKind = static_cast<std::uint8_t>(FogKind::kSpecularAlpha);
    }
}

void ReadStages(const FixedFunctionInputs& inputs, ProgramKey& key) {
    for (int s = 0; s < kMaxStages; ++s) {
        const std::uint32_t* ts = inputs.stageStates[s];
        // The first DISABLE ends the cascade: later stages stay zero whatever their states hold.
        if (ts[D3DTSS_COLOROP] == D3DTOP_DISABLE) break;
        StageKey& stage = key.stages[s];
        // Compared before narrowing: an operation of 260 would otherwise become the byte 4,
        // MODULATE. The 0 stored instead makes Operation pass CURRENT on.
        stage.colorOp = static_cast<std::uint8_t>(ts[D3DTSS_COLOROP] <= D3DTOP_LERP ? ts[D3DTSS_COLOROP] : 0);
        stage.alphaOp = static_cast<std::uint8_t>(ts[D3DTSS_ALPHAOP] <= D3DTOP_LERP ? ts[D3DTSS_ALPHAOP] : 0);
        stage.colorArg[0] = Argument(ts[D3DTSS_COLORARG0]);
        stage.colorArg[1] = Argument(ts[D3DTSS_COLORARG1]);
        stage.colorArg[2] = Argument(ts[D3DTSS_COLORARG2]);
        stage.alphaArg[0] = Argument(ts[D3DTSS_ALPHAARG0]);
        stage.alphaArg[1] = Argument(ts[D3DTSS_ALPHAARG1]);
        stage.alphaArg[2] = Argument(ts[D3DTSS_ALPHAARG2]);
        stage.resultToTemp = (ts[D3DTSS_RESULTARG] & D3DTA_SELECTMASK) == D3DTA_TEMP ? 1 : 0;
        stage.texture = static_cast<std::uint8_t>(inputs.stageTextures[s]);
        stage.texCoordSet = static_cast<std::uint8_t>(ts[D3DTSS_TEXCOORDINDEX] & 0x7);
        const std::uint32_t flags = ts[D3DTSS_TEXTURETRANSFORMFLAGS];
        // The count sits in the low byte and PROJECTED above it: 3 | 256 gives transformCount 3
        // and projected 1. A count of 1 has no separate divisor, so it is not projected.
        const std::uint32_t count = flags & 0xFF;
        if (count >= D3DTTFF_COUNT1 && count <= D3DTTFF_COUNT4) {
            stage.transformCount = static_cast<std::uint8_t>(count);
            stage.projected = (flags & D3DTTFF_PROJECTED) != 0 && count >= 2 ? 1 : 0;
        }
        key.stageCount = static_cast<std::uint8_t>(s + 1);
    }
}

}  // namespace

bool operator==(const ProgramKey& a, const ProgramKey& b) { return std::memcmp(&a, &b, sizeof(ProgramKey)) == 0; }

std::size_t ProgramKeyHash::operator()(const ProgramKey& key) const {
    // FNV-1a over the record's bytes.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&key);
    std::uint64_t hash = 14695981039346656037ull;
    for (std::size_t i = 0; i < sizeof(ProgramKey); ++i) {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
    return static_cast<std::size_t>(hash);
}

int EnabledLights(const FixedFunctionInputs& inputs, int (&slots)[kMaxLights]) {
    int count = 0;
    for (int i = 0; i < kMaxLights; ++i) {
        const std::uint32_t type = inputs.lights[i].Type;
        if (inputs.lightEnabled[i] && type >= D3DLIGHT_POINT && type <= D3DLIGHT_DIRECTIONAL) slots[count++] = i;
    }
    return count;
}

ProgramKey MakeProgramKey(const FixedFunctionInputs& inputs) {
    ProgramKey key;
    std::memset(&key, 0, sizeof key);
    const std::uint32_t* rs = inputs.renderStates;
    ReadBlending(rs, key);
    ReadLighting(inputs, key);
    ReadFog(rs, key);
    ReadStages(inputs, key);
    key.flatShading = rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT ? 1 : 0;
    const std::uint32_t func = rs[D3DRS_ALPHAFUNC];
    // ALWAYS passes every pixel, so it is keyed as 0 like a disabled test, and the two share a
    // variant.
    if (rs[D3DRS_ALPHATESTENABLE] != 0 && func >= D3DCMP_NEVER && func < D3DCMP_ALWAYS) {
        key.alphaFunc = static_cast<std::uint8_t>(func);
    }
    return key;
}

}  // namespace orv::platform::d3d9
