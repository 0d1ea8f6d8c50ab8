// Saving native model files: the exact bytes of the smallest file, every record kind through a save
// and a load compared field by field with what was saved, the vertex fields the flags leave out,
// merging in the saved copy only, the sharing of geometry, brushes, textures and strings, and
// failed saves that leave the old file as it was and nothing beside it.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "geometry/brushes/brush_record.h"
#include "geometry/merging/load_flags.h"
#include "geometry/meshes/mesh_data.h"
#include "geometry/meshes/mesh_entity.h"
#include "geometry/meshes/surface_bones.h"
#include "geometry/meshes/surface_record.h"
#include "geometry/textures/texture_records.h"
#include "pipeline/effects/shaders/effect_records.h"
#include "scene/bounds/custom_bounding.h"
#include "scene/playback/anim_playback.h"
#include "scene/tracks/anim_track.h"
#include "scene/view/camera_record.h"
#include "scene/view/light_record.h"
#include "scene/view/view_shaders.h"
#include "tests/models/zmf/zmf_fixture.h"

namespace orv::models::test {
namespace {

using orv::test::ZmfBrush;
using orv::test::ZmfBuilder;
using orv::test::ZmfEntity;
using orv::test::ZmfMesh;
using orv::test::ZmfRef;
using orv::test::ZmfSprite;
using orv::test::ZmfSurface;
using orv::test::ZmfVertex;

using ZmfSaving = ZmfTest;

// A file that can't be opened gives an empty vector rather than an error, so the tests that decode
// the bytes first assert that SaveEnt returned 1.
std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads four bytes, low byte first: 10 27 00 00 gives 0x2710, which is 10000. The top byte is cast
// before its shift because a value of 0x80 or more, shifted by 24 as a plain int, would run into
// the sign bit. There is no bounds check, so at + 3 must lie inside the file.
std::uint32_t U32At(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// Record counts of a written file, from its table headers (the writer's fixed header area).
struct Counts {
    // All eight are numbers of records, also for the tables whose header stores a size in bytes.
    std::uint32_t strings, textures, shaders, brushes, sprites, meshes, tracks, entities;
};
// Textures, shaders, brushes and sprites are stored as table sizes in bytes, so each is divided by
// its record size; the other four are read as counts. A brush table of 660 bytes gives 660 / 220 =
// 3 brushes. The offsets hold only while the writer puts its headers at these places, and a change
// of layout or record size must be followed here.
Counts CountsOf(const std::vector<std::uint8_t>& f) {
    return {U32At(f, 124),      U32At(f, 140) / 68, U32At(f, 160) / 16, U32At(f, 180) / 220,
            U32At(f, 200) / 28, U32At(f, 228),      U32At(f, 268),      U32At(f, 300)};
}

// The stride of every surface record in the file's mesh table.
std::vector<std::pair<std::uint32_t, std::uint32_t>> FormatsAndStrides(const std::vector<std::uint8_t>& f) {
    // Each pair is a surface's format first and its stride second, in file order across all
    // meshes.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
    // The stored table offset counts from byte 360, not from the start of the file.
    std::size_t at = 360 + U32At(f, 216);
    for (std::uint32_t m = 0; m < U32At(f, 228); ++m) {
        const std::uint32_t surfaces = U32At(f, at + 4);
        // Mesh records vary in length, so the next one is found by adding up the parts: a header
        // of 40 bytes, 104 bytes per surface, and two blocks whose sizes stand at +8 and +12. With
        // 2 surfaces and blocks of 96 and 12 bytes the step is 40 + 208 + 96 + 12 = 356.
        const std::size_t next = at + 40 + 104 * surfaces + U32At(f, at + 8) + U32At(f, at + 12);
        for (std::uint32_t s = 0; s < surfaces; ++s) {
            const std::size_t record = at + 40 + 104 * s;
            out.emplace_back(U32At(f, record + 16), U32At(f, record + 24));
        }
        at = next;
    }
    return out;
}

// Builds a unit square in the XY plane with its left edge at x. Vertex colours and the second
// coordinate set differ from corner to corner, so vertices that are swapped or lose a field show
// up in a comparison.
ZmfSurface Quad(ZmfRef brush, float x) {
    ZmfSurface s;
    s.brush = brush;
    s.format = 0xE;  // normal, diffuse, specular
    for (int v = 0; v < 4; ++v) {
        ZmfVertex vertex;
        // Bit 0 of v picks the right edge and bit 1 the top one: for x = 0 the corners are (0,0),
        // (1,0), (0,1) and (1,1).
        vertex.position[0] = x + ((v & 1) ? 1.0f : 0.0f);
        vertex.position[1] = (v & 2) ? 1.0f : 0.0f;
        vertex.normal[2] = -1;
        vertex.diffuse = 0x80FF2010u + static_cast<std::uint32_t>(v);
        vertex.specular = 0x00102030u;
        // Set 1 gets 0, 0.25, 0.5 and 0.75. FlagsLeaveOutVertexFieldsAndSetsAndBonesStay needs
        // values other than zero here, since it checks that they read as zero after a save without
        // sets.
        vertex.uv[1][0] = 0.25f * static_cast<float>(v);
        s.vertices.push_back(vertex);
    }
    // Both triangles share the edge between vertices 1 and 2 and wind the same way, which agrees
    // with the normal along -z.
    s.indices = {0, 2, 1, 1, 2, 3};
    return s;
}

// The sample model with one of every other kind under its root: a camera, a sprite, a hidden pivot
// in a z-group with a custom children box and its own playback settings, and two instances of one
// plain mesh.
std::vector<std::uint8_t> RichModel() {
    ZmfBuilder b = orv::test::SampleZmfModel();
    // The index is fixed by the order in which SampleZmfModel adds its entities; if that order
    // changes, the new entries hang under another one.
    const ZmfRef body{0, 0, 2};  // the sample's third entity record
    ZmfEntity camera;
    camera.kind = 4;
    camera.name = b.AddString("eye");
    camera.projection = 2;
    camera.cameraValues[0] = 2, camera.cameraValues[1] = 500, camera.cameraValues[2] = 1.5f;
    camera.fogMode = 1, camera.fogColour = 0x123456, camera.fog[0] = 0.1f;
    b.AddEntryUnder(b.AddEntity(camera), body);

    ZmfBrush glow;
    glow.colours[1] = 0.25f;
    glow.blend = 3;
    // One brush record serves both the sprite and the surface of the plain mesh further down.
    const ZmfRef glowRef = b.AddBrush(glow);
    ZmfEntity sprite;
    sprite.kind = 2;
    sprite.flags = 0x20;
    sprite.name = b.AddString("flare");
    sprite.geometry = b.AddSprite(ZmfSprite{glowRef, 2, {2, 3}, 30});
    b.AddEntryUnder(b.AddEntity(sprite), body);

    ZmfEntity hidden;
    hidden.flags = 0x10 | 0x8 | 0x4;
    hidden.name = b.AddString("hidden");
    hidden.zGroup = 5;
    hidden.order = 3;
    hidden.position[0] = 7, hidden.rotation[1] = 45, hidden.scale[2] = 2;
    hidden.orbitAxis[0] = 1, hidden.orbitAxis[1] = 0, hidden.orbitCentre[2] = 4;
    // The first three values are the low corner and the last three the high one: (-1, -2, -3) and
    // (2, 3, 4). All six differ, so mixed-up axes or corners can't pass unseen.
    for (int i = 0; i < 3; ++i) hidden.childrenBox[i] = -1.0f - i, hidden.childrenBox[3 + i] = 2.0f + i;
    hidden.animFlags = 1, hidden.animSpeed = 0.5f, hidden.tweenFrames = 4, hidden.playMode = 1;
    b.AddEntryUnder(b.AddEntity(hidden), body);

    ZmfMesh plain;
    plain.surfaces = {Quad(glowRef, 0)};
    ZmfEntity left;
    left.kind = 2;
    left.name = b.AddString("left");
    left.geometry = b.AddMesh(plain);
    b.AddEntryUnder(b.AddEntity(left), body);
    // The copy keeps the geometry reference, so both entities point at one mesh record; only the
    // name and the position differ. EveryKindComesBackFieldByField counts on this sharing.
    ZmfEntity right = left;
    right.name = b.AddString("right");
    right.position[0] = 5;
    b.AddEntryUnder(b.AddEntity(right), body);
    return b.Build();
}

using geometry::AsMesh;
using scene::EntityRecord;

// Components must be exactly equal, with no tolerance, because a save and a load are expected to
// keep the floats as they are.
void ExpectVec(const render::Vector3& a, const render::Vector3& b, const std::string& what) {
    EXPECT_EQ(a.x, b.x) << what;
    EXPECT_EQ(a.y, b.y) << what;
    EXPECT_EQ(a.z, b.z) << what;
}

// Compares a surface of the saved tree with its loaded partner. A failed ASSERT leaves only this
// function, so the caller goes on to the next surface.
void ExpectSameSurface(const geometry::SurfaceRecord& a, const geometry::SurfaceRecord& b, const std::string& at) {
    // Both counts are asserted before the memory compares, which take their lengths from a alone
    // and would read past the end of b if it were smaller.
    ASSERT_EQ(a.vertexCount, b.vertexCount) << at;
    ASSERT_EQ(a.triangleCount, b.triangleCount) << at;
    EXPECT_EQ(std::memcmp(a.vertices, b.vertices, sizeof(geometry::EngineVertex) * a.vertexCount), 0) << at;
    // A triangle takes 6 bytes, three indices of 16 bits, so the two triangles of a quad compare
    // 12 bytes.
    EXPECT_EQ(std::memcmp(a.indices, b.indices, 6u * a.triangleCount), 0) << at;
    EXPECT_EQ(a.alphaVertexCount, b.alphaVertexCount) << at;
    // Only these bits have to survive a save. Any other bit may differ between the two surfaces
    // without failing the test.
    constexpr std::uint32_t kStored = geometry::kSurfDynamicVerts | geometry::kSurfDynamicTris |
                                      geometry::kSurfDataLocked | geometry::kSurfSoftwareBones |
                                      geometry::kSurfTangentsSplit;
    EXPECT_EQ(a.flags & kStored, b.flags & kStored) << at;
    EXPECT_TRUE(geometry::CompareBrushes(a.brush, b.brush)) << at;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(a.box[i], b.box[i]) << at;
    EXPECT_EQ(a.boundBoneCount, b.boundBoneCount) << at;
    // Slots count from 1, and the whole range is walked instead of stopping at boundBoneCount, so
    // a bone that moved to another slot is noticed even when the counts agree.
    for (std::uint32_t slot = 1; slot <= geometry::kMaxBoneSlots; ++slot) {
        const scene::BoneRecord* x = geometry::SurfaceBoneAt(a, slot);
        const scene::BoneRecord* y = geometry::SurfaceBoneAt(b, slot);
        // This has to be an ASSERT: past it, a bone in a means a bone in b, and both can be
        // dereferenced.
        ASSERT_EQ(x == nullptr, y == nullptr) << at << " slot " << slot;
        if (x == nullptr) continue;
        // The two surfaces belong to separate trees with their own bone records, so bones are
        // matched by name and not by pointer.
        EXPECT_STREQ(x->name, y->name) << at << " slot " << slot;
        EXPECT_EQ(std::memcmp(&geometry::SurfaceBoneMatrices(a, slot)->offset,
                              &geometry::SurfaceBoneMatrices(b, slot)->offset, sizeof(render::Matrix4x4)),
                  0)
            << at << " slot " << slot;
    }
}

// Walks two trees in step, a being the saved one and b the loaded one. The name of a labels the
// failures. An ASSERT ends the work on this entity and its children only; the caller still
// compares the siblings.
void ExpectSameTree(EntityRecord& a, EntityRecord& b) {
    const std::string at = a.name != nullptr ? a.name : "(unnamed)";
    // The mesh, light and camera parts below test only a before they use both records, so they
    // rely on the kinds being equal here.
    ASSERT_EQ(a.kind, b.kind) << at;
    // EXPECT_STREQ takes null pointers: two unnamed entities match, while an unnamed one and one
    // with an empty name don't.
    EXPECT_STREQ(a.name, b.name);
    ExpectVec(a.position, b.position, at + " position");
    EXPECT_EQ(a.rotation.pitch, b.rotation.pitch) << at;
    EXPECT_EQ(a.rotation.yaw, b.rotation.yaw) << at;
    EXPECT_EQ(a.rotation.roll, b.rotation.roll) << at;
    ExpectVec(a.scale, b.scale, at + " scale");
    ExpectVec(a.orbitAxis, b.orbitAxis, at + " orbit axis");
    ExpectVec(a.orbitCentre, b.orbitCentre, at + " orbit centre");
    EXPECT_EQ(a.order, b.order) << at;
    EXPECT_EQ(a.node.zGroup, b.node.zGroup) << at;
    EXPECT_EQ(a.node.customTime, b.node.customTime) << at;
    // As with surfaces, the comparison is limited to the flags that a file is expected to bring
    // back.
    constexpr std::uint32_t kStored = scene::kEntIgnoresWorldTime | scene::kEntUsesCustomTime |
                                      scene::kEntFrustumTestOff | scene::kEntAnimAutoPause | scene::kEntAnimIgnore |
                                      scene::kEntAnimLoop;
    EXPECT_EQ(a.flags & kStored, b.flags & kStored) << at;
    EXPECT_EQ(a.getVisible(a), b.getVisible(b)) << at;
    EXPECT_EQ(scene::IsEntCustomChildrenBounding(a, 2), scene::IsEntCustomChildrenBounding(b, 2)) << at;
    render::Vector3 la, ha, lb, hb;
    scene::ReadEntChildrenBounding(a, la, ha, 2);
    scene::ReadEntChildrenBounding(b, lb, hb, 2);
    ExpectVec(la, lb, at + " children box low");
    ExpectVec(ha, hb, at + " children box high");
    EXPECT_EQ(a.animationSpeed, b.animationSpeed) << at;
    EXPECT_EQ(a.tweenFrames, b.tweenFrames) << at;
    ASSERT_EQ(a.trackCount, b.trackCount) << at;
    for (std::int32_t i = 0; i < a.trackCount; ++i) {
        const scene::AnimTrack& ta = *scene::EntTrackLinkAt(a, i)->track;
        const scene::AnimTrack& tb = *scene::EntTrackLinkAt(b, i)->track;
        EXPECT_EQ(ta.length, tb.length) << at;
        ASSERT_EQ(ta.keyCount, tb.keyCount) << at;
        // The end frame is included, so a track of length 10 is checked at the 11 frames 0 to 10.
        // A frame may hold no key; then both tracks must lack it.
        for (std::uint32_t f = 0; f <= ta.length; ++f) {
            const scene::KeyFrame* ka = scene::KeyAt(ta, f);
            const scene::KeyFrame* kb = scene::KeyAt(tb, f);
            ASSERT_EQ(ka == nullptr, kb == nullptr) << at << " frame " << f;
            if (ka == nullptr) continue;
            ExpectVec(ka->pose.position, kb->pose.position, at + " key position");
            EXPECT_EQ(ka->pose.rotation.yaw, kb->pose.rotation.yaw) << at;
            ExpectVec(ka->pose.scale, kb->pose.scale, at + " key scale");
        }
    }
    if (geometry::MeshEntity* ma = AsMesh(&a)) {
        geometry::MeshEntity* mb = AsMesh(&b);
        EXPECT_EQ(ma->meshData->kind, mb->meshData->kind) << at;
        // The sprite settings are part of every mesh entity, so they are compared for plain meshes
        // too.
        EXPECT_EQ(ma->sprite.viewMode, mb->sprite.viewMode) << at;
        EXPECT_EQ(ma->sprite.scale.x, mb->sprite.scale.x) << at;
        EXPECT_EQ(ma->sprite.scale.y, mb->sprite.scale.y) << at;
        EXPECT_EQ(ma->sprite.angle, mb->sprite.angle) << at;
        // The loop fetches surfaces from both meshes by the same index, which needs equal counts.
        ASSERT_EQ(ma->meshData->surfaceCount, mb->meshData->surfaceCount) << at;
        for (std::uint32_t i = 0; i < ma->meshData->surfaceCount; ++i)
            ExpectSameSurface(*geometry::MeshSurfaceAt(*ma->meshData, i), *geometry::MeshSurfaceAt(*mb->meshData, i),
                              at + " surface " + std::to_string(i));
    }
    if (const scene::LightRecord* la2 = scene::AsLight(&a)) {
        const scene::LightRecord* lb2 = scene::AsLight(&b);
        // Only the low three bits of the light flags are held to be equal.
        EXPECT_EQ(la2->lightFlags & 7u, lb2->lightFlags & 7u) << at;
        EXPECT_EQ(std::memcmp(&la2->Params(), &lb2->Params(), sizeof la2->Params()), 0) << at;
        EXPECT_EQ(la2->range, lb2->range) << at;
    }
    if (const scene::CameraRecord* ca = scene::AsCamera(&a)) {
        const scene::CameraRecord* cb = scene::AsCamera(&b);
        EXPECT_EQ(ca->projectionMode, cb->projectionMode) << at;
        EXPECT_EQ(ca->rangeNear, cb->rangeNear) << at;
        EXPECT_EQ(ca->rangeFar, cb->rangeFar) << at;
        EXPECT_EQ(ca->zoom, cb->zoom) << at;
        EXPECT_EQ(ca->aspectRange, cb->aspectRange) << at;
        EXPECT_EQ(ca->fogMode, cb->fogMode) << at;
        EXPECT_EQ(ca->fogColour, cb->fogColour) << at;
        EXPECT_EQ(ca->fogDensity, cb->fogDensity) << at;
    }
    ASSERT_EQ(a.node.childCount, b.node.childCount) << at;
    // The children are gathered into two lists first so that they can be paired by index. This
    // also makes sibling order count: the same children in another order fail. The count assertion
    // above keeps the index valid in the second list.
    std::vector<EntityRecord*> ca, cb;
    scene::ForEachChild(a, [&ca](EntityRecord& c) { ca.push_back(&c); });
    scene::ForEachChild(b, [&cb](EntityRecord& c) { cb.push_back(&c); });
    for (std::size_t i = 0; i < ca.size(); ++i) ExpectSameTree(*ca[i], *cb[i]);
}

// The expected file is made by the fixture's own builder from one default entity and its entry,
// then compared with the saved file byte for byte.
TEST_F(ZmfSaving, AnUnnamedPivotSavesAsTheSmallestFile) {
    ZmfBuilder expected;
    expected.AddEntry(expected.AddEntity(ZmfEntity{}));
    const std::vector<std::uint8_t> golden = expected.Build();
    // Pins the builder's output before anything is saved, so a changed fixture is told apart from
    // a changed writer.
    ASSERT_EQ(golden.size(), 512u);
    const std::uintptr_t pivot = cmd.MakePivot(0);
    const std::string path = folder + "/pivot.zmf";
    ASSERT_EQ(cmd.SaveEnt(pivot, path.c_str(), 0, 0), 1);
    const std::vector<std::uint8_t> saved = ReadBytes(path);
    EXPECT_EQ(saved, golden);
    // The two directory values are also given as plain numbers, so a change made alike in builder
    // and writer still fails.
    EXPECT_EQ(U32At(saved, ZmfBuilder::kDirectoryAt + 4), 456u);
    EXPECT_EQ(U32At(saved, ZmfBuilder::kDirectoryAt + 8), 304u);
}

// Loads the model, saves it, loads the saved file and compares the two live trees, so both the
// writer and the loader must agree on each field.
TEST_F(ZmfSaving, EveryKindComesBackFieldByField) {
    WriteFlatPng("skin.png", 0xFF20C040);
    const std::uintptr_t first = Load(RichModel());
    ASSERT_NE(first, 0u);
    const std::string path = folder + "/saved.zmf";
    // The copy is skipped because merging in it could join surfaces, and the surface by surface
    // comparison would no longer line up. The last argument, 8, is the number of texture
    // coordinate sets to keep; RefusedSavesWriteNothing shows 9 being refused.
    ASSERT_EQ(cmd.SaveEnt(first, path.c_str(), geometry::kSaveWithoutCopy, 8), 1);
    const std::uintptr_t second = cmd.LoadAnimEnt(path.c_str(), 0, 0);
    ASSERT_NE(second, 0u);
    ExpectSameTree(E(first), E(second));
    const Counts counts = CountsOf(ReadBytes(path));
    // One of the two is the mesh shared by "left" and "right"; the other comes from the sample
    // model.
    EXPECT_EQ(counts.meshes, 2u) << "two instances of one geometry share one mesh record";
    EXPECT_EQ(counts.sprites, 1u);
    EXPECT_EQ(counts.tracks, 1u) << "the bones share their track";
    // Bones ahead of their mesh and again under their parents: entries outnumber entities.
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    // RichModel adds five entities and the sample has the other five. The list below holds 12
    // entries of 16 bytes, 192 in all, so two of them repeat an entity.
    EXPECT_EQ(counts.entities, 10u);
    EXPECT_EQ(U32At(bytes, 348), 12u * 16u) << "entry list bytes";
}

// The pivot gets its place first, then the time 0.5, then the switch to that time. ExpectSameTree
// covers the time, the kEntUsesCustomTime bit and the position, rotation and scale.
TEST_F(ZmfSaving, AnEntityOnItsOwnCustomTimeComesBackWhereItStood) {
    const std::uintptr_t pivot = cmd.MakePivot(0);
    cmd.PositionEnt(pivot, 4, 5, 6, 0);
    cmd.RotateEnt(pivot, 0, 20, 0, 0);
    cmd.ScaleEnt(pivot, 2, 3, 4);
    cmd.SetEntCustomTime(pivot, 0.5f, 0);
    cmd.SetEntUsesCustomTime(pivot, 1, 0);
    const std::string path = folder + "/timed.zmf";
    ASSERT_EQ(cmd.SaveEnt(pivot, path.c_str(), 0, 0), 1);
    const std::uintptr_t loaded = cmd.LoadEnt(path.c_str(), 0, 0);
    ASSERT_NE(loaded, 0u);
    ExpectSameTree(E(pivot), E(loaded));
    cmd.KillEnt(pivot);
    cmd.KillEnt(loaded);
}

TEST_F(ZmfSaving, FlagsLeaveOutVertexFieldsAndSetsAndBonesStay) {
    const std::uintptr_t first = Load(RichModel());
    ASSERT_NE(first, 0u);
    const std::string path = folder + "/positions.zmf";
    // The low three flag bits drop the optional vertex fields, and a set count of 0 drops the
    // texture coordinates.
    ASSERT_EQ(cmd.SaveEnt(first, path.c_str(), 7 | geometry::kSaveWithoutCopy, 0), 1);
    // Both kinds of surface must turn up; without this the stride check would also pass on a file
    // with no surfaces or with one kind only.
    bool plain = false, skinned = false;
    for (const auto& [format, stride] : FormatsAndStrides(ReadBytes(path))) {
        // Bare positions take three floats, 12 bytes. Surfaces with format bit 1 are the skinned
        // ones, and their bone data adds 16 bytes, giving 28.
        EXPECT_EQ(stride, (format & 1) != 0 ? 28u : 12u) << "format " << format;
        (format & 1 ? skinned : plain) = true;
    }
    EXPECT_TRUE(plain && skinned);
    const std::uintptr_t second = cmd.LoadAnimEnt(path.c_str(), 0, 0);
    ASSERT_NE(second, 0u);
    const std::uintptr_t before = Find(first, "left");
    const std::uintptr_t after = Find(second, "left");
    ASSERT_NE(after, 0u);
    const geometry::SurfaceRecord& a = *geometry::MeshSurfaceAt(*AsMesh(&E(before))->meshData, 0);
    const geometry::SurfaceRecord& s = *geometry::MeshSurfaceAt(*AsMesh(&E(after))->meshData, 0);
    ASSERT_EQ(s.vertexCount, a.vertexCount);
    // Normals are computed on loading, which may put the vertices in another order.
    const auto positions = [](const geometry::SurfaceRecord& surface) {
        std::vector<std::array<float, 3>> out;
        for (std::uint32_t v = 0; v < surface.vertexCount; ++v)
            out.push_back(
                {surface.vertices[v].position[0], surface.vertices[v].position[1], surface.vertices[v].position[2]});
        // Sorting by x, then y, then z makes the lists comparable whatever the vertex order. For
        // the quad both become (0,0,0), (0,1,0), (1,0,0), (1,1,0).
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(positions(s), positions(a));
    // The quad was built with other colours and with second-set coordinates up to 0.75, so these
    // defaults can only appear if the fields were really left out.
    for (std::uint32_t v = 0; v < s.vertexCount; ++v) {
        EXPECT_EQ(s.vertices[v].diffuse, 0xFFFFFFFFu) << "no stored colour reads as opaque white";
        EXPECT_EQ(s.vertices[v].specular, 0u);
        EXPECT_EQ(s.vertices[v].TexCoord(1)[0], 0.0f);
    }
}

// A mesh of two surfaces with equal brushes, one per quad.
std::uintptr_t TwoSurfaceMesh(client::CommandCells& cmd) {
    const std::uintptr_t mesh = cmd.MakeMesh(0);
    const std::uintptr_t brush = cmd.MakeBrush();
    // Each surface is a single triangle, the second moved by 1 along x: (0,0), (1,0), (0,1) and
    // then (1,0), (2,0), (1,1). They share one brush, which is what lets a save merge them.
    for (int s = 0; s < 2; ++s) {
        const std::uintptr_t surface = cmd.MakeSurface(mesh, brush);
        for (int v = 0; v < 3; ++v) cmd.AddSurfaceVertex(surface, static_cast<float>(v == 1) + s, v == 2, 0, 0, 0);
        cmd.AddSurfaceTriangle(surface, 0, 1, 2);
    }
    cmd.KillBrush(brush);
    return mesh;
}

TEST_F(ZmfSaving, MergingHappensInTheSavedCopyOnly) {
    struct Case {
        const char* name;
        std::int32_t flags;
        bool forceCompactionBlend;  // the device reports 3 matrices, largest index 0
        std::int32_t savedSurfaces;
    };
    // With flags 0 the two surfaces become one in the file; with kSaveWithoutCopy no merged copy
    // is made and both are written.
    for (const Case& c : {Case{"flags 0", 0, false, 1}, Case{"flags 0 on a 3-matrix device", 0, true, 1},
                          Case{"flag 8", geometry::kSaveWithoutCopy, false, 2}}) {
        SCOPED_TRACE(c.name);
        const std::uintptr_t mesh = TwoSurfaceMesh(cmd);
        // All cases write to the same path, so the later ones also replace an existing file.
        const std::string path = folder + "/merged.zmf";
        {
            // The override lives only until the end of this block. It covers the save but not the
            // load below, which sees the usual device values.
            std::optional<geometry::ScopedEntFileOverride> device;
            if (c.forceCompactionBlend) device.emplace(0, geometry::kCompactionBlendValues);
            ASSERT_EQ(cmd.SaveEnt(mesh, path.c_str(), c.flags, 1), 1);
        }
        // Checked after the save: the merge must not have reached the mesh that is still in the
        // scene.
        EXPECT_EQ(cmd.GetMeshSurfaceCount(mesh), 2) << "the live mesh keeps its surfaces";
        const std::uintptr_t loaded = cmd.LoadEnt(path.c_str(), 0, 0);
        ASSERT_NE(loaded, 0u);
        EXPECT_EQ(cmd.GetMeshSurfaceCount(loaded), c.savedSurfaces);
        cmd.KillEnt(loaded);
        cmd.KillEnt(mesh);
    }
}

TEST_F(ZmfSaving, BrushesTexturesAndStringsAreStoredOnce) {
    const std::string png = WriteFlatPng("wood.png", 0xFF806040);
    const std::uintptr_t root = cmd.MakePivot(0);
    // Two meshes painted with equal brushes, two with brushes on separate textures of one file.
    const std::uintptr_t plainBrush = cmd.MakeBrush();
    const std::uintptr_t texA = cmd.LoadTexture(png.c_str(), 1);
    const std::uintptr_t texB = cmd.LoadTexture(png.c_str(), 1);
    ASSERT_NE(texA, 0u);
    ASSERT_NE(texB, 0u);
    // The premise of the test: two loads of one file have to give two texture records here, or the
    // counts below would say nothing about sharing the file name.
    ASSERT_NE(reinterpret_cast<geometry::TextureHandle*>(texA)->record,
              reinterpret_cast<geometry::TextureHandle*>(texB)->record);
    const std::uintptr_t brushA = cmd.MakeBrush();
    cmd.SetBrushTexture(brushA, texA, 0);
    const std::uintptr_t brushB = cmd.MakeBrush();
    cmd.SetBrushTexture(brushB, texB, 0);
    cmd.SetBrushColor(brushB, 0x102030);
    // The four meshes have the same shape but are made separately, and plainBrush is used twice.
    for (const std::uintptr_t brush : {plainBrush, plainBrush, brushA, brushB}) {
        const std::uintptr_t mesh = cmd.MakeMesh(root);
        const std::uintptr_t surface = cmd.MakeSurface(mesh, brush);
        for (int v = 0; v < 3; ++v) cmd.AddSurfaceVertex(surface, static_cast<float>(v == 1), v == 2, 0, 0, 0);
        cmd.AddSurfaceTriangle(surface, 0, 1, 2);
    }
    const std::string path = folder + "/shared.zmf";
    ASSERT_EQ(cmd.SaveEnt(root, path.c_str(), geometry::kSaveWithoutCopy, 1), 1);
    const Counts counts = CountsOf(ReadBytes(path));
    // The two uses of plainBrush fall together into one record, while brushA and brushB differ in
    // texture and colour, so four painted surfaces give three brushes.
    EXPECT_EQ(counts.brushes, 3u);
    EXPECT_EQ(counts.textures, 2u);
    // The entities have no names, so the texture's file name is the only string in the file.
    EXPECT_EQ(counts.strings, 1u) << "one file name for both texture records";
    // Equal shape is not enough to share a mesh record: four separately made geometries give four,
    // unlike the two instances in RichModel.
    EXPECT_EQ(counts.meshes, 4u);
}

// A mesh of one triangle under the parent, painted with the brush.
std::uintptr_t PaintedTriangle(client::CommandCells& cmd, std::uintptr_t parent, std::uintptr_t brush) {
    // A parent of 0 makes the mesh a root, as TextureMappingAndMaskComeBack uses it.
    const std::uintptr_t mesh = cmd.MakeMesh(parent);
    const std::uintptr_t surface = cmd.MakeSurface(mesh, brush);
    for (int v = 0; v < 3; ++v) cmd.AddSurfaceVertex(surface, static_cast<float>(v == 1), v == 2, 0, 0, 0);
    cmd.AddSurfaceTriangle(surface, 0, 1, 2);
    return mesh;
}

// A missing handle or effect gives an empty string, so a lost shader shows up as a failed
// comparison instead of a crash.
std::string EffectFileOf(const geometry::ShaderHandle* handle) {
    return handle != nullptr && handle->effect != nullptr ? handle->effect->fileName : "";
}

// The file names of a camera list's effects, in list order.
template <class T>
std::vector<std::string> EffectFiles(const IntrusiveList<T>& list) {
    std::vector<std::string> out;
    for (const auto* n = list.first; n != nullptr; n = n->next) out.push_back(EffectFileOf(n->owner->handle));
    return out;
}

TEST_F(ZmfSaving, ShadersOfBrushesAndCamerasComeBackOneRecordPerEffect) {
    WriteEffect("glow.fx");
    WriteEffect("pre.fx", "preprocess");
    WriteEffect("post.fx", "postprocess");
    // The second argument differs per effect so that the load flags can be followed through the
    // file: after loading, glow.fx must have kEffectSwappedSetters and pre.fx must have
    // kEffectNoTangents.
    const std::uintptr_t glow = cmd.LoadShader((folder + "/glow.fx").c_str(), 1);
    const std::uintptr_t pre = cmd.LoadShader((folder + "/pre.fx").c_str(), 2);
    const std::uintptr_t post = cmd.LoadShader((folder + "/post.fx").c_str(), 0);
    ASSERT_NE(glow, 0u);
    ASSERT_NE(pre, 0u);
    ASSERT_NE(post, 0u);
    // Two unequal brushes on one effect, a camera with an effect in each list.
    const std::uintptr_t root = cmd.MakePivot(0);
    const std::uintptr_t red = cmd.MakeBrush();
    cmd.SetBrushShader(red, glow);
    const std::uintptr_t blue = cmd.MakeBrush();
    cmd.SetBrushShader(blue, glow);
    // The colour alone makes the two brushes unequal, so they take two brush records while still
    // sharing one effect.
    cmd.SetBrushColor(blue, 0xFF0000);
    PaintedTriangle(cmd, root, red);
    PaintedTriangle(cmd, root, blue);
    const std::uintptr_t camera = cmd.MakeCamera(root);
    cmd.AddCameraShader(camera, pre);
    cmd.AddCameraShader(camera, post);
    // The handles are released before the save. The brushes and the camera have to keep the
    // effects in use by themselves.
    cmd.KillShader(glow);
    cmd.KillShader(pre);
    cmd.KillShader(post);

    const std::string path = folder + "/shaded.zmf";
    ASSERT_EQ(cmd.SaveEnt(root, path.c_str(), geometry::kSaveWithoutCopy, 1), 1);
    const Counts counts = CountsOf(ReadBytes(path));
    EXPECT_EQ(counts.shaders, 3u) << "one record per effect, shared by both brushes";
    EXPECT_EQ(counts.brushes, 2u);
    const std::uintptr_t loaded = cmd.LoadAnimEnt(path.c_str(), 0, 0);
    ASSERT_NE(loaded, 0u);
    // The checks below fetch children by index and rely on creation order: the two triangles at 0
    // and 1, the camera at 2.
    ASSERT_EQ(E(loaded).node.childCount, 3u);
    // Brushes on a loaded effect are equal to the saved ones but for the effect, a new one.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const geometry::BrushRecord& saved =
            geometry::MeshSurfaceAt(*AsMesh(&E(cmd.GetEntChild(root, i)))->meshData, 0)->brush;
        const geometry::BrushRecord& brush =
            geometry::MeshSurfaceAt(*AsMesh(&E(cmd.GetEntChild(loaded, i)))->meshData, 0)->brush;
        EXPECT_EQ(std::memcmp(&saved.properties, &brush.properties, sizeof brush.properties), 0);
        const geometry::ShaderHandle* shader = brush.shader;
        EXPECT_EQ(EffectFileOf(shader), "glow.fx");
        ASSERT_NE(shader, nullptr);
        // Masking both bits and comparing with one checks two things at once:
        // kEffectSwappedSetters is set and kEffectNoTangents is clear.
        EXPECT_EQ(shader->effect->flags & (pipeline::kEffectSwappedSetters | pipeline::kEffectNoTangents),
                  pipeline::kEffectSwappedSetters);
    }
    // The cast doesn't check the kind; it depends on child 2 being the camera.
    const auto& eye = static_cast<const scene::CameraRecord&>(E(cmd.GetEntChild(loaded, 2)));
    EXPECT_EQ(EffectFiles(eye.preShaders), std::vector<std::string>{"pre.fx"});
    EXPECT_EQ(EffectFiles(eye.postShaders), std::vector<std::string>{"post.fx"});
    ASSERT_NE(eye.preShaders.first, nullptr);
    EXPECT_NE(eye.preShaders.first->owner->handle->effect->flags & pipeline::kEffectNoTangents, 0u);
    cmd.KillEnt(loaded);
    cmd.KillEnt(root);
}

TEST_F(ZmfSaving, TextureMappingAndMaskComeBack) {
    const std::string png = WriteFlatPng("tile.png", 0xFF0000FF);
    // A red mask (red in the low byte) makes a colour key with red and blue swapped; the file keeps
    // the mask, so that loading makes the same key.
    cmd.SetTextureMask(0x0000FF);
    const std::uintptr_t texture = cmd.LoadTexture(png.c_str(), 1 | 8);
    // Set back to 0 before anything else is loaded. The load from the saved file then runs without
    // a mask, so a matching colour key can only come from the file.
    cmd.SetTextureMask(0);
    ASSERT_NE(texture, 0u);
    cmd.PositionTexture(texture, 0.25f, -0.5f);
    cmd.RotateTexture(texture, 30);
    cmd.ScaleTexture(texture, 2, 3);
    cmd.SetTextureBlend(texture, 3);
    cmd.SetTextureUsesCoords(texture, 1);
    cmd.SetTextureCoords(texture, 1);
    const std::uintptr_t brush = cmd.MakeBrush();
    cmd.SetBrushTexture(brush, texture, 0);
    const std::uintptr_t mesh = PaintedTriangle(cmd, 0, brush);
    const std::string path = folder + "/mapped.zmf";
    // Two coordinate sets are kept, which covers set 1, the one the texture was told to use.
    ASSERT_EQ(cmd.SaveEnt(mesh, path.c_str(), geometry::kSaveWithoutCopy, 2), 1);
    // The saved texture goes first, with its image: the loaded one is made from the file alone.
    const geometry::TextureRecord& live = *reinterpret_cast<geometry::TextureHandle*>(texture)->record;
    // The mapping and the matrix are copied, not referenced, because the texture record is
    // released before the comparison.
    const geometry::TextureMapping mapping = live.mapping;
    const render::Matrix4x4 matrix = live.matrix;
    const std::uint32_t savedKey = live.image->colourKey;
    // The mask 0x0000FF has red in its low byte; swapped, it becomes 0xFF0000, and the top byte FF
    // makes 0xFFFF0000.
    EXPECT_EQ(savedKey, 0xFFFF0000u);
    cmd.KillEnt(mesh);
    cmd.KillBrush(brush);
    cmd.KillTexture(texture);
    // Proves that no image outlived the three releases. A surviving one could be reused by the
    // load and would bring its colour key along.
    ASSERT_EQ(geometry::TextureImages().first, nullptr);
    const std::uintptr_t loaded = cmd.LoadAnimEnt(path.c_str(), 0, 0);
    ASSERT_NE(loaded, 0u);
    const geometry::TextureHandle* layer = geometry::MeshSurfaceAt(*AsMesh(&E(loaded))->meshData, 0)->brush.layers[0];
    ASSERT_NE(layer, nullptr);
    const geometry::TextureRecord& b = *layer->record;
    EXPECT_EQ(b.image->colourKey, savedKey);
    EXPECT_EQ(std::memcmp(&mapping, &b.mapping, sizeof b.mapping), 0)
        << "blend, flags, mapping, position, rotation, scale";
    EXPECT_EQ(b.coordinateSet, 1);
    EXPECT_EQ(std::memcmp(&matrix, &b.matrix, sizeof b.matrix), 0);
    cmd.KillEnt(loaded);
}

TEST_F(ZmfSaving, RefusedSavesWriteNothing) {
    const std::uintptr_t pivot = cmd.MakePivot(0);
    const std::string old = folder + "/old.zmf";
    // Three bytes are no model, but they are enough to show whether a refused save touched the
    // file.
    ASSERT_TRUE(orv::test::WriteZmfFile(old, {1, 2, 3}));
    struct Case {
        std::string path;
        std::int32_t sets;
    };
    // The cases are a folder that doesn't exist, another file extension, a set count above and one
    // below the range, and a path that is itself a folder.
    for (const Case& c : {Case{folder + "/missing/model.zmf", 0}, Case{folder + "/model.b3d", 0}, Case{old, 9},
                          Case{old, -1}, Case{folder, 0}}) {
        SCOPED_TRACE(c.path + " sets " + std::to_string(c.sets));
        EXPECT_EQ(cmd.SaveEnt(pivot, c.path.c_str(), 0, c.sets), 0);
    }
    EXPECT_EQ(ReadBytes(old), (std::vector<std::uint8_t>{1, 2, 3}));
    // The listing catches what the return value can't: a stray model.b3d or a part file left
    // behind would appear here.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"old.zmf"});
}

TEST_F(ZmfSaving, AWriteThatFailsHalfwayKeepsTheOldFile) {
    // The rich model is needed for its size: the file of a lone pivot is 512 bytes and would fit
    // under the limit of 1000.
    const std::uintptr_t model = Load(RichModel());
    ASSERT_NE(model, 0u);
    const std::string target = folder + "/target.zmf";
    std::vector<std::uint8_t> old(600, 0x5A);
    ASSERT_TRUE(orv::test::WriteZmfFile(target, old));
    // The limit applies to the whole process and the hard limit is lowered with it, so the save
    // runs in a child and the test process keeps its own limits.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The file-size limit stops the part file at 1000 bytes; the write fails instead of a signal.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1000, 1000};
        setrlimit(RLIMIT_FSIZE, &limit);
        // _exit skips the test framework's cleanup and the flushing of output buffers copied from
        // the parent. The exit code is turned round: 0 means that SaveEnt failed as expected.
        _exit(cmd.SaveEnt(model, target.c_str(), geometry::kSaveWithoutCopy, 8) == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit code, so this is settled before the code is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "SaveEnt gives 0";
    EXPECT_EQ(ReadBytes(target), old);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path().filename());
    // Directory entries come in no fixed order, so they are sorted before the comparison.
    // model.zmf is there from loading the model at the start of the test.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"model.zmf", "target.zmf"}));
}

}  // namespace
}  // namespace orv::models::test
