// A value changed between two draws takes effect at the second draw, and changed back at the third,
// although the pipeline sends a variant's uniforms again only when what they are made of changed:
// materials, lights, the ambient state, texture factor, stage constants, fog and the world matrix.
#include <functional>

#include "tests/platform/d3d9/fixed_function/ff_fixture.h"

namespace orv::platform::d3d9::tests {
namespace {

using StateChangeTest = FixedFunctionTest;

struct Rgb {
    float r, g, b;
};

// Lit by one white directional light shining straight into the screen (N . L = 1 for the quads'
// normals), with a white material (not the vertex colours) and no ambient or emissive part: the
// pixels are white.
void Lit(DeviceState& s) {
    s.renderStates[D3DRS_LIGHTING] = 1;
    s.renderStates[D3DRS_COLORVERTEX] = 0;
    s.renderStates[D3DRS_AMBIENT] = 0;
    s.material = {{1, 1, 1, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 0.0f};
    s.lights[1] = {};
    s.lights[1].Type = D3DLIGHT_DIRECTIONAL;
    s.lights[1].Diffuse = {1, 1, 1, 1};
    s.lights[1].Direction = {0, 0, 1};
    s.lightEnabled[1] = true;
}

// Unlit, stage 0 showing its first argument.
void StageArgument(DeviceState& s, std::uint32_t argument) {
    s.renderStates[D3DRS_LIGHTING] = 0;
    s.stageStates[0][D3DTSS_COLOROP] = D3DTOP_SELECTARG1;
    s.stageStates[0][D3DTSS_COLORARG1] = argument;
}

TEST_F(StateChangeTest, AValueChangedBetweenDrawsTakesEffectAndChangedBackAgain) {
    struct Case {
        const char* what;
        std::function<void(DeviceState&)> base;
        std::function<void(DeviceState&)> change;
        Rgb before, after;
        bool changeMovesQuad;  // the change carries the left quad to where the right one is drawn
    } cases[] = {
        {"material diffuse",
         Lit,
         [](DeviceState& s) {
             s.material.Diffuse = {0, 1, 0, 1};
         },
         {1, 1, 1},
         {0, 1, 0},
         false},
        {"light colour",
         Lit,
         [](DeviceState& s) {
             s.lights[1].Diffuse = {0, 0, 1, 1};
         },
         {1, 1, 1},
         {0, 0, 1},
         false},
        {"light direction",
         Lit,
         [](DeviceState& s) {
             s.lights[1].Direction = {0, 0, -1};
         },
         {1, 1, 1},
         {0, 0, 0},
         false},
        {"light switched off", Lit, [](DeviceState& s) { s.lightEnabled[1] = false; }, {1, 1, 1}, {0, 0, 0}, false},
        {"light moved to another slot",
         Lit,
         [](DeviceState& s) {
             s.lights[5] = s.lights[1];
             s.lights[5].Diffuse = {1, 0, 0, 1};
             s.lightEnabled[5] = true;
             s.lightEnabled[1] = false;
         },
         {1, 1, 1},
         {1, 0, 0},
         false},
        {"global ambient",
         [](DeviceState& s) {
             Lit(s);
             s.material.Diffuse = {0, 0, 0, 1};
             s.material.Ambient = {1, 1, 1, 1};
         },
         [](DeviceState& s) { s.renderStates[D3DRS_AMBIENT] = 0x00FF8000; },
         {0, 0, 0},
         {1, 0x80 / 255.0f, 0},
         false},
        {"emissive material",
         [](DeviceState& s) {
             Lit(s);
             s.lightEnabled[1] = false;
         },
         [](DeviceState& s) {
             s.material.Emissive = {0, 1, 1, 1};
         },
         {0, 0, 0},
         {0, 1, 1},
         false},
        {"texture factor",
         [](DeviceState& s) {
             StageArgument(s, D3DTA_TFACTOR);
             s.renderStates[D3DRS_TEXTUREFACTOR] = 0xFFFF0000;
         },
         [](DeviceState& s) { s.renderStates[D3DRS_TEXTUREFACTOR] = 0xFF0000FF; },
         {1, 0, 0},
         {0, 0, 1},
         false},
        {"stage constant",
         [](DeviceState& s) {
             StageArgument(s, D3DTA_CONSTANT);
             s.stageStates[0][D3DTSS_CONSTANT] = 0xFF00FF00;
         },
         [](DeviceState& s) { s.stageStates[0][D3DTSS_CONSTANT] = 0xFFFF00FF; },
         {0, 1, 0},
         {1, 0, 1},
         false},
        {"fog colour",
         // Linear pixel fog from 0 to 1 under the identity projection: at depth 0.5 half fog.
         [](DeviceState& s) {
             s.renderStates[D3DRS_LIGHTING] = 0;
             s.renderStates[D3DRS_FOGENABLE] = 1;
             s.renderStates[D3DRS_FOGTABLEMODE] = D3DFOG_LINEAR;
             s.renderStates[D3DRS_FOGSTART] = StateFromFloat(0.0f);
             s.renderStates[D3DRS_FOGEND] = StateFromFloat(1.0f);
             s.renderStates[D3DRS_FOGCOLOR] = 0xFF000000;
         },
         [](DeviceState& s) { s.renderStates[D3DRS_FOGCOLOR] = 0xFFFF0000; },
         {0.5f, 0.5f, 0.5f},
         {1, 0.5f, 0.5f},
         false},
        {"fog end",
         [](DeviceState& s) {
             s.renderStates[D3DRS_LIGHTING] = 0;
             s.renderStates[D3DRS_FOGENABLE] = 1;
             s.renderStates[D3DRS_FOGTABLEMODE] = D3DFOG_LINEAR;
             s.renderStates[D3DRS_FOGSTART] = StateFromFloat(0.0f);
             s.renderStates[D3DRS_FOGEND] = StateFromFloat(1.0f);
             s.renderStates[D3DRS_FOGCOLOR] = 0xFF000000;
         },
         [](DeviceState& s) { s.renderStates[D3DRS_FOGEND] = StateFromFloat(2.0f); },
         {0.5f, 0.5f, 0.5f},
         {0.75f, 0.75f, 0.75f},
         false},
        {"world matrix",
         [](DeviceState& s) {
             Lit(s);
             s.material.Diffuse = {1, 1, 0, 1};
         },
         [](DeviceState& s) { s.world[0] = Translation(1.0f, 0.0f, 0.0f); },
         {1, 1, 0},
         {1, 1, 0},
         true},
    };
    // Pixel centres of the three quads: left, right and middle.
    const int left = PixelX(-0.6f, kSize), right = PixelX(0.4f, kSize), middle = PixelX(-0.1f, kSize),
              row = PixelY(0.0f, kSize);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeviceState before;
        c.base(before);
        DeviceState after = before;
        c.change(after);
        ASSERT_TRUE(Clear(0xFF808080));
        const EngineVertex white = Vertex(0, 0, 0, 0xFFFFFFFF);
        state_ = before;
        ASSERT_TRUE(DrawTriangles(Quad(-0.8f, -0.2f, -0.4f, 0.2f, 0.5f, white)));
        state_ = after;
        ASSERT_TRUE(DrawTriangles(c.changeMovesQuad ? Quad(-0.8f, -0.2f, -0.4f, 0.2f, 0.5f, white)
                                                    : Quad(0.2f, -0.2f, 0.6f, 0.2f, 0.5f, white)));
        state_ = before;
        ASSERT_TRUE(DrawTriangles(Quad(-0.3f, -0.2f, 0.1f, 0.2f, 0.5f, white)));
        if (n++ == 0) Save("ff_state_change.png");
        ExpectRgb(At(left, row), c.before.r, c.before.g, c.before.b, "first draw", 3);
        ExpectRgb(At(right, row), c.after.r, c.after.g, c.after.b, "second draw, after the change", 3);
        ExpectRgb(At(middle, row), c.before.r, c.before.g, c.before.b, "third draw, changed back", 3);
    }
}

// Each variant keeps what it last sent: a value changed while another variant draws reaches the
// first one when it draws again.
TEST_F(StateChangeTest, AValueChangedWhileAnotherVariantDrawsReachesTheFirst) {
    const EngineVertex white = Vertex(0, 0, 0, 0xFFFFFFFF);
    ASSERT_TRUE(Clear(0xFF808080));
    Lit(state_);
    ASSERT_TRUE(DrawTriangles(Quad(-0.8f, -0.2f, -0.4f, 0.2f, 0.5f, white)));
    // Unlit: another variant, drawing the vertex colour.
    state_.renderStates[D3DRS_LIGHTING] = 0;
    state_.material.Diffuse = {1, 0, 0, 1};
    state_.lights[1].Diffuse = {1, 1, 0, 1};
    ASSERT_TRUE(DrawTriangles(Quad(-0.3f, -0.2f, 0.1f, 0.2f, 0.5f, white)));
    state_.renderStates[D3DRS_LIGHTING] = 1;
    ASSERT_TRUE(DrawTriangles(Quad(0.2f, -0.2f, 0.6f, 0.2f, 0.5f, white)));
    const int row = PixelY(0.0f, kSize);
    ExpectRgb(At(PixelX(-0.6f, kSize), row), 1, 1, 1, "lit, white");
    ExpectRgb(At(PixelX(-0.1f, kSize), row), 1, 1, 1, "unlit vertex colour");
    ExpectRgb(At(PixelX(0.4f, kSize), row), 1, 0, 0, "lit again: red material under a yellow light");
}

}  // namespace
}  // namespace orv::platform::d3d9::tests
