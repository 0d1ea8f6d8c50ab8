// Lighting probed against the documented formulas: ambient Ca * (Ga + sum Atten * Spot * La),
// diffuse sum Cd * Ld * (N . Ldir) * Atten * Spot, specular Cs * sum Ls * (N . H)^P * Atten * Spot,
// plus the emissive Ce; attenuation 1 / (a0 + a1 d + a2 d^2) inside the range, nothing beyond it.
#include <cmath>

#include "tests/platform/d3d9/fixed_function/ff_fixture.h"

namespace orv::platform::d3d9::tests {
namespace {

using LightingTest = FixedFunctionTest;

struct V3 {
    float x, y, z;
};
V3 Normalised(V3 v) {
    const float n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / n, v.y / n, v.z / n};
}
float Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Light9 LightOf(std::uint32_t type, ColorValue9 diffuse, ColorValue9 ambient) {
    Light9 light{};
    light.Type = type;
    light.Diffuse = diffuse;
    light.Ambient = ambient;
    light.Range = 100.0f;
    light.Attenuation0 = 1.0f;
    return light;
}

TEST_F(LightingTest, DirectionalLightFollowsTheFormula) {
    const ColorValue9 cd = {0.8f, 0.6f, 0.4f, 1.0f}, ca = {0.5f, 0.5f, 0.5f, 1.0f}, ce = {0.05f, 0.0f, 0.1f, 1.0f},
                      cs = {1.0f, 1.0f, 1.0f, 1.0f};
    const ColorValue9 ld = {1.0f, 0.9f, 0.8f, 1.0f}, la = {0.2f, 0.1f, 0.0f, 1.0f}, ls = {0.5f, 0.5f, 0.5f, 1.0f};
    const float ga = 0x20 / 255.0f;
    const V3 normal = {0, 0, -1};
    struct Case {
        const char* what;
        V3 direction;      // as given: not normalised
        bool colorVertex;  // diffuse from COLOR0, specular from COLOR1 (the default sources)
        bool specular;
        bool localViewer;
    } cases[] = {
        {"material colours", {1, 0, 2}, false, false, false},
        {"vertex colours as sources", {1, 0, 2}, true, false, false},
        {"vertex colours as sources, with specular", {1, 0, 2}, true, true, true},
        {"light from behind: ambient and emissive only", {0, 0, -3}, false, false, false},
        {"specular, distant viewer", {1, 0, 2}, false, true, false},
        {"specular, local viewer", {1, 0, 2}, false, true, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state_ = DeviceState();
        state_.material = {cd, ca, cs, ce, 4.0f};
        state_.lights[2] = LightOf(D3DLIGHT_DIRECTIONAL, ld, la);  // slot 2: slots need not be packed
        state_.lights[2].Direction = {c.direction.x, c.direction.y, c.direction.z};
        state_.lights[2].Specular = ls;
        state_.lightEnabled[2] = true;
        state_.renderStates[D3DRS_AMBIENT] = 0x00202020;
        state_.renderStates[D3DRS_COLORVERTEX] = c.colorVertex ? 1 : 0;
        state_.renderStates[D3DRS_SPECULARENABLE] = c.specular ? 1 : 0;
        state_.renderStates[D3DRS_LOCALVIEWER] = c.localViewer ? 1 : 0;
        state_.renderStates[D3DRS_SHADEMODE] = D3DSHADE_FLAT;
        ASSERT_TRUE(Clear(0xFF000000));
        const float z = 0.5f;
        EngineVertex model = Vertex(0, 0, z, 0xFF00FF00);  // used only as sources
        model.specular = 0xFF204060;
        ASSERT_TRUE(DrawTriangles(Quad(-0.1f, -0.1f, 0.1f, 0.1f, z, model)));
        if (n++ == 0) Save("ff_directional_light.png");

        const V3 toLight = Normalised({-c.direction.x, -c.direction.y, -c.direction.z});
        const float nl = std::fmax(Dot(normal, toLight), 0.0f);
        const ColorValue9 diffuse = c.colorVertex ? ColorValue9{0, 1, 0, 1} : cd;
        const ColorValue9 specular = c.colorVertex ? ColorValue9{0x20 / 255.0f, 0x40 / 255.0f, 0x60 / 255.0f, 1} : cs;
        float highlight = 0.0f;
        if (c.specular && nl > 0.0f) {
            // Flat shading: the quad shows its first vertex, at (-0.1, 0.1, z). A distant viewer
            // looks along +z from far away: the vector to it is (0, 0, -1).
            const V3 toViewer = c.localViewer ? Normalised({0.1f, -0.1f, -z}) : V3{0, 0, -1};
            const V3 h = Normalised({toViewer.x + toLight.x, toViewer.y + toLight.y, toViewer.z + toLight.z});
            highlight = std::pow(std::fmax(Dot(normal, h), 0.0f), 4.0f);
        }
        const float r = ce.r + ca.r * (ga + la.r) + diffuse.r * ld.r * nl + specular.r * ls.r * highlight;
        const float g = ce.g + ca.g * (ga + la.g) + diffuse.g * ld.g * nl + specular.g * ls.g * highlight;
        const float b = ce.b + ca.b * (ga + la.b) + diffuse.b * ld.b * nl + specular.b * ls.b * highlight;
        ExpectRgb(At(32, 32), r, g, b, "centre");
    }
}

// The first vertex of the triangle sits at p0; with flat shading its colour fills the triangle,
// so any pixel shows the formula evaluated there.
TEST_F(LightingTest, PointAndSpotLightsFollowTheFormulaAtTheFirstVertex) {
    const V3 p0 = {-0.5f, 0.5f, 0.5f};
    const V3 lightAt = {0.0f, 0.0f, 0.0f};
    const ColorValue9 white = {1, 1, 1, 1}, lightAmbient = {0.3f, 0.3f, 0.3f, 1};
    struct Case {
        const char* what;
        std::uint32_t type;
        float range;
        float a0, a1, a2;
        float theta, phi, falloff;
    } cases[] = {
        {"point, constant and linear attenuation", D3DLIGHT_POINT, 10.0f, 0.5f, 1.0f, 0.0f, 0, 0, 0},
        {"point, quadratic attenuation", D3DLIGHT_POINT, 10.0f, 0.0f, 0.0f, 2.0f, 0, 0, 0},
        {"point, vertex beyond the range: no light at all", D3DLIGHT_POINT, 0.8f, 1.0f, 0.0f, 0.0f, 0, 0, 0},
        {"spot, between the cones", D3DLIGHT_SPOT, 10.0f, 1.0f, 0.0f, 0.0f, 1.0471976f, 2.6179939f, 2.0f},
        {"spot, inside the inner cone", D3DLIGHT_SPOT, 10.0f, 1.0f, 0.0f, 0.0f, 2.0f, 2.5f, 2.0f},
        {"spot, outside the outer cone", D3DLIGHT_SPOT, 10.0f, 1.0f, 0.0f, 0.0f, 0.5f, 1.0f, 1.0f},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state_ = DeviceState();
        state_.material = {white, white, {}, {}, 0.0f};
        state_.renderStates[D3DRS_SHADEMODE] = D3DSHADE_FLAT;
        state_.renderStates[D3DRS_COLORVERTEX] = 0;
        Light9 light = LightOf(c.type, white, lightAmbient);
        light.Position = {lightAt.x, lightAt.y, lightAt.z};
        light.Direction = {0, 0, 1};  // into the screen
        light.Range = c.range;
        light.Attenuation0 = c.a0;
        light.Attenuation1 = c.a1;
        light.Attenuation2 = c.a2;
        light.Theta = c.theta;
        light.Phi = c.phi;
        light.Falloff = c.falloff;
        state_.lights[0] = light;
        state_.lightEnabled[0] = true;
        ASSERT_TRUE(Clear(0xFF0000FF));
        // p0 first, then vertices at other distances from the light.
        std::vector<EngineVertex> triangle = {Vertex(p0.x, p0.y, p0.z), Vertex(0.5f, 0.5f, 0.2f),
                                              Vertex(-0.5f, -0.5f, 0.9f)};
        ASSERT_TRUE(DrawTriangles(triangle));
        if (n++ == 0) Save("ff_point_light_flat.png");

        const V3 toLight = {lightAt.x - p0.x, lightAt.y - p0.y, lightAt.z - p0.z};
        const float d = std::sqrt(Dot(toLight, toLight));
        const V3 l = Normalised(toLight);
        float factor = 0.0f;
        if (d <= c.range) {
            factor = 1.0f / (c.a0 + c.a1 * d + c.a2 * d * d);
            if (c.type == D3DLIGHT_SPOT) {
                const float rho = Dot({0, 0, -1}, l);
                const float inner = std::cos(c.theta / 2), outer = std::cos(c.phi / 2);
                factor *= rho > inner    ? 1.0f
                          : rho <= outer ? 0.0f
                                         : std::pow((rho - outer) / (inner - outer), c.falloff);
            }
        }
        const float nl = std::fmax(Dot({0, 0, -1}, l), 0.0f);
        const float value = factor * (lightAmbient.r + nl);
        // Near the first vertex and near the second: the same colour under flat shading.
        ExpectRgb(At(PixelX(-0.4f, kSize), PixelY(0.4f, kSize)), value, value, value, "near the first vertex");
        ExpectRgb(At(PixelX(0.3f, kSize), PixelY(0.4f, kSize)), value, value, value, "near the second vertex");
    }
}

TEST_F(LightingTest, LightingOffPassesVertexColoursAndNormalizeNormalsRescales) {
    state_.renderStates[D3DRS_LIGHTING] = 0;
    ASSERT_TRUE(DrawTriangles(Quad(-1, -1, 1, 1, 0.5f, Vertex(0, 0, 0, 0xFF336699))));
    ExpectRgb(At(10, 10), 0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, "unlit", 0);

    // A world matrix that scales by 2 shrinks normals to half through its inverse transpose;
    // NORMALIZENORMALS brings them back to unit length.
    state_ = DeviceState();
    state_.world[0] = kIdentityMatrix9;
    state_.world[0].m[2][2] = 2.0f;
    state_.material.Diffuse = {1, 1, 1, 1};
    state_.renderStates[D3DRS_COLORVERTEX] = 0;
    state_.lights[0] = LightOf(D3DLIGHT_DIRECTIONAL, {1, 1, 1, 1}, {});
    state_.lights[0].Direction = {0, 0, 1};
    state_.lightEnabled[0] = true;
    for (const bool normalise : {false, true}) {
        state_.renderStates[D3DRS_NORMALIZENORMALS] = normalise ? 1 : 0;
        ASSERT_TRUE(DrawTriangles(Quad(-1, -1, 1, 1, 0.25f, Vertex(0, 0, 0))));
        const float v = normalise ? 1.0f : 0.5f;
        ExpectRgb(At(10, 10), v, v, v, normalise ? "normalised" : "not normalised");
    }
}

}  // namespace
}  // namespace orv::platform::d3d9::tests
