// The program family as a whole: variants cached by the state that changes code, compile failures
// reported, missing inputs refused, and Direct3D's pixel-centre convention.
#include <cstdio>

#include "tests/platform/d3d9/fixed_function/ff_fixture.h"

namespace orv::platform::d3d9::tests {
namespace {

using PipelineTest = FixedFunctionTest;

// Checks the cache through two observations: the program's address shows whether a variant was
// reused, and the count shows whether one was added. The exact counts rely on the fresh pipeline
// that the fixture gives each test.
TEST_F(PipelineTest, KeepsOneVariantPerProgramStateAndReusesIt) {
    std::printf("GL renderer: %s\n", gfx::RendererName().c_str());
    std::string error;
    ASSERT_TRUE(pipeline_.Apply(state_.Inputs(kSize, kSize), &error)) << error;
    const gfx::Program* first = pipeline_.CurrentProgram();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(pipeline_.VariantCount(), 1u);

    // Values only (a colour, a matrix, the reference, a light's colour) keep the variant.
    state_.renderStates[D3DRS_FOGCOLOR] = 0x00123456;
    state_.renderStates[D3DRS_ALPHAREF] = 77;
    state_.world[0] = Translation(1, 2, 3);
    state_.material.Power = 12;
    ASSERT_TRUE(pipeline_.Apply(state_.Inputs(kSize, kSize), &error)) << error;
    EXPECT_EQ(pipeline_.CurrentProgram(), first);
    EXPECT_EQ(pipeline_.VariantCount(), 1u);

    // Each of these changes the code: a new variant, and the old one is found again afterwards.
    struct Change {
        const char* what;
        std::uint32_t state;
        std::uint32_t value;
    } changes[] = {
        {"lighting off", D3DRS_LIGHTING, 0},
        {"vertex fog", D3DRS_FOGENABLE, 1},
        {"alpha test", D3DRS_ALPHATESTENABLE, 1},
        {"flat shading", D3DRS_SHADEMODE, D3DSHADE_FLAT},
        {"two blend weights", D3DRS_VERTEXBLEND, D3DVBF_2WEIGHTS},
    };
    // The default comparison, ALWAYS, rejects nothing, so a real one is chosen before alpha
    // testing is switched on below. While the test is off this setting must not affect the
    // variant: the last check still expects `first` with GREATER in place.
    state_.renderStates[D3DRS_ALPHAFUNC] = D3DCMP_GREATER;
    std::size_t expected = 1;
    for (const Change& change : changes) {
        const std::uint32_t old = state_.renderStates[change.state];
        state_.renderStates[change.state] = change.value;
        ASSERT_TRUE(pipeline_.Apply(state_.Inputs(kSize, kSize), &error)) << change.what << ": " << error;
        EXPECT_NE(pipeline_.CurrentProgram(), first) << change.what;
        // The count must rise by exactly one per change, from 2 after the first to 6 after the
        // fifth.
        EXPECT_EQ(pipeline_.VariantCount(), ++expected) << change.what;
        // Putting the old value back keeps the changes independent, so each variant differs from
        // the first in a single state.
        state_.renderStates[change.state] = old;
    }
    // Stage 1 is disabled by default, so giving it an operation extends the chain of stages and
    // brings the count to 7.
    state_.stageStates[1][D3DTSS_COLOROP] = D3DTOP_ADD;  // a second active stage
    ASSERT_TRUE(pipeline_.Apply(state_.Inputs(kSize, kSize), &error)) << error;
    EXPECT_EQ(pipeline_.VariantCount(), ++expected);
    state_.stageStates[1][D3DTSS_COLOROP] = D3DTOP_DISABLE;

    // The program state is back where it began, though the changed fog colour, reference, matrix
    // and power remain. The first program must come back without an eighth variant.
    ASSERT_TRUE(pipeline_.Apply(state_.Inputs(kSize, kSize), &error)) << error;
    EXPECT_EQ(pipeline_.CurrentProgram(), first);
    EXPECT_EQ(pipeline_.VariantCount(), expected);
}

// A failed compile takes a place in the cache just as a working program does, which is why the
// count is 1 although there is no current program. The switch has to be set before the first
// `Apply`, since that call creates the variant.
TEST_F(PipelineTest, ACompileFailureIsReportedWithTheCompilersWordsEveryTime) {
    pipeline_.SetBrokenSourceForTesting(true);
    std::string error;
    EXPECT_FALSE(pipeline_.Apply(state_.Inputs(kSize, kSize), &error));
    EXPECT_NE(error.find("did not compile"), std::string::npos) << error;
    EXPECT_NE(error.find("fragment shader:"), std::string::npos) << error;
    EXPECT_EQ(pipeline_.CurrentProgram(), nullptr);

    // The failed variant is remembered: the same state fails again with the same words.
    pipeline_.SetBrokenSourceForTesting(false);
    std::string again;
    EXPECT_FALSE(pipeline_.Apply(state_.Inputs(kSize, kSize), &again));
    EXPECT_EQ(again, error);
    EXPECT_EQ(pipeline_.VariantCount(), 1u);

    // Another state compiles cleanly.
    state_.renderStates[D3DRS_LIGHTING] = 0;
    EXPECT_TRUE(pipeline_.Apply(state_.Inputs(kSize, kSize), &error)) << error;
}

// Rarely used code paths still make programs that compile, link and take their uniforms: every
// operation on both sides, every argument with both modifiers, every texture kind with projected
// coordinates, every fog mode, all light types together, and the indexed palette.
TEST_F(PipelineTest, EveryOperationArgumentAndModeCompiles) {
    std::string error;
    const StageTextureKind kinds[] = {StageTextureKind::kNone, StageTextureKind::k2D, StageTextureKind::kCube,
                                      StageTextureKind::kVolume};
    // Steps of 3 from 2 to 26 give nine passes. As 3 shares no factor with 4, 5 or 8, the
    // remainders of `s + op` below take each stage through all the texture kinds, transform counts
    // and coordinate sets.
    for (std::uint32_t op = D3DTOP_SELECTARG1; op <= D3DTOP_LERP; op += 3) {
        // Eight stages at once, each with its own operation, arguments, texture kind and transform.
        for (std::uint32_t s = 0; s < kTextureStageCount; ++s) {
            // Wraps within the 25 operations from 2 to 26 and so never yields DISABLE, which would
            // end the chain early. For op 26 and stage 7 it gives 2 + 31 % 25 = 8.
            const std::uint32_t stageOp = D3DTOP_SELECTARG1 + (op - D3DTOP_SELECTARG1 + s) % (D3DTOP_LERP - 1);
            const std::uint32_t arg = (s % 7) | (s % 2 ? D3DTA_COMPLEMENT : 0) | (s % 3 ? D3DTA_ALPHAREPLICATE : 0);
            std::uint32_t* ts = state_.stageStates[s];
            ts[D3DTSS_COLOROP] = stageOp;
            // Mirrors the colour operation within the same range, as 28 - stageOp: 2 pairs with 26
            // and 5 with 23. The alpha side thus covers the full range too.
            ts[D3DTSS_ALPHAOP] = D3DTOP_LERP + 1 - (stageOp - 1);
            ts[D3DTSS_COLORARG0] = ts[D3DTSS_ALPHAARG1] = arg;
            // The remainder is taken with the modifier bits included, so it drops them and leaves
            // a plain source from 0 to 6. For stage 1, `arg` is 0x31 (49), and 50 % 7 selects
            // source 1.
            ts[D3DTSS_COLORARG1] = ts[D3DTSS_ALPHAARG2] = (arg + 1) % 7;
            ts[D3DTSS_COLORARG2] = ts[D3DTSS_ALPHAARG0] = (arg + 2) % 7 | D3DTA_COMPLEMENT;
            ts[D3DTSS_RESULTARG] = s % 2 ? D3DTA_TEMP : D3DTA_CURRENT;
            ts[D3DTSS_TEXCOORDINDEX] = (s + op) % 8;
            // The low part is a coordinate count from 0 to 4, and odd sums add projection: a sum
            // of 7 gives two coordinates, projected.
            ts[D3DTSS_TEXTURETRANSFORMFLAGS] = (s + op) % 5 | ((s + op) % 2 ? std::uint32_t{D3DTTFF_PROJECTED} : 0u);
            state_.stageTextures[s] = kinds[(s + op) % 4];
        }
        ASSERT_TRUE(pipeline_.Apply(state_.Inputs(kSize, kSize), &error)) << "operation " << op << ": " << error;
    }
    const std::uint32_t lightTypes[] = {D3DLIGHT_POINT, D3DLIGHT_SPOT, D3DLIGHT_DIRECTIONAL};
    for (int i = 0; i < 8; ++i) {
        // Cycling through three types over eight slots gives three point, three spot and two
        // directional lights in one program.
        state_.lights[i].Type = lightTypes[i % 3];
        state_.lights[i].Range = 10;
        state_.lights[i].Attenuation0 = 1;
        state_.lightEnabled[i] = true;
    }
    state_.renderStates[D3DRS_SPECULARENABLE] = 1;
    state_.renderStates[D3DRS_NORMALIZENORMALS] = 1;
    state_.renderStates[D3DRS_FOGENABLE] = 1;
    state_.renderStates[D3DRS_VERTEXBLEND] = D3DVBF_3WEIGHTS;
    state_.renderStates[D3DRS_INDEXEDVERTEXBLENDENABLE] = 1;
    for (std::uint32_t mode = D3DFOG_NONE; mode <= D3DFOG_LINEAR; ++mode) {
        for (const bool table : {false, true}) {
            // The mode goes to either the vertex or the table setting while the other is NONE.
            // Four modes on two sides make eight calls, and shading and viewer mode switch along
            // with the side.
            state_.renderStates[D3DRS_FOGVERTEXMODE] = table ? D3DFOG_NONE : mode;
            state_.renderStates[D3DRS_FOGTABLEMODE] = table ? mode : D3DFOG_NONE;
            state_.renderStates[D3DRS_RANGEFOGENABLE] = mode % 2;
            state_.renderStates[D3DRS_SHADEMODE] = table ? D3DSHADE_FLAT : D3DSHADE_GOURAUD;
            state_.renderStates[D3DRS_LOCALVIEWER] = table ? 1 : 0;
            ASSERT_TRUE(pipeline_.Apply(state_.Inputs(kSize, kSize), &error)) << "fog mode " << mode << ": " << error;
        }
    }
    // Indexed blending is still on, so this is the case of one matrix per vertex, picked by index
    // with no stored weight.
    state_.renderStates[D3DRS_VERTEXBLEND] = D3DVBF_0WEIGHTS;
    state_.renderStates[D3DRS_AMBIENTMATERIALSOURCE] = D3DMCS_COLOR2;
    state_.renderStates[D3DRS_EMISSIVEMATERIALSOURCE] = D3DMCS_COLOR1;
    ASSERT_TRUE(pipeline_.Apply(state_.Inputs(kSize, kSize), &error)) << error;
}

// Each case starts from complete inputs and spoils one field, so the message can name only that
// field. The spoilers change the local `FixedFunctionInputs`, never `state_`, and need no
// captures, which lets them be plain function pointers.
TEST_F(PipelineTest, RefusesMissingInputsAndSizes) {
    struct Case {
        const char* says;
        void (*spoil)(FixedFunctionInputs&);
    } cases[] = {
        {"render states", [](FixedFunctionInputs& in) { in.renderStates = nullptr; }},
        {"texture-stage states", [](FixedFunctionInputs& in) { in.stageStates = nullptr; }},
        {"world matrices", [](FixedFunctionInputs& in) { in.worldMatrices = nullptr; }},
        {"projection matrix", [](FixedFunctionInputs& in) { in.projection = nullptr; }},
        {"light switches", [](FixedFunctionInputs& in) { in.lightEnabled = nullptr; }},
        {"material", [](FixedFunctionInputs& in) { in.material = nullptr; }},
        {"not positive", [](FixedFunctionInputs& in) { in.targetHeight = 0; }},
    };
    for (const Case& c : cases) {
        FixedFunctionInputs inputs = state_.Inputs(kSize, kSize);
        c.spoil(inputs);
        std::string error;
        EXPECT_FALSE(pipeline_.Apply(inputs, &error)) << c.says;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    // Refused inputs must be caught before a variant is created, otherwise the count would have
    // grown.
    EXPECT_EQ(pipeline_.VariantCount(), 0u);
}

TEST_F(PipelineTest, PixelCentresLieOnWholeScreenCoordinates) {
    // A square from screen 1.5 to 3.5 covers the pixel centres 2 and 3 in Direct3D 9 (OpenGL's
    // centres 1.5 and 2.5 would give pixels 1 and 2).
    state_.renderStates[D3DRS_LIGHTING] = 0;
    // Turns a screen coordinate into clip space, flipping the vertical axis because screen y grows
    // downwards. Screen 1.5 gives 3 / 64 - 1 = -0.953125 across and +0.953125 vertically.
    auto clip = [](float screen, bool vertical) {
        const float c = screen * 2.0f / static_cast<float>(kSize) - 1.0f;
        return vertical ? -c : c;
    };
    // Screen row 3.5 is the lower edge, so it is passed as y0 and 1.5 as y1, which keeps the
    // corner order `Quad` expects.
    ASSERT_TRUE(DrawTriangles(Quad(clip(1.5f, false), clip(3.5f, true), clip(3.5f, false), clip(1.5f, true), 0.5f,
                                   Vertex(0, 0, 0, 0xFFFFFFFF))));
    // The 6 x 6 block includes a margin around the expected 2 x 2 square, so a shift by one pixel
    // in any direction fails. The comparison is exact because unlit white lies on the black that
    // `SetUp` cleared to.
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            const bool inside = x >= 2 && x <= 3 && y >= 2 && y <= 3;
            EXPECT_EQ(At(x, y), inside ? 0xFFFFFFFFu : 0xFF000000u) << "pixel " << x << ", " << y;
        }
    }
}

}  // namespace
}  // namespace orv::platform::d3d9::tests
