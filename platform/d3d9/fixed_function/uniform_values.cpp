#include "platform/d3d9/fixed_function/uniform_values.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/d3d9/types/render_states.h"

namespace orv::platform::d3d9 {
namespace {

struct Vec4 {
    float v[4];
};

Vec4 FromColorValue(const ColorValue9& c) { return {{c.r, c.g, c.b, c.a}}; }

// A 0xAARRGGBB state word as red, green, blue, alpha from 0 to 1.
Vec4 FromArgb(std::uint32_t argb) {
    return {{static_cast<float>(argb >> 16 & 0xFF) / 255.0f, static_cast<float>(argb >> 8 & 0xFF) / 255.0f,
             static_cast<float>(argb & 0xFF) / 255.0f, static_cast<float>(argb >> 24) / 255.0f}};
}

// (x, y, z, w) * m.
Vec4 Transform(const Matrix9& m, float x, float y, float z, float w) {
    Vec4 out{};
    for (int j = 0; j < 4; ++j) out.v[j] = x * m.m[0][j] + y * m.m[1][j] + z * m.m[2][j] + w * m.m[3][j];
    return out;
}

// Sets uniforms, skipping those the variant does not use and those whose values the program
// already holds, and counts the refusals, remembering the first.
class Uploader {
 public:
    Uploader(gfx::Program& program, UploadedUniforms& uploaded) : program_(program), uploaded_(uploaded) {}

    void Floats(UniformSlot slot, int location, int components, int count, const float* values, const char* name) {
        if (location < 0 || Unchanged(slot, values, sizeof(float) * components * count)) return;
        if (!program_.SetFloats(location, components, count, values)) Fail(slot, name);
    }
    void Ints(UniformSlot slot, int location, int value, const char* name) {
        if (location < 0 || Unchanged(slot, &value, sizeof value)) return;
        if (!program_.SetInts(location, 1, 1, &value)) Fail(slot, name);
    }
    void Matrices(UniformSlot slot, int location, int count, const Matrix9* values, const char* name) {
        if (location < 0 || Unchanged(slot, values, sizeof(Matrix9) * count)) return;
        if (!program_.SetMatrices(location, count, &values[0].m[0][0], false)) Fail(slot, name);
    }
    // Writes `count` elements of `components` floats into the value block at `offset`, each
    // `stride` bytes after the last, when they differ from the ones it holds.
    void Block(UniformSlot slot, std::size_t offset, int components, int count, std::size_t stride,
               const float* values) {
        const std::size_t bytes = sizeof(float) * static_cast<std::size_t>(components);
        std::vector<std::uint8_t>& block = uploaded_.block;
        if (count <= 0 || offset + stride * static_cast<std::size_t>(count - 1) + bytes > block.size()) return;
        if (Unchanged(slot, values, bytes * static_cast<std::size_t>(count))) return;
        for (int i = 0; i < count; ++i) {
            std::memcpy(block.data() + offset + stride * static_cast<std::size_t>(i), values + components * i, bytes);
        }
        uploaded_.blockChanged = true;
    }
    // Sends values that differ from what the program holds, without comparing them; the slot then
    // holds nothing to compare with.
    void ChangedMatrices(UniformSlot slot, int location, int count, const Matrix9* values, const char* name) {
        if (location < 0) return;
        uploaded_.values[slot].clear();
        if (!program_.SetMatrices(location, count, &values[0].m[0][0], false)) Fail(slot, name);
    }
    int failures() const { return failures_; }
    bool Done(std::string* error) const {
        if (failed_ == nullptr) return true;
        if (error != nullptr) *error = std::string("the fixed-function program refused its uniform ") + failed_;
        return false;
    }

