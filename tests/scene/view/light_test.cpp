// Lights: type clamping, defaults, colours and the negative-light rule, intensity, range (and a
// range of 0), angles and falloff, affects-global, default lights of worlds, and the lit-surface seam.
#include <cmath>

#include "scene/graph/scene_graph.h"
#include "scene/view/light_record.h"
#include "scene/view/view_ports.h"
#include "tests/scene/view/view_fixture.h"

namespace orv::scene::test {
namespace {

using LightTest = ViewTest;

// Checks lights from both sides: commands on the fixture's cmd create and change a light by its
// handle, getters read it back, and the tests compare that with the values stored for the device.
// The handle is the light record's address, so it can be cast straight to a record, and only while
// the light lives. Scale, sign and visibility may differ between the two sides, which is why many
// tests check both. The last part replaces a step in the light ports, and that step must be put
// back afterwards.
LightRecord& L(std::uintptr_t handle) { return *reinterpret_cast<LightRecord*>(handle); }

// Creation turns 0 into 1, while 7 and also -1 end at 3, so a negative type lands at the top of
// the range and not at the bottom.
TEST_F(LightTest, TypesAreClampedAtCreationButNotBySetLightType) {
    struct Case {
        std::int32_t asked, made;
    };
    for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{7, 3}, Case{-1, 3}}) {
        const std::uintptr_t light = cmd.MakeLight(c.asked, 0);
        ASSERT_NE(light, 0u);
        EXPECT_EQ(cmd.GetLightType(light), c.made) << c.asked;
        // 0x10009 reads back as 9: the upper 16 bits are dropped, and a value above 3 is kept.
        cmd.SetLightType(light, 0x10009);
        EXPECT_EQ(cmd.GetLightType(light), 9);
        cmd.KillEnt(light);
    }
}

TEST_F(LightTest, NewLightReadsItsDefaults) {
    const std::uintptr_t light = cmd.MakeLight(1, 0);
    EXPECT_FLOAT_EQ(cmd.GetLightIntensity(light), 0.5f);
    EXPECT_EQ(cmd.GetLightColor(light), 0xFFFFFF);
    EXPECT_EQ(cmd.GetLightSpecular(light), 0xFFFFFF);
    EXPECT_EQ(cmd.GetLightAmbient(light), 0);
    EXPECT_EQ(cmd.GetLightRange(light), 1200.0f);
    EXPECT_EQ(cmd.GetLightFalloff(light), 1.0f);
    EXPECT_NEAR(cmd.GetLightInnerAngle(light), 10.0f, 1e-4f);
    EXPECT_NEAR(cmd.GetLightOutterAngle(light), 45.0f, 1e-4f);
    EXPECT_EQ(cmd.GetLightAffectsGlobal(light), 1);
    EXPECT_EQ(cmd.GetLightCastsShadows(light), 0);
    const render::LightRecord& p = L(light).Params();
    EXPECT_EQ(p.diffuse[3], 0.0f);
    // The device range is eight times the range that was set: 1200 * 8 = 9600. The quadratic
    // attenuation follows from it as 80 / (9600 * 9600), about 8.68e-7.
    EXPECT_EQ(p.range, 9600.0f);
    EXPECT_FLOAT_EQ(p.attenuation0, 1.25f);
    EXPECT_FLOAT_EQ(p.attenuation2, 8.6805556e-7f);
    EXPECT_EQ(cmd.GetEntVisible(light), 1);
}

TEST_F(LightTest, IntensityAndTheNegativeLight) {
    const std::uintptr_t light = cmd.MakeLight(1, 0);
    struct Case {
        float set, read, storedRed;
    };
    // Intensity is limited to -1 to 1, and only its sign reaches the stored colour: -0.5 stores
    // red as -1, not -0.5, and 0.25 stores 1. Zero counts as positive. The cases alternate in sign
    // on one light, so each change must also undo the previous negation.
    for (const Case& c : {Case{-0.5f, -0.5f, -1.0f}, Case{3.0f, 1.0f, 1.0f}, Case{0.0f, 0.0f, 1.0f},
                          Case{-7.0f, -1.0f, -1.0f}, Case{0.25f, 0.25f, 1.0f}}) {
        cmd.SetLightIntensity(light, c.set);
        EXPECT_FLOAT_EQ(cmd.GetLightIntensity(light), c.read) << c.set;
        EXPECT_EQ(cmd.GetLightColor(light), 0xFFFFFF) << "read back positive";
        EXPECT_EQ(L(light).Params().diffuse[0], c.storedRed) << c.set;
        EXPECT_EQ(L(light).Params().diffuse[3], 0.0f) << "alpha is never negated";
    }
    // Setters while negative store negated values and read them back positive.
    cmd.SetLightIntensity(light, -1.0f);
    // Red is the low byte, here 0x80, so the stored red is a real negative number; with a red of 0
    // the check below zero could not hold.
    cmd.SetLightAmbient(light, 0x00FF80);
    EXPECT_EQ(cmd.GetLightAmbient(light), 0x00FF80);
    EXPECT_LT(L(light).Params().ambient[0], 0.0f);
    EXPECT_EQ(cmd.GetLightAmbientRed(light), 0x80);
}

