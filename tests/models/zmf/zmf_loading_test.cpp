// Loading native model files: every record kind built into the engine's objects (entities with
// their hierarchy and settings, tracks with or without keys, meshes with surfaces and bones,
// brushes and textures), shared geometry, the kinds that load as pivots, missing files of textures
// and shaders, shaders beside the model by their index, computed normals, and nothing left behind by a failed load.
#include <algorithm>
#include <filesystem>

#include "geometry/brushes/brush_record.h"
#include "geometry/merging/load_flags.h"
#include "geometry/meshes/mesh_data.h"
#include "geometry/meshes/surface_bones.h"
#include "pipeline/effects/shaders/shader_effects.h"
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
using orv::test::ZmfSurface;
using orv::test::ZmfTexture;
using orv::test::ZmfVertex;

using ZmfLoading = ZmfTest;

// The corners are (0,0), (1,0) and (0,1) at z = 0. The normals lie along y, so the normal computed
// for this flat triangle, which lies along z, cannot be mistaken for a stored one. A caller passes
// a format without bit 0x2 to leave the normals out.
ZmfSurface Triangle(std::uint32_t format = 0xF) {
    ZmfSurface s;
    s.format = format;
    for (int v = 0; v < 3; ++v) {
        ZmfVertex vertex;
        vertex.position[0] = v == 1 ? 1.0f : 0.0f;
        vertex.position[1] = v == 2 ? 1.0f : 0.0f;
        vertex.normal[1] = 1;  // stored normals point up, computed ones along z
        s.vertices.push_back(vertex);
    }
    s.indices = {0, 2, 1};
    return s;
}

TEST_F(ZmfLoading, TheSampleModelLoadsWithItsHierarchyTracksBonesBrushAndTexture) {
    // The image must exist before the load: a model whose texture is missing still loads, but with
    // a null layer, and the layer checks at the end would then fail.
    WriteFlatPng("skin.png", 0xFF20C040);
    const std::uintptr_t root = Load(orv::test::SampleZmfModel().Build());
    // A failed load returns 0. The handle is used by the lines below, so the test has to stop here
    // instead of going on with it.
    ASSERT_NE(root, 0u);
    EXPECT_EQ(Name(root), "body");
    EXPECT_EQ(cmd.GetEntKind(root), 2);
    EXPECT_EQ(cmd.GetEntParent(root), 0u);
    const std::uintptr_t hip = Find(root, "hip");
    const std::uintptr_t knee = Find(root, "knee");
    const std::uintptr_t marker = Find(root, "marker");
    ASSERT_NE(hip, 0u);
    ASSERT_NE(knee, 0u);
    ASSERT_NE(marker, 0u);
    EXPECT_EQ(cmd.GetEntParent(hip), root) << "bones written ahead of their mesh come back under it";
    EXPECT_EQ(cmd.GetEntParent(knee), hip);
    EXPECT_EQ(cmd.GetEntPosY(knee, 0), 1.0f);
    EXPECT_EQ(cmd.GetEntPosZ(marker, 0), 3.0f);
    // The knee is not among the three, because it hangs below the hip: the count covers direct
    // children and not the whole subtree.
    EXPECT_EQ(cmd.GetEntChildCount(root), 3) << "hip, marker and the light";

    // One track, shared by both bones, with its two keys.
    ASSERT_EQ(cmd.GetEntTrackCount(hip), 1);
    // Comparing the two handles shows that both bones hold the same track object; two equal copies
    // would have different handles and fail the next line.
    const std::uintptr_t track = cmd.GetEntTrack(hip, 0);
    EXPECT_EQ(cmd.GetEntTrack(knee, 0), track);
    EXPECT_EQ(cmd.GetKeyFrameCount(track), 2);

    ASSERT_EQ(cmd.GetMeshSurfaceCount(root), 2);
    // Both surfaces are held to the same expectations, so a reader that bound bones or brushes for
    // the first surface and not for the second is caught.
    for (int i = 0; i < 2; ++i) {
        geometry::SurfaceRecord& surface = S(cmd.GetMeshSurface(root, i));
        EXPECT_EQ(surface.vertexCount, 4u);
        EXPECT_EQ(surface.triangleCount, 2u);
        EXPECT_EQ(surface.vertices[0].normal[2], -1.0f) << "stored normals are kept";
        // Bone slots count from 1: the hip sits in slot 1 and the knee in slot 2. The pointers
        // must be the very entities found by name above, not other entities made from the same
        // records.
        EXPECT_EQ(geometry::SurfaceBoneAt(surface, 1), &E(hip));
        EXPECT_EQ(geometry::SurfaceBoneAt(surface, 2), &E(knee));
        EXPECT_FLOAT_EQ(surface.brush.properties.colour.red, 0.5f);
        ASSERT_NE(surface.brush.layers[0], nullptr) << "the texture beside the model file";
        // The path is searched for the file name, not compared whole, so this check does not
        // depend on the folder the test runs in. The assertion before it keeps a null layer from
        // being followed.
        EXPECT_NE(surface.brush.layers[0]->record->image->openPath.find("skin.png"), std::string::npos);
    }
    cmd.KillEnt(root);
}

