// Pixels through the device: clears limited to the viewport and not masked, blending with separate
// alpha, two-sided stencil counting, an occlusion query's count of a known quad, the culling
// convention (clockwise triangles are the front ones), and the states the fixed-function program is
// built from reaching the draw right after them.
#include <chrono>
#include <cstring>
#include <functional>

#include "platform/d3d9/texture_upload.h"
#include "tests/platform/d3d9/device/device_fixture.h"

namespace orv::platform::d3d9::tests {
namespace {

using RenderTest = DeviceTest;

// The two triangles of Quad wound the other way round (counter-clockwise on the target).
std::vector<EngineVertex> Reversed(std::vector<EngineVertex> quad) {
    // Exchanging the second and third vertex of a triangle reverses its winding and leaves its
    // area the same. The list is read in threes, and the i + 2 bound keeps an empty or incomplete
    // last group from being read past the end.
    for (std::size_t i = 0; i + 2 < quad.size(); i += 3) std::swap(quad[i + 1], quad[i + 2]);
    return quad;
}

// Polls with FLUSH until the answer is there or 10 s have passed (a busy machine answers late).
HRESULT PollUntilAnswered(Query9& query, void* data, std::uint32_t size) {
    // steady_clock is monotonic, so a change of the system time can neither cut the wait short nor
    // stretch it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // S_FALSE means "not ready yet", so starting from it gets the loop going. S_OK or an error
    // code ends the loop at once and goes back to the caller; after a timeout the caller gets
    // S_FALSE, which fails its comparison with S_OK.
    HRESULT answer = S_FALSE;
    while (answer == S_FALSE && std::chrono::steady_clock::now() < deadline) {
        answer = query.GetData(data, size, D3DGETDATA_FLUSH);
    }
    return answer;
}

// Reads level 0 of a D24S8 surface back and keeps one stencil byte per pixel, row after row, so
// callers index the result with y * kSize + x. If the read fails the result is empty, which a
// caller can tell by its size.
std::vector<std::uint8_t> StencilOf(const Surface9& depth) {
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint8_t> stencil;
    if (!depth.texture()->Read(depth.texture()->WholeLevel(0), &bytes)) return stencil;
    // On a little-endian machine the low byte of each 32-bit value comes first, so the stencil is
    // byte 0 of every four and the other three bytes are depth.
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) stencil.push_back(bytes[i]);  // depth << 8 | stencil
    return stencil;
}

// Lays three clears over each other, the whole target, then the viewport, then a rectangle across
// the viewport's corner, and probes pixels on both sides of each border. The colour found at a
// probe tells which clear reached it last.
TEST_F(RenderTest, ClearsStayInsideTheViewportAndIgnoreTheWriteMasks) {
    Surface9* depth = nullptr;
    ASSERT_EQ(
        device_->CreateDepthStencilSurface(kSize, kSize, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, 1, &depth, nullptr),
        D3D_OK);
    ASSERT_EQ(device_->SetDepthStencilSurface(depth), D3D_OK);
    // This runs before the viewport is narrowed, so every pixel starts out blue with stencil 0 and
    // whatever a later clear spills outside shows up.
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, Argb(255, 0, 0, 255),
                             1.0f, 0),
              D3D_OK);
    // Covers columns and rows 16 to 47 (16 + 32 - 1), which is why the probes below take 47 as the
    // last pixel inside and 48 as the first outside.
    const Viewport9 inner = {16, 16, 32, 32, 0.0f, 1.0f};
    ASSERT_EQ(device_->SetViewport(&inner), D3D_OK);
    // With these masks at 0 a draw would change neither colour nor stencil. The clears that follow
    // must write all the same, since Clear does not go through the write masks.
    ASSERT_EQ(device_->SetRenderState(D3DRS_COLORWRITEENABLE, 0), D3D_OK);
    ASSERT_EQ(device_->SetRenderState(D3DRS_ZWRITEENABLE, 0), D3D_OK);
    ASSERT_EQ(device_->SetRenderState(D3DRS_STENCILWRITEMASK, 0), D3D_OK);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_STENCIL, Argb(255, 255, 0, 0), 1.0f, 7), D3D_OK);
    const Rect9 corner = {0, 0, 24, 24};  // cut to the viewport: 16..23
    ASSERT_EQ(device_->Clear(1, &corner, D3DCLEAR_TARGET, Argb(255, 0, 255, 0), 1.0f, 0), D3D_OK);
    EXPECT_EQ(BackBufferAt(8, 8) & 0xFFFFFF, 0x0000FFu) << "outside the viewport";
    EXPECT_EQ(BackBufferAt(56, 40) & 0xFFFFFF, 0x0000FFu) << "outside the viewport";
    EXPECT_EQ(BackBufferAt(20, 20) & 0xFFFFFF, 0x00FF00u) << "the rectangle inside the viewport";
    EXPECT_EQ(BackBufferAt(30, 30) & 0xFFFFFF, 0xFF0000u) << "the viewport";
    EXPECT_EQ(BackBufferAt(47, 47) & 0xFFFFFF, 0xFF0000u) << "the viewport's last pixel";
    EXPECT_EQ(BackBufferAt(48, 48) & 0xFFFFFF, 0x0000FFu) << "just past the viewport";
    const std::vector<std::uint8_t> stencil = StencilOf(*depth);
    ASSERT_EQ(stencil.size(), static_cast<std::size_t>(kSize * kSize));
    // The pixel at (20, 20) was cleared twice, but the green clear had no stencil flag, so the 7
    // from the clear before it must still be there.
    EXPECT_EQ(stencil[20 * kSize + 20], 7) << "stencil inside the viewport";
    EXPECT_EQ(stencil[4 * kSize + 4], 0) << "stencil outside the viewport";
    Save(*backBuffer(), "d3d9_viewport_clear.png");

    struct Bad {
        const char* name;
        std::uint32_t count;
        const Rect9* rects;
        std::uint32_t flags;
        float z;
    };
    // Each row breaks one rule. The D24S8 surface is still bound at this point, so the depth row
    // is refused for its value of 2.0 and not for want of a depth surface.
    const Bad bad[] = {
        {"no flags", 0, nullptr, 0, 1.0f},
        {"a count without rectangles", 1, nullptr, D3DCLEAR_TARGET, 1.0f},
        {"rectangles without a count", 0, &corner, D3DCLEAR_TARGET, 1.0f},
        {"depth outside 0..1", 0, nullptr, D3DCLEAR_ZBUFFER, 2.0f},
    };
    for (const Bad& b : bad) {
        EXPECT_EQ(device_->Clear(b.count, b.rects, b.flags, 0, b.z, 0), D3DERR_INVALIDCALL) << b.name;
    }
    // Depth and stencil need a depth surface, and stencil a format with stencil bits.
    Surface9* d16 = nullptr;
    // D16 spends all its bits on depth: clearing the stencil must fail while clearing the depth of
    // the same surface succeeds.
    ASSERT_EQ(device_->CreateDepthStencilSurface(kSize, kSize, D3DFMT_D16, D3DMULTISAMPLE_NONE, 0, 1, &d16, nullptr),
              D3D_OK);
    ASSERT_EQ(device_->SetDepthStencilSurface(d16), D3D_OK);
    EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
    // Unbinding the surface turns the depth clear that has just succeeded into an invalid call. It
    // also means that neither surface is bound any more when the test gives up its references.
    ASSERT_EQ(device_->SetDepthStencilSurface(nullptr), D3D_OK);
    EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    d16->Release();
    depth->Release();
}