 private:
    // True when the upload's bytes equal those the program last accepted for the slot; otherwise
    // they are remembered as sent.
    bool Unchanged(UniformSlot slot, const void* data, std::size_t size) {
        std::vector<std::uint8_t>& held = uploaded_.values[slot];
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        if (held.size() != size) {
            held.assign(bytes, bytes + size);
            return false;
        }
        // One matrix, the most common upload, is compared in line.
        const bool same = size == sizeof(Matrix9) ? std::memcmp(held.data(), bytes, sizeof(Matrix9)) == 0
                                                  : std::memcmp(held.data(), bytes, size) == 0;
        if (same) return true;
        std::memcpy(held.data(), bytes, size);
        return false;
    }
    void Fail(UniformSlot slot, const char* name) {
        // What the program refused is not held: it is sent again at the next upload.
        uploaded_.values[slot].clear();
        ++failures_;
        if (failed_ == nullptr) failed_ = name;
    }
    gfx::Program& program_;
    UploadedUniforms& uploaded_;
    int failures_ = 0;
    const char* failed_ = nullptr;
};

template <class T>
bool SameBytes(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// True when the first `count` world matrices and the view are those the transforms were last
// worked out from.
bool TransformsUnchanged(const UploadedUniforms& held, const FixedFunctionInputs& inputs, int count) {
    if (!held.transformsHeld || held.transformCount != count || !SameBytes(held.transformView, *inputs.view))
        return false;
    for (int i = 0; i < count; ++i) {
        if (!SameBytes(held.world[static_cast<std::size_t>(i)], inputs.worldMatrices[i])) return false;
    }
    return true;
}

// The world-view and normal matrices, worked out again only when a world matrix or the view
// changed since the variant's last upload.
void UploadWorldView(Uploader& up, const UniformLocations& at, const ProgramKey& key, const FixedFunctionInputs& inputs,
                     UploadedUniforms& held) {
    const int count = key.indexedBlend ? kBlendPaletteSize : key.blendMatrices;
    if (TransformsUnchanged(held, inputs, count)) return;
    held.transformsHeld = false;
    // Up to four matrices (every draw without a palette) stay on the stack; a palette gets the heap.
    constexpr int kOnStack = 4;
    Matrix9 stackWorldView[kOnStack], stackNormals[kOnStack];
    std::vector<Matrix9> heapWorldView, heapNormals;
    Matrix9* worldView = stackWorldView;
    Matrix9* normals = stackNormals;
    if (count > kOnStack) {
        heapWorldView.resize(static_cast<std::size_t>(count));
        heapNormals.resize(static_cast<std::size_t>(count));
        worldView = heapWorldView.data();
        normals = heapNormals.data();
    }
    const bool wantNormals = at.normalMatrix >= 0;
    for (int i = 0; i < count; ++i) {
        worldView[i] = Multiply(inputs.worldMatrices[i], *inputs.view);
        if (wantNormals) normals[i] = NormalMatrixOf(worldView[i]);
    }
    // Other world matrices or another view almost always give other world-view products: they are
    // sent without being compared with the ones the program holds (sending equal ones again is
    // harmless). The normal matrices stay as they were while the objects only move, and are compared.
    const int failures = up.failures();
    up.ChangedMatrices(kSlotWorldView, at.worldView, count, worldView, "worldView");
    if (wantNormals) up.Matrices(kSlotNormalMatrix, at.normalMatrix, count, normals, "normalMatrix");
    if (up.failures() != failures) return;
    held.transformsHeld = true;
    held.transformCount = count;
    held.transformView = *inputs.view;
    held.world.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) held.world[static_cast<std::size_t>(i)] = inputs.worldMatrices[i];
}

void UploadTransforms(Uploader& up, const UniformLocations& at, const ProgramKey& key,
                      const FixedFunctionInputs& inputs, UploadedUniforms& held) {
    UploadWorldView(up, at, key, inputs, held);
    up.Block(kSlotProjection, kValueProjection, 16, 1, sizeof(Matrix9), &inputs.projection->m[0][0]);
    bool textureTransforms = false;
    for (int s = 0; s < key.stageCount; ++s) textureTransforms |= key.stages[s].transformCount != 0;
    if (textureTransforms) {
        up.Block(kSlotTextureMatrix, kValueTextureMatrix, 16, kMaxStages, sizeof(Matrix9),
                 &inputs.textureMatrices[0].m[0][0]);
    }
    if (held.halfPixelSize[0] != inputs.targetWidth || held.halfPixelSize[1] != inputs.targetHeight ||
        held.values[kSlotHalfPixel].empty()) {
        float halfPixel[2];
        PixelCentreShift(inputs.targetWidth, inputs.targetHeight, halfPixel);
        up.Block(kSlotHalfPixel, kValueHalfPixel, 2, 1, 8, halfPixel);
        held.halfPixelSize[0] = inputs.targetWidth;
        held.halfPixelSize[1] = inputs.targetHeight;
    }
}

// True when the material, the ambient state, the view and the enabled lights are those the
// variant's lighting values were last worked out from.
bool LightingUnchanged(const UploadedUniforms& held, const FixedFunctionInputs& inputs, const int* slots, int count) {
    if (!held.lightingHeld || held.lightCount != count || held.ambient != inputs.renderStates[D3DRS_AMBIENT] ||
        !SameBytes(held.material, *inputs.material) || !SameBytes(held.lightView, *inputs.view))
        return false;
    for (int i = 0; i < count; ++i) {
        if (held.lightSlots[i] != slots[i] || !SameBytes(held.lights[i], inputs.lights[slots[i]])) return false;
    }
    return true;
}

void UploadLighting(Uploader& up, const FixedFunctionInputs& inputs, UploadedUniforms& held) {
    int slots[kMaxLights];
    const int count = EnabledLights(inputs, slots);
    if (LightingUnchanged(held, inputs, slots, count)) return;
    held.lightingHeld = false;
    const int failures = up.failures();

    const Material9& material = *inputs.material;
    const Vec4 diffuse = FromColorValue(material.Diffuse), ambient = FromColorValue(material.Ambient),
               specular = FromColorValue(material.Specular), emissive = FromColorValue(material.Emissive),
               global = FromArgb(inputs.renderStates[D3DRS_AMBIENT]);
    up.Block(kSlotMaterialDiffuse, kValueMaterialDiffuse, 4, 1, 16, diffuse.v);
    up.Block(kSlotMaterialAmbient, kValueMaterialAmbient, 4, 1, 16, ambient.v);
    up.Block(kSlotMaterialSpecular, kValueMaterialSpecular, 4, 1, 16, specular.v);
    up.Block(kSlotMaterialEmissive, kValueMaterialEmissive, 4, 1, 16, emissive.v);
    up.Block(kSlotMaterialPower, kValueMaterialPower, 1, 1, 4, &material.Power);
    up.Block(kSlotGlobalAmbient, kValueGlobalAmbient, 4, 1, 16, global.v);

    if (count > 0) {
        Vec4 lightDiffuse[kMaxLights], lightSpecular[kMaxLights], lightAmbient[kMaxLights], rangeAtten[kMaxLights];
        float position[kMaxLights][3], direction[kMaxLights][3], spot[kMaxLights][3];
        for (int i = 0; i < count; ++i) {
            const Light9& light = inputs.lights[slots[i]];
            lightDiffuse[i] = FromColorValue(light.Diffuse);
            lightSpecular[i] = FromColorValue(light.Specular);
            lightAmbient[i] = FromColorValue(light.Ambient);
            rangeAtten[i] = {{light.Range, light.Attenuation0, light.Attenuation1, light.Attenuation2}};
            const Vec4 p = Transform(*inputs.view, light.Position.x, light.Position.y, light.Position.z, 1.0f);
            Vec4 d = Transform(*inputs.view, light.Direction.x, light.Direction.y, light.Direction.z, 0.0f);
            const float length = std::sqrt(d.v[0] * d.v[0] + d.v[1] * d.v[1] + d.v[2] * d.v[2]);
            for (int c = 0; c < 3; ++c) {
                position[i][c] = p.v[c];
                direction[i][c] = length > 0.0f ? d.v[c] / length : 0.0f;
            }
            spot[i][0] = std::cos(light.Theta / 2.0f);
            spot[i][1] = std::cos(light.Phi / 2.0f);
            spot[i][2] = light.Falloff;
        }
        // The block holds as many lights as the variant's key, which counts the same enabled lights.
        const auto arrayAt = [count](ValueLightArray array) {
            return kValueLights + static_cast<std::size_t>(array) * 16u * static_cast<std::size_t>(count);
        };
        up.Block(kSlotLightDiffuse, arrayAt(kLightArrayDiffuse), 4, count, 16, lightDiffuse[0].v);
        up.Block(kSlotLightSpecular, arrayAt(kLightArraySpecular), 4, count, 16, lightSpecular[0].v);
        up.Block(kSlotLightAmbient, arrayAt(kLightArrayAmbient), 4, count, 16, lightAmbient[0].v);
        up.Block(kSlotLightRangeAttenuation, arrayAt(kLightArrayRangeAttenuation), 4, count, 16, rangeAtten[0].v);
        up.Block(kSlotLightPosition, arrayAt(kLightArrayPosition), 3, count, 16, position[0]);
        up.Block(kSlotLightDirection, arrayAt(kLightArrayDirection), 3, count, 16, direction[0]);
        up.Block(kSlotLightSpot, arrayAt(kLightArraySpot), 3, count, 16, spot[0]);
    }
    if (up.failures() != failures) return;
    held.lightingHeld = true;
    held.material = material;
    held.ambient = inputs.renderStates[D3DRS_AMBIENT];
    held.lightView = *inputs.view;
    held.lightCount = count;
    for (int i = 0; i < count; ++i) {
        held.lightSlots[i] = slots[i];
        held.lights[i] = inputs.lights[slots[i]];
    }
}

void UploadPixelValues(Uploader& up, const UniformLocations& at, const FixedFunctionInputs& inputs,
                       UploadedUniforms& held) {
    const std::uint32_t* rs = inputs.renderStates;
    // Pixel fog measures eye-relative depth (w) under a perspective projection, and device depth
    // under an affine one, whose fourth column is (0, 0, 0, 1).
    const auto& p = inputs.projection->m;
    const bool affine = p[0][3] == 0.0f && p[1][3] == 0.0f && p[2][3] == 0.0f && p[3][3] == 1.0f;
    const std::uint32_t states[6] = {rs[D3DRS_FOGSTART],      rs[D3DRS_FOGEND],   rs[D3DRS_FOGDENSITY],
                                     rs[D3DRS_TEXTUREFACTOR], rs[D3DRS_FOGCOLOR], rs[D3DRS_ALPHAREF]};
    std::uint32_t constantWords[kMaxStages];
    for (int s = 0; s < kMaxStages; ++s) constantWords[s] = inputs.stageStates[s][D3DTSS_CONSTANT];
    if (held.pixelHeld && held.affineProjection == affine && SameBytes(held.pixelStates, states) &&
        SameBytes(held.stageConstants, constantWords))
        return;
    held.pixelHeld = false;
    const int failures = up.failures();

    const float start = FloatFromState(rs[D3DRS_FOGSTART]), end = FloatFromState(rs[D3DRS_FOGEND]);
    // Equal start and end leave no room to fade: everything is fog.
    const float fog[4] = {start, end, FloatFromState(rs[D3DRS_FOGDENSITY]), end != start ? 1.0f / (end - start) : 0.0f};
    up.Floats(kSlotFogParams, at.fogParams, 4, 1, fog, "fogParams");
    const Vec4 fogColor = FromArgb(rs[D3DRS_FOGCOLOR]), factor = FromArgb(rs[D3DRS_TEXTUREFACTOR]);
    up.Floats(kSlotFogColor, at.fogColor, 4, 1, fogColor.v, "fogColor");
    up.Floats(kSlotTextureFactor, at.textureFactor, 4, 1, factor.v, "textureFactor");
    up.Ints(kSlotFogFromDeviceDepth, at.fogFromDeviceDepth, affine ? 1 : 0, "fogFromDeviceDepth");
    Vec4 constants[kMaxStages];
    for (int s = 0; s < kMaxStages; ++s) constants[s] = FromArgb(constantWords[s]);
    up.Floats(kSlotStageConstant, at.stageConstant, 4, kMaxStages, constants[0].v, "stageConstant");
    const float reference = static_cast<float>(rs[D3DRS_ALPHAREF] & 0xFF);
    up.Floats(kSlotAlphaReference, at.alphaReference, 1, 1, &reference, "alphaReference");
    if (up.failures() != failures) return;
    held.pixelHeld = true;
    held.affineProjection = affine;
    std::memcpy(held.pixelStates, states, sizeof states);
    std::memcpy(held.stageConstants, constantWords, sizeof constantWords);
}

}  // namespace

UniformLocations FindUniforms(const gfx::Program& program) {
    UniformLocations at;
    at.worldView = program.UniformLocation("worldView");
    at.normalMatrix = program.UniformLocation("normalMatrix");
    at.fogParams = program.UniformLocation("fogParams");
    at.fogColor = program.UniformLocation("fogColor");
    at.fogFromDeviceDepth = program.UniformLocation("fogFromDeviceDepth");
    at.textureFactor = program.UniformLocation("textureFactor");
    at.stageConstant = program.UniformLocation("stageConstant");
    at.alphaReference = program.UniformLocation("alphaReference");
    return at;
}

bool UploadUniforms(gfx::Program& program, const UniformLocations& at, UploadedUniforms& uploaded,
                    const ProgramKey& key, const FixedFunctionInputs& inputs, bool valuesKnown, std::string* error) {
    const std::size_t blockSize = ValueBlockSize(ValueBlockLights(key));
    if (uploaded.block.size() != blockSize) {
        uploaded.block.assign(blockSize, 0);
        uploaded.blockChanged = true;
    }
    Uploader up(program, uploaded);
    UploadTransforms(up, at, key, inputs, uploaded);
    if (key.lighting && !(valuesKnown && uploaded.lightingHeld)) UploadLighting(up, inputs, uploaded);
    if (!(valuesKnown && uploaded.pixelHeld)) UploadPixelValues(up, at, inputs, uploaded);
    return up.Done(error);
}

Matrix9 Multiply(const Matrix9& a, const Matrix9& b) {
    // Row i of the product is the sum over k of a[i][k] times row k of b, added in k order from
    // zero: each element's sum is the one written out element by element, but a row goes through in
    // one vector register.
    Matrix9 out;
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i) {
        float row[4] = {0.0f, 0.0f, 0.0f, 0.0f};
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k) {
            const float factor = a.m[i][k];
            for (int j = 0; j < 4; ++j) row[j] += factor * b.m[k][j];
        }
        for (int j = 0; j < 4; ++j) out.m[i][j] = row[j];
    }
    return out;
}

