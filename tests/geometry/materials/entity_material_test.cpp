// The entity material commands: each setter reaches every surface of a mesh and, when recursive,
// of the meshes below it, and the getters read it back by surface index; shared geometry against a
// mapped copy; the render class and occluders that follow; the handles the getters hand out.
#include <functional>
#include <string>
#include <vector>

#include "geometry/materials/entity_material_tree.h"
#include "geometry/meshes/mesh_data.h"
#include "geometry/textures/texture_records.h"
#include "tests/geometry/shading/shading_fixture.h"

namespace orv::geometry::test {
namespace {

using EntityMaterial = ShadingTest;
using Cells = client::CommandCells;

// One setting: how to set it on an entity (value fixed by the case), how to read it from surface
// `index` of a mesh, and what the read gives after the set.
struct Setting {
    const char* name;
    // Takes the recursive argument as a plain integer and hands it on unchanged, so a case can
    // pass 0x100 as well as 0 or 1.
    std::function<void(Cells&, std::uintptr_t, std::int32_t)> set;    // (entity, recursive)
    // Colours, flags and floats all come back as double. The values in the table convert to it
    // exactly, so the tests can compare with plain equality.
    std::function<double(Cells&, std::uintptr_t, std::int32_t)> get;  // (mesh, surface index)
    double expected;
};

// Builds the table afresh on each call. The lambdas capture nothing and get the commands as an
// argument, so an entry is not tied to one fixture.
std::vector<Setting> Settings() {
    using E = std::uintptr_t;
// Pastes Name into both SetEnt and GetEnt, so one row covers a matching pair, floats included. The
// value and the expected read are separate because some settings don't read back what was passed.
#define ORV_INT(Name, value, expected)                                                                               \
    Setting {                                                                                                        \
#Name, [](Cells & c, E e,                                                                                    \
                  std::int32_t                                                                                       \
                      r) { c.SetEnt##Name(e, value, r); }, [](Cells & c, E e,                                        \
                                                              std::int32_t                                           \
                                                                  i) { return double(c.GetEnt##Name(e, i)); },       \
                                                                                                            expected \
    }
    // Two rows read back less than they set: ColorAlpha 0x180 returns its low byte 0x80, and
    // ColorBuffer 0x1A returns 0xA. A new row needs an expected value that differs from what a
    // fresh surface reads. The rows with "Mesh" in their name read through GetMeshSurface, and the
    // setter test finds them by that text to skip its out-of-range reads.
    return {
        ORV_INT(Color, 0x00FF00, 0x00FF00),
        ORV_INT(ColorAlpha, 0x180, 0x80),
        ORV_INT(Ambient, 0x123456, 0x123456),
        ORV_INT(AmbientAlpha, 77, 77),
        ORV_INT(Specular, 0xABCDEF, 0xABCDEF),
        ORV_INT(SpecularAlpha, 200, 200),
        ORV_INT(Emissive, 0x010203, 0x010203),
        ORV_INT(EmissiveAlpha, 5, 5),
        ORV_INT(SpecularPower, 12.5f, 12.5),
        ORV_INT(AlphaSort, 1, 1),
        ORV_INT(Blend, 3, 3),
        ORV_INT(ColorBuffer, 0x1A, 0xA),
        ORV_INT(Culling, 2, 2),
        ORV_INT(FillMode, 2, 2),
        ORV_INT(FullBright, 1, 1),
        ORV_INT(Shading, 2, 2),
        ORV_INT(FogMode, 1, 1),
        ORV_INT(FogColor, 0x445566, 0x445566),
        ORV_INT(FogDense, 0.25f, 0.25),
        ORV_INT(FogNear, 3.0f, 3.0),
        ORV_INT(FogFar, 90.0f, 90.0),
        ORV_INT(ZFlags, 3, 3),
        ORV_INT(UseVertexColor, 1, 1),
        ORV_INT(UseVertexColorAlpha, 0, 0),  // on by default
        ORV_INT(UseVertexSpecular, 1, 1),
        ORV_INT(DynamicTris, 1, 1),
        ORV_INT(DynamicVerts, 1, 1),
        ORV_INT(AsStairs, 1, 1),
        ORV_INT(CastsShadows, 1, 1),
        Setting{"Occludes (forced)", [](Cells& c, E e, std::int32_t r) { c.SetEntOccludes(e, 1, 1, r); },
                [](Cells& c, E e, std::int32_t i) { return double(c.GetEntOccludes(e, i)); }, 1},
        Setting{"TessellationFactor", [](Cells& c, E e, std::int32_t r) { c.SetEntTessellationFactor(e, 3.0f, 0, r); },
                [](Cells& c, E e, std::int32_t i) { return double(c.GetEntTessellationFactor(e, i, 0)); }, 3.0},
        Setting{"LockMeshData", [](Cells& c, E e, std::int32_t r) { c.LockMeshData(e, 1, r); },
                [](Cells& c, E e, std::int32_t i) { return double(c.IsSurfaceDataLocked(c.GetMeshSurface(e, i))); }, 1},
        Setting{"SetMeshSoftwareBones", [](Cells& c, E e, std::int32_t r) { c.SetMeshSoftwareBones(e, 1, r); },
                [](Cells& c, E e, std::int32_t i) { return double(c.GetSurfaceSoftwareBones(c.GetMeshSurface(e, i))); },
                1},
    };
#undef ORV_INT
}

// Walks the global list of texture handles. Callers compare two counts, so handles that existed
// beforehand don't matter.
std::int32_t TextureHandleCount() {
    std::int32_t count = 0;
    for (const auto* n = TextureHandles().first; n != nullptr; n = n->next) ++count;
    return count;
}

// A pivot; below it a mesh of two surfaces; below that a mesh of one surface.
struct Tree {
    std::uintptr_t pivot, upper, lower;
};
// The uneven surface counts matter to the tests: index 1 exists on the upper mesh but not on the
// lower, and index 2 is the first one past the upper mesh's end.
Tree MakeTree(Cells& cmd) {
    Tree t{};
    t.pivot = cmd.MakePivot(0);
    t.upper = cmd.MakeMesh(t.pivot);
    cmd.MakeSurface(t.upper, 0);
    cmd.MakeSurface(t.upper, 0);
    t.lower = cmd.MakeMesh(t.upper);
    cmd.MakeSurface(t.lower, 0);
    return t;
}

// The sets go from narrow to wide on one tree, and each step relies on the one before having left
// the lower mesh untouched.
TEST_F(EntityMaterial, EverySetterReachesTheSurfacesItsWalkVisitsAndTheGetterReadsThem) {
    for (const Setting& s : Settings()) {
        SCOPED_TRACE(s.name);
        // A new tree for each setting, so that `before` is a default and not something an earlier
        // setting left behind.
        const Tree t = MakeTree(cmd);
        const double before = s.get(cmd, t.lower, 0);
        // If the default already equalled the expected value, a setter that did nothing would pass
        // the checks below. That is why UseVertexColorAlpha is set to 0 and not 1.
        ASSERT_NE(before, s.expected) << "the case must change something";
        auto all = [&](std::uintptr_t mesh, double value) {
            for (std::int32_t i = 0; i < cmd.GetMeshSurfaceCount(mesh); ++i) EXPECT_EQ(s.get(cmd, mesh, i), value);
        };

        // Not recursive: a pivot has no surfaces of its own, so nothing changes.
        s.set(cmd, t.pivot, 0);
        all(t.upper, before);
        all(t.lower, before);
        // Not recursive on the upper mesh: its own surfaces only.
        s.set(cmd, t.upper, 0x100);  // the low byte decides: 0x100 is not recursive
        all(t.upper, s.expected);
        // This is also the check that 0x100 counted as not recursive.
        all(t.lower, before);
        // Recursive from the pivot: every mesh below it.
        s.set(cmd, t.pivot, 1);
        // Only the lower mesh is read here, because the upper one already held the expected value.
        // It lies two levels below the pivot, so the walk has to pass through the upper mesh to
        // reach it.
        all(t.lower, s.expected);

        // The entity getters read nothing for a surface index out of range or a non-mesh entity.
        if (std::string(s.name).find("Mesh") == std::string::npos) {
            // Both surfaces are set by now, so a getter that clamped the index to a valid surface
            // would return the set value, such as 0x00FF00 for Color, and not 0.
            EXPECT_EQ(s.get(cmd, t.upper, -1), 0.0);
            EXPECT_EQ(s.get(cmd, t.upper, 2), 0.0) << "index equal to the surface count";
            EXPECT_EQ(s.get(cmd, t.pivot, 0), 0.0);
        }
        cmd.KillEnt(t.pivot);
    }
}

TEST_F(EntityMaterial, PaintEntWithNoBrushChangesNothingAndWithOneCopiesItEverywhere) {
    const Tree t = MakeTree(cmd);
    // Two values away from their defaults, so that a paint without a brush that reset the surfaces
    // would show in the snapshot.
    cmd.SetEntColor(t.pivot, 0x0000FF, 1);
    cmd.SetEntFogFar(t.pivot, 42.0f, 1);
    // Reads every setting from the three surfaces in a fixed order, so two snapshots can be
    // compared element by element.
    auto snapshot = [&] {
        std::vector<double> values;
        for (const Setting& s : Settings())
            for (std::uintptr_t mesh : {t.upper, t.lower})
                for (std::int32_t i = 0; i < cmd.GetMeshSurfaceCount(mesh); ++i) values.push_back(s.get(cmd, mesh, i));
        return values;
    };
    const std::vector<double> before = snapshot();
    cmd.PaintEnt(t.pivot, 0, 1);
    EXPECT_EQ(snapshot(), before);

    const std::uintptr_t brush = cmd.MakeBrush();
    cmd.SetBrushColor(brush, 0x00FFFF);
    cmd.PaintEnt(t.pivot, brush, 1);
    EXPECT_EQ(cmd.GetEntColor(t.upper, 1), 0x00FFFF);
    EXPECT_EQ(cmd.GetEntColor(t.lower, 0), 0x00FFFF);
    // The brush was given only a colour, so the fog distance of 42 set earlier can go only if the
    // brush's untouched values are copied too.
    EXPECT_NE(cmd.GetEntFogFar(t.lower, 0), 42.0f) << "the whole brush is copied";

    // The brush a getter hands out is the program's own copy.
    const std::uintptr_t copy = cmd.GetEntBrush(t.lower, 0);
    ASSERT_NE(copy, 0u);
    EXPECT_NE(copy, brush);
    EXPECT_EQ(cmd.GetBrushColor(copy), 0x00FFFF);
    // The lower mesh has one surface and the pivot none, so neither call has a brush to copy and
    // both return 0.
    EXPECT_EQ(cmd.GetEntBrush(t.lower, 1), 0u);
    EXPECT_EQ(cmd.GetEntBrush(t.pivot, 0), 0u);
    // The copy and the original are separate handles, and each is killed once.
    cmd.KillBrush(copy);
    cmd.KillBrush(brush);
}

TEST_F(EntityMaterial, InstancesShareTheChangeAndAMappedCopyDoesNot) {
    const std::uintptr_t mesh = cmd.MakeMesh(0);
    cmd.MakeSurface(mesh, 0);
    const std::uintptr_t instance = cmd.CopyEnt(mesh, 0);
    const std::uintptr_t own = cmd.CopyMesh(mesh, 0);
    // The colour checks below mean something only if the instance points at the same mesh data and
    // the mapped copy at its own, so the test stops here otherwise.
    ASSERT_EQ(M(instance).meshData, M(mesh).meshData);
    ASSERT_NE(M(own).meshData, M(mesh).meshData);

    cmd.SetEntColor(instance, 0x00FF00, 0);
    EXPECT_EQ(cmd.GetEntColor(mesh, 0), 0x00FF00);
    EXPECT_NE(cmd.GetEntColor(own, 0), 0x00FF00);
    // The other direction: a change to the mapped copy must not reach the shared data, which keeps
    // 0x00FF00.
    cmd.SetEntColor(own, 0x0000FF, 0);
    EXPECT_EQ(cmd.GetEntColor(instance, 0), 0x00FF00);
}

TEST_F(EntityMaterial, ColourAlphaMakesSurfacesTransparentAndTheShortOccludesSlotSparesThem) {
    const std::uintptr_t mesh = cmd.MakeMesh(0);
    const std::uintptr_t first = cmd.MakeSurface(mesh, 0);
    const std::uintptr_t second = cmd.MakeSurface(mesh, 0);
    const std::uintptr_t child = cmd.MakeMesh(mesh);
    const std::uintptr_t opaque = cmd.MakeSurface(child, 0);
    const std::uintptr_t clear = cmd.MakeSurface(child, 0);

    EXPECT_EQ(S(first).flags & kSurfTransparent, 0u);
    cmd.SetEntColorAlpha(mesh, 128, 0);
    EXPECT_NE(S(first).flags & kSurfTransparent, 0u);
    EXPECT_NE(S(second).flags & kSurfTransparent, 0u);
    // The mesh data keeps a count of its transparent surfaces beside the flags. It goes from 0 to
    // 2 here and back to 0 once alpha is 255 again.
    EXPECT_EQ(M(mesh).meshData->transparentCount, 2);
    EXPECT_EQ(S(opaque).flags & kSurfTransparent, 0u) << "not recursive";
    cmd.SetEntColorAlpha(mesh, 255, 0);
    EXPECT_EQ(S(first).flags & kSurfTransparent, 0u);
    EXPECT_EQ(M(mesh).meshData->transparentCount, 0);

    // The three-argument slot always recurses and passes force 0: a transparent surface stays
    // a non-occluder.
    cmd.SetSurfaceColorAlpha(clear, 100);
    cmd.SetEntOccludes_410(mesh, 1, 0);
    EXPECT_EQ(cmd.GetEntOccludes(mesh, 0), 1);
    EXPECT_EQ(cmd.GetEntOccludes(child, 0), 1);
    EXPECT_NE(S(opaque).flags & kSurfOccluder, 0u);
    // This surface has alpha 100, so the request for 1 is refused while its opaque neighbour in
    // the same mesh accepts it.
    EXPECT_EQ(cmd.GetEntOccludes(child, 1), 0);
    EXPECT_EQ(S(clear).flags & kSurfOccluder, 0u);
    // Forced through the four-argument slot it becomes one; not recursive leaves the child.
    cmd.SetEntOccludes(mesh, 0, 0, 0);
    EXPECT_EQ(cmd.GetEntOccludes(mesh, 0), 0);
    // Still 1 from the recursive call above, which shows that the clear stopped at the parent.
    EXPECT_EQ(cmd.GetEntOccludes(child, 0), 1);
    // The surface still has alpha 100; the third argument, force, is what makes the difference
    // now.
    cmd.SetEntOccludes(child, 1, 1, 0);
    EXPECT_EQ(cmd.GetEntOccludes(child, 1), 1);
}

TEST_F(EntityMaterial, TexturesLightsAndTheHandlesTheGettersHandOut) {
    const Tree t = MakeTree(cmd);
    const std::uintptr_t texture = cmd.LoadTexture(WriteFlatPng("red.png", 0xFFFF0000).c_str(), 0);
    ASSERT_NE(texture, 0u);
    // A handle only points to a record, and the reference count sits on the record that handles
    // share.
    TextureRecord* record = reinterpret_cast<TextureHandle*>(texture)->record;

    cmd.SetEntTexture(t.pivot, texture, 1, 1);
    cmd.SetEntTexture(t.pivot, texture, 8, 1);  // no such layer
    // One for the handle, two for the upper mesh's surfaces and one for the lower's make 4. The
    // call with layer 8 adds nothing.
    EXPECT_EQ(record->count, 4) << "the program's handle and one layer of each surface";
    // Taken before the failed reads as well, so the comparison further down also shows that a read
    // returning 0 leaves no handle in the list.
    const std::int32_t handles = TextureHandleCount();
    EXPECT_EQ(cmd.GetEntTexture(t.lower, 0, 0), 0u) << "an empty layer";
    EXPECT_EQ(cmd.GetEntTexture(t.lower, 8, 0), 0u);
    EXPECT_EQ(cmd.GetEntTexture(t.lower, 1, 1), 0u) << "no second surface";
    const std::uintptr_t first = cmd.GetEntTexture(t.lower, 1, 0);
    const std::uintptr_t second = cmd.GetEntTexture(t.lower, 1, 0);
    ASSERT_NE(first, 0u);
    EXPECT_NE(first, second);
    EXPECT_EQ(reinterpret_cast<TextureHandle*>(first)->record, record);
    EXPECT_EQ(reinterpret_cast<TextureHandle*>(second)->record, record);
    // Each successful read made a new handle to the same record, so the caller has to kill both.
    cmd.KillTexture(first);
    cmd.KillTexture(second);
    EXPECT_EQ(TextureHandleCount(), handles);
    cmd.SetEntTexture(t.upper, 0, 1, 0);
    // From 4, the upper mesh's two references go, leaving the program's handle and the lower
    // surface. The handles killed above must have left no reference behind, or this would be
    // higher.
    EXPECT_EQ(record->count, 2) << "no texture clears the layer of the upper mesh's two surfaces";

    const std::uintptr_t light = cmd.MakeLight(1, 0);
    cmd.AddEntLight(t.pivot, light, 1);
    cmd.AddEntLight(t.pivot, light, 1);
    cmd.AddEntLight(t.pivot, 0, 1);
    // Three calls leave one entry: the repeat is ignored and so is light 0.
    EXPECT_EQ(cmd.GetSurfaceLightCount(cmd.GetMeshSurface(t.lower, 0)), 1) << "no light twice";
    EXPECT_EQ(cmd.GetSurfaceLight(cmd.GetMeshSurface(t.upper, 1), 0), light);
    cmd.RemoveEntLight(t.upper, light, 0);
    EXPECT_EQ(cmd.GetSurfaceLightCount(cmd.GetMeshSurface(t.upper, 1)), 0);
    EXPECT_EQ(cmd.GetSurfaceLightCount(cmd.GetMeshSurface(t.lower, 0)), 1);
    // The lower surface still holds the light and the texture when the tree is killed; the
    // program's own handles go after it.
    cmd.KillEnt(t.pivot);
    cmd.KillEnt(light);
    cmd.KillTexture(texture);
}

TEST_F(EntityMaterial, TheTreeOperationsServeCallersWithoutCommands) {
    // A builder locks what it made, recursively, before the program sees it.
    const Tree t = MakeTree(cmd);
    // An entity handle is the address of its record, so the tree function can be called on it
    // directly, without going through a command.
    UpdateEntMeshDataLock(*reinterpret_cast<scene::EntityRecord*>(t.pivot), true, true);
    EXPECT_EQ(cmd.IsSurfaceDataLocked(cmd.GetMeshSurface(t.lower, 0)), 1);
    // Unlocks the upper mesh alone, so the lower one must keep the lock it got from the recursive
    // call.
    UpdateEntMeshDataLock(*reinterpret_cast<scene::EntityRecord*>(t.upper), false, false);
    EXPECT_EQ(cmd.IsSurfaceDataLocked(cmd.GetMeshSurface(t.upper, 0)), 0);
    EXPECT_EQ(cmd.IsSurfaceDataLocked(cmd.GetMeshSurface(t.lower, 0)), 1);
}

}  // namespace
}  // namespace orv::geometry::test