// Draws a half-transparent red quad over opaque blue in a small texture target, once per set of
// alpha factors. The colour factors stay the same throughout, so only the alpha byte should differ
// between the cases.
TEST_F(RenderTest, BlendingMixesColourAndAlphaOnTheirOwnWhenAsked) {
    Texture9* target = nullptr;
    Surface9* level = MakeRenderTargetTexture(*device_, 16, &target);
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(device_->SetRenderTarget(0, level), D3D_OK);
    DrawFlat();
    // The vertex's alpha, not the missing texture's.
    device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    struct Case {
        const char* name;
        std::uint32_t separate, sourceAlpha, destAlpha;
        std::uint32_t expected;  // 0xAARRGGBB
    };
    // Source alpha is 128 / 255, about 0.502, so red is 255 * 0.502 = 128 and blue 255 * 0.498 =
    // 127. In the first row ONE and ZERO would give alpha 128 if they were used; 191 shows they
    // are ignored while separate alpha is off. BOTHSRCALPHA stands for both factors, source alpha
    // and its inverse, so the ZERO beside it has no effect and alpha is 191 again.
    const Case cases[] = {
        // Colour: red at alpha 128 over blue; alpha with the same factors: 0.5 * 0.5 + 1 * 0.5.
        {"one pair of factors", 0, D3DBLEND_ONE, D3DBLEND_ZERO, Argb(191, 128, 0, 127)},
        // Alpha on its own keeps the target's.
        {"separate alpha", 1, D3DBLEND_ZERO, D3DBLEND_ONE, Argb(255, 128, 0, 127)},
        {"BOTHSRCALPHA for alpha", 1, D3DBLEND_BOTHSRCALPHA, D3DBLEND_ZERO, Argb(191, 128, 0, 127)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device_->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, c.separate);
        device_->SetRenderState(D3DRS_SRCBLENDALPHA, c.sourceAlpha);
        device_->SetRenderState(D3DRS_DESTBLENDALPHA, c.destAlpha);
        ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, Argb(255, 0, 0, 255), 1.0f, 0), D3D_OK);
        ASSERT_EQ(device_->BeginScene(), D3D_OK);
        ASSERT_EQ(DrawUp(Quad(-1, -1, 1, 1, 0.5f, Vertex(0, 0, 0, Argb(128, 255, 0, 0)))), D3D_OK);
        ASSERT_EQ(device_->EndScene(), D3D_OK);
        // The target is 16 pixels wide, so this is the pixel at (8, 8), well inside the quad.
        const std::uint32_t pixel = Pixels(*level)[8 * 16 + 8];
        for (int shift : {0, 8, 16, 24}) {
            // Each byte is compared by itself with a tolerance of 1, because the exact results are
            // fractions (alpha is about 191.25) and rounding may go either way.
            EXPECT_NEAR(static_cast<int>(pixel >> shift & 0xFF), static_cast<int>(c.expected >> shift & 0xFF), 1)
                << "byte " << shift / 8 << " of " << std::hex << pixel;
        }
    }
    level->Release();
    target->Release();
}