TEST_F(LightTest, ColourChannelsTakeTheWholeIntegerAndPackedColoursTheirBytes) {
    const std::uintptr_t light = cmd.MakeLight(1, 0);
    // A single channel is divided by 255 without a limit, so 510 is stored as 2.0 and reads back
    // whole. The packed colour has room for only its low byte, 254.
    cmd.SetLightColorRed(light, 510);
    EXPECT_FLOAT_EQ(L(light).Params().diffuse[0], 2.0f);
    EXPECT_EQ(cmd.GetLightColorRed(light), 510);
    EXPECT_EQ(cmd.GetLightColor(light) & 0xFF, 510 & 0xFF);
    cmd.SetLightSpecular(light, 0x7F3F1F);
    EXPECT_EQ(cmd.GetLightSpecularRed(light), 0x1F);
    EXPECT_EQ(cmd.GetLightSpecularGreen(light), 0x3F);
    EXPECT_EQ(cmd.GetLightSpecularBlue(light), 0x7F);
    // Ambient starts at 0, so setting blue alone gives 0xFF0000, with blue in the high byte.
    cmd.SetLightAmbientBlue(light, 255);
    EXPECT_EQ(cmd.GetLightAmbient(light), 0xFF0000);
}

TEST_F(LightTest, RangeAnglesAndFalloff) {
    const std::uintptr_t light = cmd.MakeLight(2, 0);
    cmd.SetLightRange(light, 10.0f);
    EXPECT_EQ(cmd.GetLightRange(light), 10.0f);
    EXPECT_EQ(L(light).Params().range, 80.0f);
    // Range 10 becomes 80 for the device, giving 80 / 6400 = 0.0125. The same formula would divide
    // by zero at range 0, hence the finite check further down.
    EXPECT_FLOAT_EQ(L(light).Params().attenuation2, 80.0f / 6400.0f);
    // A range of 0: no light reach, and no infinity in the device parameters.
    cmd.SetLightRange(light, 0.0f);
    EXPECT_EQ(cmd.GetLightRange(light), 0.0f);
    EXPECT_EQ(L(light).Params().range, 0.0f);
    EXPECT_TRUE(std::isfinite(L(light).Params().attenuation2));
    cmd.SetLightAngles(light, 20.0f, 60.0f);
    float inner = 0.0f, outer = 0.0f;
    cmd.GetLightAngles(light, &inner, &outer);
    EXPECT_NEAR(inner, 20.0f, 1e-4f);
    EXPECT_NEAR(outer, 60.0f, 1e-4f);
    // Setting the outer angle alone must leave the inner angle at 20.
    cmd.SetLightOutterAngle(light, 30.0f);
    EXPECT_NEAR(cmd.GetLightInnerAngle(light), 20.0f, 1e-4f);
    EXPECT_NEAR(cmd.GetLightOutterAngle(light), 30.0f, 1e-4f);
    // A falloff of 0 is raised to the minimum of 0.001.
    cmd.SetLightFalloff(light, 0.0f);
    EXPECT_EQ(cmd.GetLightFalloff(light), 0.001f);
    cmd.SetLightFalloff(light, 2.0f);
    EXPECT_EQ(cmd.GetLightFalloff(light), 2.0f);
    cmd.SetLightCastsShadows(light, 1);
    EXPECT_EQ(cmd.GetLightCastsShadows(light), 1);
}

TEST_F(LightTest, AffectsGlobalMovesTheNodeCountsOnlyForAVisibleLight) {
    const std::uintptr_t light = cmd.MakeLight(1, 0);
    const std::uintptr_t child = cmd.MakePivot(light);
    // The node must start out visible, or the zero flag checked after the switch would prove
    // nothing.
    const std::uint32_t visibleBefore = L(light).node.flags & kNodeVisible;
    ASSERT_NE(visibleBefore, 0u);
    cmd.SetLightAffectsGlobal(light, 0);
    EXPECT_EQ(cmd.GetLightAffectsGlobal(light), 0);
    EXPECT_EQ(L(light).node.flags & kNodeVisible, 0u) << "a local light counts as hidden";
    EXPECT_EQ(cmd.GetEntVisible(light), 1) << "but reads visible";
    cmd.SetLightAffectsGlobal(light, 1);
    EXPECT_NE(L(light).node.flags & kNodeVisible, 0u);
    // An invisible light: the node stays hidden both ways, and turning back on hides the children.
    cmd.SetEntVisible(light, 0, 0);
    cmd.SetLightAffectsGlobal(light, 0);
    EXPECT_EQ(L(light).node.flags & kNodeVisible, 0u);
    cmd.SetLightAffectsGlobal(light, 1);
    EXPECT_EQ(L(light).node.flags & kNodeVisible, 0u);
    EXPECT_EQ(cmd.GetEntVisible(child), 0);
}