// Loads the same sample as the test above, with the second argument of Load false. The hierarchy
// and the tracks must still be there, while keys and bone bindings must not.
TEST_F(ZmfLoading, LoadEntBuildsTracksWithoutKeysAndBindsNoBones) {
    WriteFlatPng("skin.png", 0xFF20C040);
    const std::uintptr_t root = Load(orv::test::SampleZmfModel().Build(), false);
    ASSERT_NE(root, 0u);
    const std::uintptr_t hip = Find(root, "hip");
    // The track count is asserted first because the next line asks for track 0. The track itself
    // is still built; what this kind of load leaves out is its two keys.
    ASSERT_EQ(cmd.GetEntTrackCount(hip), 1);
    EXPECT_EQ(cmd.GetKeyFrameCount(cmd.GetEntTrack(hip, 0)), 0);
    const geometry::SurfaceRecord& surface = S(cmd.GetMeshSurface(root, 0));
    // With no bone bound there is nothing to skin, so the surface must not carry a vertex mask
    // either.
    EXPECT_EQ(surface.boundBoneCount, 0u);
    EXPECT_EQ(surface.skinnedVertexBits, nullptr);
    cmd.KillEnt(root);
}

// Two entity records point at one mesh record. The first becomes the root with the geometry, the
// second an instance below it that shares the geometry but has its own name, visibility and
// position.
TEST_F(ZmfLoading, EntitiesSharingAMeshRecordBecomeInstancesAndSoundsAndListenersPivots) {
    ZmfBuilder b;
    ZmfMesh mesh;
    mesh.surfaces = {Triangle()};
    ZmfEntity first;
    first.kind = 2;
    first.name = b.AddString("first");
    first.geometry = b.AddMesh(mesh);
    first.flags = 0x10;  // hidden
    // The copy is taken after the geometry reference is set, so both entities name the same mesh
    // record. Taken earlier, the second would have no geometry and nothing would be shared.
    ZmfEntity second = first;
    second.name = {};  // unnamed and shown: the instance takes neither from the first
    second.flags = 0;
    second.position[0] = 5;
    ZmfEntity sound;
    sound.kind = 6;
    sound.name = b.AddString("sound");
    ZmfEntity listener;
    listener.kind = 7;
    listener.name = b.AddString("listener");
    // Records and entries are separate steps: AddEntity stores the record and returns its
    // reference, and an entry then places that reference in the tree, here as the root or under
    // it.
    const ZmfRef a = b.AddEntity(first);
    const ZmfRef c = b.AddEntity(second);
    const ZmfRef s = b.AddEntity(sound);
    const ZmfRef l = b.AddEntity(listener);
    b.AddEntry(a);
    b.AddEntryUnder(c, a);
    b.AddEntryUnder(s, a);
    b.AddEntryUnder(l, a);
    const std::uintptr_t root = Load(b.Build());
    ASSERT_NE(root, 0u);
    // The instance has no name to search for, so it is reached by position. It is the first entry
    // placed under the root, hence child 0.
    const std::uintptr_t copy = cmd.GetEntChild(root, 0);
    ASSERT_NE(copy, 0u);
    EXPECT_EQ(M(copy).meshData, M(root).meshData) << "one geometry, two instances";
    EXPECT_EQ(Name(copy), "");
    // The root is hidden and the copy is not, although the copy is the root's child. Each must
    // answer with its own stored flag, so neither the sharing nor the parent may pass the hidden
    // state on.
    EXPECT_FALSE(E(root).getVisible(E(root)));
    EXPECT_TRUE(E(copy).getVisible(E(copy)));
    EXPECT_EQ(cmd.GetEntPosX(copy, 0), 5.0f);
    // Kinds 6 and 7 in the file both come back as kind 1, the pivot, and keep their names, which
    // is how they are found here.
    EXPECT_EQ(cmd.GetEntKind(Find(root, "sound")), 1);
    EXPECT_EQ(cmd.GetEntKind(Find(root, "listener")), 1);
    cmd.KillEnt(root);
}