// Two overlapping quads of opposite winding count into the stencil buffer. The counts are checked
// by reading the buffer back, and then once more through a stencil-tested draw that turns them
// into colour.
TEST_F(RenderTest, TwoSidedStencilCountsFrontAndBackFacesOnTheirOwn) {
    Surface9* depth = nullptr;
    ASSERT_EQ(
        device_->CreateDepthStencilSurface(kSize, kSize, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, 1, &depth, nullptr),
        D3D_OK);
    ASSERT_EQ(device_->SetDepthStencilSurface(depth), D3D_OK);
    DrawFlat();
    struct Case {
        const char* name;
        std::uint32_t twoSided;
        int counts[3];  // front only, both, back only
    };
    // Stencil starts at 0. Two-sided, the overlap goes up and down again to 0, and a back face
    // alone takes 0 down to 255, since DECR wraps where DECRSAT would stop at 0. One-sided, the
    // CCW operation is ignored, so both quads increment and the overlap reaches 2.
    const Case cases[] = {
        {"two-sided: fronts count up, backs down", 1, {1, 0, 255}},
        {"one-sided: backs use the front operations", 0, {1, 2, 1}},
    };
    // On a target 64 pixels wide, x = 0.34 falls at 1.34 * 32 = 42.9 and x = -0.34 at 0.66 * 32 =
    // 21.1. The front quad thus fills columns 0 to 42 and the back quad 22 to 63, which puts
    // column 10 in the first alone, 32 in both and 54 in the second alone.
    const int columns[3] = {10, 32, 54};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_STENCIL, Argb(255, 0, 0, 0), 1.0f, 0), D3D_OK);
        // Both windings have to reach the stencil test, so nothing may be culled. The states are
        // set again for each case because the colour pass at the end of the loop changes several
        // of them.
        device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device_->SetRenderState(D3DRS_STENCILENABLE, 1);
        device_->SetRenderState(D3DRS_TWOSIDEDSTENCILMODE, c.twoSided);
        device_->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
        device_->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_INCR);
        device_->SetRenderState(D3DRS_CCW_STENCILPASS, D3DSTENCILOP_DECR);
        // The counting draws must leave the black target alone, or their colour would show in the
        // check of the green pass.
        device_->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
        ASSERT_EQ(device_->BeginScene(), D3D_OK);
        ASSERT_EQ(DrawUp(Quad(-1, -1, 0.34f, 1, 0.5f, Vertex(0, 0, 0))), D3D_OK);            // front faces
        ASSERT_EQ(DrawUp(Reversed(Quad(-0.34f, -1, 1, 1, 0.5f, Vertex(0, 0, 0)))), D3D_OK);  // back faces
        // Read between the counting draws and the colour pass, while the scene is still open, so
        // the numbers come from the two counting quads alone.
        const std::vector<std::uint8_t> stencil = StencilOf(*depth);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(stencil[static_cast<std::size_t>(32 * kSize + columns[i])], c.counts[i])
                << "column " << columns[i];
        }
        // Green where exactly one face passed.
        device_->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
        // The full-screen quad now passes only where the stencil equals 1, and KEEP leaves the
        // counts as they are. That gives green in column 10 for the two-sided case, and in columns
        // 10 and 54 for the one-sided case. The reference value left at 1 does not disturb the
        // next case, whose ALWAYS and INCR do not use it.
        device_->SetRenderState(D3DRS_TWOSIDEDSTENCILMODE, 0);
        device_->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
        device_->SetRenderState(D3DRS_STENCILREF, 1);
        device_->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
        ASSERT_EQ(DrawUp(Quad(-1, -1, 1, 1, 0.5f, Vertex(0, 0, 0, Argb(255, 0, 255, 0)))), D3D_OK);
        ASSERT_EQ(device_->EndScene(), D3D_OK);
        for (int i = 0; i < 3; ++i) {
            const std::uint32_t expected = c.counts[i] == 1 ? 0x00FF00u : 0u;
            EXPECT_EQ(BackBufferAt(columns[i], 32) & 0xFFFFFF, expected) << "column " << columns[i];
        }
        if (c.twoSided != 0) Save(*backBuffer(), "d3d9_two_sided_stencil.png");
    }
    depth->Release();
}

