// The Direct3D 9 view on the device (Mesa): the two-technique effect's parameters and annotations
// listed through handles, values set and read back, and full-screen passes drawn and probed.
#include "platform/effects/d3d9/effect9.h"

#include <cstdio>
#include <cstring>
#include <fstream>

#include "platform/d3d9/texture_upload.h"
#include "platform/effects/d3d9/effect_entries.h"
#include "tests/platform/d3d9/device/device_fixture.h"
#include "tests/platform/effects/effect_fixtures.h"
#include "tests/support/system/scratch_folder.h"

namespace orv::platform::effects::tests {
namespace {

using d3d9::D3D_OK;
using d3d9::tests::Argb;

// Each test stores its effect in effect_ and TearDown gives the reference back, so a test that
// wants a second effect must release the first and null the field before the next creation. The
// helpers draw with whatever effect_ and its current technique are at the time.
class Effect9Test : public d3d9::tests::DeviceTest {
 protected:
    // The effect was created on device_, so it goes before the base class tears the device down.
    // GoogleTest runs TearDown after a failed ASSERT too, and a test whose creation failed arrives
    // here with null.
    void TearDown() override {
        if (effect_ != nullptr) effect_->Release();
        DeviceTest::TearDown();
    }
    // The name "two.fx" is what messages are reported under, whichever text is passed. The caller
    // owns the returned reference and is expected to store it in effect_.
    Effect9* Make(const char* text, std::vector<std::string>* messages) {
        return Effect9::Create(device_, text, "two.fx", messages);
    }
    // The whole target, in clip coordinates, drawn through every pass of the current technique.
    void DrawFullScreen(std::uint32_t colour) {
        using d3d9::tests::Vertex;
        // Two triangles share the diagonal from (-1, -1) to (1, 1), and both run clockwise on the
        // screen, the winding that Direct3D 9 treats as front-facing by default.
        std::vector<d3d9::tests::EngineVertex> quad = {
            Vertex(-1, -1, 0.5f, colour), Vertex(-1, 1, 0.5f, colour), Vertex(1, 1, 0.5f, colour),
            Vertex(-1, -1, 0.5f, colour), Vertex(1, 1, 0.5f, colour),  Vertex(1, -1, 0.5f, colour),
        };
        // Texture coordinate 0 runs from (0, 0) at the top left to (1, 1) at the bottom right.
        for (auto& v : quad) {
            v.TexCoord(0)[0] = (v.position[0] + 1) / 2;
            // Clip y points up while the second texture coordinate runs down, hence the
            // subtraction: y = 1 gives 0 and y = -1 gives 1.
            v.TexCoord(0)[1] = (1 - v.position[1]) / 2;
        }
        UseEngineDeclaration();
        // Blue marks the pixels a draw leaves alone, so a probe reading 0x0000FF means "not
        // covered". A failed ASSERT leaves only this helper, and the calling test still goes on to
        // its probes.
        ASSERT_EQ(device_->Clear(0, nullptr, d3d9::D3DCLEAR_TARGET, Argb(255, 0, 0, 255), 1.0f, 0), D3D_OK);
        ASSERT_EQ(device_->BeginScene(), D3D_OK);
        std::uint32_t passes = 0;
        // Begin reports how many passes the current technique has, and the loop below relies on
        // that count. Parameters must be set before this call, since the loop has no
        // CommitChanges.
        ASSERT_EQ(effect_->Begin(&passes, 0), D3D_OK);
        for (std::uint32_t p = 0; p < passes; ++p) {
            ASSERT_EQ(effect_->BeginPass(p), D3D_OK);
            // EXPECT rather than ASSERT, so that after a failed draw the pass, the effect and the
            // scene are still closed in order and later draws of the same test start from a closed
            // state.
            EXPECT_EQ(DrawUp(quad), D3D_OK) << device_->lastDrawError();
            ASSERT_EQ(effect_->EndPass(), D3D_OK);
        }
        ASSERT_EQ(effect_->End(), D3D_OK);
        ASSERT_EQ(device_->EndScene(), D3D_OK);
    }
    // Owned by the running test; null means there is nothing for TearDown to release.
    Effect9* effect_ = nullptr;
};

// The braces zero all sixteen elements first, so only the diagonal needs writing.
d3d9::Matrix9 Identity() {
    d3d9::Matrix9 m{};
    for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
    return m;
}

// Checks the reflection side without drawing: the expected counts, names and order come straight
// from the text of kTwoTechniques, so a change to that text has to be carried over here.
TEST_F(Effect9Test, ListsParametersAndAnnotationsOfTheTwoTechniqueEffect) {
    std::vector<std::string> messages;
    effect_ = Make(kTwoTechniques, &messages);
    ASSERT_NE(effect_, nullptr) << (messages.empty() ? "" : messages[0]);
    EffectDesc9 desc{};
    ASSERT_EQ(effect_->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Parameters, 6u);
    EXPECT_EQ(desc.Techniques, 2u);

    struct Expected {
        const char* name;
        const char* semantic;
        ParameterClass parameterClass;
        ParameterType type;
        std::uint32_t annotations;
        std::uint32_t bytes;
    };
    // Rows stand in declaration order, because GetParameter counts in that order. Numeric sizes
    // are four bytes a float, so 4 x 4 gives 64 and a float4 gives 16; strings, textures and
    // samplers report the size of a pointer, which depends on the build.
    const Expected expected[] = {
        {"WorldViewProj", "WORLDVIEWPROJECTION", ParameterClass::kMatrixRows, ParameterType::kFloat, 1, 64},
        {"Tint", "DIFFUSE", ParameterClass::kVector, ParameterType::kFloat, 3, 16},
        {"Brightness", nullptr, ParameterClass::kScalar, ParameterType::kFloat, 1, 4},
        {"Description", nullptr, ParameterClass::kObject, ParameterType::kString, 0, sizeof(void*)},
        {"DiffuseMap", "DIFFUSEMAP", ParameterClass::kObject, ParameterType::kTexture, 2, sizeof(void*)},
        {"DiffuseSampler", nullptr, ParameterClass::kObject, ParameterType::kSampler2D, 0, sizeof(void*)},
    };
    for (std::uint32_t i = 0; i < 6; ++i) {
        const D3DXHANDLE h = effect_->GetParameter(nullptr, i);
        ASSERT_NE(h, nullptr);
        ParameterDesc9 p{};
        ASSERT_EQ(effect_->GetParameterDesc(h, &p), D3D_OK);
        EXPECT_STREQ(p.Name, expected[i].name);
        // A parameter declared without a semantic reports a null pointer here, not an empty text.
        if (expected[i].semantic == nullptr) {
            EXPECT_EQ(p.Semantic, nullptr) << p.Name;
        } else {
            EXPECT_STREQ(p.Semantic, expected[i].semantic);
        }
        EXPECT_EQ(p.Class, expected[i].parameterClass) << p.Name;
        EXPECT_EQ(p.Type, expected[i].type) << p.Name;
        EXPECT_EQ(p.Annotations, expected[i].annotations) << p.Name;
        EXPECT_EQ(p.Bytes, expected[i].bytes) << p.Name;
        // Lookup by index and by name must agree on the handle itself, so callers may compare
        // handles instead of names.
        EXPECT_EQ(effect_->GetParameterByName(nullptr, p.Name), h) << "the same handle by name";
    }
    // Valid indices are 0 to 5, so 6 is the first one past the end, and it gives null just as an
    // unknown name does.
    EXPECT_EQ(effect_->GetParameter(nullptr, 6), nullptr);
    EXPECT_EQ(effect_->GetParameterByName(nullptr, "Nothing"), nullptr);
    // The effect declares the semantic in capitals and the lookup uses small letters: semantics
    // match without regard to case, unlike the technique names checked further down.
    EXPECT_EQ(effect_->GetParameterBySemantic(nullptr, "worldviewprojection"),
              effect_->GetParameterByName(nullptr, "WorldViewProj"));

    // Annotations: texts, numbers, by index and by name, on parameters, techniques and passes.
    const D3DXHANDLE tint = effect_->GetParameterByName(nullptr, "Tint");
    const char* text = nullptr;
    // An annotation handle goes through the same typed getters as a parameter handle. Index 0 is
    // UIName, the first of the three annotations on Tint.
    ASSERT_EQ(effect_->GetString(effect_->GetAnnotation(tint, 0), &text), D3D_OK);
    EXPECT_STREQ(text, "Tint colour");
    float maximum = 0;
    ASSERT_EQ(effect_->GetFloat(effect_->GetAnnotationByName(tint, "UIMax"), &maximum), D3D_OK);
    EXPECT_EQ(maximum, 1.0f);
    // Tint has annotations 0 to 2, so index 3 must give null and not run on into another
    // parameter's annotations.
    EXPECT_EQ(effect_->GetAnnotation(tint, 3), nullptr);
    const D3DXHANDLE texture = effect_->GetParameterByName(nullptr, "DiffuseMap");
    ASSERT_EQ(effect_->GetString(effect_->GetAnnotationByName(texture, "ResourceName"), &text), D3D_OK);
    EXPECT_STREQ(text, "grass.png");
    ParameterDesc9 annotation{};
    // Annotations can be described like parameters, which is how a caller learns which getter fits
    // one it does not know.
    ASSERT_EQ(effect_->GetParameterDesc(effect_->GetAnnotationByName(texture, "ResourceType"), &annotation), D3D_OK);
    EXPECT_STREQ(annotation.Name, "ResourceType");
    EXPECT_EQ(annotation.Type, ParameterType::kString);

    const D3DXHANDLE tinted = effect_->GetTechnique(0);
    TechniqueDesc9 technique{};
    ASSERT_EQ(effect_->GetTechniqueDesc(tinted, &technique), D3D_OK);
    EXPECT_STREQ(technique.Name, "Tinted");
    EXPECT_EQ(technique.Passes, 1u);
    EXPECT_EQ(technique.Annotations, 2u);
    std::int32_t order = 0;
    ASSERT_EQ(effect_->GetInt(effect_->GetAnnotationByName(tinted, "Order"), &order), D3D_OK);
    EXPECT_EQ(order, 1);
    PassDesc9 pass{};
    // The inner call finds the pass inside the given technique, and its one annotation is Weight.
    ASSERT_EQ(effect_->GetPassDesc(effect_->GetPassByName(tinted, "Flat"), &pass), D3D_OK);
    EXPECT_STREQ(pass.Name, "Flat");
    EXPECT_EQ(pass.Annotations, 1u);
    EXPECT_EQ(effect_->GetTechniqueByName("Coloured"), effect_->GetTechnique(1));
    // Technique names are compared exactly, so a small first letter finds nothing.
    EXPECT_EQ(effect_->GetTechniqueByName("coloured"), nullptr);

    // Values: defaults from the file, typed Set and Get, strings; a foreign handle is refused.
    float values[4] = {};
    // The array starts as zeros, so the 1 in the second place can only have come from the default
    // {0, 1, 0, 1} in the effect's text.
    ASSERT_EQ(effect_->GetVector(tint, values), D3D_OK);
    EXPECT_EQ(values[1], 1.0f);
    // 0.25 has an exact binary form, so the value read back can be compared with EXPECT_EQ.
    ASSERT_EQ(effect_->SetFloat(effect_->GetParameterByName(nullptr, "Brightness"), 0.25f), D3D_OK);
    float brightness = 0;
    ASSERT_EQ(effect_->GetFloat(effect_->GetParameterByName(nullptr, "Brightness"), &brightness), D3D_OK);
    EXPECT_EQ(brightness, 0.25f);
    ASSERT_EQ(effect_->GetString(effect_->GetParameterByName(nullptr, "Description"), &text), D3D_OK);
    EXPECT_STREQ(text, "two techniques");
    // Three kinds of refusal follow: a pointer one step beside a real handle, the address of a
    // local array, and a real handle whose parameter is a texture and takes no number.
    EXPECT_NE(effect_->SetFloat(tint + 1, 1.0f), D3D_OK);
    EXPECT_NE(effect_->SetFloat(reinterpret_cast<D3DXHANDLE>(&values), 1.0f), D3D_OK);
    EXPECT_NE(effect_->SetFloat(texture, 1.0f), D3D_OK);
}

// One effect is drawn four times with parameters changed in between. Values persist from one draw
// to the next, so each step depends on what the earlier ones set.
TEST_F(Effect9Test, DrawsFullScreenPassesOfEitherTechnique) {
    std::vector<std::string> messages;
    effect_ = Make(kTwoTechniques, &messages);
    ASSERT_NE(effect_, nullptr) << (messages.empty() ? "" : messages[0]);
    const d3d9::Matrix9 identity = Identity();
    // WorldViewProj has no default in the effect's text, so it is set before the first draw; the
    // identity leaves the quad's clip coordinates as they are.
    ASSERT_EQ(effect_->SetMatrix(effect_->GetParameterBySemantic(nullptr, "WORLDVIEWPROJECTION"), &identity), D3D_OK);

    // "Tinted": the Tint default (green) times Brightness.
    ASSERT_EQ(effect_->SetTechnique(effect_->GetTechniqueByName("Tinted")), D3D_OK);
    // The vertices are white, so a pass that wrongly used the vertex colour would show white and
    // not green.
    DrawFullScreen(Argb(255, 255, 255, 255));
    // The mask drops alpha. Two opposite corners and the centre together show that both triangles
    // were drawn and reach the edges of the target.
    EXPECT_EQ(BackBufferAt(1, 1) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(BackBufferAt(kSize / 2, kSize / 2) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(BackBufferAt(kSize - 1, kSize - 1) & 0xFFFFFF, 0x00FF00u);
    Save(*backBuffer(), "effect9_tinted.png");

    // These are full-strength red and blue; the halving comes from Brightness below. 1.0 x 0.5 x
    // 255 is 127.5, which may round either way, so the probes allow a small tolerance.
    const float half[4] = {1.0f, 0.0f, 1.0f, 1.0f};
    ASSERT_EQ(effect_->SetVector(effect_->GetParameterByName(nullptr, "Tint"), half), D3D_OK);
    ASSERT_EQ(effect_->SetFloat(effect_->GetParameterByName(nullptr, "Brightness"), 0.5f), D3D_OK);
    DrawFullScreen(Argb(255, 255, 255, 255));
    const std::uint32_t magenta = BackBufferAt(kSize / 2, kSize / 2) & 0xFFFFFF;
    EXPECT_NEAR(static_cast<int>(magenta >> 16), 128, 2);
    EXPECT_EQ((magenta >> 8) & 0xFF, 0u);
    EXPECT_NEAR(static_cast<int>(magenta & 0xFF), 128, 2);

    // A row-vector transform: x halved and moved left, so only the left half is covered. A
    // transposed matrix would put the move into w and cover something else.
    d3d9::Matrix9 left = identity;
    left.m[0][0] = 0.5f;
    // With row vectors the move sits in the last row: x' = 0.5x - 0.5, so x = -1 stays at -1 and x
    // = 1 lands at 0, the middle of the target.
    left.m[3][0] = -0.5f;
    ASSERT_EQ(effect_->SetMatrix(effect_->GetParameterByName(nullptr, "WorldViewProj"), &left), D3D_OK);
    DrawFullScreen(Argb(255, 255, 255, 255));
    // The mask keeps red and green, so this expects red at 0x80 and no green; blue is left out of
    // the comparison.
    EXPECT_EQ(BackBufferAt(kSize / 4, kSize / 2) & 0xFFFF00, 0x800000u & 0xFFFF00)
        << std::hex << BackBufferAt(kSize / 4, kSize / 2);
    EXPECT_EQ(BackBufferAt(kSize * 3 / 4, kSize / 2) & 0xFFFFFF, 0x0000FFu) << "the right half keeps the clear colour";
    Save(*backBuffer(), "effect9_left_half.png");

    // "Coloured": the vertex colour, through the same vertex shader.
    ASSERT_EQ(effect_->SetMatrix(effect_->GetParameterByName(nullptr, "WorldViewProj"), &identity), D3D_OK);
    // Allowed because DrawFullScreen has already called End; between Begin and End a change of
    // technique is refused. The identity set just before is needed because both techniques share
    // the same WorldViewProj value.
    ASSERT_EQ(effect_->SetTechnique(effect_->GetTechnique(1)), D3D_OK);
    // Tint is still magenta and Brightness still 0.5, so a full 0xFF of red can only come from the
    // vertices.
    DrawFullScreen(Argb(255, 255, 0, 0));
    EXPECT_EQ(BackBufferAt(kSize / 2, kSize / 2) & 0xFFFFFF, 0xFF0000u);
    Save(*backBuffer(), "effect9_coloured.png");

    // After End the device draws with fixed function again: the vertex colour, lighting off.
    DrawFlat();
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    using d3d9::tests::Vertex;
    // Only the result of the draw call is checked here, not a pixel. One triangle is enough to
    // show that the device accepts a draw without the effect's shaders.
    EXPECT_EQ(DrawUp({Vertex(-1, -1, 0.5f, Argb(255, 255, 255, 0)), Vertex(-1, 1, 0.5f, Argb(255, 255, 255, 0)),
                      Vertex(1, 1, 0.5f, Argb(255, 255, 255, 0))}),
              D3D_OK);
    ASSERT_EQ(device_->EndScene(), D3D_OK);
}

// The texture is set on Map, not on the sampler: MapSampler names Map in its Texture state, and
// the pass has to follow that link to bind the texture for the pixel shader.
TEST_F(Effect9Test, SamplesTheTextureOfASamplersTextureState) {
    std::vector<std::string> messages;
    effect_ = Make(kTextured, &messages);
    ASSERT_NE(effect_, nullptr) << (messages.empty() ? "" : messages[0]);
    d3d9::Texture9* texture = nullptr;
    ASSERT_EQ(d3d9::CreateTextureForLoader(device_, 2, 1, 1, 0, d3d9::D3DFMT_A8R8G8B8, d3d9::D3DPOOL_MANAGED, &texture),
              D3D_OK);
    const std::uint8_t texels[8] = {0, 0, 255, 255, 0, 255, 0, 255};  // B G R A: red, then green
    ASSERT_EQ(d3d9::WriteLevel(texture, 0, 0, texels, 0, 0), D3D_OK);
    ASSERT_EQ(effect_->SetTexture(effect_->GetParameterByName(nullptr, "Map"), texture), D3D_OK);
    texture->Release();  // the effect holds its own reference
    d3d9::BaseTexture9* held = nullptr;
    ASSERT_EQ(effect_->GetTexture(effect_->GetParameterByName(nullptr, "Map"), &held), D3D_OK);
    EXPECT_EQ(held, texture);
    // GetTexture hands out a reference of its own, given back here. The effect's reference
    // remains, which keeps the texture alive for the draw and for the last check of the test.
    held->Release();
    DrawFullScreen(Argb(255, 255, 255, 255));
    // A quarter of the way across, the texture coordinate is about 0.25, inside the first of two
    // texels; at three quarters it is about 0.75, inside the second. Point filtering keeps both
    // colours unmixed.
    EXPECT_EQ(BackBufferAt(kSize / 4, kSize / 2) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(BackBufferAt(kSize * 3 / 4, kSize / 2) & 0xFFFFFF, 0x00FF00u);
    // Read after DrawFullScreen has called End, so the filter and cull mode that the effect's text
    // sets are still on the device at this point.
    EXPECT_EQ(device_->SamplerState(0, d3d9::D3DSAMP_MINFILTER), static_cast<std::uint32_t>(d3d9::D3DTEXF_POINT));
    EXPECT_EQ(device_->RenderState(d3d9::D3DRS_CULLMODE), static_cast<std::uint32_t>(d3d9::D3DCULL_NONE));
    Save(*backBuffer(), "effect9_textured.png");
    // A texture that does not fit the parameter's kind is refused.
    EXPECT_NE(effect_->SetTexture(effect_->GetParameterByName(nullptr, "MapSampler"), texture), D3D_OK);
}

// Inside one pass, CommitChanges brings each change to the stage that reads it: the vertex and
// pixel stages read their own copies of the constants, and each copy is written only where what its
// stage reads changed. A matrix only the vertex stage reads moves the second square while the pixel
// stage keeps its tint; a tint only the pixel stage reads recolours the third draw in place.
TEST_F(Effect9Test, CommitChangesReachesEachStageWithinAPass) {
    std::vector<std::string> messages;
    effect_ = Make(kTwoTechniques, &messages);
    ASSERT_NE(effect_, nullptr) << (messages.empty() ? "" : messages[0]);
    using d3d9::tests::Vertex;
    const std::uint32_t white = Argb(255, 255, 255, 255);
    const std::vector<d3d9::tests::EngineVertex> quad = {
        Vertex(-1, -1, 0.5f, white), Vertex(-1, 1, 0.5f, white), Vertex(1, 1, 0.5f, white),
        Vertex(-1, -1, 0.5f, white), Vertex(1, 1, 0.5f, white),  Vertex(1, -1, 0.5f, white),
    };
    // The quad squeezed into the left or the right half of the target.
    d3d9::Matrix9 left = Identity();
    left.m[0][0] = 0.5f;
    left.m[3][0] = -0.5f;
    d3d9::Matrix9 right = left;
    // Here x' = 0.5x + 0.5, so the quad runs from 0 to 1. The other elements are copied from the
    // left matrix, and the two squares meet in the middle without overlapping.
    right.m[3][0] = 0.5f;
    D3DXHANDLE transform = effect_->GetParameterByName(nullptr, "WorldViewProj");
    D3DXHANDLE tint = effect_->GetParameterByName(nullptr, "Tint");
    const float red[4] = {1, 0, 0, 1};
    const float green[4] = {0, 1, 0, 1};
    ASSERT_EQ(effect_->SetMatrix(transform, &left), D3D_OK);
    ASSERT_EQ(effect_->SetVector(tint, red), D3D_OK);

    UseEngineDeclaration();
    // The target is cleared once for all three draws, so each later probe sees the new square
    // together with what earlier draws left behind.
    ASSERT_EQ(device_->Clear(0, nullptr, d3d9::D3DCLEAR_TARGET, Argb(255, 0, 0, 255), 1.0f, 0), D3D_OK);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    // The pass count may be null when the caller does not need it. No technique has been chosen,
    // so this relies on the first one, "Tinted", being current; its Brightness default of 1 leaves
    // the tint unscaled.
    ASSERT_EQ(effect_->Begin(nullptr, 0), D3D_OK);
    ASSERT_EQ(effect_->BeginPass(0), D3D_OK);
    EXPECT_EQ(DrawUp(quad), D3D_OK) << device_->lastDrawError();
    // Only the scene is closed, so that the target can be probed; the effect's pass stays open
    // across all three scenes, which is what makes CommitChanges necessary.
    EXPECT_EQ(device_->EndScene(), D3D_OK);
    EXPECT_EQ(BackBufferAt(kSize / 4, kSize / 2) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(BackBufferAt(kSize * 3 / 4, kSize / 2) & 0xFFFFFF, 0x0000FFu);

    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    ASSERT_EQ(effect_->SetMatrix(transform, &right), D3D_OK);
    // Inside an open pass a Set call alone changes the effect's stored value; CommitChanges
    // carries it to the device before the draw.
    ASSERT_EQ(effect_->CommitChanges(), D3D_OK);
    EXPECT_EQ(DrawUp(quad), D3D_OK) << device_->lastDrawError();
    EXPECT_EQ(device_->EndScene(), D3D_OK);
    EXPECT_EQ(BackBufferAt(kSize * 3 / 4, kSize / 2) & 0xFFFFFF, 0xFF0000u) << "moved, still red";

    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    ASSERT_EQ(effect_->SetVector(tint, green), D3D_OK);
    // The transform has not changed since the last commit, so the square must stay on the right.
    // If the old matrix came back, the left probe below would turn green.
    ASSERT_EQ(effect_->CommitChanges(), D3D_OK);
    EXPECT_EQ(DrawUp(quad), D3D_OK) << device_->lastDrawError();
    // End is called with the pass still open and closes it, so no EndPass is needed here.
    ASSERT_EQ(effect_->End(), D3D_OK);
    ASSERT_EQ(device_->EndScene(), D3D_OK);
    EXPECT_EQ(BackBufferAt(kSize / 4, kSize / 2) & 0xFFFFFF, 0xFF0000u) << "the first square stays";
    EXPECT_EQ(BackBufferAt(kSize * 3 / 4, kSize / 2) & 0xFFFFFF, 0x00FF00u) << "recoloured in place";
}

// Walks the allowed order Begin, BeginPass, End and tries a wrong call at each step. A refused
// call must leave the state as it was, since the next step carries on from there.
TEST_F(Effect9Test, PassBracketsAreChecked) {
    std::vector<std::string> messages;
    effect_ = Make(kTwoTechniques, &messages);
    ASSERT_NE(effect_, nullptr);
    EXPECT_NE(effect_->BeginPass(0), D3D_OK) << "outside Begin";
    EXPECT_NE(effect_->CommitChanges(), D3D_OK) << "outside a pass";
    std::uint32_t passes = 0;
    ASSERT_EQ(effect_->Begin(&passes, 0), D3D_OK);
    EXPECT_NE(effect_->Begin(&passes, 0), D3D_OK) << "Begin twice";
    EXPECT_NE(effect_->SetTechnique(effect_->GetTechnique(1)), D3D_OK) << "inside Begin";
    // "Tinted" has one pass, so passes is 1 and index 1 is the first invalid one.
    EXPECT_NE(effect_->BeginPass(passes), D3D_OK) << "a pass beyond the technique's";
    ASSERT_EQ(effect_->BeginPass(0), D3D_OK);
    EXPECT_EQ(effect_->CommitChanges(), D3D_OK);
    EXPECT_NE(effect_->BeginPass(0), D3D_OK) << "a pass inside a pass";
    ASSERT_EQ(effect_->End(), D3D_OK) << "End closes the open pass";
    // The pass went with End, so there is nothing left for EndPass to close.
    EXPECT_NE(effect_->EndPass(), D3D_OK);
}

TEST_F(Effect9Test, ACompileErrorGivesNoEffectAndItsMessages) {
    std::vector<std::string> messages;
    EXPECT_EQ(Effect9::Create(device_, kUndeclaredName, "broken.fx", &messages), nullptr);
    // ASSERT, because the next line reads messages[0]. There, rfind from position 0 yields 0 only
    // if the message begins with the given text.
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0].rfind("broken.fx(6): error: ", 0), 0u) << messages[0];
}

// D3DXCreateEffectFromFileA: a real file, its definitions, its messages; what it refuses.
TEST_F(Effect9Test, CreatesEffectsFromFilesWithDefinitionsAndMessages) {
    const orv::test::ScratchFolder scratch;  // goes with the file when the test ends, passed or failed
    const std::string folder = scratch.path().string();
    const std::string path = folder + "/effects_entry_two.fx";
    {
        // The braces around the stream close it, and so write out its text, before the effect
        // entry opens the same path. Binary mode keeps the line ends as written.
        std::ofstream out(path, std::ios::binary);
        out << "#ifdef RED\nstatic const float4 Colour = float4(1, 0, 0, 1);\n#else\n"
               "static const float4 Colour = float4(0, 0, 1, 1);\n#endif\n"
               "float4 V(float3 p : POSITION) : POSITION { return float4(p, 1); }\n"
               "float4 P() : COLOR0 { return Colour; }\n"
               "technique T { pass P0 { CullMode = None; VertexShader = compile vs_2_0 V(); "
               "PixelShader = compile ps_2_0 P(); } }\n";
    }
    // The list has no count: a pair of null pointers marks its end.
    const Macro9 red[] = {{"RED", "1"}, {nullptr, nullptr}};
    d3dx9::XBuffer* errors = nullptr;
    // The effect goes straight into effect_, so TearDown releases it even if a check below fails.
    // The errors pointer must stay null on success, which leaves no buffer to release.
    ASSERT_EQ(D3DXCreateEffectFromFileA(device_, path.c_str(), red, nullptr, 0, nullptr, &effect_, &errors), D3D_OK);
    EXPECT_EQ(errors, nullptr);
    ASSERT_NE(effect_, nullptr);
    DrawFullScreen(Argb(255, 255, 255, 255));
    // Without RED the file draws blue, the same as the clear colour, so red shows both that the
    // definition arrived and that the quad was drawn.
    EXPECT_EQ(BackBufferAt(kSize / 2, kSize / 2) & 0xFFFFFF, 0xFF0000u) << "RED chose the red branch";
    // Released by hand and nulled, so that TearDown does not release the same reference again.
    effect_->Release();
    effect_ = nullptr;

    // A file that is not there: no effect, a failure code and the message naming the file.
    const std::string missing = folder + "/effects_entry_missing.fx";
    // Starts as a non-null pointer that is never followed, so finding null afterwards proves that
    // the failing call cleared its output.
    Effect9* none = reinterpret_cast<Effect9*>(&errors);
    // Failure codes are negative as signed numbers, so this accepts any failure without fixing
    // which one.
    EXPECT_LT(D3DXCreateEffectFromFileA(device_, missing.c_str(), nullptr, nullptr, 0, nullptr, &none, &errors), 0);
    EXPECT_EQ(none, nullptr);
    ASSERT_NE(errors, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(errors->GetBufferPointer())),
              missing + ": error X3501: cannot open the file\n");
    errors->Release();

    // A compile error: the messages in the buffer, one a line.
    errors = nullptr;
    // A text from memory has no path, so its messages are reported under the name "memory"; the
    // number in brackets is still the line within the text.
    EXPECT_EQ(D3DXCreateEffect(device_, kUndeclaredName, static_cast<std::uint32_t>(std::strlen(kUndeclaredName)),
                               nullptr, nullptr, 0, nullptr, &none, &errors),
              kEffectCompileFailed);
    EXPECT_EQ(none, nullptr);
    ASSERT_NE(errors, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(errors->GetBufferPointer())).rfind("memory(6): error: ", 0), 0u);
    errors->Release();

    // Include handlers and pools are not offered.
    int handler = 0;
    // The address of handler merely serves as a non-null argument, first in the include place and
    // then in the pool place. The last call passes a null output pointer. All three also pass null
    // for the error buffer.
    EXPECT_EQ(D3DXCreateEffectFromFileA(device_, path.c_str(), nullptr, &handler, 0, nullptr, &none, nullptr),
              d3d9::D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXCreateEffectFromFileA(device_, path.c_str(), nullptr, nullptr, 0, &handler, &none, nullptr),
              d3d9::D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXCreateEffectFromFileA(device_, path.c_str(), nullptr, nullptr, 0, nullptr, nullptr, nullptr),
              d3d9::D3DERR_INVALIDCALL);
}

}  // namespace
}  // namespace orv::platform::effects::tests
