// Brushes: defaults, colour channels, flags and clamps, layers with their derived links, the owned
// shader handle, comparison, copy, load and the brush list.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "gen/commands/brushes.h"
#include "gen/commands/textures.h"
#include "geometry/brushes/brush_ports.h"
#include "geometry/brushes/brush_record.h"
#include "render/facade/windows/dx_windows.h"
#include "tests/geometry/geometry_fixture.h"
#include "tests/support/engine/bound_table.h"

namespace orv::geometry::test {
namespace {

// A brush handle is the record's address as an integer, so casting it back reaches fields that
// have no getter, such as the flag word and the derived links. It holds only while the brush is
// alive.
BrushRecord& Brush(std::uintptr_t brush) { return *reinterpret_cast<BrushRecord*>(brush); }
// A texture handle is a small object pointing at a record, and several handles can share one
// record. The tests therefore compare records and their counts, and must read them through a
// handle that has not been killed.
TextureRecord* RecordOf(std::uintptr_t texture) { return reinterpret_cast<TextureHandle*>(texture)->record; }

// Shader handles as the shader code would make them: counted handles on counted effects.
struct FakeEffect {
    std::uint32_t flags = 0;
    // Raised for each handle made on this effect and lowered as each is released. The tests read
    // it to see how many handles the brushes hold beside their own.
    int references = 0;
};
struct FakeShader {
    FakeEffect* effect;
};
// Holds each fake shader from its creation to its deletion. A handle that brush code takes and
// never releases stays in here and fails the check in TearDown.
std::vector<FakeShader*> g_liveShaders;

// The shader only points at the effect, which is a local of the test, so it must be released
// before that test returns.
ShaderHandle* FakeShaderOn(FakeEffect& effect) {
    ++effect.references;
    auto* shader = new FakeShader{&effect};
    g_liveShaders.push_back(shader);
    return reinterpret_cast<ShaderHandle*>(shader);
}
// Valid only for handles made by FakeShaderOn, since the opaque pointer is really a FakeShader.
// The const_cast is there because some ports receive const handles.
FakeShader* Fake(const ShaderHandle* handle) {
    return reinterpret_cast<FakeShader*>(const_cast<ShaderHandle*>(handle));
}
std::uintptr_t AsHandle(ShaderHandle* handle) { return reinterpret_cast<std::uintptr_t>(handle); }

// Must run before a test gives a brush a shader. The ports stay in place until TearDown replaces
// them.
void InstallFakeShaders() {
    BrushPorts steps;
    // Builds a second shader object on the same effect, so a brush's handle differs from the
    // program's by address while both add to one reference count.
    steps.newHandleOnSameEffect = [](ShaderHandle* handle) { return FakeShaderOn(*Fake(handle)->effect); };
    steps.releaseHandle = [](ShaderHandle* handle) {
        FakeShader* shader = Fake(handle);
        // The count is lowered first because the effect is reached through the shader, which is
        // deleted two lines on.
        --shader->effect->references;
        std::erase(g_liveShaders, shader);
        delete shader;
    };
    // The brush compares effects without looking into them: the fake effect stands in.
    steps.effectOf = [](const ShaderHandle* handle) {
        return reinterpret_cast<const pipeline::ShaderEffect*>(Fake(handle)->effect);
    };
    // Lets a test mark an effect as post-processing just by setting its flags field.
    steps.effectFlags = [](const ShaderHandle* handle) { return Fake(handle)->effect->flags; };
    SetBrushPorts(steps);
}

class BrushTest : public GeometryTest {
 protected:
    // The base fixture is torn down while the fakes are still installed, so a shader handle
    // released during it goes through the fake port and leaves the list before that list is
    // checked.
    void TearDown() override {
        GeometryTest::TearDown();
        EXPECT_TRUE(g_liveShaders.empty());
        // The ports are global to the program, so default ones go back in; otherwise the next test
        // would run on these fakes.
        SetBrushPorts(BrushPorts{});
    }
    // Writes an opaque red 4 by 4 picture, its colour given as alpha, red, green, blue from the
    // high byte down, and loads it. The caller holds the returned handle.
    std::uintptr_t LoadRed(const char* name = "red.png") {
        return cmd::LoadTexture(WritePng(name, Flat(4, 4, 0xFFFF0000)).c_str(), 0);
    }
};

TEST_F(BrushTest, ANewBrushReadsBackTheDefaults) {
    const std::uintptr_t b = cmd::MakeBrush();
    ASSERT_NE(b, 0u);
    // The integer getters share one signature, so one loop can check them through function
    // pointers, with the name telling which row failed.
    struct Case {
        const char* what;
        std::int32_t (*get)(std::uintptr_t);
        std::int32_t expected;
    };
    const Case ints[] = {
        {"colour", cmd::GetBrushColor, 0xFFFFFF},
        {"alpha", cmd::GetBrushColorAlpha, 255},
        {"ambient", cmd::GetBrushAmbient, 0xFFFFFF},
        {"specular", cmd::GetBrushSpecular, 0},
        {"specular alpha", cmd::GetBrushSpecularAlpha, 255},
        {"emissive", cmd::GetBrushEmissive, 0},
        {"use vertex alpha", cmd::GetBrushUseVertexColorAlpha, 1},
        {"use vertex colour", cmd::GetBrushUseVertexColor, 0},
        {"use vertex specular", cmd::GetBrushUseVertexSpecular, 0},
        {"full bright", cmd::GetBrushFullBright, 0},
        {"alpha sort", cmd::GetBrushAlphaSort, 0},
        {"occludes", cmd::GetBrushOccludes, 0},
        {"as stairs", cmd::GetBrushAsStairs, 0},
        {"casts shadows", cmd::GetBrushCastsShadows, 0},
        {"colour buffer", cmd::GetBrushColorBuffer, 0},
        {"blend", cmd::GetBrushBlend, 1},
        {"fog colour", cmd::GetBrushFogColor, 0xFFFFFF},
        {"fog mode", cmd::GetBrushFogMode, 0},
        {"z flags", cmd::GetBrushZFlags, 0},
        {"culling", cmd::GetBrushCulling, 0},
    };
    for (const Case& c : ints) EXPECT_EQ(c.get(b), c.expected) << c.what;
    // Exact comparison works for these floats because each default is expected to be the very same
    // literal, with no arithmetic in between.
    EXPECT_EQ(cmd::GetBrushSpecularPower(b), 10.0f);
    EXPECT_EQ(cmd::GetBrushFogDense(b), 0.02f);
    EXPECT_EQ(cmd::GetBrushFogNear(b), 0.0f);
    EXPECT_EQ(cmd::GetBrushFogFar(b), 1200.0f);
    EXPECT_EQ(cmd::GetBrushTessellationFactor(b, 0), 1.0f);
    EXPECT_EQ(cmd::GetBrushTexture(b, 0), 0u);
    EXPECT_EQ(cmd::GetBrushShader(b), 0u);
    // Compares the whole flag word, so a stray bit that none of the getters above reads would show
    // as well.
    EXPECT_EQ(Brush(b).properties.flags, kBrushUseVertexAlpha);
}

TEST_F(BrushTest, EveryChannelByteReadsBackUnchanged) {
    const std::uintptr_t b = cmd::MakeBrush();
    struct Channel {
        void (*set)(std::uintptr_t, std::int32_t);
        std::int32_t (*get)(std::uintptr_t);
    };
    const Channel channels[] = {
        {cmd::SetBrushColorRed, cmd::GetBrushColorRed},
        {cmd::SetBrushColorGreen, cmd::GetBrushColorGreen},
        {cmd::SetBrushColorBlue, cmd::GetBrushColorBlue},
        {cmd::SetBrushColorAlpha, cmd::GetBrushColorAlpha},
        {cmd::SetBrushAmbientRed, cmd::GetBrushAmbientRed},
        {cmd::SetBrushAmbientGreen, cmd::GetBrushAmbientGreen},
        {cmd::SetBrushAmbientBlue, cmd::GetBrushAmbientBlue},
        {cmd::SetBrushAmbientAlpha, cmd::GetBrushAmbientAlpha},
        {cmd::SetBrushSpecularRed, cmd::GetBrushSpecularRed},
        {cmd::SetBrushSpecularGreen, cmd::GetBrushSpecularGreen},
        {cmd::SetBrushSpecularBlue, cmd::GetBrushSpecularBlue},
        {cmd::SetBrushSpecularAlpha, cmd::GetBrushSpecularAlpha},
        {cmd::SetBrushEmissiveRed, cmd::GetBrushEmissiveRed},
        {cmd::SetBrushEmissiveGreen, cmd::GetBrushEmissiveGreen},
        {cmd::SetBrushEmissiveBlue, cmd::GetBrushEmissiveBlue},
        {cmd::SetBrushEmissiveAlpha, cmd::GetBrushEmissiveAlpha},
    };
    // Runs each of the 16 channels through all 256 byte values on one brush, so a channel is also
    // tried with whatever the earlier ones left behind.
    for (std::size_t i = 0; i < std::size(channels); ++i) {
        for (std::int32_t value = 0; value < 256; ++value) {
            // Only the low byte counts.
            channels[i].set(b, value + 0x300);
            // For value 5 the setter got 0x305 and the getter must give 5. The assert stops the
            // test at the first mismatch instead of reporting thousands.
            ASSERT_EQ(channels[i].get(b), value) << "channel " << i;
        }
    }
    // Packed colours: red in the low byte, alpha untouched.
    cmd::SetBrushColorAlpha(b, 77);
    // 0x123456 splits into red 0x56, green 0x34 and blue 0x12, the reverse of the order used for
    // the pictures' pixels. The alpha of 77 set before must survive.
    cmd::SetBrushColor(b, 0x123456);
    EXPECT_EQ(cmd::GetBrushColorRed(b), 0x56);
    EXPECT_EQ(cmd::GetBrushColorGreen(b), 0x34);
    EXPECT_EQ(cmd::GetBrushColorBlue(b), 0x12);
    EXPECT_EQ(cmd::GetBrushColorAlpha(b), 77);
    EXPECT_EQ(cmd::GetBrushColor(b), 0x123456);
    const struct {
        void (*set)(std::uintptr_t, std::int32_t);
        std::int32_t (*get)(std::uintptr_t);
    } packed[] = {{cmd::SetBrushAmbient, cmd::GetBrushAmbient},
                  {cmd::SetBrushSpecular, cmd::GetBrushSpecular},
                  {cmd::SetBrushEmissive, cmd::GetBrushEmissive}};
    for (const auto& p : packed) {
        // The outer bytes differ and the middle one is zero, so a byte lost or spilled into its
        // neighbour changes the value read back.
        p.set(b, 0x7F00FE);
        EXPECT_EQ(p.get(b), 0x7F00FE);
    }
}

TEST_F(BrushTest, SwitchesMasksAndTheTessellationFactor) {
    const std::uintptr_t b = cmd::MakeBrush();
    struct Flag {
        const char* what;
        void (*set)(std::uintptr_t, std::int32_t);
        std::int32_t (*get)(std::uintptr_t);
        std::uint32_t bit;
    };
    const Flag flags[] = {
        {"full bright", cmd::SetBrushFullBright, cmd::GetBrushFullBright, 0x1},
        {"vertex colour", cmd::SetBrushUseVertexColor, cmd::GetBrushUseVertexColor, 0x2},
        {"vertex alpha", cmd::SetBrushUseVertexColorAlpha, cmd::GetBrushUseVertexColorAlpha, 0x4},
        {"vertex specular", cmd::SetBrushUseVertexSpecular, cmd::GetBrushUseVertexSpecular, 0x8},
        {"alpha sort", cmd::SetBrushAlphaSort, cmd::GetBrushAlphaSort, 0x100},
        {"occludes", cmd::SetBrushOccludes, cmd::GetBrushOccludes, 0x200},
        {"as stairs", cmd::SetBrushAsStairs, cmd::GetBrushAsStairs, 0x400},
        {"casts shadows", cmd::SetBrushCastsShadows, cmd::GetBrushCastsShadows, 0x800},
    };
    for (const Flag& f : flags) {
        SCOPED_TRACE(f.what);
        // Taken anew for each switch, because every round ends with its bit cleared. The word
        // starts as 0x4, and after the vertex alpha row that default bit is gone, so the later
        // rows start from 0.
        const std::uint32_t others = Brush(b).properties.flags & ~f.bit;
        f.set(b, 0x100);  // only the low byte counts: false
        EXPECT_EQ(f.get(b), 0);
        // Any non-zero low byte switches the flag on, and it reads back as 1, not as the 2 passed
        // in, because only a bit is kept.
        f.set(b, 2);
        EXPECT_EQ(f.get(b), 1);
        EXPECT_EQ(Brush(b).properties.flags, others | f.bit);
        f.set(b, 0);
        EXPECT_EQ(Brush(b).properties.flags, others);
    }
    // The mask has four bits, kept at bits 4 to 7 of the flags: 0x1F is cut to 0xF, stored as 0xF0
    // and read back as 15. Unmasked, the fifth bit would land on 0x100, the alpha sort switch.
    cmd::SetBrushColorBuffer(b, 0x1F);
    EXPECT_EQ(cmd::GetBrushColorBuffer(b), 15);
    EXPECT_EQ(Brush(b).properties.flags & 0xF0u, 0xF0u);
    // Going from 15 down to 5 shows that the old mask is replaced; merging the new bits into it
    // would still read 15.
    cmd::SetBrushColorBuffer(b, 0x5);
    EXPECT_EQ(cmd::GetBrushColorBuffer(b), 5);

    // 0.5 is below the smallest factor, so the brush reads 1 afterwards.
    cmd::SetBrushTessellationFactor(b, 0.5f, 0);
    EXPECT_EQ(cmd::GetBrushTessellationFactor(b, 0), 1.0f);
    // Only index 0 carries a factor: setting index 1 changes nothing, and reading index 1 gives 0
    // instead of the 3 just passed.
    cmd::SetBrushTessellationFactor(b, 3.0f, 1);
    EXPECT_EQ(cmd::GetBrushTessellationFactor(b, 1), 0.0f);
    EXPECT_EQ(cmd::GetBrushTessellationFactor(b, 0), 1.0f);
    cmd::SetBrushTessellationFactor(b, 3.0f, 0);
    EXPECT_EQ(cmd::GetBrushTessellationFactor(b, 0), 3.0f);
    // Other values are stored unclamped.
    cmd::SetBrushBlend(b, 99);
    cmd::SetBrushSpecularPower(b, -4.0f);
    EXPECT_EQ(cmd::GetBrushBlend(b), 99);
    EXPECT_EQ(cmd::GetBrushSpecularPower(b), -4.0f);
}

TEST_F(BrushTest, LayersHoldPrivateHandlesAndKeepTheirDerivedLinks) {
    const std::uintptr_t red = LoadRed();
    const std::uintptr_t blue = cmd::LoadTexture(WritePng("blue.png", Flat(4, 4, 0xFF0000FF)).c_str(), 0);
    const std::uintptr_t b = cmd::MakeBrush();
    // The layers are filled in the order 5, 2, 3, so the sorted order expected below can come only
    // from the layer index, not from the order of the calls.
    cmd::SetBrushTexture(b, red, 5);
    cmd::SetBrushTexture(b, blue, 2);
    cmd::SetBrushTexture(b, red, 3);
    cmd::SetBrushTexture(b, blue, 8);  // out of range: nothing
    cmd::SetBrushTexture(b, blue, -1);
    BrushRecord& brush = Brush(b);
    // Red counts 3: the program's handle plus layers 5 and 3. Blue counts 2: the program's handle
    // plus layer 2, as the calls with index 8 and -1 took none.
    EXPECT_EQ(RecordOf(red)->count, 3);
    EXPECT_EQ(RecordOf(blue)->count, 2);
    EXPECT_NE(reinterpret_cast<std::uintptr_t>(brush.layers[5]), red);
    EXPECT_EQ(brush.activeCount, 3);
    // The active list packs the filled layers together by rising index, here 2, 3, 5, with null
    // after the last.
    EXPECT_EQ(brush.activeLayers[0], brush.layers[2]);
    EXPECT_EQ(brush.activeLayers[1], brush.layers[3]);
    EXPECT_EQ(brush.activeLayers[2], brush.layers[5]);
    EXPECT_EQ(brush.activeLayers[3], nullptr);
    // Each record appears once, in the order its first layer comes: blue from layer 2, red from
    // layer 3, while layer 5 repeats red and adds nothing.
    EXPECT_EQ(brush.distinctRecords[0], RecordOf(blue));
    EXPECT_EQ(brush.distinctRecords[1], RecordOf(red));
    EXPECT_EQ(brush.distinctRecords[2], nullptr);

    // Each get is a new handle of the program's on the layer's record.
    const std::uintptr_t got = cmd::GetBrushTexture(b, 5);
    const std::uintptr_t again = cmd::GetBrushTexture(b, 5);
    EXPECT_NE(got, again);
    EXPECT_EQ(cmd::GetTextureID(got), cmd::GetTextureID(red));
    EXPECT_EQ(cmd::GetBrushTexture(b, 0), 0u);
    EXPECT_EQ(cmd::GetBrushTexture(b, 8), 0u);
    // Ends only the program's handle from the get; the layer has its own and must still be filled.
    cmd::KillTexture(got);
    EXPECT_NE(brush.layers[5], nullptr);
    cmd::KillTexture(again);

    // The program's texture may go: the layer keeps the record alive.
    cmd::KillTexture(red);
    // Two handles remain, those of layers 3 and 5. The record is reached through the brush because
    // the handle in red is dead now.
    EXPECT_EQ(brush.distinctRecords[1]->count, 2);
    // Texture 0 empties a layer. Layers 2 and 5 stay active, and red keeps its second place among
    // the distinct records through layer 5, now with a count of 1.
    cmd::SetBrushTexture(b, 0, 3);
    EXPECT_EQ(brush.activeCount, 2);
    EXPECT_EQ(brush.distinctRecords[1]->count, 1);
    cmd::KillBrush(b);
    // Killing the brush released its layers. Blue is back to the program's handle alone, and red's
    // record lost its last handle and went, which leaves one texture.
    EXPECT_EQ(RecordOf(blue)->count, 1);
    EXPECT_EQ(cmd::GetTextureCount(), 1);
}

TEST_F(BrushTest, TheShaderIsTheBrushsOwnHandle) {
    InstallFakeShaders();
    FakeEffect effect;
    FakeEffect post;
    post.flags = kEffectPostProcessing;
    ShaderHandle* program = FakeShaderOn(effect);
    const std::uintptr_t b = cmd::MakeBrush();
    cmd::SetBrushShader(b, AsHandle(program));
    EXPECT_NE(Brush(b).shader, program);
    // One reference is the program's and one the brush's, which made its own handle instead of
    // keeping the one passed in.
    EXPECT_EQ(effect.references, 2);
    const std::uintptr_t got = cmd::GetBrushShader(b);
    EXPECT_EQ(Fake(reinterpret_cast<ShaderHandle*>(got))->effect, &effect);
    // A get hands out a further handle, which the caller has to release; it is among those deleted
    // at the end.
    EXPECT_EQ(effect.references, 3);

    const std::uintptr_t copy = cmd::CopyBrush(b);
    // The copy takes its own handle as well: program, brush, got and copy make 4.
    EXPECT_EQ(effect.references, 4);
    EXPECT_EQ(cmd::CompareBrush(b, copy), 1);

    // A post-processing shader, or none, takes the shader away.
    ShaderHandle* postShader = FakeShaderOn(post);
    cmd::SetBrushShader(copy, AsHandle(postShader));
    EXPECT_EQ(Brush(copy).shader, nullptr);
    // The post effect keeps only the program's reference, so the brush took no handle on it, while
    // the copy's old handle was released and brings the other effect from 4 to 3.
    EXPECT_EQ(post.references, 1);
    EXPECT_EQ(effect.references, 3);
    cmd::SetBrushShader(b, 0);
    EXPECT_EQ(effect.references, 2);

    cmd::SetBrushShader(b, AsHandle(program));
    cmd::KillBrush(b);
    // Setting the shader again raised the count to 3, and killing the brush brings it back to 2,
    // the handles in program and got.
    EXPECT_EQ(effect.references, 2);
    // These three handles are the program's, so no brush releases them. They are deleted by hand,
    // while the effects they point at are still in scope.
    for (ShaderHandle* h : {program, reinterpret_cast<ShaderHandle*>(got), postShader}) {
        FakeShader* shader = Fake(h);
        --shader->effect->references;
        std::erase(g_liveShaders, shader);
        delete shader;
    }
    EXPECT_EQ(effect.references, 0);
}

TEST_F(BrushTest, BrushesCompareByPropertyBytesShaderEffectAndLayerRecords) {
    InstallFakeShaders();
    FakeEffect effectA;
    FakeEffect effectB;
    ShaderHandle* shaderA = FakeShaderOn(effectA);
    ShaderHandle* shaderB = FakeShaderOn(effectB);
    const std::string path = WritePng("cmp.png", Flat(4, 4, 0xFF00FF00));
    struct Case {
        const char* what;
        // A std::function, because some rows capture the texture helper or the shaders, which a
        // plain function pointer cannot do.
        std::function<void(std::uintptr_t a, std::uintptr_t b)> change;
        bool equal;
    };
    // Loads the file afresh on each call, sets the blend, puts the texture on the layer and drops
    // the program's handle, so the layer alone keeps the record. The blend is 7 unless a row asks
    // for another.
    const auto texture = [&path](std::uintptr_t brush, int index, std::int32_t blend = 7) {
        const std::uintptr_t t = cmd::LoadTexture(path.c_str(), 0);
        cmd::SetTextureBlend(t, blend);
        cmd::SetBrushTexture(brush, t, index);
        cmd::KillTexture(t);
    };
    // Equality goes by the stored bytes. Setting the default colour again leaves the same bytes
    // and stays equal, while -0.0f differs from 0.0f in its sign bit and so counts as a change,
    // though the two compare equal as floats.
    const Case cases[] = {
        {"two new brushes", [](std::uintptr_t, std::uintptr_t) {}, true},
        {"specular power", [](std::uintptr_t, std::uintptr_t b) { cmd::SetBrushSpecularPower(b, 11.0f); }, false},
        {"the same colour set on one", [](std::uintptr_t, std::uintptr_t b) { cmd::SetBrushColor(b, 0xFFFFFF); }, true},
        {"fog near -0 against 0", [](std::uintptr_t, std::uintptr_t b) { cmd::SetBrushFogNear(b, -0.0f); }, false},
        {"a flag", [](std::uintptr_t, std::uintptr_t b) { cmd::SetBrushCastsShadows(b, 1); }, false},
        {"the tessellation factor", [](std::uintptr_t, std::uintptr_t b) { cmd::SetBrushTessellationFactor(b, 2, 0); },
         false},
        {"layers loaded separately from one file",
         [&](std::uintptr_t a, std::uintptr_t b) {
             // The two loads give the brushes separate handles, yet they must compare equal.
             texture(a, 1);
             texture(b, 1);
         },
         true},
        {"a layer on one only", [&](std::uintptr_t a, std::uintptr_t) { texture(a, 0); }, false},
        {"the same file on different layers",
         [&](std::uintptr_t a, std::uintptr_t b) {
             // The layer's position counts too: the same picture on layer 0 of one brush and layer
             // 1 of the other is a difference.
             texture(a, 0);
             texture(b, 1);
         },
         false},
        {"layer records with another blend",
         [&](std::uintptr_t a, std::uintptr_t b) {
             // One file, but blend 7 against blend 2, so the layers cannot count as the same
             // record.
             texture(a, 0);
             texture(b, 0, 2);
         },
         false},
        {"shaders on one effect",
         [&](std::uintptr_t a, std::uintptr_t b) {
             // Both brushes make their own handle from shaderA, so they can be equal only by its
             // effect, not by the handle's address.
             cmd::SetBrushShader(a, AsHandle(shaderA));
             cmd::SetBrushShader(b, AsHandle(shaderA));
         },
         true},
        {"shaders on two effects",
         [&](std::uintptr_t a, std::uintptr_t b) {
             cmd::SetBrushShader(a, AsHandle(shaderA));
             cmd::SetBrushShader(b, AsHandle(shaderB));
         },
         false},
        {"a shader on one only", [&](std::uintptr_t a, std::uintptr_t) { cmd::SetBrushShader(a, AsHandle(shaderA)); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uintptr_t a = cmd::MakeBrush();
        const std::uintptr_t b = cmd::MakeBrush();
        c.change(a, b);
        EXPECT_EQ(cmd::CompareBrush(a, b), c.equal ? 1 : 0);
        // Compared both ways round because several rows change one brush only, and a check that
        // walked just the first brush's layers could miss what the second has.
        EXPECT_EQ(cmd::CompareBrush(b, a), c.equal ? 1 : 0);
        // A brush equals its copy; no brush equals 0.
        const std::uintptr_t copy = cmd::CopyBrush(a);
        EXPECT_EQ(cmd::CompareBrush(a, copy), 1);
        EXPECT_EQ(cmd::CompareBrush(a, 0), 0);
        // Releases every layer and shader handle taken in this row, so the next one starts fresh
        // and the reference counts after the loop come out at 1.
        for (std::uintptr_t brush : {a, b, copy}) cmd::KillBrush(brush);
    }
    EXPECT_EQ(effectA.references, 1);
    EXPECT_EQ(effectB.references, 1);
    for (ShaderHandle* h : {shaderA, shaderB}) {
        // The entry is removed while the pointer is still valid. The reference counts are not
        // lowered here, as nothing reads them after this.
        std::erase(g_liveShaders, Fake(h));
        delete Fake(h);
    }
}

TEST_F(BrushTest, CopiesAndLoadsKeepTheBrushList) {
    const std::uintptr_t red = LoadRed();
    const std::uintptr_t b = cmd::MakeBrush();
    cmd::SetBrushTexture(b, red, 0);
    // Stays on until b is killed, so the list check after that kill runs on a brush with a switch
    // set.
    cmd::SetBrushAsStairs(b, 1);

    // Copying into a listed brush keeps it listed; into an embedded brush keeps that one unlisted,
    // but gives it the brush header.
    const std::uintptr_t target = cmd::MakeBrush();
    CopyBrushInto(Brush(target), Brush(b), true);
    EXPECT_TRUE(Brush(target).listed);
    EXPECT_EQ(cmd::CompareBrush(target, b), 1);
    {
        // Lives in a block of its own so that its destructor runs before the count is checked
        // again.
        BrushRecord embedded;
        ResetBrush(embedded);
        EXPECT_FALSE(embedded.header.has_value());
        CopyBrushInto(embedded, Brush(b), false);
        EXPECT_FALSE(embedded.listed);
        ASSERT_TRUE(embedded.header.has_value());
        EXPECT_EQ(embedded.header->tag(), host::HandleType::Brush);
        // Four handles on red's record: the program's, and one each in b, target and the embedded
        // brush. Leaving the block takes the last away, hence 3 below.
        EXPECT_EQ(RecordOf(red)->count, 4);
    }
    EXPECT_EQ(RecordOf(red)->count, 3);

    // A brush copied onto itself stays as it was (its handles are not released from under it).
    CopyBrushInto(Brush(target), Brush(target), true);
    // Asserted because the next line reads through the pointer.
    ASSERT_NE(Brush(target).layers[0], nullptr);
    EXPECT_EQ(Brush(target).layers[0]->record, RecordOf(red));
    EXPECT_EQ(RecordOf(red)->count, 3);
    EXPECT_EQ(cmd::CompareBrush(target, b), 1);

    // Killing a brush takes it out of the list whatever its switches.
    cmd::KillBrush(b);
    // With b gone, target is the only listed brush, so both ends of the list are the same entry;
    // the embedded one was never in it.
    EXPECT_EQ(Brushes().first, Brushes().last);

    // A brush loaded from a file holds the only handle on that texture's record.
    const std::string path = WritePng("brush.png", Flat(4, 4, 0xFF00FF00));
    const std::uintptr_t loaded = cmd::LoadBrush(path.c_str());
    ASSERT_NE(loaded, 0u);
    ASSERT_NE(Brush(loaded).layers[0], nullptr);
    EXPECT_EQ(Brush(loaded).layers[0]->record->count, 1);
    EXPECT_EQ(Brush(loaded).activeCount, 1);
    // Taken before loading a file that does not exist, to show that the failed load leaves no
    // texture record behind.
    const std::int32_t records = cmd::GetTextureCount();
    EXPECT_EQ(cmd::LoadBrush((folder + "/none.png").c_str()), 0u);
    EXPECT_EQ(cmd::GetTextureCount(), records);
    // The failed load left no brush at the end of the list either: the last entry is still the one
    // loaded before it.
    EXPECT_EQ(Brushes().last->owner, reinterpret_cast<void*>(loaded));

    // Without a DX window no brush is made; the last window's end freed every brush.
    render::facade::DestroyAllDXWindows();
    EXPECT_EQ(Brushes().first, nullptr);
    EXPECT_EQ(cmd::MakeBrush(), 0u);
    EXPECT_EQ(cmd::LoadBrush(path.c_str()), 0u);
    EXPECT_EQ(cmd::LoadTexture(path.c_str(), 0), 0u);
}

TEST_F(BrushTest, StaleAndWrongHandlesFailTheChecksQuietly) {
    // Here the commands are called through the cells of a bound table, where the other tests call
    // the cmd functions directly.
    orv::test::BoundTable bound{host::kBindQuietProbes};
    const client::CommandCells cells = bound.Cells();
    const std::uintptr_t texture = LoadRed();
    const std::uintptr_t brush = cells.MakeBrush();
    ASSERT_NE(brush, 0u);
    // A valid handle comes first: reading 3 shows that the call works, so the zeros below mean
    // that a handle was refused.
    cells.SetBrushBlend(brush, 3);
    EXPECT_EQ(cells.GetBrushBlend(brush), 3);

    // A texture is no brush and a brush no texture: nothing happens, 0 comes back.
    EXPECT_EQ(cells.GetBrushBlend(texture), 0);
    // Passes the brush's own handle where a texture belongs; the active count stays 0, so the
    // layer was not filled.
    cells.SetBrushTexture(brush, brush, 0);
    EXPECT_EQ(Brush(brush).activeCount, 0);
    EXPECT_EQ(cells.GetTextureBlend(brush), 0);
    cells.SetBrushTexture(brush, texture, 0);
    EXPECT_EQ(Brush(brush).activeCount, 1);
    EXPECT_EQ(cells.CompareBrush(brush, 0), 0);

    // Killed handles are stale.
    cells.KillBrush(brush);
    // The blend was 3 when the brush was killed, so 0 shows that the old record is no longer read.
    EXPECT_EQ(cells.GetBrushBlend(brush), 0);
    EXPECT_EQ(cells.CopyBrush(brush), 0u);
    cells.KillTexture(texture);
    EXPECT_EQ(cells.GetTextureWidth(texture), 0);
    // The killed brush had already released its layer's handle, so killing the program's own
    // leaves no texture record.
    EXPECT_EQ(cells.GetTextureCount(), 0);
}

}  // namespace
}  // namespace orv::geometry::test