// Takes a query through its whole life: support check, calls made too early, a counted draw,
// forced waiting, and the answer. An event query follows, which has an end but no beginning.
TEST_F(RenderTest, AnOcclusionQueryCountsTheSamplesOfAKnownQuad) {
    DrawFlat();
    Query9* occlusion = nullptr;
    // With a null result pointer CreateQuery creates nothing and only tells whether the type is
    // supported.
    ASSERT_EQ(device_->CreateQuery(D3DQUERYTYPE_OCCLUSION, nullptr), D3D_OK);
    EXPECT_EQ(device_->CreateQuery(4, nullptr), D3DERR_NOTAVAILABLE);  // VCACHE
    ASSERT_EQ(device_->CreateQuery(D3DQUERYTYPE_OCCLUSION, &occlusion), D3D_OK);
    EXPECT_EQ(occlusion->Issue(D3DISSUE_END), D3DERR_INVALIDCALL);  // never begun
    EXPECT_EQ(occlusion->GetData(nullptr, 0, 0), D3DERR_INVALIDCALL);
    // 16 x 16 pixels: columns and rows 16..31.
    device_->SetQueryNotReadyPolls(3);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    ASSERT_EQ(occlusion->Issue(D3DISSUE_BEGIN), D3D_OK);
    // On the 64-pixel target the edges fall at 16 and 32 in both directions. They lie exactly on
    // pixel centres, so the top-left rule keeps column and row 16 and drops 32, leaving 16 * 16 =
    // 256 samples.
    ASSERT_EQ(DrawUp(Quad(-0.5f, 0.0f, 0.0f, 0.5f, 0.5f, Vertex(0, 0, 0))), D3D_OK);
    ASSERT_EQ(occlusion->Issue(D3DISSUE_END), D3D_OK);
    ASSERT_EQ(device_->EndScene(), D3D_OK);
    std::uint32_t count = 0;
    // The device was told to answer "not ready" three times, and FLUSH must not get around that.
    // After these polls the real count may still be on its way, hence the patient poll on the next
    // line.
    for (int poll = 0; poll < 3; ++poll) EXPECT_EQ(occlusion->GetData(&count, 4, D3DGETDATA_FLUSH), S_FALSE);
    EXPECT_EQ(PollUntilAnswered(*occlusion, &count, 4), S_OK);
    EXPECT_EQ(count, 256u);
    EXPECT_EQ(occlusion->GetData(&count, 2, 0), D3DERR_INVALIDCALL);  // too small for the count

    Query9* event = nullptr;
    ASSERT_EQ(device_->CreateQuery(D3DQUERYTYPE_EVENT, &event), D3D_OK);
    // An event query marks a single point in the command stream, so BEGIN is refused and END alone
    // issues it.
    EXPECT_EQ(event->Issue(D3DISSUE_BEGIN), D3DERR_INVALIDCALL);
    // Takes back the forced waiting, so the event's answer depends only on the work being done.
    device_->SetQueryNotReadyPolls(0);
    ASSERT_EQ(event->Issue(D3DISSUE_END), D3D_OK);
    std::uint32_t done = 0;
    EXPECT_EQ(PollUntilAnswered(*event, &done, 4), S_OK);
    EXPECT_EQ(done, 1u);
    event->Release();
    occlusion->Release();
}

