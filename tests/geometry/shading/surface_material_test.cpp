// The surface material and light commands: the fields of a surface's own brush, the render class
// and software bones that follow them, layers and texture users, shader, painting, the brush copy
// handed to the program, and lights linked both ways.
#include "geometry/shading/surface_material.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "gen/commands/surface_shading.h"
#include "geometry/meshes/mesh_data.h"
#include "scene/view/light_record.h"
#include "tests/geometry/shading/shading_fixture.h"

namespace orv::geometry::test {
namespace {

using Material = ShadingTest;
using Cells = client::CommandCells;
using Setter = std::function<void(Cells&, std::uintptr_t, std::int32_t)>;
using Getter = std::function<std::int32_t(Cells&, std::uintptr_t)>;

// One table drives the same checks over four colours of the surface's brush. Each row pairs the
// stored field with the commands that write and read it, so a channel wired to the wrong command
// shows up either in the raw float or in the value read back.
TEST_F(Material, ColourChannelsCrossAsPackedBytes) {
    // The pointer to member lets the loop read the stored floats directly, beside what the
    // commands report. The setters and getters go through std::function, so rows that call
    // differently named commands share one type.
    struct Case {
        const char* name;
        BrushColour BrushProperties::*field;
        Setter setPacked, setRed, setGreen, setBlue, setAlpha;
        Getter getPacked, getRed, getGreen, getBlue, getAlpha;
    };
// Name is pasted into the command names and also becomes the trace label: ORV_COLOUR_CASE(Ambient,
// ambient) calls SetSurfaceAmbient, SetSurfaceAmbientRed and so on, and checks the ambient field.
// A new colour needs the full set of ten commands under this naming pattern to compile.
#define ORV_COLOUR_CASE(Name, field)                                                                            \
    Case {                                                                                                      \
#Name, &BrushProperties::field, [](Cells& c, std::uintptr_t s, std::int32_t v) { c.SetSurface##Name(s, v); }, \
            [](Cells& c, std::uintptr_t s, std::int32_t v) { c.SetSurface##Name##Red(s, v); },       \
            [](Cells& c, std::uintptr_t s, std::int32_t v) { c.SetSurface##Name##Green(s, v); },     \
            [](Cells& c, std::uintptr_t s, std::int32_t v) { c.SetSurface##Name##Blue(s, v); },      \
            [](Cells& c, std::uintptr_t s, std::int32_t v) { c.SetSurface##Name##Alpha(s, v); },     \
            [](Cells& c, std::uintptr_t s) { return c.GetSurface##Name(s); },                        \
            [](Cells& c, std::uintptr_t s) { return c.GetSurface##Name##Red(s); },                   \
            [](Cells& c, std::uintptr_t s) { return c.GetSurface##Name##Green(s); },                 \
            [](Cells& c, std::uintptr_t s) { return c.GetSurface##Name##Blue(s); },                  \
            [](Cells& c, std::uintptr_t s) { return c.GetSurface##Name##Alpha(s); }, \
    }
    const Case cases[] = {ORV_COLOUR_CASE(Color, colour), ORV_COLOUR_CASE(Ambient, ambient),
                          ORV_COLOUR_CASE(Specular, specular), ORV_COLOUR_CASE(Emissive, emissive)};
#undef ORV_COLOUR_CASE
    const std::uintptr_t s = cmd.MakeSurface(0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This is a reference into the live record, not a copy, so each check below sees what the
        // preceding command stored.
        const BrushColour& colour = S(s).brush.properties.*c.field;
        const float alphaBefore = colour.alpha;
        // Red is the low byte of a packed colour, so 0x0000FF stores 255 / 255 = 1.0 in red and 0
        // in green and blue.
        c.setPacked(cmd, s, 0x0000FF);
        EXPECT_EQ(colour.red, 1.0f);
        EXPECT_EQ(colour.green, 0.0f);
        EXPECT_EQ(colour.blue, 0.0f);
        EXPECT_EQ(colour.alpha, alphaBefore) << "a packed colour leaves alpha alone";
        EXPECT_EQ(c.getPacked(cmd, s), 0x0000FF);
        EXPECT_EQ(c.getRed(cmd, s), 255);
        // Each channel takes its value's low byte and reads back unchanged.
        c.setGreen(cmd, s, 0x1AB);
        c.setBlue(cmd, s, 0x12);
        c.setRed(cmd, s, 7);
        c.setAlpha(cmd, s, 0x280);
        // Packed as blue, green, red from the high byte down: blue 0x12, green 0xAB (the low byte
        // of 0x1AB) and red 0x07 give 0x12AB07. The channels were set one at a time, so this also
        // shows that none of them disturbed another.
        EXPECT_EQ(c.getPacked(cmd, s), 0x12AB07);
        EXPECT_EQ(c.getGreen(cmd, s), 0xAB);
        EXPECT_EQ(c.getBlue(cmd, s), 0x12);
        // 0x280 & 0xFF is 0x80. The packed value above carries no trace of it, because alpha has
        // its own command.
        EXPECT_EQ(c.getAlpha(cmd, s), 0x80);
        // A byte is held as a float between 0 and 1, so a conversion that rounded the wrong way
        // could lose one step for some values. Trying all 256 catches that, and ASSERT stops at
        // the first bad byte.
        for (int byte = 0; byte < 256; ++byte) {
            c.setBlue(cmd, s, byte);
            ASSERT_EQ(c.getBlue(cmd, s), byte);
        }
    }
}

TEST_F(Material, FieldsSwitchesMasksAndTheTessellationFactor) {
    const std::uintptr_t s = cmd.MakeSurface(0, 0);
    struct IntCase {
        const char* name;
        Setter set;
        Getter get;
        std::int32_t value, expected;
    };
// value is what the setter receives and expected is what the getter must return, so a row can show
// a value being narrowed on the way, as with AlphaSort 0x100 reading back as 0.
#define ORV_INT_CASE(Name, value, expected)                                                                          \
    IntCase {                                                                                                        \
#Name, [](Cells & c, std::uintptr_t h,                                                                       \
                  std::int32_t v) { c.SetSurface##Name(h, v); }, [](Cells & c,                                       \
                                                                    std::uintptr_t                                   \
                                                                        h) { return c.GetSurface##Name(h); }, value, \
                                                                                                           expected  \
    }
    const IntCase ints[] = {
        ORV_INT_CASE(Culling, 3, 3),
        ORV_INT_CASE(FillMode, 2, 2),
        ORV_INT_CASE(Shading, 5, 5),
        ORV_INT_CASE(FogMode, 1, 1),
        ORV_INT_CASE(FogColor, 0x7F123456, 0x7F123456),
        ORV_INT_CASE(ZFlags, 6, 6),
        ORV_INT_CASE(Blend, 4, 4),
        // Switches read their low byte only; results are 0 or 1.
        ORV_INT_CASE(AlphaSort, 0x100, 0),
        ORV_INT_CASE(AlphaSort, 0x101, 1),
        ORV_INT_CASE(FullBright, 9, 1),
        ORV_INT_CASE(UseVertexColor, 1, 1),
        ORV_INT_CASE(UseVertexColorAlpha, 0, 0),
        ORV_INT_CASE(UseVertexSpecular, 1, 1),
        ORV_INT_CASE(AsStairs, 2, 1),
        // The colour-buffer mask keeps four bits.
        ORV_INT_CASE(ColorBuffer, 0x1F, 15),
    };
#undef ORV_INT_CASE
    // The rows run in order on one surface and their effects add up. The ColorBuffer row comes
    // last, and the check after the loop relies on the mask it leaves behind.
    for (const IntCase& c : ints) {
        SCOPED_TRACE(c.name);
        c.set(cmd, s, c.value);
        EXPECT_EQ(c.get(cmd, s), c.expected);
    }
    // The stored mask of 15 shifted up by 4 is 0xF0. Without the cut to four bits, 0x1F would
    // become 0x1F0 and spill into flag bit 8.
    EXPECT_EQ(S(s).brush.properties.flags & kBrushColourMask, 0xF0u) << "the mask lies in flag bits 4 to 7";

    // These values are exactly representable as floats and are stored without conversion, so exact
    // comparison is right. The negative fog distance shows that it is not clamped to 0.
    cmd.SetSurfaceSpecularPower(s, 42.5f);
    cmd.SetSurfaceFogDense(s, 0.25f);
    cmd.SetSurfaceFogNear(s, -3.0f);
    cmd.SetSurfaceFogFar(s, 900.0f);
    EXPECT_EQ(cmd.GetSurfaceSpecularPower(s), 42.5f);
    EXPECT_EQ(cmd.GetSurfaceFogDense(s), 0.25f);
    EXPECT_EQ(cmd.GetSurfaceFogNear(s), -3.0f);
    EXPECT_EQ(cmd.GetSurfaceFogFar(s), 900.0f);

    // A factor below 1 is raised to 1: 0.5 reads back as 1.0.
    cmd.SetSurfaceTessellationFactor(s, 0.5f, 0);
    EXPECT_EQ(cmd.GetSurfaceTessellationFactor(s, 0), 1.0f);
    cmd.SetSurfaceTessellationFactor(s, 3.0f, 1);
    EXPECT_EQ(cmd.GetSurfaceTessellationFactor(s, 0), 1.0f) << "another index does nothing";
    EXPECT_EQ(cmd.GetSurfaceTessellationFactor(s, 1), 0.0f);
}

// Each step changes one input of the transparency decision and then reads the surface's flag. The
// early steps also check the owning mesh's count of transparent surfaces, which has to move
// together with the flag.
TEST_F(Material, TheRenderClassFollowsAlphaBlendAndVertexColours) {
    const std::uintptr_t mesh = cmd.MakeMesh(0);
    const std::uintptr_t s = cmd.MakeSurface(mesh, 0);
    SurfaceRecord& surface = S(s);
    // The count lives in the mesh that owns the surface. Both references point into records that
    // go away with the mesh, so killing it has to be the last step.
    MeshData& owner = *surface.owner;
    auto transparent = [&] { return (surface.flags & kSurfTransparent) != 0; };

    cmd.SetSurfaceColorAlpha(s, 128);
    EXPECT_TRUE(transparent());
    EXPECT_EQ(owner.transparentCount, 1);
    // The low byte of 0x1FF is 255, so the surface is fully opaque again and leaves the mesh's
    // count.
    cmd.SetSurfaceColorAlpha(s, 0x1FF);
    EXPECT_FALSE(transparent());
    EXPECT_EQ(owner.transparentCount, 0);

    // The colour alpha is 255 at this point, so blend alone decides. 2 and 7 are the ends of the
    // transparent range, and 1 and 8 lie just outside it.
    for (std::int32_t blend : {1, 2, 7, 8}) {
        cmd.SetSurfaceBlend(s, blend);
        EXPECT_EQ(transparent(), blend >= 2 && blend <= 7) << blend;
    }
    // Blend goes back to an opaque mode; otherwise it would keep the surface transparent and hide
    // what the alpha and vertex colour steps do.
    cmd.SetSurfaceBlend(s, 1);

    // With vertex colours, a translucent vertex decides (vertex alpha is on by default).
    AddVertex(surface, 0, 0, 0, 0x80FFFFFF);
    // The count is set by hand to match the one vertex with alpha 0x80. It has to be in place
    // before the next commands, which work out the render class again from it.
    surface.alphaVertexCount = 1;
    // Vertex colours are still off here, so the colour alpha of 0 makes the surface transparent.
    // It stays 0 for the rest of the test, which is what makes the opaque result further down
    // meaningful.
    cmd.SetSurfaceColorAlpha(s, 0);
    EXPECT_TRUE(transparent());
    cmd.SetSurfaceUseVertexColor(s, 1);
    EXPECT_TRUE(transparent()) << "the translucent vertex";
    cmd.SetSurfaceUseVertexColorAlpha(s, 0);
    EXPECT_FALSE(transparent()) << "vertex colours without vertex alpha ignore the colour alpha";
    cmd.SetSurfaceUseVertexColorAlpha(s, 1);
    EXPECT_TRUE(transparent());
    cmd.KillEnt(mesh);
}

// An opaque surface becomes an occluder on request, while a transparent one needs force. The
// command without a force argument behaves as if force were given, which the last row checks on a
// transparent surface.
TEST_F(Material, OccludesWithAndWithoutForce) {
    const std::uintptr_t mesh = cmd.MakeMesh(0);
    struct Case {
        bool transparentSurface;
        bool withForceSlot;
        std::int32_t force;
        bool occluder;
    };
    const Case cases[] = {
        {false, true, 0, true},
        {true, true, 0, false},
        {true, true, 1, true},
        {true, false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.transparentSurface << c.withForceSlot << c.force);
        const std::uintptr_t s = cmd.MakeSurface(mesh, 0);
        if (c.transparentSurface) cmd.SetSurfaceColorAlpha(s, 10);
        // The count is compared with its value just before the request, so the check does not
        // depend on what the mesh held already.
        const std::int32_t occludersBefore = S(s).owner->occluderCount;
        if (c.withForceSlot) {
            cmd.SetSurfaceOccludes(s, 1, c.force);
        } else {
            cmd.SetSurfaceOccludes_709(s, 1);
        }
        EXPECT_EQ(cmd.GetSurfaceOccludes(s), c.occluder ? 1 : 0);
        EXPECT_EQ((S(s).flags & kSurfOccluder) != 0, c.occluder);
        EXPECT_EQ(S(s).owner->occluderCount, occludersBefore + (c.occluder ? 1 : 0));
        // Switching off needs no force. In the row where the request was refused, this clears a
        // surface that was not an occluder, and the count must not drop below its starting value.
        cmd.SetSurfaceOccludes(s, 0, 0);
        EXPECT_EQ(S(s).owner->occluderCount, occludersBefore);
        cmd.KillSurface(s);
    }
    cmd.KillEnt(mesh);
}

// Switching shadows on also switches software bones on and marks the vertex buffer dynamic.
// Switching them off takes software bones back to 0. The argument is read by its low byte, so
// 0x100 means off.
TEST_F(Material, CastingShadowsSkinsOnTheCpu) {
    const std::uintptr_t s = cmd.MakeSurface(0, 0);
    cmd.SetSurfaceCastsShadows(s, 1);
    EXPECT_EQ(cmd.GetSurfaceCastsShadows(s), 1);
    EXPECT_EQ(cmd.GetSurfaceSoftwareBones(s), 1);
    EXPECT_NE(S(s).flags & kSurfVertexBufferDynamic, 0u);
    cmd.SetSurfaceCastsShadows(s, 0x100);
    EXPECT_EQ(cmd.GetSurfaceCastsShadows(s), 0);
    EXPECT_EQ(cmd.GetSurfaceSoftwareBones(s), 0);
}

// A texture record is shared by handles, and its count tracks how many exist. The test follows
// that count and the record's lists of surfaces while layers are set, read, cleared and outlived
// by either side.
TEST_F(Material, LayersAreTheSurfacesOwnHandlesAndKeepItsTextureUsers) {
    const std::uintptr_t s = cmd.MakeSurface(0, 0);
    SurfaceRecord& surface = S(s);
    const std::uintptr_t red = cmd.LoadTexture(WriteFlatPng("red.png", 0xFFFF0000).c_str(), 0);
    const std::uintptr_t blue = cmd.LoadTexture(WriteFlatPng("blue.png", 0xFF0000FF).c_str(), 0);
    ASSERT_NE(red, 0u);
    TextureRecord* redRecord = reinterpret_cast<TextureHandle*>(red)->record;
    TextureRecord* blueRecord = reinterpret_cast<TextureHandle*>(blue)->record;

    // Distinct textures are numbered in layer order: red in layer 2 becomes record 0 and blue in
    // layer 5 becomes record 1. Layer 8 is out of range, so that call stores nothing, as the read
    // of layer 8 below confirms.
    cmd.SetSurfaceTexture(s, red, 2);
    cmd.SetSurfaceTexture(s, blue, 5);
    cmd.SetSurfaceTexture(s, blue, 8);
    EXPECT_EQ(redRecord->count, 2) << "the program's handle and the surface's layer";
    EXPECT_NE(surface.brush.layers[2], reinterpret_cast<TextureHandle*>(red));
    // Distinct record j lists the surface in its user list j.
    EXPECT_EQ(redRecord->surfaceLists[0].first, &surface.textureUserLinks[0]);
    EXPECT_EQ(blueRecord->surfaceLists[1].first, &surface.textureUserLinks[1]);

    // Each read returns a new handle on the same record, which the caller has to kill. The two
    // kills below bring red's count back to 2; a missed release would show when the count is
    // checked after the layer is cleared.
    const std::uintptr_t first = cmd.GetSurfaceTexture(s, 2);
    const std::uintptr_t second = cmd.GetSurfaceTexture(s, 2);
    EXPECT_NE(first, second);
    EXPECT_EQ(reinterpret_cast<TextureHandle*>(first)->record, redRecord);
    EXPECT_EQ(reinterpret_cast<TextureHandle*>(second)->record, redRecord);
    EXPECT_EQ(cmd.GetSurfaceTexture(s, 8), 0u);
    EXPECT_EQ(cmd.GetSurfaceTexture(s, 0), 0u);
    cmd.KillTexture(first);
    cmd.KillTexture(second);

    // A flag change of a record in use reclassifies its surfaces.
    cmd.SetTextureFlags(red, 1);
    // No surface command ran in between, so the change must have reached the surface through the
    // record's user list.
    EXPECT_NE(surface.flags & kSurfTransparent, 0u);
    cmd.SetTextureFlags(red, 0);
    EXPECT_EQ(surface.flags & kSurfTransparent, 0u);

    // Clearing the red layer moves blue to distinct record 0; the program's handles outlive the
    // surface's layers and the other way round.
    cmd.SetSurfaceTexture(s, 0, 2);
    EXPECT_EQ(redRecord->count, 1);
    EXPECT_EQ(redRecord->surfaceLists[0].first, nullptr);
    EXPECT_EQ(blueRecord->surfaceLists[1].first, nullptr);
    EXPECT_EQ(blueRecord->surfaceLists[0].first, &surface.textureUserLinks[0]);
    // Blue loses the program's handle while layer 5 still holds its own, so the count falls from 2
    // to 1. Killing the surface then releases that last handle, after which blueRecord must not be
    // read.
    cmd.KillTexture(blue);
    EXPECT_EQ(blueRecord->count, 1);
    cmd.KillSurface(s);
    cmd.KillTexture(red);
}

// The brush gets a value of each kind that painting must carry over: colour, alpha, blend, shadows
// and a texture layer. The texture record's count then shows whether each copy took a handle of
// its own and gave it back.
TEST_F(Material, PaintingCopiesTheBrushAndGettingTheBrushCopiesItBack) {
    const std::uintptr_t mesh = cmd.MakeMesh(0);
    const std::uintptr_t tex = cmd.LoadTexture(WriteFlatPng("green.png", 0xFF00FF00).c_str(), 0);
    const std::uintptr_t brush = cmd.MakeBrush();
    cmd.SetBrushColor(brush, 0x102030);
    cmd.SetBrushColorAlpha(brush, 100);
    cmd.SetBrushBlend(brush, 3);
    cmd.SetBrushCastsShadows(brush, 1);
    cmd.SetBrushTexture(brush, tex, 1);
    TextureRecord* record = reinterpret_cast<TextureHandle*>(tex)->record;

    // Made with the brush, painted with it, or copied: each surface has handles of its own.
    const std::uintptr_t made = cmd.MakeSurface(mesh, brush);
    const std::uintptr_t painted = cmd.MakeSurface(mesh, 0);
    cmd.PaintSurface(painted, brush);
    // The copy is made without naming a mesh, yet it joins the one that owns the source, as the
    // count of three transparent surfaces below shows.
    SurfaceRecord* copied = CopySurfaceRecord(S(made), nullptr);
    ASSERT_NE(copied, nullptr);
    for (SurfaceRecord* surface : {&S(made), &S(painted), copied}) {
        EXPECT_EQ(cmd.GetSurfaceColor(H(surface)), 0x102030);
        EXPECT_EQ(cmd.GetSurfaceColorAlpha(H(surface)), 100);
        EXPECT_NE(surface->flags & kSurfTransparent, 0u);
        EXPECT_EQ(cmd.GetSurfaceSoftwareBones(H(surface)), 1) << "casting shadows";
        ASSERT_NE(surface->brush.layers[1], nullptr);
        // The layer handles differ while the record behind them is the same, so killing the brush
        // later cannot take the texture away from the surface.
        EXPECT_NE(surface->brush.layers[1], reinterpret_cast<BrushRecord*>(brush)->layers[1]);
        EXPECT_EQ(surface->brush.layers[1]->record, record);
    }
    EXPECT_EQ(record->count, 5) << "the program, the brush and three surfaces";
    EXPECT_EQ(S(made).owner->transparentCount, 3);

    // Changing the brush afterwards changes no surface; painting no brush changes nothing.
    cmd.SetBrushColor(brush, 0xFFFFFF);
    cmd.PaintSurface(made, 0);
    EXPECT_EQ(cmd.GetSurfaceColor(made), 0x102030);

    // The program receives a new brush of its own with its own layer handle, which raises the
    // record's count from 5 to 6 until it is killed.
    const std::uintptr_t back = cmd.GetSurfaceBrush(made);
    ASSERT_NE(back, 0u);
    EXPECT_NE(back, brush);
    EXPECT_EQ(cmd.GetBrushColor(back), 0x102030);
    EXPECT_EQ(cmd.GetBrushBlend(back), 3);
    EXPECT_EQ(reinterpret_cast<BrushRecord*>(back)->layers[1]->record, record);
    EXPECT_EQ(record->count, 6);
    // The count unwinds from 6: one for each of the two brushes, then three for the surfaces that
    // go with the mesh, including the copied one. That leaves the program's own handle.
    cmd.KillBrush(back);
    cmd.KillBrush(brush);
    cmd.KillEnt(mesh);
    EXPECT_EQ(record->count, 1) << "the surfaces released their layers";
    cmd.KillTexture(tex);
}

// A surface keeps up to 16 lights in slots, and each light lists the surfaces it lights. Both
// sides are checked after every kind of removal, since a link left on one side would point at a
// freed record.
TEST_F(Material, LightsAndSurfacesUnlinkWhicheverGoesFirst) {
    const std::uintptr_t s = cmd.MakeSurface(0, 0);
    const std::uintptr_t other = cmd.MakeSurface(0, 0);
    std::vector<std::uintptr_t> lights;
    // One light more than a surface can hold, so that the last one is refused.
    for (int i = 0; i < 17; ++i) lights.push_back(cmd.MakeLight(1, 0));
    // Counts by walking the light's own list, so it tests the light's side of the link
    // independently of the surface's slots.
    auto litCount = [](std::uintptr_t light) {
        int count = 0;
        for (auto* n = reinterpret_cast<scene::LightRecord*>(light)->litSurfaces.first; n != nullptr; n = n->next)
            ++count;
        return count;
    };
    // Lights fill the slots in order, so slot i holds lights[i] until one is removed. The checks
    // on slots 2 and 0 below rely on this.
    for (std::uintptr_t light : lights) cmd.AddSurfaceLight(s, light);
    cmd.AddSurfaceLight(s, lights[2]);
    cmd.AddSurfaceLight(s, 0);
    cmd.AddSurfaceLight(other, lights[2]);
    EXPECT_EQ(cmd.GetSurfaceLightCount(s), 16) << "a 17th light and a repeat are ignored";
    EXPECT_EQ(cmd.GetSurfaceLight(s, 2), lights[2]);
    EXPECT_EQ(cmd.GetSurfaceLight(s, 16), 0u);
    EXPECT_EQ(cmd.GetSurfaceLight(s, -1), 0u);
    EXPECT_EQ(litCount(lights[2]), 2);
    EXPECT_EQ(litCount(lights[16]), 0);

    // The light goes first: it leaves both surfaces, whose slots close up.
    cmd.KillEnt(lights[2]);
    EXPECT_EQ(cmd.GetSurfaceLightCount(s), 15);
    EXPECT_EQ(cmd.GetSurfaceLight(s, 2), lights[3]);
    EXPECT_EQ(cmd.GetSurfaceLightCount(other), 0);
    // lights[16] was refused earlier, so removing it changes nothing. Removing lights[0] takes the
    // count from 15 to 14 and moves lights[1] into slot 0.
    cmd.RemoveSurfaceLight(s, lights[16]);
    cmd.RemoveSurfaceLight(s, lights[0]);
    EXPECT_EQ(cmd.GetSurfaceLightCount(s), 14);
    EXPECT_EQ(litCount(lights[0]), 0);
    EXPECT_EQ(cmd.GetSurfaceLight(s, 0), lights[1]);

    // The surface goes first: every light's list is empty and the lights die cleanly.
    cmd.KillSurface(s);
    for (std::size_t i = 0; i < lights.size(); ++i) {
        // lights[2] was killed above, so its handle must not be read or killed again.
        if (i == 2) continue;
        EXPECT_EQ(litCount(lights[i]), 0) << i;
        cmd.KillEnt(lights[i]);
    }
    cmd.KillSurface(other);
}

}  // namespace
}  // namespace orv::geometry::test
