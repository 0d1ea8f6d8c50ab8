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
// already holds, and remembers the first refusal.
class Uploader {
 public:
    Uploader(gfx::Program& program, UploadedUniforms& uploaded) : program_(program), uploaded_(uploaded) {}

    void Floats(int location, int components, int count, const float* values, const char* name) {
        if (location < 0 || Unchanged(values, sizeof(float) * components * count)) return;
        if (!program_.SetFloats(location, components, count, values)) Fail(name);
    }
    void Ints(int location, int value, const char* name) {
        if (location < 0 || Unchanged(&value, sizeof value)) return;
        if (!program_.SetInts(location, 1, 1, &value)) Fail(name);
    }
    void Matrices(int location, int count, const Matrix9* values, const char* name) {
        if (location < 0 || Unchanged(values, sizeof(Matrix9) * count)) return;
        if (!program_.SetMatrices(location, count, &values[0].m[0][0], false)) Fail(name);
    }
    bool Done(std::string* error) const {
        if (failed_ == nullptr) return true;
        if (error != nullptr) *error = std::string("the fixed-function program refused its uniform ") + failed_;
        return false;
    }

 private:
    // True when the upload's bytes equal those the program last accepted at this place in the
    // order; otherwise they are remembered as sent.
    bool Unchanged(const void* data, std::size_t size) {
        if (uploaded_.values.size() <= next_) uploaded_.values.resize(next_ + 1);
        std::vector<std::uint8_t>& held = uploaded_.values[next_++];
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        if (held.size() == size && std::memcmp(held.data(), bytes, size) == 0) return true;
        held.assign(bytes, bytes + size);
        return false;
    }
    void Fail(const char* name) {
        // What the program refused is not held: it is sent again at the next upload.
        uploaded_.values[next_ - 1].clear();
        if (failed_ == nullptr) failed_ = name;
    }
    gfx::Program& program_;
    UploadedUniforms& uploaded_;
    std::size_t next_ = 0;
    const char* failed_ = nullptr;
};

void UploadTransforms(Uploader& up, const UniformLocations& at, const ProgramKey& key,
                      const FixedFunctionInputs& inputs) {
    const int count = key.indexedBlend ? kBlendPaletteSize : key.blendMatrices;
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
    for (int i = 0; i < count; ++i) {
        worldView[i] = Multiply(inputs.worldMatrices[i], *inputs.view);
        normals[i] = NormalMatrixOf(worldView[i]);
    }
    up.Matrices(at.worldView, count, worldView, "worldView");
    up.Matrices(at.normalMatrix, count, normals, "normalMatrix");
    up.Matrices(at.projection, 1, inputs.projection, "projection");
    up.Matrices(at.textureMatrix, kMaxStages, inputs.textureMatrices, "textureMatrix");
    float halfPixel[2];
    PixelCentreShift(inputs.targetWidth, inputs.targetHeight, halfPixel);
    up.Floats(at.halfPixel, 2, 1, halfPixel, "halfPixel");
}

void UploadLighting(Uploader& up, const UniformLocations& at, const FixedFunctionInputs& inputs) {
    const Material9& material = *inputs.material;
    const Vec4 diffuse = FromColorValue(material.Diffuse), ambient = FromColorValue(material.Ambient),
               specular = FromColorValue(material.Specular), emissive = FromColorValue(material.Emissive),
               global = FromArgb(inputs.renderStates[D3DRS_AMBIENT]);
    up.Floats(at.materialDiffuse, 4, 1, diffuse.v, "materialDiffuse");
    up.Floats(at.materialAmbient, 4, 1, ambient.v, "materialAmbient");
    up.Floats(at.materialSpecular, 4, 1, specular.v, "materialSpecular");
    up.Floats(at.materialEmissive, 4, 1, emissive.v, "materialEmissive");
    up.Floats(at.materialPower, 1, 1, &material.Power, "materialPower");
    up.Floats(at.globalAmbient, 4, 1, global.v, "globalAmbient");

    int slots[kMaxLights];
    const int count = EnabledLights(inputs, slots);
    if (count == 0) return;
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
    up.Floats(at.lightDiffuse, 4, count, lightDiffuse[0].v, "lightDiffuse");
    up.Floats(at.lightSpecular, 4, count, lightSpecular[0].v, "lightSpecular");
    up.Floats(at.lightAmbient, 4, count, lightAmbient[0].v, "lightAmbient");
    up.Floats(at.lightRangeAttenuation, 4, count, rangeAtten[0].v, "lightRangeAttenuation");
    up.Floats(at.lightPosition, 3, count, position[0], "lightPosition");
    up.Floats(at.lightDirection, 3, count, direction[0], "lightDirection");
    up.Floats(at.lightSpot, 3, count, spot[0], "lightSpot");
}