// Puts a clockwise quad in the left half and a counter-clockwise one in the right, then checks
// which half survives each cull mode.
TEST_F(RenderTest, ClockwiseTrianglesAreTheFrontOnesForCulling) {
    DrawFlat();
    struct Case {
        std::uint32_t cull;
        std::uint32_t left, right;  // the clockwise quad on the left, the counter-clockwise one on the right
    };
    // The mode names the winding that is thrown away: D3DCULL_CCW removes the right quad and keeps
    // the left one. A culled half keeps the black of the clear.
    const Case cases[] = {
        {D3DCULL_CCW, 0xFF0000, 0x000000},
        {D3DCULL_CW, 0x000000, 0x00FF00},
        {D3DCULL_NONE, 0xFF0000, 0x00FF00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "cull mode " << c.cull);
        ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, Argb(255, 0, 0, 0), 1.0f, 0), D3D_OK);
        device_->SetRenderState(D3DRS_CULLMODE, c.cull);
        ASSERT_EQ(device_->BeginScene(), D3D_OK);
        ASSERT_EQ(DrawUp(Quad(-1, -1, 0, 1, 0.5f, Vertex(0, 0, 0, Argb(255, 255, 0, 0)))), D3D_OK);
        ASSERT_EQ(DrawUp(Reversed(Quad(0, -1, 1, 1, 0.5f, Vertex(0, 0, 0, Argb(255, 0, 255, 0))))), D3D_OK);
        ASSERT_EQ(device_->EndScene(), D3D_OK);
        EXPECT_EQ(BackBufferAt(16, 32) & 0xFFFFFF, c.left);
        EXPECT_EQ(BackBufferAt(48, 32) & 0xFFFFFF, c.right);
    }
}