TEST_F(ZmfLoading, NormalsAreComputedOnlyWhenTheFormatHasNone) {
    // 0xF is binary 1111 and 0xD is 1101, so the two formats differ in bit 0x2 alone, the one that
    // says whether normals are stored. Any difference in the result comes from that bit.
    for (const std::uint32_t format : {0xFu, 0xDu}) {
        ZmfBuilder b;
        ZmfMesh mesh;
        mesh.surfaces = {Triangle(format)};
        ZmfEntity e;
        e.kind = 2;
        e.geometry = b.AddMesh(mesh);
        b.AddEntry(b.AddEntity(e));
        const std::uintptr_t root = Load(b.Build());
        ASSERT_NE(root, 0u);
        const geometry::SurfaceRecord& surface = S(cmd.GetMeshSurface(root, 0));
        if (format & 0x2) {
            EXPECT_EQ(surface.vertices[0].normal[1], 1.0f) << "kept";
        } else {
            // The absolute value accepts a normal on either side of the triangle. The normals
            // given to the builder were (0, 1, 0), whose z of 0 would fail here, as would a field
            // left at zero.
            EXPECT_NEAR(std::abs(surface.vertices[0].normal[2]), 1.0f, 1e-5f) << "computed";
        }
        cmd.KillEnt(root);
    }
}

TEST_F(ZmfLoading, MissingTextureAndBrushShaderLoadWithoutThemAndACameraShaderFails) {
    ZmfBuilder b;
    ZmfTexture texture;
    texture.name = b.AddString("absent.png");
    ZmfBrush brush;
    brush.layers[0] = b.AddTexture(texture);
    // The second argument holds the load flags, none here. Texture and shader are both absent, so
    // one load shows that neither stops the surface from being built.
    brush.shader = b.AddShader(b.AddString("absent.fx"), 0);
    ZmfMesh mesh;
    ZmfSurface surface = Triangle();
    surface.brush = b.AddBrush(brush);
    mesh.surfaces = {surface};
    ZmfEntity e;
    e.kind = 2;
    e.geometry = b.AddMesh(mesh);
    // The reference is kept because the second half of the test hangs a camera under this same
    // mesh.
    const ZmfRef meshRef = b.AddEntity(e);
    b.AddEntry(meshRef);
    const std::uintptr_t root = Load(b.Build());
    ASSERT_NE(root, 0u);
    EXPECT_EQ(S(cmd.GetMeshSurface(root, 0)).brush.layers[0], nullptr);
    EXPECT_EQ(S(cmd.GetMeshSurface(root, 0)).brush.shader, nullptr);
    cmd.KillEnt(root);

    // Taken after the first model is gone, so the comparison at the end covers the failed load and
    // nothing else.
    const Census before = TakeCensus();
    ZmfEntity camera;
    camera.kind = 4;
    // The builder still holds the model that has just loaded, and the camera is added to it. The
    // camera and its shader, a file no step here writes, are thus the one reason for the failure.
    camera.firstShaders = {b.AddShader(b.AddString("post.fx"), 0)};
    b.AddEntryUnder(b.AddEntity(camera), meshRef);
    // A missing shader is tolerated on a brush but fails the whole load on a camera. The mesh
    // comes ahead of the camera in the file, so the census also shows whether anything made for it
    // is left.
    EXPECT_EQ(Load(b.Build()), 0u);
    EXPECT_EQ(TakeCensus(), before);
}

