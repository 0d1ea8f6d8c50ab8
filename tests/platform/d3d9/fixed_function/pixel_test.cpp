// Fog, the alpha test, texture stages and vertex blending, drawn and probed.
#include <cmath>

#include "platform/gfx/samplers.h"
#include "platform/gfx/textures.h"
#include "tests/platform/d3d9/fixed_function/ff_fixture.h"

namespace orv::platform::d3d9::tests {
namespace {

using PixelTest = FixedFunctionTest;

// Draws quads through the fixed-function pipeline and compares pixels read back from the target
// with colours worked out by hand. Each test sets state_, inherited from the fixture, draws with
// Quad and Vertex, and probes single pixels with At. Tables of cases run in one loop over the same
// state_, so a case has to start from a fresh DeviceState or write again whatever another case
// sets. TextureStageTest adds a bound texture and sampler for the tests that need texels.
constexpr std::uint32_t kRed = 0xFFFF0000;

TEST_F(PixelTest, FogBlendsTowardsTheFogColourByDistance) {
    // Linear fog gives f = (end - d) / (end - start), so depth 0.35 gives 0.15 / 0.3 = 0.5. The
    // exponential modes ignore both values and use the density: exp(-2 * 0.5) = exp(-1), and
    // squared exp(-(1 * 0.5)^2) = exp(-0.25).
    const float start = 0.2f, end = 0.5f;
    struct Case {
        const char* what;
        std::uint32_t vertexMode;
        std::uint32_t tableMode;
        float density;
        bool range;
        float z;
        // With extent 0.4 all four corners lie equally far from the origin, so a factor worked out
        // per vertex is the same over the whole quad and the centre shows it, though the centre
        // itself is only 0.3 away.
        float extent;  // the quad spans -extent..extent in x and y
        // Kept unclamped: the range case gives (0.5 - 0.64) / 0.3, about -0.47, which the loop
        // limits to 0 before comparing.
        float f;       // the fog factor the formula gives (1: no fog)
    } cases[] = {
        {"linear at the end distance: all fog", D3DFOG_LINEAR, D3DFOG_NONE, 1, false, 0.5f, 1, 0.0f},
        {"linear at the start distance: no fog", D3DFOG_LINEAR, D3DFOG_NONE, 1, false, 0.2f, 1, 1.0f},
        {"linear half way", D3DFOG_LINEAR, D3DFOG_NONE, 1, false, 0.35f, 1, 0.5f},
        {"exponential", D3DFOG_EXP, D3DFOG_NONE, 2, false, 0.5f, 1, std::exp(-1.0f)},
        {"exponential squared", D3DFOG_EXP2, D3DFOG_NONE, 1, false, 0.5f, 1, std::exp(-0.25f)},
        {"pixel fog takes precedence", D3DFOG_EXP, D3DFOG_LINEAR, 1, false, 0.5f, 1, 0.0f},
        {"pixel fog, exponential", D3DFOG_NONE, D3DFOG_EXP, 2, false, 0.35f, 1, std::exp(-0.7f)},
        // Corners at (+-0.4, +-0.4, 0.3): range sqrt(0.41), depth 0.3.
        {"range fog measures the distance", D3DFOG_LINEAR, D3DFOG_NONE, 1, true, 0.3f, 0.4f,
         (end - std::sqrt(0.41f)) / (end - start)},
        {"without range fog: the depth", D3DFOG_LINEAR, D3DFOG_NONE, 1, false, 0.3f, 0.4f,
         (end - 0.3f) / (end - start)},
        // Neither mode: the factor comes with the vertex, in its specular alpha (0x40 here).
        {"the vertex's own factor", D3DFOG_NONE, D3DFOG_NONE, 1, false, 0.5f, 1, 0x40 / 255.0f},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state_ = DeviceState();
        state_.renderStates[D3DRS_LIGHTING] = 0;
        state_.renderStates[D3DRS_FOGENABLE] = 1;
        // Blue fog over a red quad puts f in the red channel and 1 - f in the blue one, so a
        // single pixel shows both parts of the blend.
        state_.renderStates[D3DRS_FOGCOLOR] = 0x000000FF;
        state_.renderStates[D3DRS_FOGVERTEXMODE] = c.vertexMode;
        state_.renderStates[D3DRS_FOGTABLEMODE] = c.tableMode;
        state_.renderStates[D3DRS_FOGSTART] = StateFromFloat(start);
        state_.renderStates[D3DRS_FOGEND] = StateFromFloat(end);
        state_.renderStates[D3DRS_FOGDENSITY] = StateFromFloat(c.density);
        state_.renderStates[D3DRS_RANGEFOGENABLE] = c.range ? 1 : 0;
        ASSERT_TRUE(Clear(0xFF000000));
        EngineVertex model = Vertex(0, 0, 0, kRed);
        // Only the alpha is set, 0x40 / 255 or about 0.25. Cases with a fog mode must ignore it,
        // and the zero colour part has nothing to add to the pixel.
        model.specular = 0x40000000;
        ASSERT_TRUE(DrawTriangles(Quad(-c.extent, -c.extent, c.extent, c.extent, c.z, model)));
        if (n++ == 2) Save("ff_fog_half.png");
        const float f = std::fmin(std::fmax(c.f, 0.0f), 1.0f);
        ExpectRgb(At(32, 32), f, 0.0f, 1.0f - f, "centre");
    }
    state_.renderStates[D3DRS_FOGENABLE] = 0;
    // No clear comes before this draw, so the target still holds the mostly blue pixel of the last
    // case; an exact kRed shows that the quad was drawn over it without fog.
    ASSERT_TRUE(DrawTriangles(Quad(-1, -1, 1, 1, 0.5f, Vertex(0, 0, 0, kRed))));
    EXPECT_EQ(At(32, 32), kRed) << "fog off";
}

// Under a perspective projection pixel fog measures w, the eye-relative depth; under an affine one
// (fourth column 0, 0, 0, 1: the fog table above) the device depth.
TEST_F(PixelTest, PixelFogUsesEyeDepthUnderAPerspectiveProjection) {
    const float zn = 0.1f, zf = 10.0f, z = 0.5f, start = 0.2f, end = 1.0f;
    state_.projection = kIdentityMatrix9;
    state_.projection.m[2][2] = zf / (zf - zn);
    state_.projection.m[3][2] = -zn * zf / (zf - zn);
    // The fourth column (0, 0, 1, 0) makes w equal to z. Depth 0.5 then becomes (0.505 - 0.101) /
    // 0.5, about 0.81, on the device while w stays 0.5, which keeps the two possible fog distances
    // apart.
    state_.projection.m[2][3] = 1.0f;
    state_.projection.m[3][3] = 0.0f;
    state_.renderStates[D3DRS_LIGHTING] = 0;
    state_.renderStates[D3DRS_FOGENABLE] = 1;
    state_.renderStates[D3DRS_FOGCOLOR] = 0x000000FF;
    state_.renderStates[D3DRS_FOGTABLEMODE] = D3DFOG_LINEAR;
    state_.renderStates[D3DRS_FOGSTART] = StateFromFloat(start);
    state_.renderStates[D3DRS_FOGEND] = StateFromFloat(end);
    // x and y of +-z fill the target at depth z.
    ASSERT_TRUE(DrawTriangles(Quad(-z, -z, z, z, z, Vertex(0, 0, 0, kRed))));
    const float f = (end - z) / (end - start);  // device depth (0.81 here) would give 0.24
    ExpectRgb(At(32, 32), f, 0.0f, 1.0f - f, "centre");
}

TEST_F(PixelTest, AlphaTestComparesAlphaAsAByteWithTheReference) {
    // The quad's alpha is 128, so the references 127, 128 and 129 sit around the boundary and an
    // error of one step would flip a result. NEVER with 0 and ALWAYS with 255 show that the
    // reference has no say there, and the last case that a disabled test ignores its function.
    struct Case {
        bool enable;
        std::uint32_t func;
        std::uint32_t ref;
        bool drawn;
    } cases[] = {
        {true, D3DCMP_GREATER, 128, false},      {true, D3DCMP_GREATER, 127, true}, {true, D3DCMP_EQUAL, 128, true},
        {true, D3DCMP_NOTEQUAL, 128, false},     {true, D3DCMP_LESS, 128, false},   {true, D3DCMP_LESSEQUAL, 128, true},
        {true, D3DCMP_GREATEREQUAL, 129, false}, {true, D3DCMP_NEVER, 0, false},    {true, D3DCMP_ALWAYS, 255, true},
        {false, D3DCMP_NEVER, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "func " << c.func << " ref " << c.ref << " enabled " << c.enable);
        state_.renderStates[D3DRS_LIGHTING] = 0;
        state_.renderStates[D3DRS_ALPHATESTENABLE] = c.enable ? 1 : 0;
        state_.renderStates[D3DRS_ALPHAFUNC] = c.func;
        state_.renderStates[D3DRS_ALPHAREF] = c.ref;
        ASSERT_TRUE(Clear(0xFF000000));
        // Alpha 0x80 = 128 from the vertex colour (stage 0 would take the missing texture's 1).
        state_.stageStates[0][D3DTSS_ALPHAARG1] = D3DTA_DIFFUSE;
        ASSERT_TRUE(DrawTriangles(Quad(-1, -1, 1, 1, 0.5f, Vertex(0, 0, 0, 0x80FF0000))));
        EXPECT_EQ(Red(At(32, 32)), c.drawn ? 0xFFu : 0u);
    }
}

// A 2 x 2 texture: red, green on top; blue, white below.
class TextureStageTest : public FixedFunctionTest {
 protected:
    void SetUp() override {
        FixedFunctionTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so the failure has to
        // be asked for before anything is created here.
        if (HasFatalFailure()) return;
        gfx::TextureDesc desc;
        desc.width = 2;
        desc.height = 2;
        texture_ = gfx::Texture::Create(desc);
        sampler_ = gfx::Sampler::Create({});
        ASSERT_TRUE(texture_ && sampler_);
        const std::uint32_t texels[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
        ASSERT_TRUE(texture_->Write(texture_->WholeLevel(0), texels));
        ASSERT_TRUE(gfx::BindTexture(0, texture_.get()));
        ASSERT_TRUE(gfx::BindSampler(0, sampler_.get()));
        state_.renderStates[D3DRS_LIGHTING] = 0;
        // The state records the kind of texture in the stage separately from the binding above, so
        // the two have to agree.
        state_.stageTextures[0] = StageTextureKind::k2D;
    }
    // Runs after a failed SetUp too. The slots are emptied here because the texture and sampler
    // are destroyed only afterwards, with the fixture object, and no binding should be left to a
    // destroyed one.
    void TearDown() override {
        gfx::BindTexture(0, nullptr);
        gfx::BindSampler(0, nullptr);
    }
    std::unique_ptr<gfx::Texture> texture_;
    std::unique_ptr<gfx::Sampler> sampler_;
};

TEST_F(TextureStageTest, StagesCombineTextureDiffuseAndFactor) {
    const float half = 0x80 / 255.0f;
    struct Rgb {
        float r, g, b;
    };
    struct Case {
        const char* what;
        std::uint32_t op;
        std::uint32_t arg1;
        std::uint32_t arg2;
        bool translate;  // COUNT2 transform moving u by half the texture
        // Results are limited to 0..1 in each channel: red plus the factor (0.2, 0.2, 0) gives 1
        // rather than 1.2, and black minus the diffuse half gives 0 rather than a negative value.
        Rgb topLeft;     // over the red texel (green when translated)
        Rgb bottomLeft;  // over the blue texel (white when translated)
        std::uint32_t texCoordIndex = 0;
    } cases[] = {
        {"modulate texture and diffuse",
         D3DTOP_MODULATE,
         D3DTA_TEXTURE,
         D3DTA_DIFFUSE,
         false,
         {half, 0, 0},
         {0, 0, half}},
        {"the third row translates two-component coordinates",
         D3DTOP_MODULATE,
         D3DTA_TEXTURE,
         D3DTA_DIFFUSE,
         true,
         {0, half, 0},
         {half, half, half}},
        {"add the texture factor", D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_TFACTOR, false, {1, 0.2f, 0}, {0.2f, 0.2f, 1}},
        {"subtract", D3DTOP_SUBTRACT, D3DTA_TEXTURE, D3DTA_DIFFUSE, false, {1 - half, 0, 0}, {0, 0, 1 - half}},
        {"complement of the texture",
         D3DTOP_SELECTARG1,
         D3DTA_TEXTURE | D3DTA_COMPLEMENT,
         D3DTA_DIFFUSE,
         false,
         {0, 1, 1},
         {1, 1, 0}},
        // 4 * ((r1 - 0.5)(r2 - 0.5) + ...) into every channel: red against (0.2, 0.2, 0) saturates at 1,
        // blue gives 4 * (0.15 + 0.15 - 0.25) = 0.2.
        {"dot product", D3DTOP_DOTPRODUCT3, D3DTA_TEXTURE, D3DTA_TFACTOR, false, {1, 1, 1}, {0.2f, 0.2f, 0.2f}},
        // Set 6 is not in the vertex: (0, 0, 0, 1) everywhere, the red texel.
        {"a set the vertex lacks", D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, false, {half, 0, 0}, {half, 0, 0}, 6},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state_.stageStates[0][D3DTSS_COLOROP] = c.op;
        state_.stageStates[0][D3DTSS_COLORARG1] = c.arg1;
        state_.stageStates[0][D3DTSS_COLORARG2] = c.arg2;
        // COUNT2 turns the matrix on for two coordinates. At x = 16, a quarter of the way across,
        // u moves from about 0.25 to 0.75: from red to green in the top row and from blue to white
        // in the bottom one.
        state_.stageStates[0][D3DTSS_TEXTURETRANSFORMFLAGS] = c.translate ? D3DTTFF_COUNT2 : D3DTTFF_DISABLE;
        state_.stageStates[0][D3DTSS_TEXCOORDINDEX] = c.texCoordIndex;
        // Filled in for each case though only one enables it; the others that read set 0 would
        // show the wrong texel if a disabled transform were still applied.
        state_.texture[0] = kIdentityMatrix9;
        state_.texture[0].m[2][0] = 0.5f;                       // the row that (u, v, 1, 0) picks up as translation
        state_.renderStates[D3DRS_TEXTUREFACTOR] = 0xFF333300;  // 0.2, 0.2, 0
        ASSERT_TRUE(Clear(0xFF000000));
        ASSERT_TRUE(DrawTriangles(Quad(-1, -1, 1, 1, 0.5f, Vertex(0, 0, 0, 0xFF808080))));
        if (n++ == 0) Save("ff_texture_modulate.png");
        ExpectRgb(At(16, 16), c.topLeft.r, c.topLeft.g, c.topLeft.b, "top left");
        ExpectRgb(At(16, 48), c.bottomLeft.r, c.bottomLeft.g, c.bottomLeft.b, "bottom left");
    }
}

TEST_F(TextureStageTest, SecondStageAndSpecularAdd) {
    // Stage 0 selects the texture into TEMP, stage 1 modulates diffuse with TEMP; then the
    // specular colour is added.
    state_.stageStates[0][D3DTSS_COLOROP] = D3DTOP_SELECTARG1;
    state_.stageStates[0][D3DTSS_RESULTARG] = D3DTA_TEMP;
    state_.stageStates[1][D3DTSS_COLOROP] = D3DTOP_MODULATE;
    state_.stageStates[1][D3DTSS_COLORARG1] = D3DTA_TEMP;
    // CURRENT is still the diffuse colour here, because stage 0 wrote its result to TEMP instead.
    state_.stageStates[1][D3DTSS_COLORARG2] = D3DTA_CURRENT;
    state_.stageStates[1][D3DTSS_ALPHAOP] = D3DTOP_SELECTARG1;
    state_.stageStates[1][D3DTSS_ALPHAARG1] = D3DTA_DIFFUSE;
    state_.renderStates[D3DRS_SPECULARENABLE] = 1;
    EngineVertex model = Vertex(0, 0, 0, 0xFF808080);
    // Only 0x40 of blue is added, after the stages: the red texel ends as about (0.5, 0, 0.25) and
    // the white one as (0.5, 0.5, 0.75).
    model.specular = 0xFF000040;
    ASSERT_TRUE(DrawTriangles(Quad(-1, -1, 1, 1, 0.5f, model)));
    const float half = 0x80 / 255.0f, quarter = 0x40 / 255.0f;
    ExpectRgb(At(16, 16), half, 0, quarter, "top left");
    ExpectRgb(At(48, 48), half, half, half + quarter, "bottom right");
}

TEST_F(PixelTest, VertexBlendingWeighsTheMatrices) {
    struct Case {
        const char* what;
        std::uint32_t blend;
        bool indexed;
        float weights[3];
        // The weighted sum of the matrices' x offsets. One weight of 0.25 gives 0.25 * 0.5 + 0.75
        // * -0.5 = -0.25; two weights of 0.5 and 0.25 leave 0.25 for the third matrix, so 0.25 -
        // 0.125 + 0.0625 = 0.1875.
        float expectedShift;
    } cases[] = {
        {"no blending: world matrix 0", D3DVBF_DISABLE, false, {0.25f, 0, 0}, 0.5f},
        {"one weight: two matrices, the last weighing 1 - w", D3DVBF_1WEIGHTS, false, {0.25f, 0, 0}, -0.25f},
        {"two weights: three matrices", D3DVBF_2WEIGHTS, false, {0.5f, 0.25f, 0}, 0.25f - 0.125f + 0.25f * 0.25f},
        {"indexed: the palette entries the indices name", D3DVBF_1WEIGHTS, true, {0.25f, 0, 0}, -0.25f},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state_ = DeviceState();
        state_.renderStates[D3DRS_LIGHTING] = 0;
        state_.renderStates[D3DRS_VERTEXBLEND] = c.blend;
        state_.renderStates[D3DRS_INDEXEDVERTEXBLENDENABLE] = c.indexed ? 1 : 0;
        if (c.indexed) {
            // Matrices 0 and 1 would throw the quad off the target; the vertex names 5 and 9.
            state_.world[0] = Translation(5, 0, 0);
            state_.world[1] = Translation(5, 0, 0);
            state_.world[5] = Translation(0.5f, 0, 0);
            state_.world[9] = Translation(-0.5f, 0, 0);
        } else {
            state_.world[0] = Translation(0.5f, 0, 0);
            state_.world[1] = Translation(-0.5f, 0, 0);
            state_.world[2] = Translation(0.25f, 0, 0);
        }
        EngineVertex model = Vertex(0, 0, 0, kRed);
        // The weights and indices are filled in for each case; the render states alone decide
        // which of them count, so the unblended case must ignore its 0.25.
        for (int i = 0; i < 3; ++i) model.blendWeights[i] = c.weights[i];
        model.boneIndices[0] = 5;
        model.boneIndices[1] = 9;
        ASSERT_TRUE(Clear(0xFF000000));
        // Edges half a pixel off the pixel centres, so that each pixel is clearly in or out.
        const float x0 = -0.25f + 1.0f / kSize, x1 = 0.25f + 1.0f / kSize;
        ASSERT_TRUE(DrawTriangles(Quad(x0, -0.25f, x1, 0.25f, 0.5f, model)));
        if (n++ == 1) Save("ff_vertex_blend.png");
        const float half = kSize / 2.0f;
        // Maps x from -1..1 to pixels, then takes the first and last whole pixel inside. With a
        // kSize of 64 the unblended quad runs from 40.5 to 56.5, so pixels 41 to 56 must be red.
        const int first = static_cast<int>(std::ceil((x0 + c.expectedShift + 1.0f) * half));
        const int last = static_cast<int>(std::floor((x1 + c.expectedShift + 1.0f) * half));
        const int y = 32;
        EXPECT_EQ(At(first, y), kRed) << "the first pixel inside, " << first;
        EXPECT_EQ(At(last, y), kRed) << "the last pixel inside, " << last;
        // The neighbours outside must not be red, which catches a quad that is too wide or
        // misplaced by a pixel.
        EXPECT_NE(At(first - 1, y), kRed) << "left of the quad";
        EXPECT_NE(At(last + 1, y), kRed) << "right of the quad";
    }
}

}  // namespace
}  // namespace orv::platform::d3d9::tests