// The device reads the states the fixed-function program's code and its lighting values depend on
// again only after one of them was set: each setter of such a state must say so, or the second draw
// of a scene, just after the state changed, keeps the first draw's program or values.
TEST_F(RenderTest, AStateTheProgramIsBuiltFromReachesTheNextDrawOfTheScene) {
    Light9 sun{};
    sun.Type = D3DLIGHT_DIRECTIONAL;
    sun.Diffuse = {1, 1, 1, 1};
    sun.Direction = {0, 0, 1};  // into the screen, onto the quads' normals
    // Copies the sun, so it has the same white diffuse colour and differs in kind and reach. A
    // program that still took light 0 for a directional one would go on adding red, and the second
    // quad would stay magenta.
    Light9 farLamp = sun;
    farLamp.Type = D3DLIGHT_POINT;
    farLamp.Position = {0, 0, -100};
    farLamp.Range = 1;  // the quads are out of its reach
    farLamp.Attenuation0 = 1;
    Texture9* green = nullptr;
    ASSERT_EQ(CreateTextureForLoader(device_, 4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &green), D3D_OK);
    const std::vector<std::uint32_t> texels(16, Argb(255, 0, 255, 0));
    ASSERT_EQ(WriteLevel(green, 0, 0, texels.data(), 0, 0), D3D_OK);
    Material9 blueGlow{};
    blueGlow.Emissive = {0, 0, 1, 1};
    Material9 greenGlow{};
    greenGlow.Emissive = {0, 1, 0, 1};
    // Lighting on: the blue emissive colour, plus the red vertex colour (the diffuse material
    // colour) where the sun shines.
    auto lit = [&](bool enabled) {
        // Light 0 is set to the sun every time because the case that changes the light's type
        // leaves the far lamp there.
        device_->SetRenderState(D3DRS_LIGHTING, 1);
        device_->SetLight(0, &sun);
        device_->LightEnable(0, enabled ? 1 : 0);
    };
    struct Case {
        const char* name;
        // "before" prepares the state for the first quad. "change" runs between the two draws and
        // makes the one change under test.
        std::function<void()> before, change;
        std::uint32_t first, second;  // 0xRRGGBB of the quads drawn before and after the change
    };
    // The two colours differ in every row, so a draw that kept the old program or values would
    // repeat the first colour in the right half. With lighting switched on and no light enabled,
    // for example, red vertex colour gives way to the blue emissive colour; with the sun also on,
    // red and blue add up to magenta. A stage without a texture reads white.
    const Case cases[] = {
        {"a render state", [] {}, [&] { device_->SetRenderState(D3DRS_LIGHTING, 1); }, 0xFF0000, 0x0000FF},
        {"a texture-stage state", [] {}, [&] { device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR); },
         0xFF0000, 0x00FF00},
        {"a light's switch", [&] { lit(false); }, [&] { device_->LightEnable(0, 1); }, 0x0000FF, 0xFF00FF},
        {"a light's type", [&] { lit(true); }, [&] { device_->SetLight(0, &farLamp); }, 0xFF00FF, 0x0000FF},
        {"the material", [&] { lit(false); }, [&] { device_->SetMaterial(&greenGlow); }, 0x0000FF, 0x00FF00},
        {"a stage's texture", [&] { device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE); },
         [&] { device_->SetTexture(0, green); }, 0xFFFFFF, 0x00FF00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Brings every case back to the same start, undoing what the one before it changed. The
        // stage settings come after DrawFlat so that they have the last word over it.
        DrawFlat();
        device_->SetTexture(0, nullptr);
        device_->LightEnable(0, 0);
        device_->SetMaterial(&blueGlow);
        device_->SetRenderState(D3DRS_TEXTUREFACTOR, Argb(255, 0, 255, 0));
        // SELECTARG1 passes the first argument through unchanged, so the pixel shows exactly the
        // source that COLORARG1 names.
        device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        c.before();
        ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3D_OK);
        ASSERT_EQ(device_->BeginScene(), D3D_OK);
        ASSERT_EQ(DrawUp(Quad(-1, -1, 0, 1, 0.5f, Vertex(0, 0, 0, Argb(255, 255, 0, 0)))), D3D_OK);
        // The change falls inside one scene, with no clear or scene boundary between the draws
        // that could make the device read its states again.
        c.change();
        ASSERT_EQ(DrawUp(Quad(0, -1, 1, 1, 0.5f, Vertex(0, 0, 0, Argb(255, 255, 0, 0)))), D3D_OK);
        ASSERT_EQ(device_->EndScene(), D3D_OK);
        EXPECT_EQ(BackBufferAt(16, 32) & 0xFFFFFF, c.first);
        EXPECT_EQ(BackBufferAt(48, 32) & 0xFFFFFF, c.second);
    }
    device_->SetTexture(0, nullptr);
    EXPECT_EQ(green->Release(), 0u);
}

