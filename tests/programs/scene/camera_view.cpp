// A program that opens a DX window, takes its default camera and viewport, positions the camera,
// asks which pivots and meshes it sees, draws a few frames and closes the window, which ends it;
// one line per reading.
#include "programs/toolkit/program.h"
#include "tests/programs/scene/show_reading.h"

ORV_PROGRAM_IMAGE(2, 0)
ORV_STRING_CONSTANT(kCaption, "View")

namespace {

void Show(const char* label, float x, float y, float z, int extra = 0) {
    orv::test_programs::ShowReading(kCaption.body->chars, label, x, y, z, extra, 3);
}

// A mesh with one empty surface whose box the program sets.
template <class Commands>
std::uintptr_t BoxedMesh(Commands& cmd, std::uintptr_t parent, float* low, float* high) {
    std::uintptr_t mesh = cmd.MakeMesh(parent);
    cmd.MakeSurface(mesh, 0);
    cmd.SetMeshCustomBounding(mesh, 1);
    cmd.SetMeshBoundingEx(mesh, low, high);
    return mesh;
}

}  // namespace

ORV_PROGRAM_MAIN {
    using orv::program::At;
    auto cmd = orv::program::Commands();
    At("view.tsl", 1);
    std::uintptr_t window = cmd.MakeWindowDX(160, 120, 32, 0, 0, 0);
    std::uintptr_t camera = cmd.GetDefaultCamera(0);
    std::uintptr_t viewport = cmd.GetDefaultViewport(window);
    Show("camera", 0, 0, 0,
         (camera != 0 ? 1 : 0) + (cmd.GetDefaultCamera(window) == camera ? 10 : 0) +
             (cmd.GetViewportCamera(viewport) == camera ? 100 : 0) +
             (cmd.GetDefaultViewport(0) == viewport ? 1000 : 0));
    Show("viewport", static_cast<float>(cmd.GetViewportWidth(viewport)),
         static_cast<float>(cmd.GetViewportHeight(viewport)), static_cast<float>(cmd.GetViewportWindowOrder(viewport)),
         cmd.GetViewportWindow(viewport) == window ? 1 : 0);
    std::uintptr_t light = cmd.GetDefaultLight(0);
    Show("light", cmd.GetLightIntensity(light), 0, 0, cmd.GetLightType(light));

    // PositionEnt camera, 0, 0, -10 : one pivot ahead of it, one behind.
    At("view.tsl", 2);
    cmd.PositionEnt(camera, 0.0f, 0.0f, -10.0f, 1);
    std::uintptr_t ahead = cmd.MakePivot(0);
    cmd.PositionEnt(ahead, 0.0f, 0.0f, 10.0f, 1);
    std::uintptr_t behind = cmd.MakePivot(0);
    cmd.PositionEnt(behind, 0.0f, 0.0f, -20.0f, 1);
    Show("inview", 0, 0, 0, cmd.IsEntInView(ahead, 0, 0) * 10 + cmd.IsEntInView(behind, 0, 0));
    // Meshes are seen by their boxes: one whose centre is off to the side but whose box reaches in,
    // one behind the camera, and a pivot behind it whose child mesh is in front.
    float low[3] = {-40.0f, -1.0f, -1.0f};
    float high[3] = {40.0f, 1.0f, 1.0f};
    std::uintptr_t wide = BoxedMesh(cmd, 0, low, high);
    cmd.PositionEnt(wide, 30.0f, 0.0f, 10.0f, 1);
    std::uintptr_t hidden = BoxedMesh(cmd, 0, low, high);
    cmd.PositionEnt(hidden, 0.0f, 0.0f, -20.0f, 1);
    std::uintptr_t holder = cmd.MakePivot(0);
    cmd.PositionEnt(holder, 0.0f, 0.0f, -20.0f, 1);
    std::uintptr_t held = BoxedMesh(cmd, holder, low, high);
    cmd.PositionEnt(held, 0.0f, 0.0f, 10.0f, 1);
    Show("boxes", 0, 0, 0,
         cmd.IsEntInView(wide, 0, 0) * 1000 + cmd.IsEntInView(hidden, 0, 0) * 100 + cmd.IsEntInView(holder, 0, 0) * 10 +
             cmd.IsEntInView(holder, 0, 1));
    cmd.KillEnt(wide);
    cmd.KillEnt(hidden);
    cmd.KillEnt(holder);
    cmd.TurnEnt(camera, 0.0f, 180.0f, 0.0f);
    Show("turned", 0, 0, 0, cmd.IsEntInView(ahead, 0, 0) * 10 + cmd.IsEntInView(behind, 0, 0));

    At("view.tsl", 3);
    int steps = 0;
    for (int i = 0; i < 3; ++i) steps += cmd.Sync(1, 1, 1);
    float x = 0.0f, y = 0.0f;
    cmd.ConvertViewportCoordFrom3D(viewport, &x, &y, 0.0f, 0.0f, -20.0f, nullptr);
    Show("frames", x, y, 0, steps);

    At("view.tsl", 4);
    cmd.KillWindow(window);  // the last window: the program ends here
}