Matrix9 NormalMatrixOf(const Matrix9& m) {
    const auto& a = m.m;
    // Cofactors of the upper 3 x 3: the inverse transpose is the cofactor matrix over the determinant.
    // Cofactor (i, j) takes rows i + 1, i + 2 and columns j + 1, j + 2, counted round modulo 3.
    const float cof[3][3] = {
        {a[1][1] * a[2][2] - a[1][2] * a[2][1], a[1][2] * a[2][0] - a[1][0] * a[2][2],
         a[1][0] * a[2][1] - a[1][1] * a[2][0]},
        {a[2][1] * a[0][2] - a[2][2] * a[0][1], a[2][2] * a[0][0] - a[2][0] * a[0][2],
         a[2][0] * a[0][1] - a[2][1] * a[0][0]},
        {a[0][1] * a[1][2] - a[0][2] * a[1][1], a[0][2] * a[1][0] - a[0][0] * a[1][2],
         a[0][0] * a[1][1] - a[0][1] * a[1][0]},
    };
    const float det = a[0][0] * cof[0][0] + a[0][1] * cof[0][1] + a[0][2] * cof[0][2];
    Matrix9 out = kIdentityMatrix9;
    if (std::fabs(det) > 1e-20f) {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) out.m[i][j] = cof[i][j] / det;
    } else {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) out.m[i][j] = a[i][j];
    }
    return out;
}

}  // namespace orv::platform::d3d9