TEST_F(RenderTest, TexturesWrittenForTheLoadersReachTheStages) {
    DrawFlat();
    struct Case {
        const char* name;
        D3DFORMAT format;
        std::uint32_t texel;     // the bytes of one texel
        std::uint32_t expected;  // the drawn pixel, 0xRRGGBB
    };
    const float half = 0.5f;
    std::uint32_t halfBits = 0;
    // Copying the bytes gets the float's bit pattern without breaking the aliasing rules, so a
    // float texel can share the 32-bit field with the ARGB one.
    std::memcpy(&halfBits, &half, 4);
    // For R32F, 0.5 * 255 = 127.5, which rounds to 0x80 in red, while the absent green and blue
    // come out as 0xFF.
    const Case cases[] = {
        {"A8R8G8B8", D3DFMT_A8R8G8B8, 0xFF336699u, 0x336699u},
        // Float formats read their missing channels as 1.
        {"R32F", D3DFMT_R32F, halfBits, 0x80FFFFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Texture9* texture = nullptr;
        // A level count of 0 asks for the full mip chain: 4x4, 2x2 and 1x1, hence the three levels
        // expected next.
        ASSERT_EQ(CreateTextureForLoader(device_, 4, 4, 0, 0, c.format, D3DPOOL_MANAGED, &texture), D3D_OK);
        ASSERT_EQ(texture->GetLevelCount(), 3u);
        // Sixteen texels fill the largest level, and the smaller ones need just the first 4 and
        // the first 1. With one value everywhere, the drawn colour does not depend on which level
        // is sampled.
        const std::vector<std::uint32_t> texels(16, c.texel);
        for (std::uint32_t level = 0; level < 3; ++level) {
            ASSERT_EQ(WriteLevel(texture, 0, level, texels.data(), 0, 0), D3D_OK);
        }
        EXPECT_EQ(WriteLevel(texture, 1, 0, texels.data(), 0, 0), D3DERR_INVALIDCALL);  // a 2D texture has one face
        EXPECT_EQ(WriteLevel(texture, 0, 3, texels.data(), 0, 0), D3DERR_INVALIDCALL);
        // A row of four 4-byte texels takes 16 bytes, so a pitch of 8 would make rows overlap. The
        // pitch of 0 in the calls that succeed goes with tightly packed data.
        EXPECT_EQ(WriteLevel(texture, 0, 0, texels.data(), 8, 0), D3DERR_INVALIDCALL);  // a pitch below a row
        ASSERT_EQ(device_->SetTexture(0, texture), D3D_OK);
        ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3D_OK);
        ASSERT_EQ(device_->BeginScene(), D3D_OK);
        ASSERT_EQ(DrawUp(Quad(-1, -1, 1, 1, 0.5f, Vertex(0, 0, 0))), D3D_OK);
        ASSERT_EQ(device_->EndScene(), D3D_OK);
        const std::uint32_t pixel = BackBufferAt(32, 32);
        for (int shift : {0, 8, 16}) {
            EXPECT_NEAR(static_cast<int>(pixel >> shift & 0xFF), static_cast<int>(c.expected >> shift & 0xFF), 1)
                << std::hex << pixel;
        }
        EXPECT_EQ(texture->Release(), 0u);  // releasing a bound texture unbinds it
    }
    // A cube's six faces, and a volume's slices.
    CubeTexture9* cube = nullptr;
    ASSERT_EQ(CreateCubeTextureForLoader(device_, 8, 1, 0, D3DFMT_DXT5, D3DPOOL_MANAGED, &cube), D3D_OK);
    // An 8x8 DXT5 face is 2 x 2 blocks of 16 bytes each, 64 bytes in all.
    const std::vector<std::uint8_t> blocks(4 * 16, 0);
    for (std::uint32_t face = 0; face < 6; ++face) EXPECT_EQ(WriteLevel(cube, face, 0, blocks.data(), 0, 0), D3D_OK);
    EXPECT_EQ(WriteLevel(cube, 6, 0, blocks.data(), 0, 0), D3DERR_INVALIDCALL);
    cube->Release();
    VolumeTexture9* volume = nullptr;
    EXPECT_EQ(CreateVolumeTextureForLoader(device_, 4, 4, 4, 1, 0, D3DFMT_DXT5, D3DPOOL_MANAGED, &volume),
              D3DERR_NOTAVAILABLE);
    // Depth halves along with width and height, so level 1 of this 4x4x2 volume is 2x2x1.
    ASSERT_EQ(CreateVolumeTextureForLoader(device_, 4, 4, 2, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &volume), D3D_OK);
    VolumeDesc9 desc{};
    ASSERT_EQ(volume->GetLevelDesc(1, &desc), D3D_OK);
    EXPECT_EQ(desc.Depth, 1u);
    EXPECT_EQ(desc.Width, 2u);
    // Both 4x4 slices of level 0 lie one after the other, and a single call writes them.
    const std::vector<std::uint32_t> slices(4 * 4 * 2, 0xFFFFFFFFu);
    EXPECT_EQ(WriteLevel(volume, 0, 0, slices.data(), 0, 0), D3D_OK);
    volume->Release();
}