// The effect a list of a camera or a brush holds, by its file's path; empty for none.
std::string EffectPath(const geometry::ShaderHandle* handle) {
    // A null handle and a handle without an effect both give an empty string, so a comparison with
    // a path reports a mismatch instead of following a null pointer.
    return handle != nullptr && handle->effect != nullptr ? handle->effect->absolutePath : "";
}

TEST_F(ZmfLoading, ShadersLoadBesideTheModelOnBrushesAndCamerasByTheirIndex) {
    std::filesystem::create_directories(folder + "/models");
    WriteEffect("glow.fx");  // one folder up from the model: never loaded
    WriteEffect("models/glow.fx");
    WriteEffect("models/post.fx", "postprocess");
    // Five shader records; the brush names index 1 ("../glow.fx", cut to the file beside the
    // model, with both load flags), the camera index 3. The others name nothing that loads.
    ZmfBuilder b;
    // The order of the names below fixes the indexes used later: shaders[1] is the glow effect,
    // shaders[2] the folder and shaders[3] the post effect.
    std::vector<ZmfRef> shaders;
    // ".." is cut to itself, which names the model's folder's parent: a folder, which does not load.
    for (const char* name : {"absent.fx", "../glow.fx", "..", "post.fx", "last.fx"})
        shaders.push_back(b.AddShader(b.AddString(name), std::string(name) == "../glow.fx" ? 3u : 0u));
    ZmfBrush brush;
    brush.shader = shaders[1];
    ZmfBrush folderBrush;
    folderBrush.shader = shaders[2];
    folderBrush.colours[0] = 0.5f;
    ZmfMesh mesh;
    ZmfSurface surface = Triangle();
    surface.brush = b.AddBrush(brush);
    ZmfSurface second = Triangle();
    second.brush = b.AddBrush(folderBrush);
    // Surface 0 carries the brush with the glow effect and surface 1 the one naming the folder;
    // the checks below rely on this order.
    mesh.surfaces = {surface, second};
    ZmfEntity e;
    e.kind = 2;
    e.geometry = b.AddMesh(mesh);
    const ZmfRef meshRef = b.AddEntity(e);
    b.AddEntry(meshRef);
    ZmfEntity camera;
    camera.kind = 4;
    camera.name = b.AddString("eye");
    // The second list of the record is the one that must arrive in postShaders. The first stays
    // empty, so preShaders is expected to be null, and swapped lists would fail both checks.
    camera.secondShaders = {shaders[3]};
    b.AddEntryUnder(b.AddEntity(camera), meshRef);
    const std::string path = Write(b.Build(), "models/model.zmf");

    const std::uintptr_t root = cmd.LoadAnimEnt(path.c_str(), 0, 0);
    ASSERT_NE(root, 0u);
    const geometry::ShaderHandle* brushShader = S(cmd.GetMeshSurface(root, 0)).brush.shader;
    EXPECT_EQ(EffectPath(brushShader), folder + "/models/glow.fx");
    ASSERT_NE(brushShader, nullptr);
    // The flags are masked and compared with the whole pair, since a test for nonzero would pass
    // with just one of the two set.
    EXPECT_EQ(brushShader->effect->flags & (pipeline::kEffectSwappedSetters | pipeline::kEffectNoTangents),
              pipeline::kEffectSwappedSetters | pipeline::kEffectNoTangents);
    EXPECT_EQ(S(cmd.GetMeshSurface(root, 1)).brush.shader, nullptr);
    const auto& eye = static_cast<const scene::CameraRecord&>(E(Find(root, "eye")));
    EXPECT_EQ(eye.preShaders.first, nullptr);
    ASSERT_NE(eye.postShaders.first, nullptr);
    EXPECT_EQ(EffectPath(eye.postShaders.first->owner->handle), folder + "/models/post.fx");
    // Of the five records, glow and post load. The files absent.fx and last.fx do not exist, and
    // the fifth name is a folder, so two effects remain.
    EXPECT_EQ(pipeline::ShaderEffectCount(), 2) << "the effects that did not load leave nothing";
    cmd.KillEnt(root);
    // The count can reach 0 only if nothing still holds an effect, so a reference the reader
    // forgot to give back would show here.
    EXPECT_EQ(pipeline::ShaderEffectCount(), 0) << "the reader's handles went with it, the model's with the model";

    // A further camera naming index 5 of the 5 records fails the load, which leaves nothing.
    const Census before = TakeCensus();
    // Copied from the working camera, then given another name and shader list, so the index is
    // what makes this file fail.
    ZmfEntity stray = camera;
    stray.name = b.AddString("stray");
    // Position and length are those of a real shader record and only the index is wrong. Five
    // records have indexes 0 to 4, so 5 is the first one outside the table.
    stray.secondShaders = {ZmfRef{shaders[3].position, shaders[3].length, 5}};
    b.AddEntryUnder(b.AddEntity(stray), meshRef);
    // This writes over the earlier file in the same folder. The effects beside it are still there,
    // so the glow and post effects can load before the stray camera is refused, and they must be
    // released again.
    EXPECT_EQ(cmd.LoadAnimEnt(Write(b.Build(), "models/model.zmf").c_str(), 0, 0), 0u);
    EXPECT_EQ(TakeCensus(), before);
    EXPECT_EQ(pipeline::ShaderEffectCount(), 0);
}