void UploadPixelValues(Uploader& up, const UniformLocations& at, const FixedFunctionInputs& inputs) {
    const std::uint32_t* rs = inputs.renderStates;
    const float start = FloatFromState(rs[D3DRS_FOGSTART]), end = FloatFromState(rs[D3DRS_FOGEND]);
    // Equal start and end leave no room to fade: everything is fog.
    const float fog[4] = {start, end, FloatFromState(rs[D3DRS_FOGDENSITY]), end != start ? 1.0f / (end - start) : 0.0f};
    up.Floats(at.fogParams, 4, 1, fog, "fogParams");
    const Vec4 fogColor = FromArgb(rs[D3DRS_FOGCOLOR]), factor = FromArgb(rs[D3DRS_TEXTUREFACTOR]);
    up.Floats(at.fogColor, 4, 1, fogColor.v, "fogColor");
    up.Floats(at.textureFactor, 4, 1, factor.v, "textureFactor");
    // Pixel fog measures eye-relative depth (w) under a perspective projection, and device depth
    // under an affine one, whose fourth column is (0, 0, 0, 1).
    const auto& p = inputs.projection->m;
    const bool affine = p[0][3] == 0.0f && p[1][3] == 0.0f && p[2][3] == 0.0f && p[3][3] == 1.0f;
    up.Ints(at.fogFromDeviceDepth, affine ? 1 : 0, "fogFromDeviceDepth");
    Vec4 constants[kMaxStages];
    for (int s = 0; s < kMaxStages; ++s) constants[s] = FromArgb(inputs.stageStates[s][D3DTSS_CONSTANT]);
    up.Floats(at.stageConstant, 4, kMaxStages, constants[0].v, "stageConstant");
    const float reference = static_cast<float>(rs[D3DRS_ALPHAREF] & 0xFF);
    up.Floats(at.alphaReference, 1, 1, &reference, "alphaReference");
}

}  // namespace

UniformLocations FindUniforms(const gfx::Program& program) {
    UniformLocations at;
    at.projection = program.UniformLocation("projection");
    at.halfPixel = program.UniformLocation("halfPixel");
    at.worldView = program.UniformLocation("worldView");
    at.normalMatrix = program.UniformLocation("normalMatrix");
    at.textureMatrix = program.UniformLocation("textureMatrix");
    at.materialDiffuse = program.UniformLocation("materialDiffuse");
    at.materialAmbient = program.UniformLocation("materialAmbient");
    at.materialSpecular = program.UniformLocation("materialSpecular");
    at.materialEmissive = program.UniformLocation("materialEmissive");
    at.materialPower = program.UniformLocation("materialPower");
    at.globalAmbient = program.UniformLocation("globalAmbient");
    at.lightDiffuse = program.UniformLocation("lightDiffuse");
    at.lightSpecular = program.UniformLocation("lightSpecular");
    at.lightAmbient = program.UniformLocation("lightAmbient");
    at.lightPosition = program.UniformLocation("lightPosition");
    at.lightDirection = program.UniformLocation("lightDirection");
    at.lightRangeAttenuation = program.UniformLocation("lightRangeAttenuation");
    at.lightSpot = program.UniformLocation("lightSpot");
    at.fogParams = program.UniformLocation("fogParams");
    at.fogColor = program.UniformLocation("fogColor");
    at.fogFromDeviceDepth = program.UniformLocation("fogFromDeviceDepth");
    at.textureFactor = program.UniformLocation("textureFactor");
    at.stageConstant = program.UniformLocation("stageConstant");
    at.alphaReference = program.UniformLocation("alphaReference");
    return at;
}

bool UploadUniforms(gfx::Program& program, const UniformLocations& at, UploadedUniforms& uploaded,
                    const ProgramKey& key, const FixedFunctionInputs& inputs, std::string* error) {
    Uploader up(program, uploaded);
    UploadTransforms(up, at, key, inputs);
    if (key.lighting) UploadLighting(up, at, inputs);
    UploadPixelValues(up, at, inputs);
    return up.Done(error);
}

Matrix9 Multiply(const Matrix9& a, const Matrix9& b) {
    Matrix9 out{};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a.m[i][k] * b.m[k][j];
            out.m[i][j] = sum;
        }
    }
    return out;
}

Matrix9 NormalMatrixOf(const Matrix9& m) {
    const auto& a = m.m;
    // Cofactors of the upper 3 x 3: the inverse transpose is the cofactor matrix over the determinant.
    float cof[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const int r0 = (i + 1) % 3, r1 = (i + 2) % 3, c0 = (j + 1) % 3, c1 = (j + 2) % 3;
            cof[i][j] = a[r0][c0] * a[r1][c1] - a[r0][c1] * a[r1][c0];
        }
    }
    const float det = a[0][0] * cof[0][0] + a[0][1] * cof[0][1] + a[0][2] * cof[0][2];
    Matrix9 out = kIdentityMatrix9;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) out.m[i][j] = std::fabs(det) > 1e-20f ? cof[i][j] / det : a[i][j];
    }
    return out;
}

}  // namespace orv::platform::d3d9
