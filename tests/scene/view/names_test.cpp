// Entity names, kinds, finding by name, draw order, the frustum-test switch, and the view queries.
#include <cstring>
#include <string>

#include "base/engine_memory.h"
#include "scene/scene_state.h"
#include "scene/view/view_ports.h"
#include "scene/view/view_queries.h"
#include "tests/scene/view/view_fixture.h"

namespace orv::scene::test {
namespace {

using NamesTest = ViewTest;

std::string Take(char* text) {
    std::string out = text != nullptr ? text : "(none)";
    FreeEngineMemory(text);
    return out;
}

TEST_F(NamesTest, NamesAndKindWords) {
    const std::uintptr_t pivot = cmd.MakePivot(0);
    char* text = reinterpret_cast<char*>(1);
    cmd.GetEntName(&text, pivot);
    EXPECT_EQ(text, nullptr) << "an unnamed entity hands out no text";
    const std::uintptr_t child = cmd.MakePivot(pivot);
    const std::uintptr_t grandchild = cmd.MakePivot(child);
    cmd.SetEntName(pivot, "Rig", 1);
    for (std::uintptr_t e : {pivot, child, grandchild}) {
        cmd.GetEntName(&text, e);
        EXPECT_EQ(Take(text), "Rig");
    }
    cmd.SetEntName(child, "Arm", 0);
    cmd.GetEntName(&text, grandchild);
    EXPECT_EQ(Take(text), "Rig");
    struct Case {
        std::uintptr_t entity;
        int kind;
        const char* word;
    };
    const std::uintptr_t camera = cmd.MakeCamera(0);
    const std::uintptr_t light = cmd.MakeLight(1, 0);
    for (const Case& c : {Case{pivot, 1, "Pivot"}, Case{camera, 4, "Camera"}, Case{light, 5, "Light"}}) {
        EXPECT_EQ(cmd.GetEntKind(c.entity), c.kind);
        cmd.GetEntKindStr(&text, c.entity);
        EXPECT_EQ(Take(text), c.word);
    }
}

TEST_F(NamesTest, FindEntSearchesDepthFirstWithItsOptions) {
    // World order: the default light (unnamed), then a, then b with child c.
    const std::uintptr_t a = cmd.MakePivot(0);
    cmd.SetEntName(a, "Alpha", 0);
    const std::uintptr_t b = cmd.MakePivot(0);
    cmd.SetEntName(b, "Beta", 0);
    const std::uintptr_t c = cmd.MakePivot(b);
    cmd.SetEntName(c, "Gamma", 0);
    const std::uintptr_t w = reinterpret_cast<std::uintptr_t>(world);
    struct Case {
        std::uintptr_t start;
        const char* name;
        int recursive, caseSensitive;
        std::uintptr_t worldArg, found;
    };
    const Case cases[] = {
        {0, "Gamma", 1, 1, 0, c},  {0, "Gamma", 0, 1, 0, 0}, {0, "gamma", 1, 0, 0, c},
        {0, "gamma", 1, 1, 0, 0},  {b, "Gamma", 1, 1, 0, c}, {b, "Gamma", 0, 1, 0, 0},
        {a, "Alpha", 0, 1, 0, a},  {0, "Beta", 0, 1, w, b},  {0, "", 1, 1, w, cmd.GetDefaultLight(0)},
        {0, "Nobody", 1, 0, 0, 0},
    };
    for (const Case& k : cases)
        EXPECT_EQ(cmd.FindEnt(k.start, k.name, k.recursive, k.caseSensitive, k.worldArg), k.found)
            << k.name << " start " << (k.start != 0) << " recursive " << k.recursive << " case " << k.caseSensitive;
    // A second world is searched after the first.
    const std::uintptr_t other = cmd.MakeWorld();
    cmd.SetCurrentWorld(other);
    const std::uintptr_t d = cmd.MakePivot(0);
    cmd.SetEntName(d, "Delta", 0);
    EXPECT_EQ(cmd.FindEnt(0, "Delta", 0, 1, 0), d);
}

TEST_F(NamesTest, OrderFrustumSwitchAndRenderedStamp) {
    const std::uintptr_t pivot = cmd.MakePivot(0);
    const std::uintptr_t child = cmd.MakePivot(pivot);
    cmd.SetEntOrder(pivot, -7);
    EXPECT_EQ(cmd.GetEntOrder(pivot), -7);
    EXPECT_EQ(cmd.GetEntFrustumTest(pivot), 1);
    cmd.SetEntFrustumTest(pivot, 0, 1);
    EXPECT_EQ(cmd.GetEntFrustumTest(pivot), 0);
    EXPECT_EQ(cmd.GetEntFrustumTest(child), 0);
    cmd.SetEntFrustumTest(pivot, 1, 0);
    EXPECT_EQ(cmd.GetEntFrustumTest(pivot), 1);
    EXPECT_EQ(cmd.GetEntFrustumTest(child), 0);
    EXPECT_EQ(cmd.IsEntRendered(pivot), 0) << "never drawn";
    E(pivot).drawnStamp = Scene().renderFrameNumber;
    EXPECT_EQ(cmd.IsEntRendered(pivot), 1);
}

TEST_F(NamesTest, IsEntInViewByPositionInFrontBehindAndOutside) {
    EXPECT_EQ(cmd.IsEntInView(cmd.MakePivot(0), 0, 0), 0) << "no viewport";
    const std::uintptr_t v = cmd.MakeViewport(0, 0, 200, 100, 0);
    const std::uintptr_t pivot = cmd.MakePivot(0);
    EXPECT_EQ(cmd.IsEntInView(pivot, v, 0), 0) << "no camera";
    const std::uintptr_t camera = cmd.MakeCamera(0);
    cmd.SetViewportCamera(v, camera);
    struct Case {
        float x, y, z;
        int inView;
    };
    for (const Case& c :
         {Case{0, 0, 10, 1}, Case{0, 0, -10, 0}, Case{5, 2, 30, 1}, Case{100, 0, 10, 0}, Case{0, 50, 10, 0}}) {
        cmd.PositionEnt(pivot, c.x, c.y, c.z, 1);
        EXPECT_EQ(cmd.IsEntInView(pivot, v, 0), c.inView) << c.x << " " << c.y << " " << c.z;
    }
    // Turning the camera round puts the entity behind it into view.
    cmd.PositionEnt(pivot, 0, 0, -10, 1);
    cmd.RotateEnt(camera, 0, 180, 0, 1);
    EXPECT_EQ(cmd.IsEntInView(pivot, v, 0), 1);
    // A camera in another world sees nothing of this one.
    const std::uintptr_t other = cmd.MakeWorld();
    cmd.SetEntWorld(camera, other);
    EXPECT_EQ(cmd.IsEntInView(pivot, v, 0), 0);
    // An entity of the viewport's own 2D world needs no camera: pixel space.
    const std::uintptr_t flat = cmd.MakePivot(0);
    cmd.SetEntWorld(flat, cmd.GetViewportWorld(v));
    cmd.PositionEnt(flat, 50, 50, 0, 1);
    EXPECT_EQ(cmd.IsEntInView(flat, v, 0), 1);
}

TEST_F(NamesTest, BoxFrustumTestAndTheMeshBoxSeam) {
    const std::uintptr_t v = cmd.MakeViewport(0, 0, 100, 100, 0);
    const std::uintptr_t camera = cmd.MakeCamera(0);
    cmd.SetViewportCamera(v, camera);
    UpdateViewportProjection(V(v));
    render::Matrix4x4 identity{};
    for (int i = 0; i < 4; ++i) identity(i, i) = 1.0f;
    struct Case {
        ViewBox box;
        bool in;
    };
    for (const Case& c : {Case{{{-1, -1, 9}, {1, 1, 11}}, true}, Case{{{-1, -1, -11}, {1, 1, -9}}, false},
                          Case{{{-100, -1, 9}, {100, 1, 11}}, true}, Case{{{50, -1, 9}, {60, 1, 11}}, false},
                          Case{{{-1, -1, -5}, {1, 1, 5}}, true}})
        EXPECT_EQ(IsBoxInViewFrustum(c.box, identity, V(v).projection), c.in)
            << c.box.min.x << " " << c.box.min.z << " " << c.box.max.x << " " << c.box.max.z;
    // With the mesh seam installed, an entity with a box is tested by its box, not its position.
    ViewQueryPorts boxes;
    boxes.meshBox = [](EntityRecord& entity, ViewBox& out) {
        if (entity.kind != kKindPivot) return false;
        out = {{-100, -1, -1}, {100, 1, 1}};
        return true;
    };
    SetViewQueryPorts(boxes);
    const std::uintptr_t wide = cmd.MakePivot(0);
    cmd.PositionEnt(wide, 60, 0, 10, 1);  // the position is outside, the box reaches in
    EXPECT_EQ(cmd.IsEntInView(wide, v, 0), 1);
    EXPECT_EQ(cmd.IsEntInView(wide, v, 1), 1);
    cmd.PositionEnt(wide, 0, 0, -50, 1);
    EXPECT_EQ(cmd.IsEntInView(wide, v, 0), 0);
    SetViewQueryPorts({});
    EXPECT_EQ(cmd.IsEntInView(wide, v, 1), 0) << "no box to test with children";
}

TEST_F(NamesTest, IsEntInViewWithChildrenTakesTheBoxesOfEveryDescendant) {
    const std::uintptr_t v = cmd.MakeViewport(0, 0, 100, 100, 0);
    cmd.SetViewportCamera(v, cmd.MakeCamera(0));
    static int flushes = 0;
    flushes = 0;
    ViewQueryPorts boxes;
    boxes.flushPendingUpdates = [] { ++flushes; };
    boxes.meshBox = [](EntityRecord& entity, ViewBox& out) {
        if (entity.kind != kKindMesh) return false;
        out = {{-1, -1, -1}, {1, 1, 1}};
        return true;
    };
    SetViewQueryPorts(boxes);
    // A pivot behind the camera; its child pivot, turned and moved, carries a mesh.
    const std::uintptr_t root = cmd.MakePivot(0);
    cmd.PositionEnt(root, 0, 0, -50, 1);
    EXPECT_EQ(cmd.IsEntInView(root, v, 1), 0) << "no children, no box";
    const std::uintptr_t middle = cmd.MakePivot(root);
    const std::uintptr_t mesh = MakeKind(kKindMesh, host::HandleType::Mesh);
    cmd.SetEntParent(mesh, middle, 0);
    struct Case {
        float middleYaw, middleZ, meshX, meshZ;
        int inView;
    };
    for (const Case& c : {
             Case{0, 0, 0, 100, 1},      // the mesh reaches 50 in front of the camera
             Case{0, 0, 0, 20, 0},       // still behind
             Case{180, 0, 0, -100, 1},   // the middle's turn brings the mesh round to the front
             Case{180, 0, 0, 100, 0},    // and this one further back
             Case{0, 60, 0, 40, 1},      // the middle's own offset counts
             Case{0, 0, 21.5f, 100, 1},  // 50 ahead the view is 20.7 wide each side: the box's edge is in
             Case{0, 0, 23, 100, 0},     // and here it is not
         }) {
        cmd.RotateEnt(middle, 0, c.middleYaw, 0, 0);
        cmd.PositionEnt(middle, 0, 0, c.middleZ, 0);
        cmd.PositionEnt(mesh, c.meshX, 0, c.meshZ, 0);
        const int before = flushes;
        EXPECT_EQ(cmd.IsEntInView(root, v, 1), c.inView)
            << c.middleYaw << " " << c.middleZ << " " << c.meshX << " " << c.meshZ;
        EXPECT_EQ(flushes, before + 1) << "pending updates are flushed first";
        EXPECT_EQ(cmd.IsEntInView(root, v, 0), 0) << "without children only the pivot's own position counts";
    }
    // A mesh behind the camera is seen through a mesh child in front of it only with children.
    cmd.SetEntParent(mesh, 0, 1);
    cmd.RotateEnt(mesh, 0, 0, 0, 1);
    cmd.PositionEnt(mesh, 0, 0, -50, 1);
    const std::uintptr_t ahead = MakeKind(kKindMesh, host::HandleType::Mesh);
    cmd.SetEntParent(ahead, mesh, 0);
    cmd.PositionEnt(ahead, 0, 0, 100, 0);
    EXPECT_EQ(cmd.IsEntInView(mesh, v, 0), 0);
    EXPECT_EQ(cmd.IsEntInView(mesh, v, 1), 1);
    SetViewQueryPorts({});
}

}  // namespace
}  // namespace orv::scene::test