TEST_F(ZmfLoading, ATextureNameIsCutToItsFileNameBesideTheModel) {
    std::filesystem::create_directories(folder + "/models");
    // Both folders hold an image of the same name. If the parent folder in the name were followed,
    // this one would open and the load would still succeed, so success alone proves nothing.
    WriteFlatPng("outside.png", 0xFFFF0000);         // one folder up from the model
    WriteFlatPng("models/outside.png", 0xFF0000FF);  // beside it
    ZmfBuilder b;
    ZmfTexture texture;
    texture.name = b.AddString("../outside.png");
    ZmfBrush brush;
    brush.layers[0] = b.AddTexture(texture);
    ZmfMesh mesh;
    ZmfSurface surface = Triangle();
    surface.brush = b.AddBrush(brush);
    mesh.surfaces = {surface};
    ZmfEntity e;
    e.kind = 2;
    e.geometry = b.AddMesh(mesh);
    b.AddEntry(b.AddEntity(e));
    const std::string path = Write(b.Build(), "models/model.zmf");
    const std::uintptr_t root = cmd.LoadAnimEnt(path.c_str(), 0, 0);
    ASSERT_NE(root, 0u);
    const geometry::TextureHandle* layer = S(cmd.GetMeshSurface(root, 0)).brush.layers[0];
    ASSERT_NE(layer, nullptr);
    // The whole path is compared, since the file name is the same for both images and only the
    // folder tells them apart.
    EXPECT_EQ(layer->record->image->openPath, folder + "/models/outside.png");
    cmd.KillEnt(root);
}