// Covers the depth buffer that the device makes for itself from its present parameters, through
// creation, a Reset that succeeds and one that is refused.
TEST_F(RenderTest, AnAutomaticDepthBufferIsSetAndTurnsTheDepthTestOn) {
    PresentParameters9 p = WindowedParameters(16, 16);
    p.EnableAutoDepthStencil = 1;
    p.AutoDepthStencilFormat = D3DFMT_D24S8;
    Device9* device = nullptr;
    ASSERT_EQ(direct3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, &device),
              D3D_OK);
    EXPECT_EQ(device->RenderState(D3DRS_ZENABLE), static_cast<std::uint32_t>(D3DZB_TRUE));
    // No depth surface was set by hand, so this succeeds only if the automatic one is bound, and
    // the stencil flag needs the stencil bits of D24S8.
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0), D3D_OK);
    EXPECT_EQ(device->Reset(&p), D3D_OK);  // the device's own depth buffer does not hold Reset back
    // A8R8G8B8 is a colour format and cannot serve as a depth buffer, so Reset has to refuse it.
    // The device must still release down to 0 after that failure.
    p.AutoDepthStencilFormat = D3DFMT_A8R8G8B8;
    EXPECT_EQ(device->Reset(&p), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->Release(), 0u);
}

}  // namespace
}  // namespace orv::platform::d3d9::tests