TEST_F(LightTest, EveryWorldHasADefaultLightThatMovesBetweenWorlds) {
    const std::uintptr_t first = cmd.GetDefaultLight(0);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(cmd.GetLightType(first), 3);
    EXPECT_EQ(cmd.GetLightAmbient(first), 0x1E1E1E);
    const std::uintptr_t other = cmd.MakeWorld();
    ASSERT_NE(other, 0u);
    const std::uintptr_t second = cmd.GetDefaultLight(other);
    ASSERT_NE(second, 0u);
    // A light is the default of one world at a time: the move empties the first world's place and
    // pushes out the light that held the second's. The displaced light stays alive and is used
    // again below.
    cmd.SetDefaultLight(first, other);
    EXPECT_EQ(cmd.GetDefaultLight(other), first);
    EXPECT_EQ(cmd.GetDefaultLight(0), 0u) << "the first world lost its default light";
    EXPECT_EQ(L(second).defaultOf, nullptr);
    // Killing a default light clears its world's place, and the earlier default does not return by
    // itself.
    cmd.KillEnt(first);
    EXPECT_EQ(cmd.GetDefaultLight(other), 0u);
    cmd.SetDefaultLight(second, 0);
    EXPECT_EQ(cmd.GetDefaultLight(0), second);
    cmd.KillAllLights();
    EXPECT_EQ(LightCount(), 0u);
    EXPECT_EQ(cmd.GetDefaultLight(0), 0u);
}

// A surface as the surface work will hold lights: one node per light, unlinked by the light's destroy.
struct FakeSurface {
    // The link sits inside the surface itself, so a surface must stay in place for as long as it
    // is linked to a light.
    LitSurfaceLink node;
    LightRecord* light = nullptr;
    int unlinks = 0;
};

// The surface record a fake surface stands in for: the light code only keeps its address and hands
// it back to the lights' port.
geometry::SurfaceRecord* AsSurface(FakeSurface* surface) { return reinterpret_cast<geometry::SurfaceRecord*>(surface); }

// Casts back what AsSurface cast, so it may only receive addresses that came from there. It takes
// the node out of the light's list before it clears the surface's own pointer.
void UnlinkFake(geometry::SurfaceRecord& surface, LightRecord& light) {
    auto* s = reinterpret_cast<FakeSurface*>(&surface);
    ++s->unlinks;
    UnlinkLitSurface(light, s->node);
    s->light = nullptr;
}

// Puts the surface step into the lights' ports, or the fallback again with null.
void SetUnlinkSurfaceLight(void (*unlink)(geometry::SurfaceRecord& surface, LightRecord& light)) {
    // Starts from a fresh set of ports, so any other light port set earlier also returns to its
    // fallback.
    LightPorts ports;
    if (unlink != nullptr) ports.unlinkSurfaceLight = unlink;
    SetLightPorts(ports);
}

TEST_F(LightTest, KillingALightUnlinksItFromEverySurface) {
    SetUnlinkSurfaceLight(UnlinkFake);
    const std::uintptr_t light = cmd.MakeLight(1, 0);
    // Two surfaces make the destroy carry on after the first node has left the list it is working
    // through.
    FakeSurface a, b;
    for (FakeSurface* s : {&a, &b}) {
        s->light = &L(light);
        LinkLitSurface(L(light), s->node, AsSurface(s));
    }
    cmd.KillEnt(light);
    EXPECT_EQ(a.unlinks, 1);
    EXPECT_EQ(b.unlinks, 1);
    EXPECT_EQ(a.light, nullptr);
    SetUnlinkSurfaceLight(nullptr);
    // Without the surface step the light still empties its list and is freed cleanly.
    const std::uintptr_t lone = cmd.MakeLight(1, 0);
    FakeSurface c;
    LinkLitSurface(L(lone), c.node, AsSurface(&c));
    cmd.KillEnt(lone);
    EXPECT_EQ(c.unlinks, 0);
}

}  // namespace
}  // namespace orv::scene::test