TEST_F(ZmfLoading, EntitySettingsLightAndCameraComeBack) {
    ZmfBuilder b;
    ZmfEntity pivot;
    // The pivot sets each tested field to a value of its own, so a field read from the wrong place
    // in the record is likely to show.
    pivot.name = b.AddString("pivot");
    pivot.flags = 0x1 | 0x4 | 0x10;  // uses-time off, frustum test off, hidden
    pivot.order = 7;
    pivot.zGroup = -3;
    pivot.customTime = 0.25f;
    pivot.animSpeed = 2;
    pivot.tweenFrames = 4;
    pivot.playMode = 1;
    pivot.rotation[1] = 30;
    pivot.scale[0] = 2;
    ZmfEntity light;
    light.kind = 5;
    light.name = b.AddString("light");
    light.lightFlags = 0x2 | 0x4;  // visible, negative
    // The light's type is the first of its words, and its range is a separate field; the checks
    // read them back as 2 and 77.
    light.lightWords[0] = 2;       // spot
    light.lightRange = 77;
    ZmfEntity camera;
    camera.kind = 4;
    camera.name = b.AddString("camera");
    // The first two camera values are the near and the far range, 2 and 500, and the projection
    // mode is stored apart from them.
    camera.cameraValues[0] = 2;
    camera.cameraValues[1] = 500;
    camera.projection = 1;
    const ZmfRef p = b.AddEntity(pivot);
    const ZmfRef l = b.AddEntity(light);
    const ZmfRef c = b.AddEntity(camera);
    b.AddEntry(p);
    b.AddEntryUnder(l, p);
    b.AddEntryUnder(c, p);
    const std::uintptr_t root = Load(b.Build());
    ASSERT_NE(root, 0u);
    const scene::EntityRecord& e = E(root);
    EXPECT_NE(e.flags & scene::kEntIgnoresWorldTime, 0u);
    EXPECT_NE(e.flags & scene::kEntFrustumTestOff, 0u);
    // Bit 0x2 was not set in the file, so the entity must not follow a custom time, even though
    // the value 0.25 is stored and, as checked below, still loaded.
    EXPECT_EQ(e.flags & scene::kEntUsesCustomTime, 0u);
    EXPECT_FALSE(e.getVisible(e));
    EXPECT_EQ(e.order, 7);
    // The group is written as -3 and comes back as 29, which is -3 + 32.
    EXPECT_EQ(e.node.zGroup, 29);
    EXPECT_EQ(e.node.customTime, 0.25f);
    EXPECT_EQ(cmd.GetEntAnimSpeed(root), 2.0f);
    EXPECT_EQ(e.tweenFrames, 4);
    // The play mode has no field of its own to compare: the stored 1 comes back as the loop flag
    // of the entity.
    EXPECT_NE(e.flags & scene::kEntAnimLoop, 0u);
    EXPECT_FLOAT_EQ(e.scale.x, 2.0f);
    const scene::LightRecord* lamp = scene::AsLight(&E(Find(root, "light")));
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->Params().type, 2);
    EXPECT_EQ(lamp->range, 77.0f);
    EXPECT_NE(lamp->lightFlags & scene::kLightNegative, 0u);
    const auto* cam = static_cast<const scene::CameraRecord*>(&E(Find(root, "camera")));
    EXPECT_EQ(cam->kind, scene::kKindCamera);
    EXPECT_EQ(cam->rangeNear, 2.0f);
    EXPECT_EQ(cam->rangeFar, 500.0f);
    EXPECT_EQ(cam->projectionMode, 1);
    cmd.KillEnt(root);
}

// The stored transform loads as it is whatever time the entity follows: a custom time (even 0, or
// one not yet reached) scales later changes, not the load.
TEST_F(ZmfLoading, TheStoredTransformLoadsWhicheverTimeTheEntityUses) {
    struct Case {
        const char* name;
        std::uint32_t flags;
        float customTime;
        // The state expected of the two time flags together. File bit 0x1 gives the
        // ignores-world-time flag and bit 0x2 the custom-time flag; the third case has both.
        std::uint32_t timeBits;
    };
    const Case cases[] = {
        {"custom time 0.5", 0x2, 0.5f, scene::kEntUsesCustomTime},
        {"custom time 0", 0x2, 0.0f, scene::kEntUsesCustomTime},
        {"custom time with uses-time off", 0x1 | 0x2, 0.5f, scene::kEntIgnoresWorldTime | scene::kEntUsesCustomTime},
        {"world time", 0x0, 0.5f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZmfBuilder b;
        ZmfEntity pivot;
        pivot.flags = c.flags;
        pivot.customTime = c.customTime;
        // The nine numbers differ along the axes of each vector, so swapped components fail. A
        // transform scaled by the custom time 0.5 would give x = 2 instead of 4, and custom time 0
        // would give 0.
        pivot.position[0] = 4;
        pivot.position[1] = 5;
        pivot.position[2] = 6;
        pivot.rotation[0] = 10;
        pivot.rotation[1] = 20;
        pivot.rotation[2] = 30;
        pivot.scale[0] = 2;
        pivot.scale[1] = 3;
        pivot.scale[2] = 4;
        b.AddEntry(b.AddEntity(pivot));
        const std::uintptr_t root = Load(b.Build());
        ASSERT_NE(root, 0u);
        const scene::EntityRecord& e = E(root);
        EXPECT_EQ(e.position.x, 4.0f);
        EXPECT_EQ(e.position.y, 5.0f);
        EXPECT_EQ(e.position.z, 6.0f);
        // Angles are compared within a small tolerance, while position and scale must come back
        // exactly.
        EXPECT_NEAR(e.rotation.pitch, 10.0f, 1e-4f);
        EXPECT_NEAR(e.rotation.yaw, 20.0f, 1e-4f);
        EXPECT_NEAR(e.rotation.roll, 30.0f, 1e-4f);
        EXPECT_EQ(e.scale.x, 2.0f);
        EXPECT_EQ(e.scale.y, 3.0f);
        EXPECT_EQ(e.scale.z, 4.0f);
        // Both flags are masked out and compared at once, so a flag that should be clear fails as
        // surely as one that is missing.
        EXPECT_EQ(e.flags & (scene::kEntIgnoresWorldTime | scene::kEntUsesCustomTime), c.timeBits);
        // The value loads in the world-time case too, where 0.5 is stored but neither flag is set.
        EXPECT_EQ(e.node.customTime, c.customTime);
        cmd.KillEnt(root);
    }
}

TEST_F(ZmfLoading, SpritesComeBackWithTheirBrushViewModeScaleAndAngleAndShareTheirRecord) {
    ZmfBuilder b;
    ZmfBrush brush;
    brush.colours[1] = 0.25f;  // green a quarter
    orv::test::ZmfSprite sprite;
    sprite.brush = b.AddBrush(brush);
    sprite.viewMode = 2;
    sprite.scale[0] = 3;
    sprite.scale[1] = 4;
    sprite.rotation = 30;
    ZmfEntity e;
    e.kind = 2;
    e.flags = 0x20;
    e.name = b.AddString("sprite");
    // A sprite entity is of kind 2, like a mesh entity; its geometry reference names a sprite
    // record instead of a mesh record.
    e.geometry = b.AddSprite(sprite);
    // Copied once the geometry is set, so both entities name one sprite record. The new name is
    // what lets the second be found below.
    ZmfEntity again = e;
    again.name = b.AddString("again");
    const ZmfRef first = b.AddEntity(e);
    b.AddEntry(first);
    b.AddEntryUnder(b.AddEntity(again), first);
    const std::uintptr_t root = Load(b.Build());
    ASSERT_NE(root, 0u);
    const geometry::MeshEntity& made = M(root);
    // This kind belongs to the geometry, not to the entity, although both happen to be 2 here.
    EXPECT_EQ(made.meshData->kind, 2) << "a sprite's geometry";
    EXPECT_EQ(made.sprite.viewMode, 2);
    EXPECT_EQ(made.sprite.scale.x, 3.0f);
    EXPECT_EQ(made.sprite.scale.y, 4.0f);
    EXPECT_EQ(made.sprite.angle, 30.0f);
    EXPECT_FLOAT_EQ(S(cmd.GetMeshSurface(root, 0)).brush.properties.colour.green, 0.25f);
    const std::uintptr_t second = Find(root, "again");
    ASSERT_NE(second, 0u);
    EXPECT_EQ(M(second).meshData, made.meshData) << "the same sprite record: one geometry";
    cmd.KillEnt(root);
}

// A skinned quad of four vertices, the first two in its stored bone mask, bound to one bone in
// slots 1 and 2.
std::vector<std::uint8_t> SkinnedQuad() {
    ZmfBuilder b;
    ZmfEntity bone;
    bone.kind = 3;
    const ZmfRef boneRef = b.AddEntity(bone);
    ZmfSurface s = Triangle();
    // The fourth vertex starts as a copy of the third, at (0,1), and the next line moves it to
    // (1,1), which completes the unit square. The two triangles then share the edge between
    // vertices 1 and 2.
    s.vertices.push_back(s.vertices[2]);
    s.vertices[3].position[0] = 1;
    s.indices = {0, 2, 1, 1, 2, 3};
    s.maskWord = 2;
    // One bone fills two slots, so the surface reports two bound bones: slots are counted, not
    // distinct entities.
    s.bones = {orv::test::ZmfBone{1, boneRef}, orv::test::ZmfBone{2, boneRef}};
    ZmfMesh mesh;
    mesh.surfaces = {s};
    ZmfEntity e;
    e.kind = 2;
    e.geometry = b.AddMesh(mesh);
    // The bone gets an entry ahead of its mesh and a second one after it, which places it under
    // the mesh. This is the order in which a skinned model is expected to load.
    b.AddEntry(boneRef);
    const ZmfRef meshRef = b.AddEntity(e);
    b.AddEntry(meshRef);
    b.AddEntryUnder(boneRef, meshRef);
    return b.Build();
}

TEST_F(ZmfLoading, TheSoftwareSkinningMaskFollowsTheDevicesBlending) {
    struct Device {
        std::uint32_t matrices, highestIndex;
        std::uint32_t skinned;  // vertices in the surface's mask; 0: no mask
        bool hardwareUnfit;
    };
    // The surface uses slots 1 and 2. A highest index of 127 covers both, so no mask is needed.
    // With a highest index of 1 or 0 the stored mask of two vertices is used, and with no blend
    // matrices all four vertices are skinned in software.
    for (const Device& d :
         {Device{3, 127, 0, false}, Device{3, 1, 2, true}, Device{3, 0, 2, true}, Device{0, 0, 4, true}}) {
        SCOPED_TRACE(testing::Message() << d.matrices << " matrices, highest index " << d.highestIndex);
        // The override must live through the load, since the mask is decided there, and it ends
        // with each pass. Its third number is the larger of highest index + 1 and matrices: 128,
        // 3, 3 and 1 for the four devices.
        const geometry::ScopedEntFileOverride caps(
            0, {d.matrices, d.highestIndex, std::max(d.highestIndex + 1, d.matrices)});
        const std::uintptr_t root = Load(SkinnedQuad(), true, 2);  // no upload, which decides afresh
        ASSERT_NE(root, 0u);
        const geometry::SurfaceRecord& surface = S(cmd.GetMeshSurface(root, 0));
        EXPECT_EQ(surface.boundBoneCount, 2u);
        EXPECT_EQ(surface.skinnedVertexCount, d.skinned);
        EXPECT_EQ(surface.skinnedVertexBits != nullptr, d.skinned != 0);
        if (d.skinned == 2) {
            // The surface has four vertices, so the low four bits are compared; 0x3 marks vertices
            // 0 and 1.
            EXPECT_EQ(surface.skinnedVertexBits[0] & 0xF, 0x3u) << "the stored mask";
        }
        EXPECT_EQ(surface.noHardwareBlending, d.hardwareUnfit);
        cmd.KillEnt(root);
    }
}

TEST_F(ZmfLoading, ACustomMeshBoxIsKept) {
    ZmfBuilder b;
    ZmfMesh mesh;
    mesh.flags = 1;
    // Low corner first, then high corner. The box is far larger than the triangle, whose own
    // bounds would give a low y of 0 and a high z of 0, so a recomputed box fails the checks
    // below.
    const float box[6] = {-5, -6, -7, 5, 6, 7};
    std::copy(box, box + 6, mesh.box);
    mesh.surfaces = {Triangle()};
    ZmfEntity e;
    e.kind = 2;
    e.geometry = b.AddMesh(mesh);
    b.AddEntry(b.AddEntity(e));
    const std::uintptr_t root = Load(b.Build());
    ASSERT_NE(root, 0u);
    // The flag must survive along with the numbers, as it is what marks the box as set by the
    // model and not worked out from its vertices.
    EXPECT_EQ(cmd.GetMeshCustomBounding(root), 1);
    EXPECT_EQ(cmd.GetMeshBoundingLowY(root), -6.0f);
    EXPECT_EQ(cmd.GetMeshBoundingHighZ(root), 7.0f);
    cmd.KillEnt(root);
}

}  // namespace
}  // namespace orv::models::test
